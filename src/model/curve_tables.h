// The user curve store and the transfer-function curve tables.
//
// The user curve is the one home of the 16 user-curve points (configuration
// indexes 51..66, percent): the reply decoder, the parameter file, upload and
// Data Check, the report and the curve editor all read and write it here.
//
// A curve table has the entries 0..17: entries 1..16 are the Y values (%) at
// the 16 points of the X grid 0, 6.67, ... 100 %; entries 0 and 17 are guard
// entries one grid step beyond the ends that no caller reads.
#pragma once

#include <array>
#include <cstdint>

namespace DSModule {

constexpr int kUserCurvePoints = 16;
using CurveTable = std::array<float, 18>;

// All 16 points := 0.
void ClearUserCurve();
// Point i (1..16); 0 below the first point, 100 beyond the last.
float GetUserCurvePoint(int16_t i);
// Point i (1..16) := v in single precision; any other i changes nothing.
void SetUserCurvePoint(int16_t i, double v);

// Fills tbl for a TransferFunctionCode: 0 the X grid (Linear); 1, 2, 4, 5, 9,
// 10 the built-in curves; 3 the user curve (0 and 100 in the guards); 15 the
// user curve with its ends fixed at 0 and 100 and the guard entries left as
// they were; any other code all zeros.
void GetCurveTable(int16_t code, CurveTable& tbl);

} // namespace DSModule
