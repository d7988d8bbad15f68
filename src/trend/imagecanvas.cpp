#include "trend/imagecanvas.h"

#include "trend/vbcolor.h"

#include <QFontMetricsF>
#include <QStaticText>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <algorithm>
#include <cmath>

namespace Trend {

namespace {

// Cuts the line to the rectangle [lo, hi] (Liang-Barsky); false when nothing is left. A
// cut end takes the boundary's coordinate exactly: with ends of huge magnitude the
// parameter products lose their low digits.
bool clipLine(double& x1, double& y1, double& x2, double& y2, double loX, double loY, double hiX,
              double hiY) {
    if (!std::isfinite(x1) || !std::isfinite(y1) || !std::isfinite(x2) || !std::isfinite(y2)) return false;
    double t0 = 0, t1 = 1;
    int side0 = -1, side1 = -1;
    const double dx = x2 - x1, dy = y2 - y1;
    if (!std::isfinite(dx) || !std::isfinite(dy)) return false;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {x1 - loX, hiX - x1, y1 - loY, hiY - y1};
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0) {
            if (q[i] < 0) return false;
            continue;
        }
        const double r = q[i] / p[i];
        if (p[i] < 0) {
            if (r > t1) return false;
            if (r > t0) {
                t0 = r;
                side0 = i;
            }
        } else {
            if (r < t0) return false;
            if (r < t1) {
                t1 = r;
                side1 = i;
            }
        }
    }
    const double bound[4] = {loX, hiX, loY, hiY};
    auto cut = [&](double t, int side, double& x, double& y) {
        x = side == 0 || side == 1 ? bound[side] : std::clamp(x1 + t * dx, loX, hiX);
        y = side == 2 || side == 3 ? bound[side] : std::clamp(y1 + t * dy, loY, hiY);
    };
    double ax = x1, ay = y1, bx = x2, by = y2;
    if (side0 >= 0) cut(t0, side0, ax, ay);
    if (side1 >= 0) cut(t1, side1, bx, by);
    x1 = ax;
    y1 = ay;
    x2 = bx;
    y2 = by;
    return true;
}

int screenDpiY() {
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        if (QScreen* screen = app->primaryScreen()) return qRound(screen->logicalDotsPerInchY());
    }
    return 96;
}

constexpr double kClipMargin = 64; // pixels round the image that lines may still reach

} // namespace

ImageCanvas::ImageCanvas(int width, int height)
    : m_image(std::max(width, 1), std::max(height, 1), QImage::Format_RGB32), m_dpiY(screenDpiY()) {
    m_image.fill(VbColor::toQColor(BackColor()));
}

ImageCanvas::~ImageCanvas() {
    dropLines();
    endPainter();
}

const QImage& ImageCanvas::Image() {
    flushLines();
    if (m_passDepth == 0) endPainter();
    return m_image;
}

void ImageCanvas::Resize(int width, int height) {
    width = std::max(width, 1);
    height = std::max(height, 1);
    if (width == m_image.width() && height == m_image.height()) return;
    flushLines();
    endPainter();
    QImage next(width, height, QImage::Format_RGB32);
    next.fill(VbColor::toQColor(BackColor()));
    {
        QPainter p(&next);
        p.drawImage(0, 0, m_image);
    }
    m_image = std::move(next);
    if (m_changed) m_changed();
}

QPainter& ImageCanvas::painter() {
    if (!m_painter) {
        m_painter = std::make_unique<QPainter>(&m_image);
        m_painter->setRenderHint(QPainter::Antialiasing, false);
    }
    return *m_painter;
}

void ImageCanvas::endPainter() {
    if (m_painter) {
        m_painter->end();
        m_painter.reset();
    }
}

void ImageCanvas::finishOutsidePass() {
    if (m_passDepth > 0) return;
    flushLines();
    endPainter();
    if (m_changed) m_changed();
}

ImageCanvas::PenKey ImageCanvas::currentPen(uint32_t bgr) const {
    return PenKey{bgr, DrawWidth(), DrawStyle(), DrawMode()};
}

void ImageCanvas::applyPen(QPainter& p, const PenKey& pen) const {
    QPen qpen(VbColor::toQColor(pen.bgr));
    qpen.setWidth(pen.width);
    qpen.setCosmetic(pen.width <= 1);
    // Styled pens wider than one pixel draw solid on the window system the tool comes from.
    qpen.setStyle(pen.style == DrawStyleDot && pen.width <= 1 ? Qt::DotLine : Qt::SolidLine);
    qpen.setCapStyle(Qt::FlatCap);
    p.setPen(qpen);
    p.setBrush(Qt::NoBrush);
    // The copy pen replaces pixels (the colours are opaque, so this equals painting over).
    p.setCompositionMode(pen.mode == DrawModeNotXorPen ? QPainter::RasterOp_NotSourceXorDestination
                                                        : QPainter::CompositionMode_Source);
}

// Lines that continue one another (a curve's segments) go to the painter as one polyline;
// d shifts each stretch by d pixels across its main direction (0: no shift).
void ImageCanvas::drawChains(QPainter& p, const std::vector<QLineF>& lines, double d) {
    std::vector<QPointF>& pts = m_points;
    pts.clear();
    int orient = -1;
    QPointF lastEnd;
    auto flush = [&] {
        if (pts.size() >= 2) p.drawPolyline(pts.data(), int(pts.size()));
        pts.clear();
    };
    for (const QLineF& l : lines) {
        const int o = d == 0 ? 0 : (std::abs(l.dx()) >= std::abs(l.dy()) ? 1 : 2);
        const QPointF off = o == 1 ? QPointF(0, d) : o == 2 ? QPointF(d, 0) : QPointF();
        if (pts.empty() || o != orient || l.p1() != lastEnd) {
            flush();
            pts.push_back(l.p1() + off);
            orient = o;
        }
        pts.push_back(l.p2() + off);
        lastEnd = l.p2();
    }
    flush();
}

void ImageCanvas::flushLines() {
    if (m_order.empty()) return;
    QPainter& p = painter();
    // In the order of first use in this pass, so what was drawn first lies below.
    for (int index : m_order) {
        Batch& batch = m_batches[size_t(index)];
        if (batch.pen.width > 1 && batch.pen.mode != DrawModeNotXorPen) {
            // A wide copy-pen line as parallel one-pixel lines, one pixel apart across its
            // main direction: the same pixels as the wide pen with flat ends, painted by the
            // fast one-pixel line drawer (a full trend redraw is tens of thousands of them).
            PenKey thin = batch.pen;
            thin.width = 1;
            thin.style = DrawStyleSolid; // styled pens wider than one pixel draw solid
            applyPen(p, thin);
            const int w = batch.pen.width;
            for (int k = 0; k < w; ++k) drawChains(p, batch.lines, k - (w - 1) / 2.0);
        } else {
            applyPen(p, batch.pen);
            drawChains(p, batch.lines, 0);
        }
        batch.lines.clear(); // the storage stays for the next pass
    }
    m_order.clear();
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
}

void ImageCanvas::dropLines() {
    for (int index : m_order) m_batches[size_t(index)].lines.clear();
    m_order.clear();
}

void ImageCanvas::BeginPass() { ++m_passDepth; }

void ImageCanvas::EndPass() {
    if (m_passDepth == 0) return;
    if (--m_passDepth == 0) finishOutsidePass();
}

void ImageCanvas::Refresh() {
    flushLines();
    if (m_passDepth == 0) endPainter();
    if (m_changed) m_changed();
}

void ImageCanvas::DoCls() {
    dropLines(); // lines not painted yet would be wiped anyway
    if (m_painter) {
        m_painter->setCompositionMode(QPainter::CompositionMode_Source);
        m_painter->fillRect(m_image.rect(), VbColor::toQColor(BackColor()));
        m_painter->setCompositionMode(QPainter::CompositionMode_SourceOver);
    } else {
        m_image.fill(VbColor::toQColor(BackColor()));
    }
    finishOutsidePass();
}

void ImageCanvas::DoLine(double x1, double y1, double x2, double y2, uint32_t bgr) {
    const double w = m_image.width(), h = m_image.height();
    const double kx = w / (ScaleWidth() != 0 ? ScaleWidth() : w);
    const double ky = h / (ScaleHeight() != 0 ? ScaleHeight() : h);
    const double sl = ScaleLeft(), st = ScaleTop();
    double px1 = (x1 - sl) * kx, py1 = (y1 - st) * ky, px2 = (x2 - sl) * kx, py2 = (y2 - st) * ky;
    auto inside = [&](double x, double y) { return x >= 0 && x <= w && y >= 0 && y <= h; };
    if ((inside(px1, py1) && inside(px2, py2)) ||
        clipLine(px1, py1, px2, py2, -kClipMargin, -kClipMargin, w + kClipMargin, h + kClipMargin))
        batchFor(currentPen(bgr)).lines.emplace_back(px1, py1, px2, py2);
    finishOutsidePass();
}

ImageCanvas::Batch& ImageCanvas::batchFor(const PenKey& pen) {
    size_t i = m_last;
    if (i >= m_batches.size() || !(m_batches[i].pen == pen)) {
        i = 0;
        while (i < m_batches.size() && !(m_batches[i].pen == pen)) ++i;
    }
    if (i == m_batches.size()) {
        if (m_order.empty() && m_batches.size() > 64) m_batches.clear(); // many pens seen: start over
        i = m_batches.size();
        m_batches.push_back(Batch{pen, {}});
    }
    if (m_batches[i].lines.empty()) m_order.push_back(int(i));
    m_last = i;
    return m_batches[i];
}

void ImageCanvas::DoCircle(double x, double y, double radius, uint32_t bgr) {
    flushLines();
    const double cx = PixelX(x), cy = PixelY(y);
    const double r = std::abs(PixelX(x + radius) - cx);
    if (std::isfinite(cx) && std::isfinite(cy) && std::isfinite(r) && r < 1e6) {
        QPainter& p = painter();
        applyPen(p, currentPen(bgr));
        p.drawEllipse(QPointF(cx, cy), r, r);
        p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    }
    finishOutsidePass();
}

void ImageCanvas::DoPrint(double x, double y, const QString& text) {
    flushLines();
    const double px = PixelX(x), py = PixelY(y);
    const QFontMetricsF& fm = metrics();
    // A text wholly above or below the image paints nothing (a fine zoom has a thousand).
    const bool inRows = py + fm.height() >= 0 && py <= m_image.height();
    if (inRows && std::isfinite(px) && std::abs(px) < 1e6) {
        QPainter& p = painter();
        p.setFont(Font());
        p.setPen(VbColor::toQColor(ForeColor()));
        p.setCompositionMode(QPainter::CompositionMode_SourceOver);
        auto it = m_texts.find(text);
        if (it == m_texts.end()) {
            if (m_texts.size() > 4096) m_texts.clear();
            QStaticText laid(text);
            laid.setTextFormat(Qt::PlainText);
            laid.prepare(QTransform(), Font());
            it = m_texts.insert(text, laid);
        }
        p.drawStaticText(QPointF(px, py), *it);
    }
    finishOutsidePass();
}

const QFontMetricsF& ImageCanvas::metrics() const {
    if (!m_metrics) m_metrics = std::make_unique<QFontMetricsF>(Font(), &m_image);
    return *m_metrics;
}

void ImageCanvas::SetFont(const QFont& font) {
    PlotCanvas::SetFont(font);
    m_metrics.reset();
    m_widths.clear();
    m_texts.clear();
}

double ImageCanvas::TextWidthPixels(const QString& text) const {
    // The same labels are measured at every redraw; shaping them again each time would
    // cost more than drawing the curves.
    auto it = m_widths.constFind(text);
    if (it != m_widths.constEnd()) return *it;
    if (m_widths.size() > 4096) m_widths.clear();
    const double w = metrics().horizontalAdvance(text);
    m_widths.insert(text, w);
    return w;
}

double ImageCanvas::TextHeightPixels(const QString& text) const {
    Q_UNUSED(text);
    return metrics().height();
}

void ImageCanvas::FillPixelRect(const QRect& rect, uint32_t bgr) {
    flushLines();
    QPainter& p = painter();
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.fillRect(rect, VbColor::toQColor(bgr));
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    finishOutsidePass();
}

void ImageCanvas::TextOutPixels(int x, int y, const QString& text, const QFont& font, int escapement,
                                const QRect& clip) {
    flushLines();
    QPainter& p = painter();
    p.save();
    if (!clip.isNull()) p.setClipRect(clip);
    p.translate(x, y);
    p.rotate(-escapement / 10.0);
    p.setFont(font);
    p.setPen(VbColor::toQColor(ForeColor()));
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    const QFontMetricsF fm(font, &m_image);
    p.drawText(QPointF(0, fm.ascent()), text);
    p.restore();
    finishOutsidePass();
}

double ImageCanvas::PixelTextWidth(const QString& text, const QFont& font) const {
    return QFontMetricsF(font, &m_image).horizontalAdvance(text);
}

} // namespace Trend
