/*
 * Checks and computes Y values of the 16-point curve. PuntoYVerificato returns a value for one
 * point and writes nothing, while GeneraRetta and InterpolaTratto write into the points they are
 * given; InterpolaPuntiAuto cuts the curve into stretches and passes each to InterpolaTratto.
 * Limits and equal X values are tested on whole hundredths held as integers, which keeps binary
 * fractions out of the comparisons.
 */
#include "tools/frmtable_points.h"

#include "catalogue/gestgen.h"

namespace FrmTablePoints {

namespace {

// Neighbours of the end points, one grid step beyond the curve.
constexpr double kVirtualBelow = -6.67;
constexpr double kVirtualAbove = 106.67;
constexpr int64_t kMinRiseH = 50;        // 0.5 %
constexpr int64_t kFeedbackBandH = 1000; // 10 %

bool isPoint(int16_t i) {
    return i >= 1 && i <= kPointCount;
}

int64_t hundredths(double value) {
    // Rounding matters here: 0.29 * 100 comes out just under 29 in double precision, and a plain
    // cast would give 28.
    return static_cast<int64_t>(GestGen::RoundHalfEven(value * 100.0));
}

double fromHundredths(int64_t h) {
    return static_cast<double>(h) / 100.0;
}

// The boxes are read in single precision where the rules say so.
double single(double value) {
    return static_cast<double>(static_cast<float>(value));
}

} // namespace

double RoundToHundredths(double value) {
    return fromHundredths(hundredths(value));
}

float PuntoYVerificato(const CurvePoints& points, int16_t ip, float y, int16_t curveType) {
    // The virtual neighbours give point 1 a floor of -6.17 and point 16 a ceiling of 106.17, and
    // spare reading Y(0) and Y(17).
    const int64_t prevH = hundredths(ip <= 1 ? kVirtualBelow : single(points.Y(ip - 1)));
    const int64_t nextH = hundredths(ip >= kPointCount ? kVirtualAbove : single(points.Y(ip + 1)));
    const int64_t yH = hundredths(y);

    int64_t rH = yH;
    bool corrected = false;
    // With neighbours at 20.00 and 20.80, a y of 20.40 becomes 20.50, although that is only 0.30
    // below the upper one.
    if (prevH + kMinRiseH > yH) {
        rH = prevH + kMinRiseH;
        corrected = true;
    } else if (yH + kMinRiseH > nextH) {
        rH = nextH - kMinRiseH;
        corrected = true;
    }
    // The band is applied last and so outranks the neighbours: with X at 40 and the lower
    // neighbour at 52, the 52.50 from above is cut back to 50.00.
    if (curveType == kFeedbackLinearizationCode && isPoint(ip)) {
        const int64_t xH = hundredths(single(points.X(ip)));
        if (rH < xH - kFeedbackBandH) {
            rH = xH - kFeedbackBandH;
            corrected = true;
        }
        if (rH > xH + kFeedbackBandH) {
            rH = xH + kFeedbackBandH;
            corrected = true;
        }
    }
    return corrected ? static_cast<float>(fromHundredths(rH)) : y;
}

LineResult GeneraRetta(CurvePoints& points, int16_t& iStart, int16_t& iEnd) {
    if (iStart < 1) iStart = 1;
    if (iEnd > kPointCount) iEnd = kPointCount;
    // Tested after the clamping, so picks 0 and 1 count as the same point.
    if (iStart == iEnd) return LineResult::SamePoint;
    if (!isPoint(iStart) || !isPoint(iEnd)) return LineResult::Refused;

    const float x1 = static_cast<float>(points.X(iStart));
    const float y1 = static_cast<float>(points.Y(iStart));
    const float x2 = static_cast<float>(points.X(iEnd));
    const float y2 = static_cast<float>(points.Y(iEnd));
    if (hundredths(x1) == hundredths(x2)) return LineResult::Refused;

    const float m = (y2 - y1) / (x2 - x1);
    const float q = y1 - x1 * m;
    const float span = static_cast<float>(iEnd - iStart);
    for (int16_t i = iStart + 1; i <= iEnd - 1; ++i) {
        // The point's own X is not read. With point 1 at (0, 0) and point 5 at (40, 20), point 3
        // gets x = 20 and so Y = 10.
        const float x = x1 + (x2 - x1) * static_cast<float>(i - iStart) / span;
        points.Y(i) = RoundToHundredths(m * x + q);
        points.IsSet(i) = false;
    }
    return LineResult::Drawn;
}

void InterpolaPuntiAuto(CurvePoints& points, int16_t curveType) {
    if (curveType != kFeedbackLinearizationCode) return;
    int16_t prev = 1;
    for (int16_t i = 2; i <= kPointCount; ++i) {
        // The result is ignored: a stretch whose ends share an X stays as it is, and the next one
        // still starts at i.
        if (points.IsSet(i) || i == kPointCount) {
            InterpolaTratto(points, prev, i);
            prev = i;
        }
    }
}

bool InterpolaTratto(CurvePoints& points, int16_t iFrom, int16_t iTo) {
    if (!isPoint(iFrom) || !isPoint(iTo)) return false;
    // A pair in reverse order also ends here and counts as success.
    if (iTo <= iFrom + 1) return true;

    const double x1 = points.X(iFrom);
    const double y1 = points.Y(iFrom);
    const double x2 = points.X(iTo);
    const double y2 = points.Y(iTo);
    if (hundredths(x1) == hundredths(x2)) return false;

    const double yFrom = single(y1);
    for (int16_t i = iFrom + 1; i <= iTo; ++i) {
        // Uneven spacing is respected: from (0, 0) to (20, 10), a point at X 6 gets 3. The test on
        // X above keeps the divisor from being zero.
        points.Y(i) = RoundToHundredths(yFrom + (single(points.X(i)) - x1) * (y2 - y1) / (x2 - x1));
    }
    return true;
}

} // namespace FrmTablePoints
