// The number texts that the parameter write commands carry, read by the rules the
// request frame is built with: whether a text is a number and fits the wire type of
// its command, so that a caller can refuse a value before anything is sent and the
// frame builder refuses the same texts.
#pragma once

#include <QString>
#include <cstdint>

namespace WireData {

enum class TextValue { Ok, NotNumber, DoesNotFit };

// A number text as a whole number within lo..hi, rounded halves to even; read in
// single precision when asked. whole is set only with Ok.
TextValue WholeOfText(const QString& text, double lo, double hi, bool singlePrecision, double& whole);
// A number text as a single: a value within the single range. value is set only with Ok.
TextValue SingleOfText(const QString& text, float& value);

// True when the text can travel as the value of the parameter write command (128
// single, 130 signed 32-bit, 132 byte read in single precision); false for a text that
// is not a number, a value that does not fit or any other command.
bool WriteDataFits(int16_t command, const QString& data);

} // namespace WireData
