/*
 * Keeps trend samples in a fixed ring and draws them as line segments, a bounded number per pass.
 * AddPoint turns the raw time into an X value, fills the slot at the write index and raises the
 * new-data flag; DisegnaCurve later walks from the resume index up to the write index and draws
 * what lies between. The refresh flag, raised by automatic scrolling, ZoomAll and Clear among
 * others, sends that walk back to the oldest sample. SetNumCurve has to run before samples arrive,
 * since without its arrays AddPoint drops them.
 */
#include "trend/clsdatagraph.h"

#include "trend/vbcolor.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

const CurveRecord kNoCurve{};
constexpr uint32_t kDeadBandGreen = VbColor::Rgb(0, 255, 0);

// Whole number nearest to v (halves to even), kept within 64 bits.
int64_t roundWhole(double v) {
    // NaN is not greater than 0 and so ends at the smallest value; an infinity goes to the end of
    // its own sign.
    if (!std::isfinite(v)) return v > 0 ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::min();
    const double r = std::nearbyint(v);
    // The cast below is undefined for a double at or beyond 2^63, so values saturate a little
    // short of it.
    if (r >= 9.2e18) return std::numeric_limits<int64_t>::max();
    if (r <= -9.2e18) return std::numeric_limits<int64_t>::min();
    return int64_t(r);
}

int32_t roundInt32(double v) {
    // Saturates instead of wrapping: 3000000000 comes out as 2147483647.
    const int64_t r = roundWhole(v);
    return int32_t(std::clamp<int64_t>(r, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

double clipY(double y) {
    return std::clamp(y, double(clsDataGraph::kClipBottom), double(clsDataGraph::kClipTop));
}

} // namespace

clsDataGraph::clsDataGraph() : m_clock(&Trend::DefaultTickClock()) {
    for (int n = 0; n < 12; ++n) SetCurveType(n, 0, 0, 0);
}

void clsDataGraph::SetTickClock(Trend::TickClock* clock) { m_clock = clock ? clock : &Trend::DefaultTickClock(); }

// An index out of range reads one shared default record, so the getters below need no test of
// their own.
const CurveRecord& clsDataGraph::Curve(int n) const { return validCurve(n) ? m_curves[n] : kNoCurve; }

void clsDataGraph::SetCurveOffset(int n, int16_t offset) {
    if (validCurve(n)) m_curves[n].Offset = offset;
}
int16_t clsDataGraph::CurveOffset(int n) const { return Curve(n).Offset; }
void clsDataGraph::SetCurveScale(int n, double scale) {
    if (validCurve(n)) m_curves[n].Scale = scale;
}
double clsDataGraph::CurveScale(int n) const { return Curve(n).Scale; }
void clsDataGraph::SetCurveColor(int n, uint32_t color) {
    if (validCurve(n)) m_curves[n].Color = color;
}
uint32_t clsDataGraph::CurveColor(int n) const { return Curve(n).Color; }
void clsDataGraph::SetCurveEnabled(int n, bool enabled) {
    if (validCurve(n)) m_curves[n].Enabled = enabled;
}
bool clsDataGraph::CurveEnabled(int n) const { return Curve(n).Enabled; }
void clsDataGraph::SetCurveName(int n, const QString& name) {
    if (validCurve(n)) m_curves[n].Name = name;
}
QString clsDataGraph::CurveName(int n) const { return Curve(n).Name; }
void clsDataGraph::SetCurveDeadBand(int n, double deadBand) {
    if (validCurve(n)) m_curves[n].DeadBand = deadBand;
}
double clsDataGraph::CurveDeadBand(int n) const { return Curve(n).DeadBand; }

void clsDataGraph::SetCurveType(int n, int16_t ct, int16_t idx1, int16_t idx2) {
    if (!validCurve(n)) return;
    CurveRecord& c = m_curves[n];
    c.CurveType = ct;
    c.Idx1 = idx1;
    c.Idx2 = idx2;
    if (ct == 0) c.Stored = true;
}

void clsDataGraph::createData(int16_t upTo) {
    // One element more than the ring has slots, so an index equal to m_maxPunti still falls inside
    // the array. Curves above upTo keep the arrays they had.
    for (int n = 0; n <= upTo && n < kCurveCount; ++n) m_curves[n].Data.assign(size_t(m_maxPunti) + 1, 0.0);
}

void clsDataGraph::SetNumCurve(int16_t nc) {
    nc = std::clamp<int16_t>(nc, 0, kMaxValueCurves);
    m_numCurve = nc;
    createData(nc);
}

void clsDataGraph::SetMaxPunti(int16_t nmaxp) {
    if (nmaxp == m_maxPunti || nmaxp < 1) return;
    // Emptying comes first: it puts the write index back to 0, which could otherwise lie beyond
    // the end of a smaller ring. createData sizes by m_maxPunti and so follows the assignment.
    Clear();
    m_maxPunti = nmaxp;
    if (hasData()) createData(m_numCurve);
}

void clsDataGraph::AddTimeOffset(int64_t ofs) {
    if (m_baseCurve == 0) m_timeOffset += ofs;
}

void clsDataGraph::AddPoint(std::span<const int32_t> values) {
    if (!hasData()) return;
    auto value = [&](size_t j) -> double { return j < values.size() ? double(values[j]) : 0.0; };

    // 1. The X value by the time kind.
    double x = 0;
    const double t = value(0);
    if (m_timeType == 0) {
        x = t - m_startDate;
    } else if (m_timeType == 1) {
        // From a base of 0, increments 10, 20, 30 give X values 10, 30, 60, because the base takes
        // over each result.
        x = t + double(m_timeBase);
        m_timeBase = roundWhole(x);
    } else {
        x = t + double(m_timeBase);
        // With a base of 0 and m_deltaTFisso 100, times 1000, 2000, 50 become 1000, 2000, 2150: 50
        // is below the largest time, so the base moves to 2100. An equal time is no restart.
        if (x < double(m_maxTime)) { // the source counter restarted
            m_timeBase = m_maxTime + m_deltaTFisso;
            x = t + double(m_timeBase);
        }
    }
    m_curves[0].Data[m_writeIndex] = x;
    // 2.
    if (x > double(m_xMax)) m_xMax = roundWhole(x);
    if (x > double(m_maxTime)) m_maxTime = roundWhole(x);
    // 3. The values of the stored curves, in curve order.
    size_t j = 1;
    for (int i = 1; i <= m_numCurve; ++i) {
        CurveRecord& c = m_curves[i];
        // A curve that is not stored uses up no value: with curve 2 left out, values[2] belongs to
        // curve 3.
        if (!c.Stored) continue;
        const double v = value(j++);
        c.Data[m_writeIndex] = v;
        // These extremes only widen until Clear; a sample since overwritten in the ring still
        // counts in them.
        c.MinValue = std::min(c.MinValue, v);
        c.MaxValue = std::max(c.MaxValue, v);
    }
    // 4. Automatic scrolling, at most every 500 ms: the newest sample at two thirds.
    const int64_t now = m_clock->TickCount();
    if (now - m_lastScrollTick > kScrollPeriodMs && m_scorrimento) {
        m_lastScrollTick = now;
        if (m_picture) {
            const double sw = m_picture->ScaleWidth();
            if (m_picture->ScaleLeft() + sw < double(m_xMax)) {
                // A view 9000 wide whose newest sample is at 10000 gets its left edge at 4000 and
                // ends at 13000. Lines drawn before the move are then out of place, hence the
                // refresh flag.
                m_picture->SetScaleLeft(double(m_xMax) - sw + sw / 3);
                m_refresh = true;
            }
        }
    }
    // 5.
    ++m_writeIndex;
    if (m_numPunti < m_maxPunti) ++m_numPunti;
    if (m_writeIndex >= m_maxPunti) {
        m_writeIndex = 0;
        m_wrapped = true;
    }
    m_newData = true;
}

// The first slot of a walk. Once the ring has wrapped, the oldest held sample sits in the
// write slot itself; the walk starts there, so drawings, extents and saved files cover
// every held sample.
int16_t clsDataGraph::firstPointIndex() const {
    if (m_resumeIndex >= 0) return m_resumeIndex;
    if (!m_wrapped) return 0;
    return m_writeIndex;
}

bool clsDataGraph::nextPointIndex(int16_t& slot) const {
    // The step comes before the test, so a walk may start on the write slot itself. In a full ring
    // of 4 with write index 2 it visits 2, 3, 0, 1 and ends on meeting 2 again.
    int next = slot + 1;
    if (next >= m_maxPunti) next = 0;
    slot = int16_t(next);
    return !(next == m_writeIndex || m_numPunti == 0);
}

bool clsDataGraph::GetNextPoint(bool first, std::span<int32_t> values) {
    bool more = true;
    if (first) {
        m_resumeIndex = -1;
        m_iterCursor = firstPointIndex();
    } else {
        // Past the last sample the cursor rests on the write slot and values are filled from it
        // all the same, so the caller must check the answer before using them.
        more = nextPointIndex(m_iterCursor);
    }
    if (!hasData()) return more;
    const int16_t slot = std::clamp<int16_t>(m_iterCursor, 0, m_maxPunti);
    size_t j = 0;
    for (int i = 0; i <= m_numCurve && j < values.size(); ++i) {
        const CurveRecord& c = m_curves[i];
        if (!c.Stored || c.Data.empty()) continue;
        values[j++] = roundInt32(c.Data[slot]);
    }
    return more;
}

void clsDataGraph::includeX(double x) {
    const int64_t v = roundWhole(x);
    // The first point sets both ends; starting from the reset value 0 would stretch 5000..8000 to
    // 0..8000.
    if (!m_extentsSeen) {
        m_xMin = m_xMax = v;
        m_extentsSeen = true;
        return;
    }
    m_xMin = std::min(m_xMin, v);
    m_xMax = std::max(m_xMax, v);
}

void clsDataGraph::DisegnaCurve() {
    if (!m_newData && !m_refresh) return;
    if (m_refresh) {
        m_resumeIndex = -1;
        m_xMin = 0;
        m_xMax = 0;
        m_extentsSeen = false;
    }
    // Lowered before the walk, because running out of budget raises m_newData again.
    m_newData = false;
    m_refresh = false;
    if (!hasData()) return;

    // Without a picture the walk still finds the extents.
    Trend::PlotCanvas* pic = m_picture;
    Trend::CanvasPass pass(pic);
    const bool byTime = m_baseCurve == 0;
    const std::vector<double>& xs = m_curves[validCurve(m_baseCurve) ? m_baseCurve : 0].Data;
    const double ofs = byTime ? double(m_timeOffset) : 0.0;

    int16_t prev = firstPointIndex();
    if (prev >= m_maxPunti || prev < 0) prev = 0;
    // A lone sample has no segment, so the loop would not count it in the extents.
    if (m_numPunti > 0 && xs.size() > size_t(prev)) includeX(xs[prev] + ofs);
    int count = 0;
    int16_t cur = prev;
    while (nextPointIndex(cur)) {
        if (xs.empty()) break;
        const double x0 = xs[prev] + ofs;
        const double x1 = std::nearbyint(xs[cur]) + ofs;
        includeX(x0);
        includeX(x1);
        ++count;
        for (int i = 1; i <= m_numCurve; ++i) {
            const CurveRecord& c = m_curves[i];
            if (!pic || !c.Enabled || c.Data.empty()) continue;
            // With Scale 2 and Offset 100, a value of 5200 gives 10500 and is drawn at 10300. The
            // dead-band lines are shifted from the clipped curve and may pass the limits by
            // DeadBand.
            const double y0 = clipY(c.Data[prev] * c.Scale + c.Offset);
            const double y1 = clipY(c.Data[cur] * c.Scale + c.Offset);
            if (c.CurveType == 0) {
                pic->SetDrawWidth(m_Spes);
                pic->SetDrawStyle(Trend::DrawStyleSolid);
                pic->Line(x0, y0, x1, y1, c.Color);
            }
            if (c.DeadBand != 0) {
                pic->SetDrawWidth(1);
                pic->SetDrawStyle(Trend::DrawStyleDot);
                pic->Line(x0, y0 + c.DeadBand, x1, y1 + c.DeadBand, kDeadBandGreen);
                pic->Line(x0, y0 - c.DeadBand, x1, y1 - c.DeadBand, kDeadBandGreen);
            }
        }
        if (count > kSegmentBudget) { // the rest waits for the next pass
            // The resume index still marks the start of the segment just drawn, so the next pass
            // repeats that one and continues without a gap.
            m_newData = true;
            break;
        }
        m_resumeIndex = cur > m_maxPunti ? int16_t(0) : cur;
        prev = cur;
    }
    if (pic) pic->SetDrawWidth(1);
}

void clsDataGraph::RefreshView() {
    m_refresh = true;
    DisegnaCurve();
}

double clsDataGraph::GetXMin() const {
    if (m_baseCurve < 1) return double(m_xMin);
    return Curve(m_baseCurve).MinValue;
}

double clsDataGraph::GetXMax() const {
    if (m_baseCurve < 1) return double(m_xMax);
    return Curve(m_baseCurve).MaxValue;
}

bool clsDataGraph::HeldXRange(double& lo, double& hi) const {
    // When nothing is held, lo and hi stay as the caller preset them.
    if (!hasData() || m_numPunti <= 0) return false;
    const bool byTime = m_baseCurve == 0;
    const std::vector<double>& xs = m_curves[validCurve(m_baseCurve) ? m_baseCurve : 0].Data;
    if (xs.empty()) return false;
    const double ofs = byTime ? double(m_timeOffset) : 0.0;
    // The oldest held sample sits in the write slot once the ring has wrapped.
    const int start = m_wrapped ? m_writeIndex : 0;
    bool seen = false;
    for (int i = 0; i < m_numPunti; ++i) {
        const size_t slot = size_t((start + i) % std::max<int>(m_maxPunti, 1));
        if (slot >= xs.size()) continue;
        const double x = double(roundWhole(xs[slot] + ofs));
        if (!seen) {
            lo = hi = x;
            seen = true;
        } else {
            lo = std::min(lo, x);
            hi = std::max(hi, x);
        }
    }
    return seen;
}

void clsDataGraph::ZoomAll() {
    m_refresh = true;
    m_resumeIndex = -1;
}

void clsDataGraph::ZoomAllHor() {
    m_refresh = true;
    m_resumeIndex = -1;
}

void clsDataGraph::ZoomStartTime() {
    // Neither flag is raised here, so without new samples this pass ends at once and the restart
    // waits for a later one.
    m_resumeIndex = -1;
    DisegnaCurve();
}

void clsDataGraph::Clear() {
    m_writeIndex = 0;
    m_resumeIndex = -1;
    m_numPunti = 0;
    m_xMax = 0;
    m_timeBase = 0;
    m_maxTime = 0;
    m_wrapped = false;
    m_maxQuality = 0;
    for (int n = 0; n <= m_numCurve && n < kCurveCount; ++n) {
        m_curves[n].MinValue = 100000;
        m_curves[n].MaxValue = -100000;
    }
    // m_xMin is not touched above; the refresh pass resets both ends of the X range.
    RefreshView();
}
