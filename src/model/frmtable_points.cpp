/*
 * Checks and fills the Y values of a 16-point curve. Comparisons are made on 64-bit whole
 * hundredths, so float noise cannot decide them, and values are tested for range before they are
 * converted. PuntoYVerificato only computes a permitted Y, while GeneraRetta and InterpolaTratto
 * write into the caller's points once their checks have passed. The isSet flags tie the rules
 * together: GeneraRetta clears them on the points it draws, and InterpolaPuntiAuto uses them to
 * choose its anchors.
 */
#include "model/frmtable_points.h"

#include "model/gestgen.h"

#include <cmath>

namespace FrmTablePoints {

namespace {

// Neighbours of the end points, one grid step beyond the curve.
constexpr double kVirtualBelow = -6.67;
constexpr double kVirtualAbove = 106.67;
constexpr int64_t kMinRiseH = 50;        // 0.5 %
constexpr int64_t kFeedbackBandH = 1000; // 10 %

// Point numbers start at 1. The CurvePoints accessors subtract 1 without a range check, so numbers
// must be tested before use.
bool isPoint(int16_t i) {
    return i >= 1 && i <= kPointCount;
}

// This is 1e11, too large for 32 bits, which is why hundredths are held in int64_t.
constexpr int64_t kLargestH = static_cast<int64_t>(kLargestValue * 100);

// Only ever called with a representable value.
int64_t hundredths(double value) {
    // Converting a double outside the int64_t range is undefined, hence the precondition.
    return static_cast<int64_t>(GestGen::RoundHalfEven(value * 100.0));
}

double fromHundredths(int64_t h) {
    return static_cast<double>(h) / 100.0;
}

// The boxes are read in single precision where the rules say so.
double single(double value) {
    return static_cast<double>(static_cast<float>(value));
}

// A neighbour in hundredths; one beyond the largest value lies just past it, far
// enough to bound nothing a representable value needs. None for a value that is
// not a number.
std::optional<int64_t> neighbourHundredths(double value) {
    // NaN must be caught first: it fails both comparisons below and would reach the integer
    // conversion.
    if (std::isnan(value)) return std::nullopt;
    // Infinities end here too, since they compare as larger than the limit.
    if (value > kLargestValue) return kLargestH + 1;
    if (value < -kLargestValue) return -kLargestH - 1;
    return hundredths(single(value));
}

} // namespace

bool Representable(double value) {
    return std::isfinite(value) && std::fabs(value) <= kLargestValue;
}

double RoundToHundredths(double value) {
    // A double that large has no hundredths left to round.
    if (!Representable(value)) return value;
    return fromHundredths(hundredths(value));
}

// For example, with neighbours at 20.00 and 30.00, a y of 20.30 gives 2000 + 50 > 2030, so the
// result is 20.50.
std::optional<float> PuntoYVerificato(const CurvePoints& points, int16_t ip, float y, int16_t curveType) {
    if (!Representable(y)) return std::nullopt;
    const std::optional<int64_t> prev = neighbourHundredths(ip <= 1 ? kVirtualBelow : points.Y(ip - 1));
    const std::optional<int64_t> next = neighbourHundredths(ip >= kPointCount ? kVirtualAbove : points.Y(ip + 1));
    if (!prev || !next) return std::nullopt;
    const int64_t prevH = *prev;
    const int64_t nextH = *next;
    const int64_t yH = hundredths(y);

    int64_t rH = yH;
    bool corrected = false;
    // Being an else-if, the upper bound is not tested once the lower one has corrected. With
    // neighbours 50.00 and 50.60, a y of 50.20 becomes 50.50, although that leaves only 0.10 to
    // the next point.
    if (prevH + kMinRiseH > yH) {
        rH = prevH + kMinRiseH;
        corrected = true;
    } else if (yH + kMinRiseH > nextH) {
        rH = nextH - kMinRiseH;
        corrected = true;
    }
    // Applied after the neighbour rule, so the band has the last word. With a lower neighbour of
    // 40.00 and X at 20.00, a y of 30.00 is first raised to 40.50 and then brought back to 30.00.
    if (curveType == kFeedbackLinearizationCode && isPoint(ip)) {
        if (!Representable(points.X(ip))) return std::nullopt;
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
    // The original float is returned, not its rounded form: an accepted 20.304 stays 20.304.
    if (!corrected) return y;
    if (rH > kLargestH || rH < -kLargestH) return std::nullopt;
    return static_cast<float>(fromHundredths(rH));
}

LineResult GeneraRetta(CurvePoints& points, int16_t& iStart, int16_t& iEnd) {
    // Each pick is clamped on one side only; a start above 16 or an end below 1 is refused further
    // down. Clamping comes before the equality test, so picks 0 and 1 count as the same point.
    if (iStart < 1) iStart = 1;
    if (iEnd > kPointCount) iEnd = kPointCount;
    if (iStart == iEnd) return LineResult::SamePoint;
    if (!isPoint(iStart) || !isPoint(iEnd)) return LineResult::Refused;

    const float x1 = static_cast<float>(points.X(iStart));
    const float y1 = static_cast<float>(points.Y(iStart));
    const float x2 = static_cast<float>(points.X(iEnd));
    const float y2 = static_cast<float>(points.Y(iEnd));
    for (const double v : {points.X(iStart), points.Y(iStart), points.X(iEnd), points.Y(iEnd)})
        if (!Representable(v)) return LineResult::Refused;
    // Also keeps the slope below from dividing by zero.
    if (hundredths(x1) == hundredths(x2)) return LineResult::Refused;

    const float m = (y2 - y1) / (x2 - x1);
    const float q = y1 - x1 * m;
    const float span = static_cast<float>(iEnd - iStart);
    for (int16_t i = iStart + 1; i <= iEnd - 1; ++i) {
        // X is computed from the point's position between the ends; the stored X of an inner point
        // is not read.
        const float x = x1 + (x2 - x1) * static_cast<float>(i - iStart) / span;
        points.Y(i) = RoundToHundredths(m * x + q);
        // Without this, InterpolaPuntiAuto would take the drawn point as an anchor.
        points.IsSet(i) = false;
    }
    return LineResult::Drawn;
}

// With points 4 and 9 set, the stretches are 1 to 4, 4 to 9 and 9 to 16. A stretch that
// InterpolaTratto refuses keeps its values, and the next one still starts from its end point.
void InterpolaPuntiAuto(CurvePoints& points, int16_t curveType) {
    if (curveType != kFeedbackLinearizationCode) return;
    int16_t prev = 1;
    for (int16_t i = 2; i <= kPointCount; ++i) {
        if (points.IsSet(i) || i == kPointCount) {
            InterpolaTratto(points, prev, i);
            prev = i;
        }
    }
}

bool InterpolaTratto(CurvePoints& points, int16_t iFrom, int16_t iTo) {
    if (!isPoint(iFrom) || !isPoint(iTo)) return false;
    // Returns before the values are looked at, so adjacent points succeed even when they hold
    // unusable numbers.
    if (iTo <= iFrom + 1) return true;

    const double x1 = points.X(iFrom);
    const double y1 = points.Y(iFrom);
    const double x2 = points.X(iTo);
    const double y2 = points.Y(iTo);
    for (const double v : {x1, y1, x2, y2})
        if (!Representable(v)) return false;
    // All inner X values are checked before the first write, so a refusal cannot leave a stretch
    // half filled.
    for (int16_t i = iFrom + 1; i < iTo; ++i)
        if (!Representable(points.X(i))) return false;
    if (hundredths(x1) == hundredths(x2)) return false;

    const double yFrom = single(y1);
    for (int16_t i = iFrom + 1; i <= iTo; ++i) {
        points.Y(i) = RoundToHundredths(yFrom + (single(points.X(i)) - x1) * (y2 - y1) / (x2 - x1));
    }
    return true;
}

} // namespace FrmTablePoints
