/*
 * Paints the plot in layers on a canvas measured in percent: grid and labels, the point curve, the
 * reference curve, then the level lines with the effective curve. DisegnaTabella runs the sequence
 * and relies on the user scale already held by the canvas, which SetScale provides. Line width,
 * style and fore colour are canvas state shared by the steps, so each step sets what it needs or
 * inherits what the step before left.
 */
#include "tools/frmtable_plot.h"

#include "model/gestgen.h"
#include "trend/plotcanvas.h"

#include <cmath>

namespace FrmTablePlot {

namespace {

constexpr double kScaleLeft = -6;
constexpr double kScaleTop = 104;
constexpr double kScaleWidth = 113;
// The negative height makes Y grow upward: the bottom edge is 104 - 112 = -8. The right edge is -6
// + 113 = 107, which leaves a margin around 0 to 100 for texts.
constexpr double kScaleHeight = -112;

// The grid step factor of a span: 1 (every 10 %), finer when the span is small.
double stepFactor(double span) {
    double g = 1;
    // The tests run from coarse to fine and a later one overrides an earlier one. A span of 112
    // keeps 1, a span of 30 gives 0.5 (a line every 5 %), and a span of 8 gives 0.1.
    if (span / 10 < 5) g = 0.5;
    if (span / 10 < 2) g = 0.2;
    if (span / 10 < 1) g = 0.1;
    return g;
}

// k = 0 to 10 step g, without the drift of adding a fraction again and again.
template <class F> void forSteps(double g, F f) {
    const int n = int(std::lround(10 / g));
    for (int j = 0; j <= n; ++j)
        f(j * g);
}

void printAt(Trend::PlotCanvas& c, double x, double y, const QString& text) {
    c.SetCurrentX(x);
    c.SetCurrentY(y);
    c.Print(text);
}

// k counts in tens of percent, so 2.5 labels the 25 % line.
QString percentLabel(double k) {
    return GestGen::Format(10 * k, QStringLiteral("0.0")) + QLatin1Char('%');
}

// Minus half the width of "1.00": texts centred on an X.
double centreOffset(const Trend::PlotCanvas& c) {
    return -c.TextWidth(QStringLiteral("1.00")) / 2;
}

} // namespace

void SetScale(Trend::PlotCanvas& canvas) {
    canvas.SetScale(kScaleLeft, kScaleTop, kScaleWidth, kScaleHeight);
}

void DisegnaGriglia(Trend::PlotCanvas& c, const Scene& scene) {
    const double gx = stepFactor(c.ScaleWidth());
    // The height is negative, and without the absolute value it would always select the finest
    // step.
    const double gy = stepFactor(std::abs(c.ScaleHeight()));
    forSteps(gx, [&](double k) { c.Line(10 * k, 0, 10 * k, 100, kGridColour); });
    forSteps(gy, [&](double k) { c.Line(0, 10 * k, 100, 10 * k, kGridColour); });

    if (scene.curveType == FrmTablePoints::kFeedbackLinearizationCode) {
        // The band of +-10 % around the diagonal that the points must stay in.
        c.SetDrawStyle(Trend::DrawStyleDot);
        c.Line(0, 10, 90, 100);
        c.Line(10, 0, 100, 90);
        c.SetDrawStyle(Trend::DrawStyleSolid);
    }

    const double xoff = centreOffset(c);
    const double line = c.TextHeight(QStringLiteral("1.00"));
    const double bottom = c.ScaleTop() + c.ScaleHeight();
    // On the fixed scale the bottom is -8, so with a line height of 4 the sum is -4 and the labels
    // hang from Y = 0. When the visible bottom lies at 40, they move up to 44 and stay in view.
    const double labelTop = bottom + line > 0 ? bottom + line : 0;
    forSteps(gx, [&](double k) { printAt(c, 10 * k + xoff, labelTop, percentLabel(k)); });

    if (!scene.axisUnit.isEmpty()) {
        printAt(c, xoff, -4, GestGen::Format(scene.axisStart, QStringLiteral("0.0")) + scene.axisUnit);
        printAt(c, 100 + xoff, -4, GestGen::Format(scene.axisEnd, QStringLiteral("0.0")) + scene.axisUnit);
    }

    const double wide = c.TextWidth(QStringLiteral("100.00% "));
    // With the left edge at -6 and a label width of 5, the labels start at -5, just left of the
    // axis. When the left edge lies too close to zero or beyond it, they start one blank inside
    // the edge instead.
    const double labelLeft =
        wide + c.ScaleLeft() > 0 ? c.ScaleLeft() + c.TextWidth(QStringLiteral(" ")) : -wide;
    forSteps(gy, [&](double k) { printAt(c, labelLeft, 10 * k + line, percentLabel(k)); });
}

void DisegnaCurvaLimitata(Trend::PlotCanvas& c, const FrmTableLimit::Result& limit,
                          const FrmTablePoints::CurvePoints& points) {
    const double xoff = centreOffset(c);
    // The caption's top three quarters of a line above the level: the text sits across it.
    const double yoff = 0.75 * c.TextHeight(QStringLiteral("1.00"));
    for (const FrmTableLimit::LevelLine& level : limit.levels) {
        c.SetDrawStyle(Trend::DrawStyleDot);
        c.SetDrawWidth(1);
        c.Line(0, level.level, 100, level.level, kLimitColour);
        // Print takes no colour of its own, so the fore colour is switched for the caption and put
        // back for later texts.
        const uint32_t fore = c.ForeColor();
        c.SetForeColor(kLimitColour);
        printAt(c, 103 + xoff, level.level + yoff, level.caption);
        c.SetForeColor(fore);
    }
    const FrmTableLimit::EffCurve& curve = limit.curve;
    // The level lines above are drawn even without a curve, for instance when the levels are
    // reversed. The marks are empty too in that case.
    if (curve.count == 0) return;
    // The loop above leaves the style dotted, so it has to be set back before the polyline.
    c.SetDrawStyle(Trend::DrawStyleSolid);
    c.SetDrawWidth(2);
    for (int16_t v = 1; v < curve.count; ++v)
        c.Line(curve.X[size_t(v - 1)], curve.Y[size_t(v - 1)], curve.X[size_t(v)], curve.Y[size_t(v)],
               kLimitColour);
    for (int16_t e : limit.marks)
        c.Circle(points.X(e), points.Y(e), kPointRadius, kLimitColour);
}

void DisegnaTabella(Trend::PlotCanvas& c, const Scene& scene) {
    Trend::CanvasPass pass(&c);
    c.Cls();
    c.SetDrawWidth(1);
    c.SetDrawStyle(Trend::DrawStyleSolid);
    DisegnaGriglia(c, scene);

    const FrmTablePoints::CurvePoints& p = scene.points;
    for (int16_t i = 1; i < FrmTablePoints::kPointCount; ++i) {
        c.SetDrawWidth(1);
        c.Line(p.X(i), p.Y(i), p.X(int16_t(i + 1)), p.Y(int16_t(i + 1)), kCurveColour);
        c.SetDrawWidth(p.IsSet(i) ? 2 : 1);
        c.Circle(p.X(i), p.Y(i), kPointRadius, kCurveColour);
    }
    c.SetDrawWidth(1);
    // The last point starts no segment, so the loop ends one earlier and this circle is drawn
    // separately.
    c.Circle(p.X(FrmTablePoints::kPointCount), p.Y(FrmTablePoints::kPointCount), kPointRadius, kCurveColour);

    // Starting at 1 makes an empty or one-point reference draw nothing, with no index below zero.
    for (size_t k = 1; k < scene.reference.size(); ++k)
        c.Line(scene.reference[k - 1].x(), scene.reference[k - 1].y(), scene.reference[k].x(),
               scene.reference[k].y(), kReferenceColour);

    if (scene.curveType != FrmTablePoints::kFeedbackLinearizationCode)
        DisegnaCurvaLimitata(c, scene.limit, p);
}

} // namespace FrmTablePlot
