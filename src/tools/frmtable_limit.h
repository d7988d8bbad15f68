// The effective curve of the close and open functions over the editor's 16 points.
//
// Besides the transfer function the positioner has a close function (Cfg_Param 79,
// level in box 77) and an open function (80, level in box 78) acting on the requested
// position: each is off, holds the position at its level (Limit) or replaces it by
// 0 % / 100 % beyond the level (Cut Off). The editor shows their combined effect for
// every transfer function but feedback linearisation: the active levels as dotted
// lines with their captions, and the effective curve as a thick polyline with marks
// on the points it keeps.
//
// This unit computes what is drawn (level lines, vertices, marks); the window draws it.
// All arithmetic is in single precision, as the points are read from their boxes.
#pragma once

#include "model/frmtable_points.h"

#include <QString>
#include <array>
#include <cstdint>
#include <vector>

namespace FrmTableLimit {

// CutoffModeCode of lists 79 and 80.
enum CutoffMode : int16_t { CutoffOff = 0, CutoffLimit = 1, CutoffCut = 2 };

// One side (close or open function) as the main window holds it.
struct Side {
    bool active = false;
    int16_t mode = CutoffOff;
    float level = 0; // the level (%) when active, else the side's end (0 close, 100 open)
};

// A side from its list code and the text of its level box: active for Limit and Cut Off
// with a numeric level text; inactiveLevel (0 close, 100 open) otherwise.
Side MakeSide(int listCode, const QString& levelText, float inactiveLevel);
inline Side CloseSide(int listCode, const QString& levelText) {
    return MakeSide(listCode, levelText, 0.0f);
}
inline Side OpenSide(int listCode, const QString& levelText) {
    return MakeSide(listCode, levelText, 100.0f);
}

// "Limit" or "CutOff", the caption of a level line.
QString LevelCaption(int16_t mode);

// FrmTable.EffCurve: the vertices of the effective curve. Add (AggiungiPuntoLimitato)
// appends while fewer than kMaxVertices are held and does nothing after: 16 points and
// the crossings of a rising curve need at most 20, a curve that does not rise can cross
// a level again and again.
struct EffCurve {
    static constexpr int16_t kMaxVertices = 22;
    std::array<float, kMaxVertices> X{};
    std::array<float, kMaxVertices> Y{};
    int16_t count = 0;

    bool Add(float x, float y);
};

struct LevelLine {
    float level = 0;
    QString caption;
};

// Why no effective curve is drawn.
enum class NoCurve {
    None,     // the curve is drawn
    BothOff,  // neither function is active
    Reversed, // the close level lies above the open level: a curve would run backwards
    EqualX,   // a crossing between two points with equal X (or out of number range)
};

struct Result {
    std::vector<LevelLine> levels; // the close level first; only active sides
    EffCurve curve;                // empty unless drawn
    NoCurve noCurve = NoCurve::None;
    // The points (1..16) marked with a circle, one entry per vertex that is a point kept
    // unchanged within the levels, in vertex order.
    std::vector<int16_t> marks;
};

// FrmTable.DisegnaCurvaLimitata without the drawing.
Result Compute(const FrmTablePoints::CurvePoints& points, const Side& closeSide, const Side& openSide);

} // namespace FrmTableLimit
