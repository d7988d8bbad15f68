// cLogo: an axis caption band. Paints a colour gradient over a whole picture with a
// caption on it, either horizontal (gradient left to right, text reading left to right)
// or vertical (gradient from the bottom up, text turned by 90 degrees reading upward).
// The owner hands in the picture, the caption and the direction and calls Draw whenever
// the band must be painted again. Used by the trend view's three axis bands and by the
// curve editor's two.
//
// The gradient runs from black to the palette's button colour. The caption is painted in
// the picture's fore colour and font; its height comes from the font's point size and the
// picture's vertical DPI. The caption is always drawn whole: one longer than the band has
// its runs of blanks shortened in proportion (the words keep their places towards the
// ends), and only when the words alone do not fit, a smaller font. Where the gradient
// under it comes too close to the fore colour (white on the light end), the caption goes
// on in black (or white on a dark end), so each part stands out from the band. Drawing without a picture paints nothing and reports
// "Error 91 in Sub 'DrawHor'" (or 'DrawVert') to the log and the event list.
#pragma once

#include "trend/plotcanvas.h"

#include <QFont>
#include <QString>
#include <cstdint>

class cLogo {
public:
    static constexpr int16_t DirHorizontal = 1;
    static constexpr int16_t DirVertical = 2;
    // The system colour "button face" as a colour value (the top bit marks a system colour).
    static constexpr uint32_t SystemButtonFace = 0x8000000F;

    cLogo();

    void SetCaption(const QString& caption) { m_caption = caption; }
    void SetDrawingObject(Trend::PlotCanvas* picture) { m_picture = picture; }
    // A colour different from the stored one is stored, resolved to RGB (a system colour
    // becomes its current RGB) and, with a picture set, the band is painted again.
    void SetStartColor(uint32_t color);
    void SetEndColor(uint32_t color);
    // The scale mode of the window holding the picture: 1 (twips) takes the screen's twips
    // per pixel, any other value 1 and 1 (sizes are pixels).
    void SetFormScaleMode(int16_t scaleMode);
    void Draw();
    void SetDirHor() { m_direction = DirHorizontal; }
    void SetDirVer() { m_direction = DirVertical; }

    const QString& Caption() const { return m_caption; }
    int16_t Direction() const { return m_direction; }
    Trend::PlotCanvas* DrawingObject() const { return m_picture; }
    uint32_t StartRGB() const { return m_startRgb; }
    uint32_t EndRGB() const { return m_endRgb; }
    int16_t TwipsPerPixelX() const { return m_twipsPerPixelX; }
    int16_t TwipsPerPixelY() const { return m_twipsPerPixelY; }

    // The colour at distance q along a band of length l: per channel start + q x (end -
    // start) / l, rounded halves to even.
    static uint32_t GradientColor(uint32_t startRgb, uint32_t endRgb, int q, int l);
    // A colour value with system colours resolved through the application palette.
    static uint32_t TranslateColor(uint32_t color);
    // The caption font for a picture's font at dpi: pixel height MulDiv(point size rounded
    // halves to even, dpi, 72), bold, italic, underline and strike-out as the font has them.
    static QFont CaptionFont(const QFont& pictureFont, int dpi);
    // The lightness (0..255) of a colour value, as the eye weighs red, green and blue.
    static double Lightness(uint32_t bgr);
    // The colour that stands out from a background where fore does not: black or white.
    static uint32_t ContrastColor(uint32_t fore);
    // The distance along a band of length pixels from which the gradient is closer in
    // lightness to fore than to ContrastColor(fore); length when fore reads everywhere.
    static int ContrastSplit(uint32_t startRgb, uint32_t endRgb, uint32_t fore, int length);
    // The smallest caption font, in pixels.
    static constexpr int kMinCaptionPixels = 6;

private:
    void DrawHor();
    void DrawVert();
    // The band's size in pixels.
    bool bandSize(int& w, int& h) const;
    void paintCaption(int w, int h, int escapement);
    // The caption as it fits available pixels: blank runs shortened, then font smaller.
    QString fitCaption(QFont& font, double available) const;

    QString m_caption;
    Trend::PlotCanvas* m_picture = nullptr;
    uint32_t m_startColor = 0;
    uint32_t m_endColor = 0;
    uint32_t m_startRgb = 0;
    uint32_t m_endRgb = 0;
    int16_t m_direction = DirVertical;
    int16_t m_scaleMode = 3;
    int16_t m_twipsPerPixelX = 1;
    int16_t m_twipsPerPixelY = 1;
};
