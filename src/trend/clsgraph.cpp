/*
 * Runs a trend view in which a live curve set (0) and a comparison set (1) share one picture with
 * a grid, axis labels and caption bands. Samples go straight into a set and become visible when
 * DisegnaCurve runs: it repaints the grid if needed, lets both sets draw and then merges their X
 * ranges. A zoom reads the range of the held samples first, changes the picture's scale and then
 * forces a full redraw, because lines drawn under the old scale no longer fit. Calls with a set or
 * row number out of range change nothing.
 */
#include "trend/clsgraph.h"

#include "model/gestgen.h"
#include "trend/vbcolor.h"

#include <algorithm>
#include <cmath>

namespace {

// Row numbers out of range read this row, so the units getters can return a reference for any n.
const UnitsEntry kNoRow{};
constexpr uint32_t kGridGrey = VbColor::Rgb(220, 220, 220);
// The X grid steps in seconds (0.015 follows 0.01; it is not a 1-2-5 value).
constexpr double kXSteps[] = {0.01, 0.015, 0.02, 0.05, 0.1, 0.2, 0.5, 1,    2,    5,
                              10,   20,    50,   100,  200, 500, 1000, 2000, 5000, 10000};

// The count of steps from first while first + i x step does not pass last, at most cap + 1.
// Counted in double with a tolerance for the rounding of the products, so that the end
// value itself is met and no view can ask for an endless loop.
int stepsUpTo(double first, double last, double step, int cap) {
    // Without a usable step only first itself is counted, and nothing when last lies before it or
    // either end is NaN.
    if (!(step > 0) || !std::isfinite(first) || !std::isfinite(last) || last < first) return last >= first ? 1 : 0;
    // In double, 0.3 / 0.1 comes out just below 3. The small addition lifts the floor to 3 and the
    // count to 4, so the step at 0.3 is not lost.
    const double n = std::floor((last - first) / step + 1e-9);
    if (!std::isfinite(n)) return cap;
    // Limiting n before the first step is added keeps the result within cap, and the cast within
    // int.
    return int(std::min<double>(n, cap - 1)) + 1;
}

int64_t roundWhole(double v) {
    // Converting NaN to an integer is undefined, so extents that are not finite become 0.
    if (!std::isfinite(v)) return 0;
    const double r = std::nearbyint(v);
    return int64_t(std::clamp(r, -9.2e18, 9.2e18));
}

} // namespace

clsGraph::clsGraph() {
    for (int n = 0; n < 12; ++n) m_sets[0].SetCurveType(n, 0, 0, 0);
}

clsGraph::~clsGraph() {
    m_pic = nullptr;
}

// Curve-set forwarding -----------------------------------------------------------------

void clsGraph::SetCurveOffset(int n, int16_t offset, int nSet) {
    if (validSet(nSet)) m_sets[nSet].SetCurveOffset(n, offset);
}
void clsGraph::SetCurveScale(int n, double scale, int nSet) {
    if (validSet(nSet)) m_sets[nSet].SetCurveScale(n, scale);
}
void clsGraph::SetCurveColor(int n, uint32_t color, int nSet) {
    if (validSet(nSet)) m_sets[nSet].SetCurveColor(n, color);
}
void clsGraph::SetCurveEnabled(int n, bool enabled, int nSet) {
    if (validSet(nSet)) m_sets[nSet].SetCurveEnabled(n, enabled);
}
void clsGraph::SetCurveName(int n, const QString& name, int nSet) {
    if (validSet(nSet)) m_sets[nSet].SetCurveName(n, name);
}
void clsGraph::SetCurveDeadBand(int n, double deadBand, int nSet) {
    if (validSet(nSet)) m_sets[nSet].SetCurveDeadBand(n, deadBand);
}
void clsGraph::SetCurveType(int n, int16_t ct, int16_t idx1, int16_t idx2, int nSet) {
    if (validSet(nSet)) m_sets[nSet].SetCurveType(n, ct, idx1, idx2);
}
void clsGraph::SetNumCurve(int16_t nc, int nSet) {
    if (validSet(nSet)) m_sets[nSet].SetNumCurve(nc);
}
void clsGraph::AddPoint(std::span<const int32_t> values, int nSet) {
    // Draws nothing, but with scrolling on it may move the left edge of the shared picture. The
    // set's refresh flag then tells the next DisegnaCurve to repaint the grid too.
    if (validSet(nSet)) m_sets[nSet].AddPoint(values);
}
bool clsGraph::GetNextPoint(bool first, std::span<int32_t> values, int nSet) {
    return validSet(nSet) ? m_sets[nSet].GetNextPoint(first, values) : false;
}
void clsGraph::SetScorrimento(bool on) {
    for (clsDataGraph& set : m_sets) set.SetScorrimento(on);
}
void clsGraph::SetBaseCurve(int16_t n) {
    // Both sets change together because they are drawn against the same X axis.
    for (clsDataGraph& set : m_sets) set.SetBaseCurve(n);
}
void clsGraph::SetTimeOffset(int64_t timeOfs, int nSet) {
    if (validSet(nSet)) m_sets[nSet].SetTimeOffset(timeOfs);
}
// The pointer leads into this object's own array: callers must not delete it or keep it longer
// than the clsGraph.
clsDataGraph* clsGraph::CurveSet(int i) { return validSet(i) ? &m_sets[i] : nullptr; }
void clsGraph::SetTickClock(Trend::TickClock* clock) {
    for (clsDataGraph& set : m_sets) set.SetTickClock(clock);
}

// Takes over the capacity and the curve settings listed here, but no samples, names, dead bands or
// curve types.
void clsGraph::CopyCurveSet(int iTarget, int iSource) {
    if (!validSet(iTarget) || !validSet(iSource)) return;
    clsDataGraph& target = m_sets[iTarget];
    const clsDataGraph& source = m_sets[iSource];
    // The capacity goes first: a different one empties the target, and SetNumCurve then creates
    // arrays of the new size.
    target.SetMaxPunti(source.MaxPunti());
    target.SetNumCurve(source.NumCurve());
    target.SetBaseCurve(source.BaseCurve());
    target.SetMaxQuality(source.MaxQuality());
    for (int n = 0; n <= target.NumCurve(); ++n) {
        target.SetCurveColor(n, source.CurveColor(n));
        target.SetCurveEnabled(n, source.CurveEnabled(n));
        target.SetCurveOffset(n, source.CurveOffset(n));
        target.SetCurveScale(n, source.CurveScale(n));
    }
    // The widths follow the set number, not target and source. The thin comparison line is drawn
    // over the thick live one, which stays visible where the two coincide.
    m_sets[0].m_Spes = 2;
    m_sets[1].m_Spes = 1;
}

// Pictures, labels, lists ----------------------------------------------------------------

cLogo& clsGraph::LogoX() {
    // Created on first use, so a caption can be stored before a picture has been handed in.
    if (!m_logoX) m_logoX = std::make_unique<cLogo>();
    return *m_logoX;
}
cLogo& clsGraph::LogoY() {
    if (!m_logoY) m_logoY = std::make_unique<cLogo>();
    return *m_logoY;
}
cLogo& clsGraph::LogoY2() {
    if (!m_logoY2) m_logoY2 = std::make_unique<cLogo>();
    return *m_logoY2;
}

void clsGraph::SetPicture(Trend::PlotCanvas* pic) {
    m_pic = pic;
    // The sets draw into the picture and scroll it themselves, so they must hold the same one as
    // m_pic.
    for (clsDataGraph& set : m_sets) set.SetPicture(pic);
}

void clsGraph::SetCoordPicture(Trend::PlotCanvas* picX, Trend::PlotCanvas* picY, int16_t scaleMode) {
    LogoX().SetDrawingObject(picX);
    LogoY().SetDrawingObject(picY);
    LogoX().SetFormScaleMode(scaleMode);
    LogoY().SetFormScaleMode(scaleMode);
    // Only the X band is given a direction. LogoY stays vertical, which is cLogo's default, and
    // shows the caption it got from SetMUNameExt.
    LogoX().SetDirHor();
    LogoX().SetCaption(QStringLiteral(" Time (s)"));
    LogoX().Draw();
    LogoY().Draw();
}

void clsGraph::SetDxCoordPicture(Trend::PlotCanvas* picY2, int16_t scaleMode) {
    // Nothing is painted yet; the band appears once SetDxMUNameExt or Y2ListClick draws it.
    LogoY2().SetDrawingObject(picY2);
    LogoY2().SetFormScaleMode(scaleMode);
    LogoY2().SetDirVer();
}

void clsGraph::SetCoordLabel(Trend::LabelSink lX, Trend::LabelSink lY) {
    m_coordLabelX = std::move(lX);
    m_coordLabelY = std::move(lY);
}
void clsGraph::SetY2CoordLabel(Trend::LabelSink lY2) { m_coordLabelY2 = std::move(lY2); }
void clsGraph::SetDeltaLabel(Trend::LabelSink lX, Trend::LabelSink lY) {
    m_deltaLabelX = std::move(lX);
    m_deltaLabelY = std::move(lY);
}
void clsGraph::SetDeltaLabel2(Trend::LabelSink lY) { m_deltaLabelY2 = std::move(lY); }

void clsGraph::Y2ListClick() {
    if (!m_y2List) return;
    // An index outside the table is ignored there, so the row is read through m_dxYScale and the
    // earlier selection stays in force.
    SetDxYScale(m_y2List->ListIndex());
    const UnitsEntry& row = m_y2Units[m_dxYScale];
    LogoY2().SetCaption(row.NameExt.isEmpty() ? row.Name : row.NameExt);
    LogoY2().Draw();
    RefreshView();
}

// Units tables ---------------------------------------------------------------------------

const UnitsEntry& clsGraph::YUnits(int n) const { return validRow(n) ? m_yUnits[n] : kNoRow; }
const UnitsEntry& clsGraph::Y2Units(int n) const { return validRow(n) ? m_y2Units[n] : kNoRow; }
const UnitsEntry& clsGraph::XUnits(int n) const { return validRow(n) ? m_xUnits[n] : kNoRow; }

void clsGraph::SetMUName(int n, const QString& name) {
    if (validRow(n)) m_yUnits[n].Name = name;
}
void clsGraph::SetMUScale(int n, double scale) {
    if (validRow(n)) m_yUnits[n].Scale = scale;
}
void clsGraph::SetMUOffset(int n, int16_t offset) {
    if (validRow(n)) m_yUnits[n].Offset = offset;
}
void clsGraph::SetMUForm(int n, const QString& format, const QString& unit) {
    if (!validRow(n)) return;
    m_yUnits[n].Format = format;
    m_yUnits[n].Unit = unit;
}
void clsGraph::SetMUNameExt(int n, const QString& name) {
    if (!validRow(n)) return;
    m_yUnits[n].NameExt = name;
    // The caption shown is row n's, whatever row is selected.
    LogoY().SetCaption(name);
    // Without a picture cLogo paints nothing and reports an error, so SetCoordPicture is best
    // called first. The caption is kept in either case, and SetCoordPicture paints it.
    LogoY().Draw();
}

void clsGraph::SetDxMUName(int n, const QString& name) {
    if (!validRow(n)) return;
    m_y2Units[n].Name = name;
    // The list position equals the row number; Y2ListClick relies on this when it uses the list
    // index as a row.
    if (m_y2List) m_y2List->InsertItem(n, name);
}
void clsGraph::SetDxMUScale(int n, double scale) {
    if (validRow(n)) m_y2Units[n].Scale = scale;
}
void clsGraph::SetDxMUOffset(int n, int16_t offset) {
    if (validRow(n)) m_y2Units[n].Offset = offset;
}
void clsGraph::SetDxMUForm(int n, const QString& format, const QString& unit) {
    if (!validRow(n)) return;
    m_y2Units[n].Format = format;
    m_y2Units[n].Unit = unit;
}
void clsGraph::SetDxMUNameExt(int n, const QString& name) {
    if (!validRow(n)) return;
    m_y2Units[n].NameExt = name;
    // The caption is the selected row's, so naming another row repaints the band unchanged.
    LogoY2().SetCaption(m_y2Units[m_dxYScale].NameExt);
    LogoY2().Draw();
}

void clsGraph::SetXMUScale(int n, double scale) {
    if (validRow(n)) m_xUnits[n].Scale = scale;
}
void clsGraph::SetXMUForm(int n, const QString& format, const QString& unit) {
    if (!validRow(n)) return;
    m_xUnits[n].Format = format;
    m_xUnits[n].Unit = unit;
}

void clsGraph::SetYScale(int32_t scy) {
    if (!validRow(scy)) return;
    // The units row changes the labels and not where the curves lie. Labels and curves share one
    // picture, though, so replacing the labels takes a full redraw.
    m_yScale = int16_t(scy);
    RefreshView();
}
void clsGraph::SetXScale(int32_t scx) {
    if (!validRow(scx)) return;
    m_xScale = int16_t(scx);
    RefreshView();
}
void clsGraph::SetDxYScale(int32_t scy) {
    if (!validRow(scy)) return;
    m_dxYScale = int16_t(scy);
    RefreshView();
}

QString clsGraph::UnitsText(const UnitsEntry& row, double value) {
    // No blank is put between number and unit; one that is wanted has to be part of the format or
    // the unit.
    return GestGen::Format(value, row.Format) + row.Unit;
}

// Grid -----------------------------------------------------------------------------------

double clsGraph::XGridStepFor(double scaleWidth) {
    // A view of 60000 ms has a target of 6 s: the step 5 is 1 away and 10 is 4 away, so lines come
    // every 5 s. A target of 1.5 lies midway between 1 and 2 and gives 1.
    const double target = scaleWidth / 10000; // a tenth of the span, in seconds
    double best = kXSteps[0];
    double bestDiff = std::abs(kXSteps[0] - target);
    for (double step : kXSteps) {
        const double diff = std::abs(step - target);
        if (diff < bestDiff) { // on equal differences the smaller step stays
            best = step;
            bestDiff = diff;
        }
    }
    return best == 0 ? 1 : best;
}

double clsGraph::PassoGrigliaX() {
    // DisegnaGriglia divides by this step, so it must be above zero even before the first
    // calculation.
    if (!(m_xStepCache.step > 0)) m_xStepCache.step = 1;
    const double sw = m_pic ? m_pic->ScaleWidth() : 0;
    // Scrolling leaves the width alone and so reuses the step; only a change of width calls for a
    // new search.
    if (sw == m_xStepCache.scaleWidth) return m_xStepCache.step;
    m_xStepCache.step = XGridStepFor(sw);
    m_xStepCache.scaleWidth = sw;
    return m_xStepCache.step;
}

double clsGraph::PassoGrigliaY(double scaleHeight) {
    // The unit is 1000 plot units, a tenth of a curve's range, for height and step alike. A height
    // of -10000 gives 10 and step 1, a line every 10 %; -1500 gives 1.5 and step 0.2, a line every
    // 2 %. The sign is dropped because a picture whose Y grows upwards has a negative height.
    const double h = std::abs(scaleHeight) / 1000;
    if (h > 5) return 1;
    if (h > 2) return 0.5;
    if (h > 1) return 0.2;
    if (h >= 0.2) return 0.1;
    return 0.01;
}

void clsGraph::DisegnaGriglia() {
    if (!m_pic) return;
    Trend::PlotCanvas& pic = *m_pic;
    Trend::CanvasPass pass(&pic);
    const double sl = pic.ScaleLeft(), sw = pic.ScaleWidth(), st = pic.ScaleTop(), sh = pic.ScaleHeight();
    const double th = pic.TextHeight(QStringLiteral("1"));

    // 1., 2.
    pic.Cls();
    pic.SetDrawStyle(Trend::DrawStyleSolid);
    const double xStep = PassoGrigliaX();
    const double yStep = PassoGrigliaY(sh);

    // 3. The grid never extends left of X = 0.
    const double t0 = std::max(0.0, std::nearbyint(sl / 1000 / xStep) * xStep - xStep);
    const double tEnd = sw / 1000 + t0 + xStep;

    // 4. Vertical lines, and one more at the end.
    const int nx = stepsUpTo(t0, tEnd, xStep, kMaxGridLines);
    for (int i = 0; i < nx; ++i) {
        const double t = t0 + i * xStep;
        pic.Line(t * 1000, 0, t * 1000, 10000, kGridGrey);
    }
    pic.Line(tEnd * 1000, 0, tEnd * 1000, 10000, kGridGrey);

    // 5. Horizontal lines from the first vertical one, and one more at the top.
    const int ny = stepsUpTo(0, 10, yStep, kMaxGridLines);
    for (int i = 0; i < ny; ++i) {
        const double y = i * yStep;
        pic.Line(t0 * 1000, y * 1000, sl + sw, y * 1000, kGridGrey);
    }
    pic.Line(t0 * 1000, 10000, sl + sw, 10000, kGridGrey);

    // 6. X labels on every third step, hanging below the 0 line while it is in view.
    const double lStep = 3 * xStep;
    const double u0 = std::max(0.0, std::nearbyint(sl / 1000 / lStep) * lStep - lStep);
    // st + sh is the bottom edge, and adding th leaves room for one text row above it. With a
    // bottom edge at -300 and th 200 the sum is -100, so the row hangs from 0. With a bottom edge
    // at 3000 the 0 line is out of view and the row starts at 3200.
    const double rowY = st + sh + th > 0 ? st + sh + th : 0;
    const double halfLabel = pic.TextWidth(QStringLiteral("1.00")) / 2;
    const int nu = stepsUpTo(u0, tEnd, lStep, kMaxGridLines);
    for (int i = 0; i < nu; ++i) {
        const double u = u0 + i * lStep;
        pic.SetCurrentX(u * 1000 - halfLabel);
        pic.SetCurrentY(rowY);
        // Row 0 prints plain seconds and ignores its own scale, format and unit; other rows
        // convert the seconds first.
        if (m_xScale == 0)
            pic.Print(GestGen::Format(u, QStringLiteral("0.00")));
        else
            pic.Print(UnitsText(m_xUnits[m_xScale], u * m_xUnits[m_xScale].Scale));
    }

    // 7. Y labels on the left, each standing on its line.
    const double wide = pic.TextWidth(QStringLiteral("100.00% "));
    // While X = 0 lies further into the view than a label is wide, the labels stand just left of
    // it: an edge at -2000 and a width of 1500 give -1500. Otherwise they keep to the left edge,
    // one blank in.
    const double lx = sl + wide > 0 ? sl + pic.TextWidth(QStringLiteral(" ")) : -wide;
    const UnitsEntry& yRow = m_yUnits[m_yScale];
    const UnitsEntry& y2Row = m_y2Units[m_dxYScale];
    for (int i = 0; i < ny; ++i) {
        const double y = i * yStep;
        pic.SetCurrentX(lx);
        pic.SetCurrentY(y * 1000 + th);
        pic.Print(UnitsText(yRow, UnitsValue(yRow, y * 1000)));
    }

    // 8. Y2 labels right-aligned at the right edge.
    if (y2Row.Scale != 0) {
        for (int i = 0; i < ny; ++i) {
            const double y = i * yStep;
            const QString text = UnitsText(y2Row, UnitsValue(y2Row, y * 1000));
            pic.SetCurrentX(sl + sw - pic.TextWidth(text));
            pic.SetCurrentY(y * 1000 + th);
            pic.Print(text);
        }
    }

    // 9. The pen stays so for whatever is drawn next.
    pic.SetDrawWidth(1);
    pic.SetDrawStyle(Trend::DrawStyleDot);
}

// Drawing --------------------------------------------------------------------------------

void clsGraph::RefreshView() {
    m_needGrid = true;
    for (clsDataGraph& set : m_sets) set.SetRefresh(true);
    DisegnaCurve();
}

void clsGraph::DisegnaCurve() {
    // Flags raised meanwhile stay up, so the first call after m_dragging is lowered catches up on
    // the redraw.
    if (m_dragging) return;
    Trend::CanvasPass pass(m_pic);
    // A set raises Refresh by itself when AddPoint scrolls the view. It has to be read before the
    // sets draw, because their passes lower it.
    if (m_sets[0].Refresh() || m_sets[1].Refresh()) m_needGrid = true;
    if (m_needGrid) {
        // A cleared picture needs every curve again, not only the points not drawn yet.
        for (clsDataGraph& set : m_sets) set.SetRefresh(true);
        DisegnaGriglia();
    }
    m_sets[0].DisegnaCurve(); // the comparison set lies on top of the live set
    m_sets[1].DisegnaCurve();

    double xmin = 0, xmax = 0;
    // An empty set's range does not come from samples: merging 0..0 with 5000..8000 would pull the
    // start down to 0.
    if (m_sets[0].NumPunti() == 0) {
        xmin = m_sets[1].GetXMin();
        xmax = m_sets[1].GetXMax();
    } else if (m_sets[1].NumPunti() == 0) {
        xmin = m_sets[0].GetXMin();
        xmax = m_sets[0].GetXMax();
    } else {
        xmin = std::min(m_sets[0].GetXMin(), m_sets[1].GetXMin());
        xmax = std::max(m_sets[0].GetXMax(), m_sets[1].GetXMax());
    }
    m_xMin = roundWhole(xmin);
    m_xMax = roundWhole(xmax);
    m_needGrid = false;
}

double clsGraph::boundedSpan(double w, double wMin) {
    // The lower bound is applied before the upper one, so a wMin above kMaxZoomSpan is cut down as
    // well.
    if (!std::isfinite(w) || w < wMin) w = wMin;
    // A span beyond this (a file with wild times) would ask for a view nobody can read.
    if (!std::isfinite(w) || w > kMaxZoomSpan) w = kMaxZoomSpan;
    // A single sample with wMin 0 has a span of 0, and the picture needs a width above zero.
    if (!(w > 0)) w = 1;
    return w;
}

void clsGraph::takeHeldExtents() {
    double lo0 = 0, hi0 = 0, lo1 = 0, hi1 = 0;
    // Reads the rings directly. The ranges found by drawing may cover only part of the samples
    // when a pass has used up its budget, and a zoom needs the whole range before anything is
    // drawn.
    const bool live = m_sets[0].HeldXRange(lo0, hi0);
    const bool compared = m_sets[1].HeldXRange(lo1, hi1);
    double lo = 0, hi = 0;
    if (live && compared) {
        lo = std::min(lo0, lo1);
        hi = std::max(hi0, hi1);
    } else if (live) {
        lo = lo0;
        hi = hi0;
    } else if (compared) {
        lo = lo1;
        hi = hi1;
    }
    m_xMin = roundWhole(lo);
    m_xMax = roundWhole(hi);
}

void clsGraph::ZoomAll(double wMin) {
    if (!m_pic) return;
    Trend::CanvasPass pass(m_pic);
    takeHeldExtents();
    m_pic->SetScaleTop(kFullTop);
    m_pic->SetScaleHeight(kFullHeight);
    const double w = boundedSpan(double(m_xMax) - double(m_xMin), wMin);
    m_pic->SetScaleWidth(w);
    // The margins are measured while the picture spans w alone.
    const double m1 = m_pic->TextWidth(QStringLiteral("100.00%"));
    // With w 10000, m1 800 and m2 900 the view begins 800 before the first sample and spans 11700,
    // which leaves 900 after the last one for the right-hand labels.
    m_pic->SetScaleLeft(double(m_xMin) - m1);
    const double m2 = m_pic->TextWidth(QStringLiteral("10.00bar"));
    m_pic->SetScaleWidth(w + m1 + m2);
    m_needGrid = true;
    for (clsDataGraph& set : m_sets) set.ZoomAll();
    DisegnaCurve();
}

void clsGraph::ZoomAllVert() {
    if (!m_pic) return;
    Trend::CanvasPass pass(m_pic);
    // Only the vertical scale is reset; the X range in view stays as it is.
    m_pic->SetScaleTop(kFullTop);
    m_pic->SetScaleHeight(kFullHeight);
    for (clsDataGraph& set : m_sets) set.ZoomAll();
    m_needGrid = true;
    DisegnaCurve();
}

void clsGraph::fitX(double xmin, double w) {
    // TextWidth answers in the picture's units, which depend on the width, so the width is set
    // before measuring. With w 10000 and m 600 the final width is 11200, a margin on either side.
    // Callers must have checked m_pic.
    m_pic->SetScaleWidth(w);
    const double m = m_pic->TextWidth(QStringLiteral("100.0%"));
    m_pic->SetScaleLeft(xmin - m);
    m_pic->SetScaleWidth(w + 2 * m);
}

void clsGraph::ZoomAllHor(double wMin) {
    if (!m_pic) return;
    Trend::CanvasPass pass(m_pic);
    takeHeldExtents();
    double xmin = 0, xmax = 0;
    // The view is fitted to the live set alone, while m_xMin and m_xMax cover both sets. Without
    // live samples both values stay 0 and the span comes from wMin.
    m_sets[0].HeldXRange(xmin, xmax); // the live set's own samples
    fitX(xmin, boundedSpan(xmax - xmin, wMin));
    m_needGrid = true;
    for (clsDataGraph& set : m_sets) set.ZoomAllHor();
    DisegnaCurve();
}

void clsGraph::ZoomStartTime(double wMin) {
    if (!m_pic) return;
    Trend::CanvasPass pass(m_pic);
    takeHeldExtents();
    // Unlike ZoomAllHor, this fits the range of both sets together.
    fitX(double(m_xMin), boundedSpan(double(m_xMax) - double(m_xMin), wMin));
    m_sets[0].ZoomStartTime();
    // A full redraw: the grid clears the picture, so both sets must draw all their points
    // again (a loaded comparison set would vanish otherwise).
    RefreshView();
}
