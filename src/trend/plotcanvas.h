// The drawing surface of the plots (trend view, curve editor) and of the caption bands:
// a picture with a user coordinate system, as the tool's pictures work.
//
// User scale: ScaleLeft is X at the left edge, ScaleTop Y at the top edge, ScaleWidth and
// ScaleHeight the visible spans; a negative ScaleHeight makes Y grow upward. Lines, circles,
// the current point and text sizes are in user units; the caption bands paint in pixels.
//
// Colours are Windows colour values (0x00BBGGRR) as the model keeps them; an
// implementation turns them into screen colours.
//
// The pen: DrawWidth in pixels, DrawStyle 0 solid or 2 dotted (a dotted pen wider than one
// pixel draws solid, as the window system's styled pens do), DrawMode 13 copy pen or 10
// not-XOR pen (each pixel becomes NOT(pen XOR pixel), so the same line drawn twice
// restores the picture: the rubber bands).
//
// A drawing pass (BeginPass .. EndPass, or a CanvasPass guard) groups the drawing of one
// redraw; the image implementation paints a whole pass with one painter and shows the
// result when the outermost pass ends. Drawing outside a pass works too.
#pragma once

#include <QFont>
#include <QRect>
#include <QString>
#include <cstdint>

namespace Trend {

enum DrawStyleCode : int16_t { DrawStyleSolid = 0, DrawStyleDot = 2 };
enum DrawModeCode : int16_t { DrawModeNotXorPen = 10, DrawModeCopyPen = 13 };

class PlotCanvas {
public:
    virtual ~PlotCanvas() = default;

    // Size of the surface in pixels.
    virtual int PixelWidth() const = 0;
    virtual int PixelHeight() const = 0;

    // User coordinate system. The defaults map one unit to one pixel, Y downward.
    double ScaleLeft() const { return m_scaleLeft; }
    double ScaleTop() const { return m_scaleTop; }
    double ScaleWidth() const { return m_scaleWidth; }
    double ScaleHeight() const { return m_scaleHeight; }
    void SetScaleLeft(double v) { m_scaleLeft = v; }
    void SetScaleTop(double v) { m_scaleTop = v; }
    // A span of 0 would map every point to infinity; it is refused (the span stays).
    void SetScaleWidth(double v);
    void SetScaleHeight(double v);
    void SetScale(double left, double top, double width, double height);
    // Pixels of the surface as user units, and back.
    double PixelX(double x) const;
    double PixelY(double y) const;
    double UserX(double px) const;
    double UserY(double py) const;

    // Pen, colours, current point.
    int16_t DrawWidth() const { return m_drawWidth; }
    void SetDrawWidth(int16_t w) { m_drawWidth = w < 1 ? int16_t(1) : w; }
    int16_t DrawStyle() const { return m_drawStyle; }
    void SetDrawStyle(int16_t s) { m_drawStyle = s; }
    int16_t DrawMode() const { return m_drawMode; }
    void SetDrawMode(int16_t m) { m_drawMode = m; }
    uint32_t ForeColor() const { return m_foreColor; }
    void SetForeColor(uint32_t bgr) { m_foreColor = bgr; }
    uint32_t BackColor() const { return m_backColor; }
    void SetBackColor(uint32_t bgr) { m_backColor = bgr; }
    double CurrentX() const { return m_currentX; }
    double CurrentY() const { return m_currentY; }
    void SetCurrentX(double x) { m_currentX = x; }
    void SetCurrentY(double y) { m_currentY = y; }
    // The font of the texts and of the caption bands.
    const QFont& Font() const { return m_font; }
    virtual void SetFont(const QFont& font) { m_font = font; }

    // Clears the surface to BackColor; the current point goes to (0, 0).
    void Cls();
    // A line from (x1, y1) to (x2, y2) in bgr, or in ForeColor; the current point becomes
    // the end point.
    void Line(double x1, double y1, double x2, double y2, uint32_t bgr);
    void Line(double x1, double y1, double x2, double y2) { Line(x1, y1, x2, y2, m_foreColor); }
    // A line continued from the current point.
    void LineTo(double x2, double y2, uint32_t bgr) { Line(m_currentX, m_currentY, x2, y2, bgr); }
    void LineTo(double x2, double y2) { LineTo(x2, y2, m_foreColor); }
    // A circle round (x, y); the radius is in X units (the circle is round on the screen).
    void Circle(double x, double y, double radius, uint32_t bgr);
    void Circle(double x, double y, double radius) { Circle(x, y, radius, m_foreColor); }
    // The text in ForeColor with its top-left corner at the current point; the current point
    // then moves past the text on the same line.
    void Print(const QString& text);
    // Size of a text in the current font, in user units; the height is a positive Y distance.
    double TextWidth(const QString& text) const;
    double TextHeight(const QString& text) const;

    // Pixel-level painting of the caption bands: a filled rectangle (right and bottom
    // exclusive), and a text with its top-left corner at a pixel, turned by escapement
    // tenths of a degree counter-clockwise, in ForeColor with a transparent background,
    // painted only inside clip (in pixels) unless clip is null.
    virtual void FillPixelRect(const QRect& rect, uint32_t bgr) = 0;
    virtual void TextOutPixels(int x, int y, const QString& text, const QFont& font, int escapement,
                               const QRect& clip) = 0;
    void TextOutPixels(int x, int y, const QString& text, const QFont& font, int escapement) {
        TextOutPixels(x, y, text, font, escapement, QRect());
    }
    // The advance of a text in a font, in pixels.
    virtual double PixelTextWidth(const QString& text, const QFont& font) const = 0;
    // Vertical resolution of the surface in dots per inch (font heights from point sizes).
    virtual int LogicalDpiY() const = 0;
    // Shows the surface's image on the screen now.
    virtual void Refresh() {}

    virtual void BeginPass() {}
    virtual void EndPass() {}

protected:
    // The primitives, in user units; the pen state is read from the members above.
    virtual void DoCls() = 0;
    virtual void DoLine(double x1, double y1, double x2, double y2, uint32_t bgr) = 0;
    virtual void DoCircle(double x, double y, double radius, uint32_t bgr) = 0;
    virtual void DoPrint(double x, double y, const QString& text) = 0;
    virtual double TextWidthPixels(const QString& text) const = 0;
    virtual double TextHeightPixels(const QString& text) const = 0;

private:
    double m_scaleLeft = 0;
    double m_scaleTop = 0;
    double m_scaleWidth = 0; // 0: one unit per pixel until a scale is set
    double m_scaleHeight = 0;
    int16_t m_drawWidth = 1;
    int16_t m_drawStyle = DrawStyleSolid;
    int16_t m_drawMode = DrawModeCopyPen;
    uint32_t m_foreColor = 0x000000;
    uint32_t m_backColor = 0xFFFFFF;
    double m_currentX = 0;
    double m_currentY = 0;
    QFont m_font;
};

// One drawing pass for the lifetime of the guard.
class CanvasPass {
public:
    explicit CanvasPass(PlotCanvas* canvas) : m_canvas(canvas) {
        if (m_canvas) m_canvas->BeginPass();
    }
    ~CanvasPass() {
        if (m_canvas) m_canvas->EndPass();
    }
    CanvasPass(const CanvasPass&) = delete;
    CanvasPass& operator=(const CanvasPass&) = delete;

private:
    PlotCanvas* m_canvas;
};

} // namespace Trend
