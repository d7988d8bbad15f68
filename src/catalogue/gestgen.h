// Number and text helpers: reading numbers typed or stored with either decimal
// separator, formatting numbers for texts and reports, splitting lines of the
// tool's text files into words, showing a duration. Locale-free and stateless.
#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>

namespace GestGen {

// Reads a number with "," or "." as decimal point by the number-prefix rule;
// a text without a leading number gives 0.
double ValDouble(const QString& text);
// ValDouble rounded to single precision.
float ValSingle(const QString& text);
// The numeric test: sign, digits with "." / ",", optional exponent, surrounding
// blanks; never "inf"/"nan" or a value that is not finite.
bool IsNumeric(const QString& text);

QString FormattaNumero(const QString& text, const QString& pattern);
QString FormattaNumeroLargo(const QString& text, const QString& pattern, int width);
// "1h 02m 05s"
QString FormattaDurata(double seconds);
// Splits at blanks as the tool's text files expect; the caller checks the size.
QStringList DividiParole(const QString& line);

// Rounds to the nearest whole number, halves to even.
double RoundHalfEven(double value);

} // namespace GestGen

namespace Util {
inline bool IntToBool(int16_t value) { return value != 0; }
} // namespace Util
