// Number and text helpers: reading numbers with either separator, the numeric
// test, pattern formatting, report columns, durations, word splitting, rounding.
#include "model/gestgen.h"

#include <QLineEdit>
#include <QLocale>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QtTest>
#include <clocale>
#include <cmath>
#include <cstring>
#include <limits>

// Tables of input and expected result pin the helpers. Qt Test pairs each slot ending in _data
// with the slot of the same stem and runs the latter once per row. ValDouble and ValSingle are
// lenient readers that take what they can, IsNumeric judges the whole text, and TypedNumber is the
// strictest, so the same text may be read by one and refused by another. The default QLocale is
// state shared by the whole process: a slot that changes it must set it again before it ends, or
// later slots would read and write numbers differently.
class TstGestGen : public QObject {
    Q_OBJECT
private slots:
    void valDouble_data();
    void valDouble();
    void valDoubleIgnoresLocale();
    void readersTakeTheLocalesOwnSeparator();
    void valSingle_data();
    void valSingle();
    void isNumeric_data();
    void isNumeric();
    void typedNumber_data();
    void typedNumber();
    void formattaNumero_data();
    void formattaNumero();
    void formattaNumeroLargo_data();
    void formattaNumeroLargo();
    void formattaDurata_data();
    void formattaDurata();
    void formattaDurataSetsTarget();
    void dividiParole_data();
    void dividiParole();
    void roundHalfEven_data();
    void roundHalfEven();
    void intToBool();
    void roundTripSingleTextIsShortest();
};

// The reader never refuses: it takes the longest leading part that makes a number and gives 0
// where there is none. A 0 therefore does not tell "0" from "abc"; IsNumeric is there for that.
void TstGestGen::valDouble_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("expected");
    const double inf = std::numeric_limits<double>::infinity();
    QTest::newRow("comma") << "12,5" << 12.5;
    QTest::newRow("point") << "12.5" << 12.5;
    // The comma counts as the decimal separator, so the point is a second one and ends the number:
    // 1.234, not 1234.5.
    QTest::newRow("group and decimal stops at second point") << "1,234.5" << 1.234;
    QTest::newRow("second point stops") << "1.2.3" << 1.2;
    QTest::newRow("letters") << "abc" << 0.0;
    QTest::newRow("empty") << "" << 0.0;
    // Blanks, tabs and line feeds are skipped even between the sign and the digits, but the
    // carriage return in the next row ends the number.
    QTest::newRow("blanks tabs line feeds anywhere") << "\t-\n 4 2" << -42.0;
    QTest::newRow("carriage return stops") << "1\r2" << 1.0;
    QTest::newRow("trailing text") << "12abc" << 12.0;
    QTest::newRow("plus sign") << "+7" << 7.0;
    QTest::newRow("leading point") << ".5" << 0.5;
    QTest::newRow("trailing point") << "5." << 5.0;
    QTest::newRow("sign only") << "-" << 0.0;
    QTest::newRow("point only") << "." << 0.0;
    QTest::newRow("exponent E") << "1E3" << 1000.0;
    QTest::newRow("exponent e") << "1.5e-2" << 0.015;
    // D marks an exponent just as E does: 2 times 10 to the third is 2000.
    QTest::newRow("exponent D") << "2D3" << 2000.0;
    QTest::newRow("exponent d") << "2d+1" << 20.0;
    QTest::newRow("exponent with comma") << "2,5E1" << 25.0;
    // An exponent mark with no digits after it is dropped together with its sign, and the mantissa
    // before it stays valid.
    QTest::newRow("exponent without digits") << "2.5E" << 2.5;
    QTest::newRow("exponent sign without digits") << "2.5E+x" << 2.5;
    // &H starts a hexadecimal number (15 * 16 + 15 = 255) and &O an octal one (8 + 7 = 15).
    // Reading ends at the first digit foreign to the base, and & without either letter gives 0.
    QTest::newRow("hex") << "&HFF" << 255.0;
    QTest::newRow("hex lower case") << "&h1a" << 26.0;
    QTest::newRow("hex stops") << "&H1G" << 1.0;
    QTest::newRow("hex without digits") << "&H" << 0.0;
    QTest::newRow("octal") << "&O17" << 15.0;
    QTest::newRow("octal stops at 8") << "&O18" << 1.0;
    QTest::newRow("ampersand alone") << "&12" << 0.0;
    // The C library's strtod would accept this text and the two words below. Here the leading 0 is
    // read and the x stops it, and a word has no digits at all.
    QTest::newRow("C hex is no number") << "0x10" << 0.0;
    QTest::newRow("inf word") << "inf" << 0.0;
    QTest::newRow("nan word") << "nan" << 0.0;
    // Too large a number becomes an infinity with the sign of the text, whereas one too small
    // becomes 0. A caller that cannot use an infinity has to test for it.
    QTest::newRow("overflow") << "1E400" << inf;
    QTest::newRow("negative overflow") << "-1E400" << -inf;
    QTest::newRow("underflow") << "1E-400" << 0.0;
    // QChar::isDigit is true for these characters, so a reader built on it would take them; only
    // ASCII digits count.
    QTest::newRow("full-width digits") << QString::fromUtf8("\xef\xbc\x91\xef\xbc\x92") << 0.0;
}

// QCOMPARE allows doubles a tiny relative difference, but an expected 0 is met by zero alone.
void TstGestGen::valDouble() {
    QFETCH(QString, text);
    QFETCH(double, expected);
    QCOMPARE(GestGen::ValDouble(text), expected);
}

// Two settings could spoil the reading: Qt's default locale and the C library's LC_NUMERIC. Both
// are made German, and point and comma must still give 12.5, while FormattaNumero must still write
// a point.
void TstGestGen::valDoubleIgnoresLocale() {
    const QLocale oldDefault;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    // setlocale returns null and changes nothing when the system lacks the locale. The comparisons
    // run all the same, and the message at the end says that only half of the setup was in force.
    const char* set = std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
    QCOMPARE(GestGen::ValDouble("12.5"), 12.5);
    QCOMPARE(GestGen::ValDouble("12,5"), 12.5);
    QCOMPARE(GestGen::FormattaNumero("2,5", "0.00"), QString("2.50"));
    QVERIFY(!GestGen::IsNumeric("1,234.5"));
    // LC_NUMERIC ends as "C" whatever it was on entry, unlike the Qt default, which returns to the
    // saved one.
    std::setlocale(LC_NUMERIC, "C");
    QLocale::setDefault(oldDefault);
    if (!set) qInfo("de_DE.UTF-8 not installed: only the Qt default locale was German");
}

// Under a locale whose decimal separator is U+066B the fields show it: the readers take
// it as a decimal point, and request data gets "." in its place. Elsewhere a text stays
// as it is, and U+066B is no decimal point.
void TstGestGen::readersTakeTheLocalesOwnSeparator() {
    // A default-constructed QLocale holds the default of this moment, so it still names the old
    // one after setDefault. Under ar_SA the text reads as 12.55; under German the same text stops
    // at the unknown character and gives 12, and IsNumeric refuses it.
    const QLocale oldDefault;
    const QString arabic = QString::fromUtf8("12\u066B55");
    QLocale::setDefault(QLocale(QStringLiteral("ar_SA")));
    QCOMPARE(GestGen::ValSingle(arabic), 12.55f);
    QVERIFY(GestGen::IsNumeric(arabic));
    QVERIFY(GestGen::IsNumeric(QStringLiteral("12.55")));
    QCOMPARE(GestGen::DeviceNumberText(arabic), QStringLiteral("12.55"));
    QCOMPARE(GestGen::FormattaNumero(arabic, QStringLiteral("0.0")), QStringLiteral("12.6"));
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    QCOMPARE(GestGen::DeviceNumberText(QStringLiteral("12,55")), QStringLiteral("12,55"));
    QCOMPARE(GestGen::ValSingle(arabic), 12.0f);
    QVERIFY(!GestGen::IsNumeric(arabic));
    QLocale::setDefault(oldDefault);
}

void TstGestGen::valSingle_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<float>("expected");
    QTest::newRow("blanks and comma") << " 1 2,5" << 12.5f;
    QTest::newRow("rounded to single") << "0.1" << 0.1f;
    QTest::newRow("letters") << "x" << 0.0f;
}

void TstGestGen::valSingle() {
    QFETCH(QString, text);
    QFETCH(float, expected);
    QCOMPARE(GestGen::ValSingle(text), expected);
}

// The test is stricter than the readers: the whole text must be one finite number, with blanks
// only around it. ValDouble makes 12 of "12abc", which is false here.
void TstGestGen::isNumeric_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("numeric");
    QTest::newRow("digits") << "1" << true;
    QTest::newRow("surrounding blanks") << "  12 " << true;
    QTest::newRow("negative decimal") << "-1.5" << true;
    QTest::newRow("plus comma") << "+2,5" << true;
    // The readers stop at a second separator: 1,234.5 would be taken for 1.234.
    QTest::newRow("group comma decimal point") << "1,234.5" << false;
    QTest::newRow("group point decimal comma") << "1.234,5" << false;
    QTest::newRow("several groups") << "1,234,567" << false;
    QTest::newRow("several groups and decimal") << "1.234.567,89" << false;
    QTest::newRow("exponent") << "1e5" << true;
    QTest::newRow("exponent signed") << "1E-5" << true;
    QTest::newRow("exponent D") << "2D3" << true;
    QTest::newRow("leading point") << ".5" << true;
    QTest::newRow("trailing point") << "5." << true;
    QTest::newRow("invariant form") << " 12.5" << true;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("blank") << "   " << false;
    QTest::newRow("letters") << "abc" << false;
    QTest::newRow("inf") << "inf" << false;
    QTest::newRow("nan") << "nan" << false;
    QTest::newRow("minus infinity") << "-Infinity" << false;
    // The form is right, but the value overflows a double, so the test must look at the result and
    // not only at the characters.
    QTest::newRow("not finite") << "1e400" << false;
    // The readers skip this blank and would give 12; the test refuses it.
    QTest::newRow("blank inside") << "1 2" << false;
    QTest::newRow("exponent without digits") << "1e" << false;
    QTest::newRow("exponent sign without digits") << "1e+" << false;
    QTest::newRow("sign only") << "+" << false;
    QTest::newRow("point only") << "." << false;
    QTest::newRow("two separators in a row") << "1,,2" << false;
    QTest::newRow("two decimals") << "1.2,3.4" << false;
    QTest::newRow("group after decimal") << "1.5,000.2" << false;
    QTest::newRow("leading group") << ",123,456" << false;
    // ValDouble reads the &H form, yet it does not pass as numeric.
    QTest::newRow("hex prefix") << "&H10" << false;
    QTest::newRow("C hex") << "0x1F" << false;
    QTest::newRow("trailing letters") << "12abc" << false;
    QTest::newRow("double sign") << "--1" << false;
    QTest::newRow("inner minus") << "1-2" << false;
    QTest::newRow("line feed inside") << "1\n2" << false;
    QTest::newRow("arabic-indic digits") << QString::fromUtf8("\xd9\xa1\xd9\xa2") << false;
}

void TstGestGen::isNumeric() {
    QFETCH(QString, text);
    QFETCH(bool, numeric);
    QCOMPARE(GestGen::IsNumeric(text), numeric);
}

// The rule of every typed number, in the locales the tool is tried under: a text is
// taken only with the value the user wrote; none is the refusal.
void TstGestGen::typedNumber_data() {
    // Every text is tried under every locale. An optional without a value in the last column means
    // that TypedNumber must refuse the text.
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("text");
    QTest::addColumn<std::optional<double>>("value");
    const std::optional<double> refused;
    const QString arabicPoint = QString::fromUtf8("\u066B");
    const QString arabicGroup = QString::fromUtf8("\u066C");
    const QStringList locales{"C", "en_US", "de_DE", "fr_FR", "ar_SA", "ar_EG", "fa_IR"};
    for (const QString& l : locales) {
        // True where the locale's decimal separator is U+066B, which takes in fa_IR: the flag is
        // about the separator, not the language.
        const bool arabic = l.startsWith(u"ar") || l == u"fa_IR";
        // Puts the locale in front of the row name, so that a failure shows under which locale the
        // text was misjudged.
        const auto row = [&](const char* name, const QString& text, std::optional<double> value) {
            QTest::addRow("%s %s", qPrintable(l), name) << l << text << value;
        };
        row("whole", "1000", 1000.0);
        row("point", "12.5", 12.5);
        row("comma", "12,5", 12.5);
        row("blanks around", " \t-0.25 ", -0.25);
        row("exponent", "1.5E2", 150.0);
        row("exponent D", "2d-1", 0.2);
        row("leading point", ".5", 0.5);
        row("trailing comma", "5,", 5.0);
        // Four digits after the separator cannot be a group of thousands, so the comma is a
        // decimal one even under en_US.
        row("four decimals", "1,2345", 1.2345);
        // Three digits follow, but no group of thousands comes after a lone 0. The text can only
        // mean an eighth, even where the point separates groups.
        row("zero then three decimals point", "0.125", 0.125);
        row("zero then three decimals comma", "0,125", 0.125);
        // Two separators are refused in every locale, even under de_DE where this is a proper way
        // to write 1000.
        row("group and decimal comma", "1.000,0", refused);
        row("group and decimal point", "1,000.5", refused);
        row("two groups", "1,000,000", refused);
        row("two points", "1.2.3", refused);
        row("blank group", "1 000", refused);
        row("narrow blank group", QString::fromUtf8("1\u202F000"), refused);
        row("empty", "", refused);
        row("blank", "  ", refused);
        row("letters", "abc", refused);
        row("number then letters", "12abc", refused);
        row("hex", "&H10", refused);
        row("not finite", "1e400", refused);
        row("infinity word", "inf", refused);
        row("exponent without digits", "1e", refused);
        row("sign only", "-", refused);
        row("separator only", ",", refused);
        row("arabic-indic digits", QString::fromUtf8("\u0661\u0662"), refused);
        row("arabic group", "1" + arabicGroup + "000", refused);
        // The locale's own decimal separator, where it is neither "." nor ",".
        row("own separator", "12" + arabicPoint + "55", arabic ? std::optional<double>(12.55) : refused);
        // The point already counts as a separator, so the locale's own one after it is a second
        // and the text is refused, under the Arabic locales too.
        row("own separator after a point", "1.000" + arabicPoint + "5", refused);
        // A lone group separator of the locale where groups stand means a thousand.
        const bool commaGroups = l == u"C" || l == u"en_US";
        const bool pointGroups = l == u"de_DE";
        // Under en_US the user may mean 1000 while the readers would give 1, so the text is
        // refused. Where the comma does not separate groups it can only be a decimal comma, and
        // the value is 1.
        row("comma where groups stand", "1,000", commaGroups ? refused : std::optional<double>(1.0));
        row("negative comma where groups stand", "-12,500", commaGroups ? refused : std::optional<double>(-12.5));
        row("point where groups stand", "1.000", pointGroups ? refused : std::optional<double>(1.0));
        row("point where groups stand, exponent", "100.000e1", pointGroups ? refused : std::optional<double>(1000.0));
        // A first group has at most three digits. Four before the point rule out grouping, so this
        // is 1000 even under de_DE.
        row("point after four digits", "1000.000", 1000.0);
    }
}

void TstGestGen::typedNumber() {
    QFETCH(QString, locale);
    QFETCH(QString, text);
    QFETCH(std::optional<double>, value);
    const QLocale oldDefault;
    QLocale::setDefault(locale == u"C" ? QLocale::c() : QLocale(locale));
    // All three results are taken under the row's locale and compared only after the default is
    // put back: a failing QCOMPARE returns at once and would skip the restore.
    const std::optional<double> typed = GestGen::TypedNumber(text);
    const bool numeric = GestGen::IsNumeric(text);
    const double read = GestGen::ValDouble(text);
    QLocale::setDefault(oldDefault);
    QCOMPARE(typed.has_value(), value.has_value());
    // For a refused text the other two results stay unchecked, as they may well accept it:
    // ValDouble gives 12 for "12abc".
    if (!value) return;
    QCOMPARE(*typed, *value);
    // What is taken passes the numeric test and is what the readers give.
    QVERIFY(numeric);
    QCOMPARE(read, *value);
}

// The number is rounded to the decimals of the pattern, ties to the even digit, and written with a
// point. A text that is not numeric gives an empty string, not a zero that would look like a
// measured value.
void TstGestGen::formattaNumero_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("expected");
    QTest::newRow("comma to two decimals") << "2,5"
                                           << "0.00"
                                           << "2.50";
    // Without a pattern the text is not rewritten as a number: only the comma becomes a point, and
    // a leading blank stays, as the next row shows.
    QTest::newRow("empty pattern keeps text, point") << "2,5"
                                                     << ""
                                                     << "2.5";
    QTest::newRow("empty pattern keeps blanks") << " 12.5"
                                                << ""
                                                << " 12.5";
    QTest::newRow("letter") << "a"
                            << "0.00"
                            << "";
    QTest::newRow("letter empty pattern") << "a"
                                          << ""
                                          << "";
    QTest::newRow("literal suffix") << "3.14159"
                                    << "0.000s"
                                    << "3.142s";
    QTest::newRow("literal word suffix") << "12.3456"
                                         << "0.0sec"
                                         << "12.3sec";
    QTest::newRow("leading zeros") << "42"
                                   << "0000000"
                                   << "0000042";
    QTest::newRow("integer pattern rounds") << "41.6"
                                            << "0000000"
                                            << "0000042";
    // The value rounds to zero, and the sign must go with it.
    QTest::newRow("no negative zero") << "-0.001"
                                      << "0.00"
                                      << "0.00";
    QTest::newRow("negative") << "-1.236"
                              << "0.00"
                              << "-1.24";
    // 0.125 and 0.375 are exact in binary, so they are true ties: 0.12 and 0.38 end in the even
    // digit. Rounding ties away from zero would give 0.13 for the first.
    QTest::newRow("exact tie to even down") << "0.125"
                                            << "0.00"
                                            << "0.12";
    QTest::newRow("exact tie to even up") << "0.375"
                                          << "0.00"
                                          << "0.38";
    QTest::newRow("tie 2.5") << "2.5"
                             << "0"
                             << "2";
    QTest::newRow("tie 3.5") << "3.5"
                             << "0"
                             << "4";
    QTest::newRow("large") << "1234567.891"
                           << "0.0"
                           << "1234567.9";
    QTest::newRow("exponent input") << "1e3"
                                    << "0.0"
                                    << "1000.0";
    // A # place is left out where it would hold only a zero: no 0 before the point here, and no
    // second decimal for 1.5 in the next row.
    QTest::newRow("optional integer digit") << "0.5"
                                            << "#.00"
                                            << ".50";
    QTest::newRow("optional decimals dropped") << "1.5"
                                               << "0.0#"
                                               << "1.5";
    QTest::newRow("optional decimals kept") << "1.256"
                                            << "0.0#"
                                            << "1.26";
    // Not a number: no 1.234 in a report for a text that meant 1234.5.
    QTest::newRow("group and decimal") << "1,234.5"
                                       << "0.000"
                                       << "";
}

void TstGestGen::formattaNumero() {
    QFETCH(QString, text);
    QFETCH(QString, pattern);
    QFETCH(QString, expected);
    QCOMPARE(GestGen::FormattaNumero(text, pattern), expected);
}

// The formatted number is set to the right of a column of exactly the given width. One that is too
// long loses its right end, so "12.50" in three places becomes "12.".
void TstGestGen::formattaNumeroLargo_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<int>("width");
    QTest::addColumn<QString>("expected");
    QTest::newRow("padded left") << "12.5"
                                 << "0.00" << 8 << "   12.50";
    QTest::newRow("cut") << "12.5"
                         << "0.00" << 3 << "12.";
    QTest::newRow("exact") << "12.5"
                           << "0.00" << 5 << "12.50";
    // A text without a number still fills its column with blanks, so the columns after it stay in
    // line.
    QTest::newRow("not numeric gives blanks") << "x"
                                              << "0.00" << 4 << "    ";
    QTest::newRow("empty gives blanks") << ""
                                        << "0.00" << 2 << "  ";
    QTest::newRow("comma") << "6,666"
                           << "0.00" << 10 << "      6.67";
    QTest::newRow("zero width") << "12.5"
                                << "0.00" << 0 << "";
}

void TstGestGen::formattaNumeroLargo() {
    QFETCH(QString, text);
    QFETCH(QString, pattern);
    QFETCH(int, width);
    QFETCH(QString, expected);
    QCOMPARE(GestGen::FormattaNumeroLargo(text, pattern, width), expected);
}

// Seconds are rounded to a whole number before they are split. 59.5 becomes 60 and then 0h 01m
// 00s; rounding after the split would show 60s.
void TstGestGen::formattaDurata_data() {
    QTest::addColumn<double>("seconds");
    QTest::addColumn<QString>("expected");
    QTest::newRow("zero") << 0.0 << "0h 00m 00s";
    QTest::newRow("hour minutes seconds") << 3725.0 << "1h 02m 05s";
    QTest::newRow("seconds only") << 45.0 << "0h 00m 45s";
    QTest::newRow("59.5 carries into the minute") << 59.5 << "0h 01m 00s";
    QTest::newRow("3599.6 carries into the hour") << 3599.6 << "1h 00m 00s";
    QTest::newRow("tie to even down") << 62.5 << "0h 01m 02s";
    QTest::newRow("tie to even up") << 63.5 << "0h 01m 04s";
    // 90061 is 25 * 3600 + 61: hours run on past 24 and are not turned into days.
    QTest::newRow("over a day") << 90061.0 << "25h 01m 01s";
    QTest::newRow("not a number") << std::numeric_limits<double>::quiet_NaN() << "0h 00m 00s";
}

void TstGestGen::formattaDurata() {
    QFETCH(double, seconds);
    QFETCH(QString, expected);
    QCOMPARE(GestGen::FormattaDurata(seconds), expected);
}

void TstGestGen::formattaDurataSetsTarget() {
    QLineEdit field;
    GestGen::FormattaDurata(3725.0, &field);
    QCOMPARE(field.text(), QString("1h 02m 05s"));
    // There is no result to compare; the call passes by returning.
    GestGen::FormattaDurata(1.0, static_cast<QLineEdit*>(nullptr)); // no target: nothing happens
}

// A run of blanks separates once, but a run at either end still leaves an empty word there. Code
// that takes words by index must allow for it: with a leading blank the first real word is at
// index 1.
void TstGestGen::dividiParole_data() {
    QTest::addColumn<QString>("line");
    QTest::addColumn<QStringList>("words");
    QTest::newRow("empty line") << "" << QStringList{""};
    QTest::newRow("runs separate once, trailing blank") << "a  b " << QStringList{"a", "b", ""};
    QTest::newRow("leading blank") << " a" << QStringList{"", "a"};
    QTest::newRow("three words") << "a b c" << QStringList{"a", "b", "c"};
    QTest::newRow("blanks only") << "   " << QStringList{"", ""};
    QTest::newRow("tab is no blank") << "a\tb" << QStringList{"a\tb"};
    QTest::newRow("written point line") << " 1.5  2,5 x" << QStringList{"", "1.5", "2,5", "x"};
}

void TstGestGen::dividiParole() {
    QFETCH(QString, line);
    QFETCH(QStringList, words);
    QCOMPARE(GestGen::DividiParole(line), words);
}

// Ties go to the even neighbour on both sides of zero, so 2.5 gives 2 and -2.5 gives -2. 9.75 is
// no tie and simply goes to the nearest whole number.
void TstGestGen::roundHalfEven_data() {
    QTest::addColumn<double>("value");
    QTest::addColumn<double>("expected");
    QTest::newRow("0.5") << 0.5 << 0.0;
    QTest::newRow("1.5") << 1.5 << 2.0;
    QTest::newRow("2.5") << 2.5 << 2.0;
    QTest::newRow("9.75") << 9.75 << 10.0;
    // The result may be a negative zero: it compares equal to 0.0.
    QTest::newRow("-0.5") << -0.5 << 0.0;
    QTest::newRow("-1.5") << -1.5 << -2.0;
    QTest::newRow("-2.5") << -2.5 << -2.0;
    QTest::newRow("below half") << 2.4999 << 2.0;
    QTest::newRow("above half") << 2.5001 << 3.0;
    QTest::newRow("negative above half") << -2.6 << -3.0;
    QTest::newRow("large whole") << 4503599627370497.0 << 4503599627370497.0;
}

void TstGestGen::roundHalfEven() {
    QFETCH(double, value);
    QFETCH(double, expected);
    QCOMPARE(GestGen::RoundHalfEven(value), expected);
}

void TstGestGen::intToBool() {
    QCOMPARE(Util::IntToBool(0), false);
    QCOMPARE(Util::IntToBool(1), true);
    QCOMPARE(Util::IntToBool(-1), true);
    // The low byte of this value is zero, so a conversion that looked at that byte alone would
    // call it false.
    QCOMPARE(Util::IntToBool(int16_t(-32768)), true);
}

// Every single, the extremes too, comes back from its text, and no text with fewer
// significant digits would give it back.
void TstGestGen::roundTripSingleTextIsShortest() {
    // The text carries the default locale's decimal separator. The digit count below strips only
    // the point, and a comma left in would count as a digit.
    QLocale::setDefault(QLocale::c());
    // Besides ordinary values these are the largest single, the smallest normal and the smallest
    // subnormal one. The literal 16777217 is 2^24 + 1, which a single cannot hold, so the list has
    // 16777216.
    QList<float> values = {1.0f, -3.35f, 0.123817444f, 77.7f, std::numeric_limits<float>::max(),
                           std::numeric_limits<float>::min(), std::numeric_limits<float>::denorm_min(),
                           16777217.0f, -1e-30f};
    // The fixed seed gives the same numbers on every run, so a failure can be repeated.
    QRandomGenerator random(7);
    for (int k = 0; k < 20000; ++k) {
        // Random bits taken as a single cover all exponents and both signs, which random numbers
        // from a range would not. Patterns that are infinite or not a number are left out, since
        // they have no text to come back from.
        const uint32_t bits = random.generate();
        float v = 0;
        std::memcpy(&v, &bits, sizeof v);
        if (std::isfinite(v)) values << v;
    }
    for (const float v : values) {
        const QString text = GestGen::RoundTripSingleText(v);
        // Compared with == because QCOMPARE accepts nearly equal singles, and here the very same
        // value must return.
        QVERIFY2(GestGen::ValSingle(text) == v, qPrintable(text));
        QString digits = text;
        // Leaves the significant digits: exponent, sign and point go, then the leading zeros.
        // "-0.05" becomes "005" and then "5", one digit.
        digits.remove(QRegularExpression(QStringLiteral("e.*$|[-.]")));
        while (digits.startsWith(u'0'))
            digits.remove(0, 1);
        // One digit fewer must miss the value: 77.7 has three, and with two it is written 78,
        // another single. A text of one digit has nothing shorter to try.
        const int shorter = int(digits.size()) - 1;
        if (shorter > 0)
            QVERIFY2(float(QString::number(double(v), 'g', shorter).toDouble()) != v, qPrintable(text));
    }
    // These two write the locale's separator, while FormattaNumero keeps the point under German.
    // In the second, -5 / 100 has a whole part of 0, and the minus must still appear.
    QLocale::setDefault(QLocale(QLocale::German));
    QCOMPARE(GestGen::RoundTripSingleText(0.45f), QStringLiteral("0,45"));
    QCOMPARE(GestGen::ScaledIntegerText(-5, 100), QStringLiteral("-0,05"));
    QLocale::setDefault(QLocale::c());
}

// The QLineEdit used above needs a QApplication, which this macro creates in a widgets build; the
// variant without a GUI would not do.
QTEST_MAIN(TstGestGen)
#include "tst_gestgen.moc"
