/*
 * Decides whether a typed identity text may be sent and supplies the limits it is judged by.
 * RowFor gives a box its row; the SendStrVars in that row go with the text into CheckText, which
 * takes the length or the date branch by StrType. The answer is an error text, or an empty string
 * when there is no objection. No state is kept between calls.
 */
#include "console/sendstr_logic.h"

#include <QDate>

namespace SendStr {

namespace {

constexpr int kDateLength = 10;
// The device holds the year as year - 1900 in one byte.
constexpr int kFirstYear = 1900;
constexpr int kLastYear = 1900 + 255;

// The caller must have made sure that from + count lies within the text. Only ASCII 0 to 9 count,
// so a sign or a space fails; after a failure value holds just the digits read so far.
bool digits(const QString& text, int from, int count, int& value) {
    value = 0;
    for (int i = from; i < from + count; ++i) {
        const QChar c = text[i];
        if (c < u'0' || c > u'9') return false;
        value = value * 10 + (c.unicode() - u'0');
    }
    return true;
}

} // namespace

bool IsValidDate(const QString& text) {
    // The size test has to come first, because the indexing here and in digits relies on ten
    // characters.
    if (text.size() != kDateLength || text[2] != u'/' || text[5] != u'/') return false;
    int month = 0, day = 0, year = 0;
    if (!digits(text, 0, 2, month) || !digits(text, 3, 2, day) || !digits(text, 6, 4, year)) return false;
    if (year < kFirstYear || year > kLastYear) return false;
    return QDate(year, month, day).isValid();
}

bool FitsPackedAscii(const QString& text) {
    for (QChar c : text) {
        char16_t u = c.unicode();
        // Folding comes before the range test: "a" (0x61) is tested as 0x41 and passes, while "{"
        // (0x7B) is left as it is and fails.
        if (u >= u'a' && u <= u'z') u = char16_t(u - u'a' + u'A');
        if (u < 0x20 || u > 0x5F) return false;
    }
    return true;
}

QString CheckText(const QString& text, const SendStrVars& vars) {
    if (text.isEmpty()) return QStringLiteral("Parameter is not defined");
    if (vars.StrType == StrTypeLength) {
        if (text.size() > vars.MaxStrLen)
            return QStringLiteral("Max String Lenght is: ") + QString::number(vars.MaxStrLen);
        if (!FitsPackedAscii(text)) return QStringLiteral("Invalid character");
    } else if (vars.StrType == StrTypeDate) {
        if (text.size() != kDateLength) return QStringLiteral("Valid date format is mm/dd/yyyy");
        // Ten characters that are no date, such as "13/01/2020", end here; any other length has
        // already got the format hint.
        if (!IsValidDate(text)) return QStringLiteral("Date is not valid (mm/dd/yyyy)");
    }
    return QString();
}

IdentityRow RowFor(IdentityBox box) {
    switch (box) {
    case IdentityBox::Message:
        return {QStringLiteral("Message"), 12, {32, 17, 0, StrTypeLength}};
    case IdentityBox::Tag:
        return {QStringLiteral("Tag"), 13, {8, 18, 1, StrTypeLength}};
    case IdentityBox::Descriptor:
        return {QStringLiteral("Descriptor"), 13, {16, 18, 2, StrTypeLength}};
    case IdentityBox::Date:
        return {QStringLiteral("Date [mm/dd/yyyy]"), 13, {10, 18, 3, StrTypeDate}};
    }
    // Reached only by a value outside the enumerators. The empty row has MaxStrLen 0, so CheckText
    // refuses every text for it.
    return {};
}

} // namespace SendStr
