/*
 * Turns the two cutoff sides and the curve points into level lines, a polyline and point marks.
 * MakeSide prepares a side, and Compute walks the points in index order. The close pass handles
 * the low level; when both sides are active it stops at the first point that reaches that level,
 * and the open pass goes on from there against the high level. Marks come last, by comparing
 * finished vertices with the points. An early return leaves the curve empty and its reason in
 * noCurve.
 */
#include "tools/frmtable_limit.h"

#include "model/gestgen.h"

#include <cmath>
#include <optional>

namespace FrmTableLimit {

using FrmTablePoints::kPointCount;

// mode keeps the list code even when IsNumeric rejects the text, so callers must test active and
// not mode to know whether the side acts.
Side MakeSide(int listCode, const QString& levelText, float inactiveLevel) {
    Side s;
    s.mode = int16_t(listCode);
    s.active = (listCode == CutoffLimit || listCode == CutoffCut) && GestGen::IsNumeric(levelText);
    s.level = s.active ? GestGen::ValSingle(levelText) : inactiveLevel;
    return s;
}

QString LevelCaption(int16_t mode) {
    return mode == CutoffCut ? QStringLiteral("CutOff") : QStringLiteral("Limit");
}

bool EffCurve::Add(float x, float y) {
    if (count < 0 || count >= kMaxVertices) return false;
    X[size_t(count)] = x;
    Y[size_t(count)] = y;
    ++count;
    return true;
}

namespace {

struct Pts {
    const FrmTablePoints::CurvePoints& p;
    float X(int16_t i) const { return float(p.X(i)); }
    float Y(int16_t i) const { return float(p.Y(i)); }
};

// Where the segment from point i - 1 to point i crosses the level; none when the two
// points have the same X (the slope is undefined) or the result is out of range.
std::optional<float> crossing(const Pts& pts, int16_t i, float level) {
    const float dx = pts.X(i) - pts.X(int16_t(i - 1));
    if (dx == 0.0f) return std::nullopt;
    const float m = (pts.Y(i) - pts.Y(int16_t(i - 1))) / dx;
    if (m == 0.0f || !std::isfinite(m)) return std::nullopt;
    const float q = pts.Y(int16_t(i - 1)) - pts.X(int16_t(i - 1)) * m;
    // Example: (20, 10) to (30, 30) with level 15 gives m = 2, q = -30 and a crossing at X = 22.5.
    const float xc = (level - q) / m;
    if (!std::isfinite(xc)) return std::nullopt;
    return xc;
}

} // namespace

Result Compute(const FrmTablePoints::CurvePoints& points, const Side& low, const Side& high) {
    Result r;
    if (low.active) r.levels.push_back({low.level, LevelCaption(low.mode)});
    if (high.active) r.levels.push_back({high.level, LevelCaption(high.mode)});
    if (!low.active && !high.active) {
        r.noCurve = NoCurve::BothOff;
        return r;
    }
    const float L = low.active ? low.level : 0.0f;
    const float H = high.active ? high.level : 100.0f;
    if (low.active && high.active && L > H) {
        r.noCurve = NoCurve::Reversed;
        return r;
    }
    // The Y drawn for a point beyond its level. With a close level of 10, a point at 6 is drawn at
    // 10 for Limit and at 0 for Cut Off.
    const float sL = low.mode == CutoffCut ? 0.0f : L;
    const float sH = high.mode == CutoffCut ? 100.0f : H;
    const Pts pts{points};
    EffCurve& c = r.curve;
    const auto fail = [&r] {
        r.curve = EffCurve{};
        r.noCurve = NoCurve::EqualX;
        return r;
    };

    int16_t highStart = 1;
    if (low.active) {
        highStart = kPointCount + 1; // every point below the close level: no open pass
        bool prevBelow = false;
        for (int16_t i = 1; i <= kPointCount; ++i) {
            const float y = pts.Y(i);
            if (y < L) {
                c.Add(pts.X(i), sL);
                prevBelow = true;
                continue;
            }
            if (prevBelow) {
                const std::optional<float> xc = crossing(pts, i, L);
                if (!xc) return fail();
                // Cut Off needs two vertices at the same X, 0 first and then the level, so that
                // the polyline rises as a vertical step.
                if (low.mode == CutoffCut) c.Add(*xc, 0.0f);
                c.Add(*xc, L);
            }
            prevBelow = false;
            if (high.active) {
                // The open pass takes over at the first point at or above the close level.
                if (y <= H) {
                    c.Add(pts.X(i), y);
                    highStart = int16_t(i + 1);
                } else {
                    // A point above H is left to the open pass. A segment jumping from below L to
                    // above H thus gets both crossings, L here and H there.
                    highStart = i;
                }
                break;
            }
            c.Add(pts.X(i), y);
        }
    }

    if (high.active && highStart <= kPointCount) {
        // A curve entering the pass above the open level gets its crossing.
        bool prevInside = pts.Y(highStart) > H;
        for (int16_t i = highStart; i <= kPointCount; ++i) {
            const float y = pts.Y(i);
            if (y > H) {
                if (prevInside && i > 1) {
                    const std::optional<float> xc = crossing(pts, i, H);
                    if (!xc) return fail();
                    c.Add(*xc, H);
                    if (high.mode == CutoffCut) c.Add(*xc, 100.0f);
                }
                c.Add(pts.X(i), sH);
                prevInside = false;
            } else {
                c.Add(pts.X(i), y);
                prevInside = true;
            }
        }
    }

    for (int16_t v = 0; v < c.count; ++v) {
        for (int16_t e = 1; e <= kPointCount; ++e) {
            const float y = pts.Y(e);
            // Exact comparison works because kept vertices hold the same converted floats. The
            // range test matters for Cut Off: a point at Y = 0 equals its vertex, but with a close
            // level of 10 it lies outside and gets no mark.
            if (pts.X(e) == c.X[size_t(v)] && y == c.Y[size_t(v)] && y >= L && y <= H) {
                r.marks.push_back(e);
                break;
            }
        }
    }
    return r;
}

} // namespace FrmTableLimit
