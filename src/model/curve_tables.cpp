/*
 * Keeps the 16 user curve points in one array shared by the whole program and fills 18-entry curve
 * tables by code. Callers name points from 1, and the functions translate to the array's base of
 * 0. GetCurveTable first looks for a constant curve and frames it with two guard values; a code
 * without one goes to the switch, where the user curve is read through the same bounds-checked
 * getter that outside callers use.
 */
#include "model/curve_tables.h"

#include <algorithm>

namespace DSModule {

namespace {

std::array<float, kUserCurvePoints> g_userCurve{};

// The guards are X positions one grid step outside 0 and 100. GetCurveTable puts the same pair
// around each built-in curve, so for codes other than 0 they do not continue the Y values.
constexpr float kGuardBelow = -6.67f;
constexpr float kGuardAbove = 106.67f;

// The built-in curves at the 16 points of the X grid, as two-decimal constants:
// exponential Y = 100 exp(k (X/100 - 1)) for 1, 4, 9 and its inverse, the
// logarithmic Y = 100 (1 + ln(X/100) / k) held at 0 from below, for 2, 5, 10;
// k = 2 for 1 and 2, 4 for 4 and 5, 10/3 for 9 and 10. The device uses these
// printed values, so they are kept as they are rather than computed.
using Points = std::array<float, kUserCurvePoints>;

constexpr Points kXGrid = {0.00f,  6.67f,  13.33f, 20.00f, 26.67f, 33.33f, 40.00f, 46.67f,
                           53.33f, 60.00f, 66.67f, 73.33f, 80.00f, 86.67f, 93.33f, 100.00f};
constexpr Points kCurve1 = {13.53f, 15.46f, 17.67f, 20.19f, 23.07f, 26.36f, 30.12f, 34.42f,
                            39.32f, 44.93f, 51.34f, 58.66f, 67.03f, 76.59f, 87.52f, 100.00f};
constexpr Points kCurve2 = {0.00f,  0.00f,  0.00f,  19.53f, 33.91f, 45.07f, 54.19f, 61.89f,
                            68.57f, 74.46f, 79.73f, 84.49f, 88.84f, 92.84f, 96.55f, 100.00f};
constexpr Points kCurve4 = {1.83f,  2.39f,  3.12f,  4.08f,  5.32f,  6.95f,  9.07f,  11.84f,
                            15.46f, 20.19f, 26.36f, 34.42f, 44.93f, 58.66f, 76.59f, 100.00f};
constexpr Points kCurve5 = {0.00f,  32.30f, 49.63f, 59.76f, 66.96f, 72.53f, 77.09f, 80.95f,
                            84.28f, 87.23f, 89.86f, 92.25f, 94.42f, 96.42f, 98.28f, 100.00f};
constexpr Points kCurve9 = {3.57f,  4.46f,  5.56f,  6.95f,  8.68f,  10.84f, 13.53f, 16.90f,
                            21.11f, 26.36f, 32.92f, 41.11f, 51.34f, 64.12f, 80.07f, 100.00f};
constexpr Points kCurve10 = {0.00f,  18.76f, 39.55f, 51.72f, 60.35f, 67.04f, 72.51f, 77.14f,
                             81.14f, 84.68f, 87.84f, 90.70f, 93.31f, 95.71f, 97.93f, 100.00f};

// Null covers the user-curve codes 3 and 15 as well as unknown codes; GetCurveTable tells them
// apart in its switch.
const Points* builtInCurve(int16_t code) {
    switch (code) {
    case 0:
        return &kXGrid;
    case 1:
        return &kCurve1;
    case 2:
        return &kCurve2;
    case 4:
        return &kCurve4;
    case 5:
        return &kCurve5;
    case 9:
        return &kCurve9;
    case 10:
        return &kCurve10;
    default:
        return nullptr;
    }
}

} // namespace

void ClearUserCurve() {
    g_userCurve.fill(0.0f);
}

float GetUserCurvePoint(int16_t i) {
    // These two answers outside 1..16 give GetCurveTable its guards for code 3, where it asks for
    // points 0 and 17.
    if (i < 1) return 0.0f;
    if (i > kUserCurvePoints) return 100.0f;
    return g_userCurve[std::size_t(i - 1)];
}

void SetUserCurvePoint(int16_t i, double v) {
    if (i < 1 || i > kUserCurvePoints) return;
    g_userCurve[std::size_t(i - 1)] = static_cast<float>(v);
}

void GetCurveTable(int16_t code, CurveTable& tbl) {
    if (const Points* curve = builtInCurve(code)) {
        tbl[0] = kGuardBelow;
        // The offset of 1 puts point k into entry k, so the 16 values fill entries 1..16 and entry
        // 17 stays free for the upper guard.
        std::copy(curve->begin(), curve->end(), tbl.begin() + 1);
        tbl[17] = kGuardAbove;
        return;
    }
    switch (code) {
    case 3:
        for (int16_t k = 0; k <= 17; ++k)
            tbl[std::size_t(k)] = GetUserCurvePoint(k);
        break;
    case 15:
        // Stored points 1 and 16 are passed over, not overwritten, so code 3 still gives them
        // afterwards.
        tbl[1] = 0.0f;
        for (int16_t k = 2; k <= 15; ++k)
            tbl[std::size_t(k)] = GetUserCurvePoint(k);
        tbl[16] = 100.0f;
        break;
    default:
        tbl.fill(0.0f);
        break;
    }
}

} // namespace DSModule
