// Filled shapes of the tool's windows: the round lamps (communication, digital
// inputs and outputs) and the coloured background panels that group the
// configuration fields. Colours travel through the tool as Windows colour values
// (0x00BBGGRR, trend/vbcolor); the fixed backgrounds of widgets are set here.
#pragma once

#include "trend/vbcolor.h"

#include <QColor>
#include <QFrame>
#include <QPalette>
#include <QWidget>
#include <cstdint>

class QLabel;
class QVBoxLayout;

namespace VbColor {
// Every fixed background of a window goes through here. It fixes the background colour
// of `widget` in `role` (Window: the widget's own background, which it then fills, and
// that of the texts it holds; Base: a text box) together with the text colour drawn on
// it (WindowText / Text; disabled texts a shade lighter that still reads), so that the
// texts stay readable whatever palette the desktop has, light or dark.
void SetFixedBackground(QWidget* widget, const QColor& background, QPalette::ColorRole role = QPalette::Window);
} // namespace VbColor

// A round lamp: a circle filled with one colour and a thin dark outline. The fill
// colour is the palette's Window colour, so code that colours a lamp widget through
// its palette (the status words) paints the circle, not a square. A colour given by
// setFillColor reaches the palette, and the screen, at the next pass of the event loop,
// and only when it then differs from the palette's: a lamp that turns and turns back
// within one request (the communication lamp at every exchange) costs no paint. A paint
// before that (a picture of the lamp, a region painted for a neighbour) shows it already.
class ShapeLamp : public QWidget {
    Q_OBJECT
public:
    explicit ShapeLamp(QWidget* parent = nullptr, int diameter = 16);

    void setFillColor(uint32_t bgr);
    uint32_t fillColor() const;
    // The colour given last into the palette and the window's next paint now, for a
    // caller that paints at once.
    void showNow();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void syncPalette();

    int m_diameter;
    QColor m_fill;          // the lamp's colour: the last given, by either way
    QColor m_paletteWindow; // the palette's Window colour as last seen
    bool m_syncPosted = false;
    bool m_syncing = false;
    bool m_paintedAhead = false; // painted m_fill before the palette had it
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
