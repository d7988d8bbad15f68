/*
 * Reads a number text in two steps, first whether it is numeric and then whether the value fits,
 * so the result tells which step failed. WriteDataFits picks the reader by command and keeps only
 * the verdict.
 */
#include "model/wire_data.h"

#include "model/gestgen.h"

#include <cfloat>
#include <cmath>

namespace WireData {

TextValue WholeOfText(const QString& text, double lo, double hi, bool singlePrecision, double& whole) {
    if (!GestGen::IsNumeric(text)) return TextValue::NotNumber;
    const double value = singlePrecision ? double(GestGen::ValSingle(text)) : GestGen::ValDouble(text);
    const double rounded = GestGen::RoundHalfEven(value);
    // Tested after rounding, so with hi 255 a value of 255.5 becomes 256 and is refused; the
    // negated form also refuses NaN.
    if (!(rounded >= lo && rounded <= hi)) return TextValue::DoesNotFit;
    whole = rounded;
    return TextValue::Ok;
}

TextValue SingleOfText(const QString& text, float& value) {
    if (!GestGen::IsNumeric(text)) return TextValue::NotNumber;
    const double number = GestGen::ValDouble(text);
    // Checked as a double because converting an out-of-range double to float is undefined.
    if (!(std::fabs(number) <= double(FLT_MAX))) return TextValue::DoesNotFit;
    value = float(number);
    return TextValue::Ok;
}

bool WriteDataFits(int16_t command, const QString& data) {
    double whole = 0;
    float single = 0;
    switch (command) {
    case 128:
        return SingleOfText(data, single) == TextValue::Ok;
    case 130:
        return WholeOfText(data, -2147483648.0, 2147483647.0, false, whole) == TextValue::Ok;
    case 132:
        // Single precision matters near a half: 255.49999999 becomes 255.5, rounds to 256 and is
        // refused.
        return WholeOfText(data, 0, 255, true, whole) == TextValue::Ok;
    default:
        return false;
    }
}

} // namespace WireData
