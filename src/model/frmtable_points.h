// The point rules of the transfer-function curve editor, over its 16 points:
// the validity rule of one Y value against its neighbours (also Data Check's
// test of the stored user curve), the straight line between two picked points
// and the automatic interpolation of the feedback-linearisation curve.
//
// The editor's X and Y boxes are the model; the caller reads them into
// CurvePoints (the number of each box's text as GestGen::ValDouble reads it),
// runs a rule, and writes back every Y it changed as Format(y, "0.00"). Rules
// that write a Y give it already rounded to whole hundredths, so the text is
// exact.
//
// Values are compared in whole hundredths of a percent, the unit the device
// holds the points in: a value that a rule produced is never refused by the
// same rule afterwards. A value beyond kLargestValue (or not a number) is
// none the rules can work with: they refuse it rather than convert it.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

namespace FrmTablePoints {

constexpr int16_t kPointCount = 16;
constexpr int16_t kFeedbackLinearizationCode = 15;
// The largest value, in percent, of a point the rules work with: far beyond any
// curve, and its hundredths a whole number a double holds exactly.
constexpr double kLargestValue = 1e9;

// A finite value within +-kLargestValue.
bool Representable(double value);

// The editor's 16 points, indexed 1..16 as the boxes TX(i), TY(i).
struct CurvePoints {
    std::array<double, kPointCount> x{};
    std::array<double, kPointCount> y{};
    // Set by the user (true) or automatic (false): FrmTable.PointIsSet.
    std::array<bool, kPointCount> isSet{};

    double& X(int16_t i) { return x[std::size_t(i - 1)]; }
    double& Y(int16_t i) { return y[std::size_t(i - 1)]; }
    double X(int16_t i) const { return x[std::size_t(i - 1)]; }
    double Y(int16_t i) const { return y[std::size_t(i - 1)]; }
    bool& IsSet(int16_t i) { return isSet[std::size_t(i - 1)]; }
    bool IsSet(int16_t i) const { return isSet[std::size_t(i - 1)]; }
};

// FrmTable.PuntoYVerificato: the Y value point ip may take so that the curve
// rises by at least 0.5 % from point to point (the lower neighbour wins when
// both bounds are broken). The ends have virtual neighbours at -6.67 and
// 106.67. With curveType 15 (feedback linearisation) the value is also held
// within 10 % of the point's own X. A y that breaks no bound is returned as it
// came; a corrected one is a whole hundredth. Nothing is written.
// curveType is the TransferFunctionCode the caller's points belong to.
// None when y (or, for type 15, the point's X) is not representable, or when
// the value the point would have to take is not: a neighbour beyond the
// largest value bounds nothing on its far side.
std::optional<float> PuntoYVerificato(const CurvePoints& points, int16_t ip, float y, int16_t curveType);

enum class LineResult {
    SamePoint, // both picks on one point: nothing changed, the picks stay
    Drawn,     // inner points put on the line (none for a right-to-left pick): clear the picks
    Refused,   // ends with the same X, outside the points or not representable: nothing changed, clear the picks
};

// FrmTable.GeneraRetta: puts the points strictly between iStart and iEnd on
// the straight line between those two, at evenly spaced X, and marks them
// automatic. iStart below 1 becomes 1 and iEnd above 16 becomes 16, written
// back. After anything but SamePoint the editor clears LineStart and LineEnd.
LineResult GeneraRetta(CurvePoints& points, int16_t& iStart, int16_t& iEnd);

// FrmTable.InterpolaPuntiAuto: for curveType 15 only, interpolates every
// stretch between consecutive user-set points, point 1 and point 16 always
// anchoring the ends. Flags are not changed.
void InterpolaPuntiAuto(CurvePoints& points, int16_t curveType);

// FrmTable.InterpolaTratto: the points iFrom+1 .. iTo on the line from point
// iFrom to point iTo, at their own X; point iTo is rewritten with its own
// value. Nothing for adjacent points. Returns false, changing nothing, for
// ends with the same X, outside 1..16, or with a value or an inner X that is
// not representable.
bool InterpolaTratto(CurvePoints& points, int16_t iFrom, int16_t iTo);

// A value rounded to whole hundredths (halves to even), as the "0.00" text
// the editor writes shows it. A value beyond kLargestValue comes back as it is.
double RoundToHundredths(double value);

} // namespace FrmTablePoints
