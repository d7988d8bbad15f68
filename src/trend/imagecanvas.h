// The plot surface as a backing image: every drawing goes into a QImage, and a picture
// box (PictureBox) only copies that image to the screen, so a picture keeps its drawing
// through repaints, resizes and hidden windows, and can be saved as a bitmap.
//
// Within a pass one painter paints the whole pass. Lines of one pen are collected and
// painted together when the pass ends or before any other kind of drawing, so a full
// redraw of thousands of segments costs few painter calls; lines far outside the picture
// are cut to its neighbourhood first, so a view of huge coordinates cannot stall the
// painter.
#pragma once

#include "trend/plotcanvas.h"

#include <QFontMetricsF>
#include <QHash>
#include <QStaticText>
#include <QImage>
#include <QLineF>
#include <functional>
#include <memory>
#include <vector>

class QPainter;

namespace Trend {

class ImageCanvas : public PlotCanvas {
public:
    ImageCanvas(int width = 1, int height = 1);
    ~ImageCanvas() override;

    int PixelWidth() const override { return m_image.width(); }
    int PixelHeight() const override { return m_image.height(); }

    // The image with everything drawn so far (pending lines are painted first).
    const QImage& Image();
    // A new size: what was drawn stays at the top-left, new area is BackColor; the user
    // scale is kept and spans the new size.
    void Resize(int width, int height);

    // Dots per inch for font heights; the primary screen's at construction (96 without one).
    int LogicalDpiY() const override { return m_dpiY; }
    void SetLogicalDpiY(int dpi) { m_dpiY = dpi > 0 ? dpi : 96; }

    // Called when the image changed: at the end of each outermost pass, after drawing done
    // outside a pass, and at Refresh. The picture box repaints from it.
    void SetFont(const QFont& font) override;

    void SetChangedHandler(std::function<void()> handler) { m_changed = std::move(handler); }

    void FillPixelRect(const QRect& rect, uint32_t bgr) override;
    using PlotCanvas::TextOutPixels;
    void TextOutPixels(int x, int y, const QString& text, const QFont& font, int escapement,
                       const QRect& clip) override;
    double PixelTextWidth(const QString& text, const QFont& font) const override;
    void Refresh() override;
    void BeginPass() override;
    void EndPass() override;

protected:
    void DoCls() override;
    void DoLine(double x1, double y1, double x2, double y2, uint32_t bgr) override;
    void DoCircle(double x, double y, double radius, uint32_t bgr) override;
    void DoPrint(double x, double y, const QString& text) override;
    double TextWidthPixels(const QString& text) const override;
    double TextHeightPixels(const QString& text) const override;

private:
    struct PenKey {
        uint32_t bgr;
        int16_t width;
        int16_t style;
        int16_t mode;
        bool operator==(const PenKey&) const = default;
    };
    struct Batch {
        PenKey pen;
        std::vector<QLineF> lines;
    };

    PenKey currentPen(uint32_t bgr) const;
    // The metrics of the current font on this image, made once per font.
    const QFontMetricsF& metrics() const;
    QPainter& painter();
    void applyPen(QPainter& p, const PenKey& pen) const;
    void flushLines();
    void drawChains(QPainter& p, const std::vector<QLineF>& lines, double d);
    // Forgets the lines not painted yet.
    void dropLines();
    // The batch of a pen, entered into this pass's order at its first line.
    Batch& batchFor(const PenKey& pen);
    // Ends the painter and notifies when no pass is open.
    void finishOutsidePass();
    void endPainter();

    QImage m_image;
    std::unique_ptr<QPainter> m_painter;
    std::vector<Batch> m_batches; // one per pen met, kept with their storage
    std::vector<int> m_order;     // batches holding lines, in the order of first use
    size_t m_last = 0;
    std::vector<QPointF> m_points;
    int m_passDepth = 0;
    int m_dpiY = 96;
    std::function<void()> m_changed;
    mutable std::unique_ptr<QFontMetricsF> m_metrics;
    mutable QHash<QString, double> m_widths;
    QHash<QString, QStaticText> m_texts;
};

} // namespace Trend
