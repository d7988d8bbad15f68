// Number and text helpers: reading numbers typed or stored with either decimal
// separator, formatting numbers for texts and reports, splitting lines of the
// tool's text files into words, showing a duration. Locale-free and stateless.
#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>

namespace GestGen {

// Reads a number with "," or "." (or the user's own decimal separator, which the
// field texts carry under the Arabic and Persian locales) as decimal point by the
// number-prefix rule;
// a text without a leading number gives 0. "&H" / "&O" read an unsigned
// hexadecimal / octal whole number. A number too large for a double reads as
// +-infinity, which IsNumeric refuses.
double ValDouble(const QString& text);
// ValDouble rounded to single precision.
float ValSingle(const QString& text);
// The numeric test: surrounding blanks, an optional sign, digits with at most one
// decimal separator ("." or "," or the user's own), an optional exponent; a value
// that is finite. A text with group separators ("1,234.5", "1.000,0") is no number:
// the readers would stop at its second separator.
bool IsNumeric(const QString& text);
// A field's number text as request data: the user's decimal separator, when it is
// neither "." nor ",", becomes "." (the device's data is read with "." or ","
// only); any other text stays as it is.
QString DeviceNumberText(const QString& text);
// The same written form, whatever its value: also a number too large for a double
// ("1e400"), which IsNumeric refuses. Readers of files use it to tell a number that
// does not fit from a text that is no number at all.
bool IsNumericForm(const QString& text);
// A number the user typed, with the value the readers give it; none when the text is
// no number or would not give the number written: beyond the numeric test, a lone
// separator that is the locale's group separator where groups stand ("1,000" under an
// English, "1.000" under a German locale: a thousand, which the readers take for 1).
// Every box where a number is typed to be sent or kept takes its value from here.
std::optional<double> TypedNumber(const QString& text);
// A single-precision value as plain number text of the user's locale: at most seven
// significant digits, an exponent where needed, no digit grouping, the locale's
// decimal separator when it is "," (any other locale keeps "."), so the text is ASCII
// and reads back with ValSingle to the same single.
QString SingleText(float value);
// The same form with as many significant digits as read back (ValSingle) to exactly
// this single, at most nine: 0.123817444 where SingleText gives 0.1238174.
QString RoundTripSingleText(float value);
// A whole number divided by scale, exactly and in the shortest plain decimal of the
// same form (no exponent, no trailing zeros): 1234 / 100 gives 12.34, 7 / 20 gives
// 0.35, 2147483647 / 1 gives 2147483647.
QString ScaledIntegerText(qint64 value, int scale);

// "" for a text that is not numeric; otherwise the value formatted with the
// pattern ("0" forced digit, "#" optional digit, "." decimal point, then literal
// text such as "s"), or the text itself for an empty pattern; "," becomes ".".
QString FormattaNumero(const QString& text, const QString& pattern);
// FormattaNumero cut or left-padded with blanks to width; width blanks for a
// text that is not numeric.
QString FormattaNumeroLargo(const QString& text, const QString& pattern, int width);
// A value as a field shows it (the Format of the display patterns): the
// pattern's digit placeholders rounded to its decimals, the decimal separator of
// the user's locale, no thousands grouping, then the pattern's literal text
// ("0.00", "0.000s"). A value that is not finite shows as the locale names it.
QString Format(double value, const QString& pattern);
// "1h 02m 05s"
QString FormattaDurata(double seconds);
// Sets the text of a target field (QLabel, QLineEdit, ...).
template <class Field> void FormattaDurata(double seconds, Field* target) {
    if (target) target->setText(FormattaDurata(seconds));
}
// Splits at blanks as the tool's text files expect: each run of blanks starts
// the next word, so a leading blank gives an empty first word and a trailing
// blank an empty last word. The caller checks the size against what it holds.
QStringList DividiParole(const QString& line);

// Rounds to the nearest whole number, halves to even.
double RoundHalfEven(double value);

} // namespace GestGen

namespace Util {
inline bool IntToBool(int16_t value) {
    return value != 0;
}
} // namespace Util
