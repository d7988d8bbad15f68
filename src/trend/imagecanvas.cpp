#include "trend/imagecanvas.h"

#include "console/shapes.h"

#include <QFontMetricsF>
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
    m_batches.clear();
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
    // Styled pens wider than one pixel draw solid on the window system the tool comes from.
    qpen.setStyle(pen.style == DrawStyleDot && pen.width <= 1 ? Qt::DotLine : Qt::SolidLine);
    qpen.setCapStyle(Qt::FlatCap);
    p.setPen(qpen);
    p.setBrush(Qt::NoBrush);
    p.setCompositionMode(pen.mode == DrawModeNotXorPen ? QPainter::RasterOp_NotSourceXorDestination
                                                        : QPainter::CompositionMode_SourceOver);
}

void ImageCanvas::flushLines() {
    if (m_batches.empty()) return;
    QPainter& p = painter();
    for (const Batch& batch : m_batches) {
        applyPen(p, batch.pen);
        p.drawLines(batch.lines.data(), int(batch.lines.size()));
    }
    m_batches.clear();
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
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
    m_batches.clear(); // lines not painted yet would be wiped anyway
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
    double px1 = PixelX(x1), py1 = PixelY(y1), px2 = PixelX(x2), py2 = PixelY(y2);
    if (clipLine(px1, py1, px2, py2, -kClipMargin, -kClipMargin, m_image.width() + kClipMargin,
                 m_image.height() + kClipMargin)) {
        const PenKey pen = currentPen(bgr);
        auto it = std::find_if(m_batches.begin(), m_batches.end(),
                               [&](const Batch& b) { return b.pen == pen; });
        if (it == m_batches.end()) {
            m_batches.push_back(Batch{pen, {}});
            it = m_batches.end() - 1;
        }
        it->lines.emplace_back(px1, py1, px2, py2);
    }
    finishOutsidePass();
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
    if (std::isfinite(px) && std::isfinite(py) && std::abs(px) < 1e6 && std::abs(py) < 1e6) {
        QPainter& p = painter();
        p.setFont(Font());
        p.setPen(VbColor::toQColor(ForeColor()));
        p.setCompositionMode(QPainter::CompositionMode_SourceOver);
        const QFontMetricsF fm(Font(), &m_image);
        p.drawText(QPointF(px, py + fm.ascent()), text);
    }
    finishOutsidePass();
}

double ImageCanvas::TextWidthPixels(const QString& text) const {
    return QFontMetricsF(Font(), &m_image).horizontalAdvance(text);
}

double ImageCanvas::TextHeightPixels(const QString& text) const {
    Q_UNUSED(text);
    return QFontMetricsF(Font(), &m_image).height();
}

void ImageCanvas::FillPixelRect(const QRect& rect, uint32_t bgr) {
    flushLines();
    QPainter& p = painter();
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.fillRect(rect, VbColor::toQColor(bgr));
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    finishOutsidePass();
}

void ImageCanvas::TextOutPixels(int x, int y, const QString& text, const QFont& font, int escapement) {
    flushLines();
    QPainter& p = painter();
    p.save();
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

} // namespace Trend
