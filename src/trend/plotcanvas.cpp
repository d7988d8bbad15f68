/*
 * Converts between user units and pixels and tracks the current point, while the derived surface
 * does the painting through the Do functions. Conversions read the pixel size at each call, so a
 * resize stretches the same user spans over the new size.
 */
#include "trend/plotcanvas.h"

#include <algorithm>
#include <cmath>

namespace Trend {

namespace {
// A span of 0 means no scale is set; using the pixel count instead makes the factor 1.
double spanOr(double span, int pixels) {
    return span != 0 ? span : double(std::max(pixels, 1));
}
} // namespace

void PlotCanvas::SetScaleWidth(double v) {
    if (v != 0 && std::isfinite(v)) m_scaleWidth = v;
}

void PlotCanvas::SetScaleHeight(double v) {
    if (v != 0 && std::isfinite(v)) m_scaleHeight = v;
}

// Each part is checked alone: a refused width or height keeps its old value while the others still
// change.
void PlotCanvas::SetScale(double left, double top, double width, double height) {
    SetScaleLeft(left);
    SetScaleTop(top);
    SetScaleWidth(width);
    SetScaleHeight(height);
}

double PlotCanvas::PixelX(double x) const {
    const int w = std::max(PixelWidth(), 1);
    return (x - m_scaleLeft) * w / spanOr(m_scaleWidth, w);
}

// With top 100, height -100 and 200 pixels, y = 75 gives (75 - 100) * 200 / -100 = 50.
double PlotCanvas::PixelY(double y) const {
    const int h = std::max(PixelHeight(), 1);
    return (y - m_scaleTop) * h / spanOr(m_scaleHeight, h);
}

double PlotCanvas::UserX(double px) const {
    const int w = std::max(PixelWidth(), 1);
    return m_scaleLeft + px * spanOr(m_scaleWidth, w) / w;
}

double PlotCanvas::UserY(double py) const {
    const int h = std::max(PixelHeight(), 1);
    return m_scaleTop + py * spanOr(m_scaleHeight, h) / h;
}

void PlotCanvas::Cls() {
    DoCls();
    m_currentX = 0;
    m_currentY = 0;
}

void PlotCanvas::Line(double x1, double y1, double x2, double y2, uint32_t bgr) {
    DoLine(x1, y1, x2, y2, bgr);
    m_currentX = x2;
    m_currentY = y2;
}

void PlotCanvas::Circle(double x, double y, double radius, uint32_t bgr) {
    DoCircle(x, y, radius, bgr);
    m_currentX = x;
    m_currentY = y;
}

void PlotCanvas::Print(const QString& text) {
    DoPrint(m_currentX, m_currentY, text);
    // With a negative ScaleWidth the text width is negative too, so the point still moves right on
    // screen.
    m_currentX += TextWidth(text);
}

double PlotCanvas::TextWidth(const QString& text) const {
    const int w = std::max(PixelWidth(), 1);
    return TextWidthPixels(text) * spanOr(m_scaleWidth, w) / w;
}

double PlotCanvas::TextHeight(const QString& text) const {
    const int h = std::max(PixelHeight(), 1);
    return std::abs(TextHeightPixels(text) * spanOr(m_scaleHeight, h) / h);
}

} // namespace Trend
