#include "model/gestgen.h"

#include <QLocale>

#include <algorithm>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <locale.h>
#include <optional>
#include <string>
#include <system_error>

namespace GestGen {

namespace {

bool isAsciiDigit(char c) {
    return c >= '0' && c <= '9';
}

// strtod of the C locale: the text handed to it is built here from ASCII only,
// and the user's LC_NUMERIC (which Qt applies at start) must not change the
// decimal point it expects.
double strtodC(const std::string& s) {
    static const locale_t cLocale = newlocale(LC_NUMERIC_MASK, "C", locale_t(nullptr));
    return strtod_l(s.c_str(), nullptr, cLocale);
}

// The user's decimal separator when it is neither "." nor "," (U+066B of the Arabic
// and Persian locales); 0 otherwise. Field texts are formatted with it, so the
// readers take it as a decimal point too.
char16_t otherDecimalSeparator() {
    const QString point = QLocale().decimalPoint();
    if (point.size() != 1) return 0;
    const char16_t u = point.at(0).unicode();
    return u == u'.' || u == u',' ? 0 : u;
}

// The text as the number-prefix rule sees it: blanks, tabs and line feeds
// dropped, "," and the user's own decimal separator turned into ".", anything
// else outside ASCII turned into a character that stops the reading.
std::string prefixCandidate(const QString& text) {
    const char16_t otherPoint = otherDecimalSeparator();
    std::string s;
    s.reserve(size_t(text.size()));
    for (QChar qc : text) {
        const char16_t u = qc.unicode();
        if (u == u' ' || u == u'\t' || u == u'\n') continue;
        if (u == u',' || (otherPoint && u == otherPoint))
            s.push_back('.');
        else if (u < 0x80)
            s.push_back(char(u));
        else
            s.push_back('\x01');
    }
    return s;
}

double readRadix(const std::string& s, size_t i, int radix) {
    double value = 0;
    for (; i < s.size(); ++i) {
        const char c = s[i];
        int d = -1;
        if (isAsciiDigit(c))
            d = c - '0';
        else if (c >= 'a' && c <= 'f')
            d = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            d = c - 'A' + 10;
        if (d < 0 || d >= radix) break;
        value = value * radix + d;
    }
    return value;
}

// Reads sign, digits with at most one ".", and an exponent "E"/"D" (either
// case) with optional sign and at least one digit, from position i of s.
// Returns the length read (0 = no number) and the normalised text for strtod.
size_t scanDecimal(const std::string& s, size_t i, std::string* normalised) {
    const size_t start = i;
    std::string out;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) out.push_back(s[i++]);
    bool digits = false;
    bool point = false;
    for (; i < s.size(); ++i) {
        if (isAsciiDigit(s[i])) {
            digits = true;
            out.push_back(s[i]);
        } else if (s[i] == '.' && !point) {
            point = true;
            out.push_back('.');
        } else {
            break;
        }
    }
    if (!digits) return 0;
    if (i < s.size() && (s[i] == 'E' || s[i] == 'e' || s[i] == 'D' || s[i] == 'd')) {
        size_t j = i + 1;
        std::string exp = "e";
        if (j < s.size() && (s[j] == '+' || s[j] == '-')) exp.push_back(s[j++]);
        const size_t expDigitsStart = j;
        while (j < s.size() && isAsciiDigit(s[j]))
            exp.push_back(s[j++]);
        if (j > expDigitsStart) {
            out += exp;
            i = j;
        }
    }
    if (normalised) *normalised = out;
    return i - start;
}

// The written form of a number: surrounding blanks and tabs, an optional sign, digits
// with at most one decimal separator ("." or "," or the user's own), an optional
// exponent ("E" or "D", either case, optional sign, digits). A second separator makes
// it no number: the reader would stop there ("1,234.5" reads 1.234).
struct WrittenNumber {
    char16_t separator = 0; // the decimal separator as written; 0 when there is none
    int digitsBefore = 0;   // digits before it
    int digitsAfter = 0;    // digits after it, up to the exponent
    bool leadingZero = false;
};

std::optional<WrittenNumber> writtenNumber(const QString& text) {
    qsizetype b = 0;
    qsizetype e = text.size();
    while (b < e && (text[b] == u' ' || text[b] == u'\t'))
        ++b;
    while (e > b && (text[e - 1] == u' ' || text[e - 1] == u'\t'))
        --e;
    const char16_t otherPoint = otherDecimalSeparator();
    const auto at = [&](qsizetype k) -> char16_t { return k < e ? text[k].unicode() : 0; };
    const auto isDigit = [](char16_t u) { return u >= u'0' && u <= u'9'; };

    WrittenNumber w;
    qsizetype i = b;
    if (at(i) == u'+' || at(i) == u'-') ++i;
    if (isDigit(at(i))) w.leadingZero = at(i) == u'0';
    for (; isDigit(at(i)); ++i)
        ++w.digitsBefore;
    const char16_t s = at(i);
    if (s == u'.' || s == u',' || (otherPoint && s == otherPoint)) {
        w.separator = s;
        for (++i; isDigit(at(i)); ++i)
            ++w.digitsAfter;
    }
    if (w.digitsBefore + w.digitsAfter == 0) return std::nullopt;
    const char16_t x = at(i);
    if (x == u'E' || x == u'e' || x == u'D' || x == u'd') {
        ++i;
        if (at(i) == u'+' || at(i) == u'-') ++i;
        if (!isDigit(at(i))) return std::nullopt;
        while (isDigit(at(i)))
            ++i;
    }
    if (i != e) return std::nullopt;
    return w;
}

QString generalText(double value) {
    return QString::number(value, 'g', 15);
}

// Formats value with a display pattern: digit placeholders "0" (forced digit)
// and "#" (optional digit), "." for the decimal point, then literal text.
QString formatWithPattern(double value, const QString& pattern) {
    qsizetype i = 0;
    int intZeros = 0;
    int intPlaces = 0;
    while (i < pattern.size() && (pattern[i] == u'0' || pattern[i] == u'#')) {
        if (pattern[i] == u'0') ++intZeros;
        ++intPlaces;
        ++i;
    }
    bool hasPoint = false;
    int decZeros = 0;
    int decPlaces = 0;
    if (i < pattern.size() && pattern[i] == u'.') {
        hasPoint = true;
        ++i;
        while (i < pattern.size() && (pattern[i] == u'0' || pattern[i] == u'#')) {
            if (pattern[i] == u'0' && decZeros == decPlaces) ++decZeros;
            ++decPlaces;
            ++i;
        }
    }
    const QString literal = pattern.mid(i);
    if (intPlaces == 0 && !hasPoint) return generalText(value) + literal;

    std::string buf(size_t(340 + decPlaces), '\0');
    const auto res = std::to_chars(buf.data(), buf.data() + buf.size(), std::fabs(value),
                                   std::chars_format::fixed, decPlaces);
    if (res.ec != std::errc()) return QString();
    std::string digits(buf.data(), res.ptr);
    std::string intPart = digits;
    std::string decPart;
    if (const size_t dot = digits.find('.'); dot != std::string::npos) {
        intPart = digits.substr(0, dot);
        decPart = digits.substr(dot + 1);
    }
    while (int(decPart.size()) > decZeros && decPart.back() == '0')
        decPart.pop_back();
    const bool allZero = intPart.find_first_not_of('0') == std::string::npos &&
                         decPart.find_first_not_of('0') == std::string::npos;
    if (intPart == "0" && intZeros == 0) intPart.clear();
    if (int(intPart.size()) < intZeros) intPart.insert(0, size_t(intZeros) - intPart.size(), '0');

    std::string text;
    if (value < 0 && !allZero) text.push_back('-');
    text += intPart;
    if (hasPoint) text += "." + decPart;
    return QString::fromLatin1(text) + literal;
}

} // namespace

double ValDouble(const QString& text) {
    const std::string s = prefixCandidate(text);
    if (s.size() >= 2 && s[0] == '&') {
        if (s[1] == 'H' || s[1] == 'h') return readRadix(s, 2, 16);
        if (s[1] == 'O' || s[1] == 'o') return readRadix(s, 2, 8);
        return 0;
    }
    std::string normalised;
    if (scanDecimal(s, 0, &normalised) == 0) return 0;
    return strtodC(normalised);
}

float ValSingle(const QString& text) {
    return float(ValDouble(text));
}

bool IsNumeric(const QString& text) {
    return IsNumericForm(text) && std::isfinite(ValDouble(text));
}

namespace {

// A number text written with "." in the form of the plain number texts: the
// locale's decimal separator when it is ",", any other locale keeps ".".
QString plainLocaleForm(QString text) {
    if (QLocale().decimalPoint() == QLatin1String(",")) text.replace(u'.', u',');
    return text;
}

} // namespace

QString SingleText(float value) {
    if (value == 0) return QStringLiteral("0"); // also -0
    return plainLocaleForm(QString::number(double(value), 'g', 7));
}

QString RoundTripSingleText(float value) {
    if (value == 0) return QStringLiteral("0"); // also -0
    // Nine significant digits carry every single back; most need far fewer.
    for (int digits = 1; digits < 9; ++digits) {
        const QString text = QString::number(double(value), 'g', digits);
        if (float(text.toDouble()) == value) return plainLocaleForm(text);
    }
    return plainLocaleForm(QString::number(double(value), 'g', 9));
}

QString ScaledIntegerText(qint64 value, int scale) {
    if (scale <= 1) return QString::number(value);
    if (100 % scale != 0)
        return plainLocaleForm(QString::number(double(value) / scale, 'g', QLocale::FloatingPointShortest));
    // In hundredths the quotient is exact: whole part, then at most two decimals.
    const qint64 hundredths = value * (100 / scale);
    const qint64 magnitude = hundredths < 0 ? -hundredths : hundredths;
    QString text = (hundredths < 0 ? QStringLiteral("-") : QString()) + QString::number(magnitude / 100);
    if (const qint64 rest = magnitude % 100) {
        QString decimals = QString::number(rest).rightJustified(2, u'0');
        if (decimals.endsWith(u'0')) decimals.chop(1);
        text += QStringLiteral(".") + decimals;
    }
    return plainLocaleForm(text);
}

bool IsNumericForm(const QString& text) {
    return writtenNumber(text).has_value();
}

std::optional<double> TypedNumber(const QString& text) {
    const std::optional<WrittenNumber> written = writtenNumber(text);
    if (!written) return std::nullopt;
    // A "1,000" of the English or a "1.000" of the German user means a thousand, which
    // the reader takes for 1: a lone separator that is the locale's group separator,
    // standing where groups stand (one to three digits, the first not 0, then three),
    // leaves it open which number was meant.
    const QString group = QLocale().groupSeparator();
    if (written->separator && group.size() == 1 && group.at(0).unicode() == written->separator &&
        written->digitsBefore >= 1 && written->digitsBefore <= 3 && !written->leadingZero &&
        written->digitsAfter == 3)
        return std::nullopt;
    const double value = ValDouble(text);
    if (!std::isfinite(value)) return std::nullopt;
    return value;
}

QString DeviceNumberText(const QString& text) {
    const char16_t otherPoint = otherDecimalSeparator();
    if (!otherPoint) return text;
    QString out = text;
    out.replace(QChar(otherPoint), u'.');
    return out;
}

QString FormattaNumero(const QString& text, const QString& pattern) {
    if (!IsNumeric(text)) return QString();
    QString result = pattern.isEmpty() ? text : formatWithPattern(ValDouble(text), pattern);
    result.replace(u',', u'.');
    return result;
}

QString Format(double value, const QString& pattern) {
    const QLocale locale;
    qsizetype end = 0;
    while (end < pattern.size() && (pattern[end] == u'0' || pattern[end] == u'#'))
        ++end;
    if (end < pattern.size() && pattern[end] == u'.') {
        ++end;
        while (end < pattern.size() && (pattern[end] == u'0' || pattern[end] == u'#'))
            ++end;
    }
    if (!std::isfinite(value)) return locale.toString(value) + pattern.mid(end);
    QString number = formatWithPattern(value, pattern.left(end));
    number.replace(u'.', locale.decimalPoint());
    return number + pattern.mid(end);
}

QString FormattaNumeroLargo(const QString& text, const QString& pattern, int width) {
    if (width <= 0) return QString();
    if (!IsNumeric(text)) return QString(width, u' ');
    const QString formatted = FormattaNumero(text, pattern);
    if (formatted.size() >= width) return formatted.left(width);
    return formatted.rightJustified(width, u' ');
}

QString FormattaDurata(double seconds) {
    if (!std::isfinite(seconds)) seconds = 0;
    // Rounded as a whole first, so that 59.5 s shows as 1 minute, never "60s".
    const double total = RoundHalfEven(seconds);
    const double hours = std::floor(total / 3600);
    const double r = total - hours * 3600;
    const double minutes = std::floor(r / 60);
    const double secs = r - minutes * 60;
    return QString::number(hours, 'f', 0) + QStringLiteral("h ") +
           QString::number(minutes, 'f', 0).rightJustified(2, u'0') + QStringLiteral("m ") +
           QString::number(secs, 'f', 0).rightJustified(2, u'0') + QStringLiteral("s");
}

QStringList DividiParole(const QString& line) {
    QStringList words{QString()};
    bool previousBlank = false; // a blank as first character closes the empty first word
    for (QChar c : line) {
        if (c == u' ') {
            if (!previousBlank) words.append(QString());
            previousBlank = true;
        } else {
            words.last().append(c);
            previousBlank = false;
        }
    }
    return words;
}

double RoundHalfEven(double value) {
    if (!std::isfinite(value)) return value;
    const double lower = std::floor(value);
    const double diff = value - lower;
    if (diff < 0.5) return lower;
    if (diff > 0.5) return lower + 1;
    return std::fmod(lower, 2.0) == 0 ? lower : lower + 1;
}

} // namespace GestGen
