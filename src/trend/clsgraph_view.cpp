// clsGraph: what the user does with the plot itself (mouse gestures, arrow keys, zoom in
// and out) and the cursor and delta readouts that follow the mouse.
#include "trend/clsgraph.h"

#include "model/gestgen.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int16_t kGestureRunning = 100;
constexpr int16_t kZoomRect = 1;
constexpr int16_t kMeasure = 2;
constexpr int16_t kPan = 3;
constexpr double kZoomFactor = 1.2;

} // namespace

// Mouse events -----------------------------------------------------------------------------

void clsGraph::MouseDown(int button, int, double x, double y) {
    if (button != 4) m_dragging = true;
    if (button == 1) {
        m_measureMode = false;
        m_gestureX = x;
        m_gestureY = y;
        StartZoomFinestra();
    } else if (button == 2) {
        m_measureMode = true;
        m_gestureX = x;
        m_gestureY = y;
        StartMeasDist();
    } else if (button == 4) {
        m_gestureX = x;
        m_gestureY = y;
        StartPanFinestra();
    }
    m_mouseDownX = x;
    m_mouseDownY = y;
}

void clsGraph::MouseMove(int, int, double x, double y) {
    m_gestureX = x;
    m_gestureY = y;
    scriviCursore(x, y);
    ProcessoZoom();
    if (m_measureMode) {
        scriviDeltaX(x);
        scriviDeltaY(y);
        scriviDeltaY2(y);
    }
    // The kind stays after the release, so after a pan every move redraws the view until
    // a left or right press begins another kind.
    if (m_interactionType == kPan) RefreshView();
}

void clsGraph::MouseUp(int button, int shift, double x, double y) {
    m_gestureEnded = true;
    if (button == 2 && shift != 0) {
        const double shiftMs = GestGen::RoundHalfEven(x - m_mouseDownX);
        if (std::isfinite(shiftMs) && std::abs(shiftMs) < 9.0e15) m_sets[1].AddTimeOffset(int64_t(shiftMs));
    }
    m_gestureRefX = x;
    m_gestureRefY = y;
    m_dragging = false;
    ProcessoZoom();
    RefreshView();         // also removes any rubber band
    m_measureMode = false; // the delta readouts keep their last texts
}

void clsGraph::ResetInterfaceStatus() {
    m_interactionState = 0;
    m_measureMode = false;
    m_dragging = false;
    m_rectDrawn = false;
    m_lineDrawn = false;
}

// Gestures ---------------------------------------------------------------------------------

void clsGraph::beginGesture(int16_t type) {
    m_gestureEnded = false;
    m_interactionState = kGestureRunning;
    m_interactionType = type;
}

void clsGraph::StartZoomFinestra() {
    m_rectDrawn = false;
    m_dragStartX = m_gestureX;
    m_dragStartY = m_gestureY;
    beginGesture(kZoomRect);
}

void clsGraph::StartMeasDist() {
    m_lineDrawn = false;
    m_dragStartX = m_gestureX;
    m_dragStartY = m_gestureY;
    beginGesture(kMeasure);
}

void clsGraph::StartPanFinestra() {
    m_rectDrawn = false;
    m_gestureRefX = m_gestureX;
    m_gestureRefY = m_gestureY;
    beginGesture(kPan);
}

void clsGraph::ProcessoZoom() {
    if (m_interactionState != kGestureRunning) return;
    // At a release this runs once more with the last move point; for a pan that shifts
    // the view once more by the last move point minus the release point.
    if (m_interactionType == kZoomRect)
        RettangoloZoom(m_gestureX, m_gestureY);
    else if (m_interactionType == kMeasure)
        LineaDist(m_gestureX, m_gestureY);
    else if (m_interactionType == kPan)
        PanFinestra(m_gestureX - m_gestureRefX, m_gestureY - m_gestureRefY);
    if (m_gestureEnded) {
        m_dragEndX = m_gestureRefX;
        m_dragEndY = m_gestureRefY;
        if (m_interactionType == kZoomRect) ZoomFinestra(m_dragStartX, m_dragStartY, m_dragEndX, m_dragEndY);
        m_interactionState = 0;
    }
}

void clsGraph::rubberBand(bool rectangle, double x2, double y2) {
    Trend::PlotCanvas& pic = *m_pic;
    const int16_t width = pic.DrawWidth();
    const int16_t style = pic.DrawStyle();
    // Always the not-XOR pen, the first band of a gesture too: drawn twice, a line
    // leaves every pixel as it was, so removing the band restores the picture exactly
    // (a band drawn with the copy pen would leave white where grid or curves were).
    pic.SetDrawWidth(1);
    pic.SetDrawStyle(Trend::DrawStyleSolid);
    pic.SetDrawMode(Trend::DrawModeNotXorPen);
    const double x1 = m_dragStartX, y1 = m_dragStartY;
    if (rectangle) {
        pic.Line(x1, y1, x2, y1);
        pic.LineTo(x2, y2);
        pic.LineTo(x1, y2);
        pic.LineTo(x1, y1);
    } else {
        pic.Line(x1, y1, x2, y2);
    }
    pic.SetDrawMode(Trend::DrawModeCopyPen);
    pic.SetDrawWidth(width);
    pic.SetDrawStyle(style);
}

void clsGraph::RettangoloZoom(double x2, double y2) {
    if (m_interactionState != kGestureRunning || !m_pic) return;
    if (m_rectDrawn) rubberBand(true, m_lastCornerX, m_lastCornerY);
    rubberBand(true, x2, y2);
    m_lastCornerX = x2;
    m_lastCornerY = y2;
    m_rectDrawn = true;
}

void clsGraph::LineaDist(double x2, double y2) {
    if (m_interactionState != kGestureRunning || !m_pic) return;
    if (m_lineDrawn) rubberBand(false, m_lastCornerX, m_lastCornerY);
    rubberBand(false, x2, y2);
    m_lastCornerX = x2;
    m_lastCornerY = y2;
    m_lineDrawn = true;
}

// The view's spans -------------------------------------------------------------------------

double clsGraph::worldLo() const {
    return double(m_xMin);
}

double clsGraph::worldHi() const {
    return std::max(double(m_xMax), double(m_xMin) + kMinDataSpan);
}

double clsGraph::saneWidth(double w, double oldW) const {
    if (!std::isfinite(w)) return oldW;
    const double maxW = 2 * (worldHi() - worldLo());
    if (w > maxW) return std::min(w, std::max(maxW, oldW));
    if (w < kMinViewWidth) return std::max(w, std::min(kMinViewWidth, oldW));
    return w;
}

double clsGraph::saneHeight(double h, double oldH) {
    // Heights are negative (Y grows upward); the bounds hold for the magnitude.
    if (!std::isfinite(h)) return oldH;
    const double a = std::abs(h), oldA = std::abs(oldH);
    double r = a;
    if (a > kMaxViewHeight)
        r = std::min(a, std::max(kMaxViewHeight, oldA));
    else if (a < kMinViewHeight)
        r = std::max(a, std::min(kMinViewHeight, oldA));
    return -r;
}

void clsGraph::keepViewOnData() {
    Trend::PlotCanvas& pic = *m_pic;
    const double sw = pic.ScaleWidth();
    const double h = std::abs(pic.ScaleHeight());
    // Some of the held data (at least the first view's span) and some of 0..10000 stay
    // in view.
    const double left = std::clamp(pic.ScaleLeft(), worldLo() - sw, worldHi());
    const double top = std::clamp(pic.ScaleTop(), 0.0, 10000 + h);
    if (std::isfinite(left)) pic.SetScaleLeft(left);
    if (std::isfinite(top)) pic.SetScaleTop(top);
}

// Zoom and pan -----------------------------------------------------------------------------

void clsGraph::ZoomFinestra(double xMin, double yMin, double xMax, double yMax) {
    if (!m_pic) return;
    Trend::PlotCanvas& pic = *m_pic;
    // At most 50 s wide and 51 units tall: the view is already at its finest.
    if (pic.ScaleWidth() <= 50001 && pic.ScaleHeight() >= -51) {
        m_needGrid = true;
        return;
    }
    // Only a drag towards the lower right zooms.
    if (!(yMin > yMax && xMax > xMin)) return;
    if (yMin - yMax < kMinViewHeight) yMax = yMin - kMinViewHeight;
    const double w = saneWidth(xMax - xMin, pic.ScaleWidth());
    const double h = saneHeight(yMax - yMin, pic.ScaleHeight());
    if (!std::isfinite(xMin) || !std::isfinite(yMin)) return;
    pic.Cls();
    pic.SetScaleTop(yMin);
    pic.SetScaleHeight(h);
    pic.SetScaleWidth(w);
    pic.SetScaleLeft(xMin);
    keepViewOnData();
    m_needGrid = true; // the drawing follows at the release
}

void clsGraph::PanFinestra(double dx, double dy) {
    if (m_pic && (dx != 0 || dy != 0) && std::isfinite(dx) && std::isfinite(dy)) {
        m_pic->SetScaleTop(m_pic->ScaleTop() - dy);
        m_pic->SetScaleLeft(m_pic->ScaleLeft() - dx);
        keepViewOnData();
    }
    m_needGrid = true;
}

void clsGraph::zoomBy(double factor) {
    if (!m_pic) return;
    Trend::PlotCanvas& pic = *m_pic;
    const double cx = pic.ScaleLeft() + pic.ScaleWidth() / 2;
    const double cy = pic.ScaleTop() + pic.ScaleHeight() / 2;
    const double h = saneHeight(pic.ScaleHeight() * factor, pic.ScaleHeight());
    const double w = saneWidth(pic.ScaleWidth() * factor, pic.ScaleWidth());
    pic.SetScaleHeight(h);
    pic.SetScaleWidth(w);
    pic.SetScaleTop(cy - h / 2);
    pic.SetScaleLeft(cx - w / 2);
    keepViewOnData();
    RefreshView();
}

void clsGraph::ZoomPiu() {
    zoomBy(1 / kZoomFactor);
}

void clsGraph::ZoomMeno() {
    zoomBy(kZoomFactor);
}

void clsGraph::Sposta(double dx, double dy) {
    if (!m_pic) return;
    Trend::PlotCanvas& pic = *m_pic;
    const double w = pic.TextWidth(QStringLiteral("00000"));
    const double th = pic.TextHeight(QStringLiteral("0"));
    double left = pic.ScaleLeft() + w * dx;
    double top = pic.ScaleTop() + 3 * th * dy;
    // Right shows later times, but never past the held data; the left edge lies at most
    // a tenth of the span left of X = 0.
    left = std::min(left, std::max(worldHi(), pic.ScaleLeft()));
    if (left < -pic.ScaleWidth() / 10) left = -pic.ScaleWidth() / 10;
    const double h = -pic.ScaleHeight();
    if (top < 0.9 * h) top = 0.9 * h;
    // Applied last, so it wins when the two conflict (a view taller than 12500).
    if (top > 10000 + 0.1 * h) top = 10000 + 0.1 * h;
    pic.SetScaleLeft(left);
    pic.SetScaleTop(top);
    RefreshView();
}

void clsGraph::KeyMng(int keyCode) {
    switch (keyCode) {
    case 37:
        Sposta(-1, 0);
        break;
    case 39:
        Sposta(1, 0);
        break;
    case 38:
        Sposta(0, 1);
        break;
    case 40:
        Sposta(0, -1);
        break;
    default:
        break;
    }
}

// Readouts ---------------------------------------------------------------------------------

void clsGraph::scriviCursore(double x, double y) {
    if (m_coordLabelX) {
        if (m_xScale <= 0) {
            m_coordLabelX(GestGen::Format(x / 1000, QStringLiteral("0.000s")));
        } else {
            const UnitsEntry& row = m_xUnits[m_xScale];
            m_coordLabelX(UnitsText(row, x * row.Scale / 1000));
        }
    }
    if (m_coordLabelY) m_coordLabelY(UnitsText(m_yUnits[m_yScale], UnitsValue(m_yUnits[m_yScale], y)));
    if (m_coordLabelY2)
        m_coordLabelY2(UnitsText(m_y2Units[m_dxYScale], UnitsValue(m_y2Units[m_dxYScale], y)));
}

void clsGraph::scriviDeltaX(double x) {
    if (!m_deltaLabelX) return;
    const double d = std::abs(x - m_mouseDownX) / 1000;
    if (m_xScale <= 0) {
        const QString pattern = d >= 1000 ? QStringLiteral("0.0sec")
                                : d >= 10 ? QStringLiteral("0.00sec")
                                          : QStringLiteral("0.000sec");
        m_deltaLabelX(GestGen::Format(d, pattern));
    } else {
        const UnitsEntry& row = m_xUnits[m_xScale];
        m_deltaLabelX(UnitsText(row, d * row.Scale));
    }
}

void clsGraph::scriviDeltaY(double y) {
    if (m_deltaLabelY)
        m_deltaLabelY(UnitsText(m_yUnits[m_yScale], UnitsDelta(m_yUnits[m_yScale], y - m_mouseDownY)));
}

void clsGraph::scriviDeltaY2(double y) {
    if (m_deltaLabelY2)
        m_deltaLabelY2(UnitsText(m_y2Units[m_dxYScale], UnitsDelta(m_y2Units[m_dxYScale], y - m_mouseDownY)));
}
