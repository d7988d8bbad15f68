// Filled shapes of the tool's windows: the round lamps (communication, digital
// inputs and outputs) and the coloured background panels that group the
// configuration fields. Colours travel through the tool as Windows colour values
// (0x00BBGGRR), the form the device tables and the state colours are written in.
#pragma once

#include <QColor>
#include <QFrame>
#include <QPalette>
#include <QWidget>
#include <cstdint>

class QLabel;
class QVBoxLayout;

namespace VbColor {
// A Windows colour value 0x00BBGGRR as a QColor; the top byte is ignored.
QColor toQColor(uint32_t bgr);
// The colour value of a QColor.
uint32_t fromQColor(const QColor& color);
// RGB(r, g, b) of the original tool: the colour value of the three channels.
constexpr uint32_t Rgb(uint8_t r, uint8_t g, uint8_t b) {
    return uint32_t(r) | (uint32_t(g) << 8) | (uint32_t(b) << 16);
}

// State colours shared by the windows.
inline constexpr uint32_t WarningYellow = 0x32FDFD; // also panels of a configuration from a file
inline constexpr uint32_t ErrorRed = 0x0000FF;
inline constexpr uint32_t NotReadGrey = 0xE0E0E0;
inline constexpr uint32_t NormalPanel = 0xF7F7F7;
inline constexpr uint32_t ForbiddenOrange = 0x0080FF; // forbidden zones of the sensor strip
// An error text on a light panel: red, dark enough to be read on the panel colours.
inline constexpr uint32_t ErrorTextRed = 0x0000C0;

// The contrast ratio of two colours as the web's accessibility guidelines define it,
// from 1 (the same luminance) to 21 (black on white); 4.5 is the least for text.
double ContrastRatio(const QColor& a, const QColor& b);
// Black or white, whichever reads better on background.
QColor TextColourOn(const QColor& background);

// Every fixed background of a window goes through here. It fixes the background colour
// of `widget` in `role` (Window: the widget's own background, which it then fills, and
// that of the texts it holds; Base: a text box) together with the text colour drawn on
// it (WindowText / Text; disabled texts a shade lighter that still reads), so that the
// texts stay readable whatever palette the desktop has, light or dark.
void SetFixedBackground(QWidget* widget, const QColor& background, QPalette::ColorRole role = QPalette::Window);
} // namespace VbColor

// A round lamp: a circle filled with one colour and a thin dark outline. The fill
// colour is the palette's Window colour, so code that colours a lamp widget through
// its palette (the status words) paints the circle, not a square.
class ShapeLamp : public QWidget {
    Q_OBJECT
public:
    explicit ShapeLamp(QWidget* parent = nullptr, int diameter = 16);

    void setFillColor(uint32_t bgr);
    uint32_t fillColor() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_diameter;
};

// A background panel holding one group of fields: a bold caption on top and the
// group's controls below. The fill colour marks where the values came from
// (normal, or yellow for a configuration loaded from a file).
class ShapePanel : public QFrame {
    Q_OBJECT
public:
    // captionName: objectName of the caption label when other code addresses it
    // (e.g. LabelUnivReq); empty for a caption nobody touches.
    ShapePanel(const QString& name, const QString& caption, QWidget* parent = nullptr,
               const QString& captionName = QString());

    void setFillColor(uint32_t bgr);
    uint32_t fillColor() const { return m_fill; }

    QLabel* captionLabel() const { return m_caption; }
    // Where the group's controls go, below the caption.
    QVBoxLayout* body() const { return m_body; }

private:
    uint32_t m_fill = VbColor::NormalPanel;
    QLabel* m_caption;
    QVBoxLayout* m_body;
};
