// The parameter file without windows: the exact lines the writer makes for every file
// kind, and what the reader stages from a file, line by line, or why it refuses the
// whole file (binary data, numbers that do not fit, no parameter line, cut short).
#include "model/dsmodule_binding.h"
#include "model/dsmodule_catalogue.h"
#include "model/param_transfer.h"
#include "model/paramfile.h"

#include <QLocale>
#include <cmath>
#include <QMap>
#include <QRandomGenerator>
#include <QTest>

using ParamFile::Loaded;
using ParamFile::Read;

namespace {

// A configuration with a value of every kind; what the interface asks besides the
// file's values is never read by the writer.
struct Configuration : ParamTransfer::ConfigValues {
    // text holds what the boxes show. listText holds the captions of the lists and reaches the
    // writer through the callback given to Compose, not through this interface.
    QMap<int, QString> text, listText;
    QMap<int, int> check, list, option;
    // -1 means no size chosen. It is written as a code of its own, so it must differ from 0, which
    // is the real code "Don't Know".
    int size = -1;
    std::array<float, 16> curve{};
    // Both masks start as undefined, so a test that sets one of them also sees 65536 written for
    // the other.
    std::array<int32_t, 2> masks{DSModule::kDigOutCfgUndefined, DSModule::kDigOutCfgUndefined};

    QString FieldText(int16_t i) const override { return text.value(i); }
    QString LabelCaption(int16_t) const override { return {}; }
    int CheckValue(int16_t i) const override { return check.value(i); }
    int ListCode(int16_t i) const override { return list.value(i, -1); }
    int OptionCode(int16_t i) const override { return option.value(i, -1); }
    int SizeCode() const override { return size; }
    // Returns false even for a good size. writesEveryKind() still expects size 5 in the file, so
    // the writer must not make the line depend on this answer.
    bool SizeCodeValid() const override { return false; }
    float UserCurvePoint(int16_t k) const override { return curve[size_t(k - 1)]; }
    int16_t CurveType() const override { return 0; }
    QString CurveLabelCaption() const override { return {}; }
    int32_t DigOutCfg(int16_t o) const override { return masks[size_t(o - 1)]; }
    QString DigOutLabelCaption(int16_t) const override { return {}; }
    float DigOutsLevel(int16_t) const override { return 0; }
    // The fields unchanged since the device gave their value.
    QMap<int, double> device;
    // An absent entry gives no device value, and the writer then falls back to what the field
    // shows. Returning device.value(i) directly would turn absent into 0 and write zeros over the
    // shown values.
    std::optional<double> DeviceValue(int16_t i) const override {
        return device.contains(i) ? std::optional<double>(device.value(i)) : std::nullopt;
    }
};

// A value of every kind, as a configuration read back should give them.
Configuration sample() {
    // Sets one or two indexes of each kind and leaves the others unset, so a round trip covers
    // empty texts, cleared boxes and -1 codes as well.
    Configuration c;
    c.text[0] = QStringLiteral("2.5");
    c.text[7] = QStringLiteral("410");
    c.check[25] = 1;
    c.list[79] = 2;
    c.option[85] = 1;
    c.size = 0;
    c.curve[15] = 99.5f;
    c.masks = {17, DSModule::kDigOutCfgUndefined};
    return c;
}

// Splits at CR LF only, so a line ended by a bare LF would stay joined to the next and show up in
// the comparison. The last CR LF leaves one empty piece, which is dropped; a blank line before it
// would remain.
QStringList linesOf(const QByteArray& file) {
    QStringList lines = QString::fromLatin1(file).split(QStringLiteral("\r\n"));
    if (lines.last().isEmpty()) lines.removeLast();
    return lines;
}

// The indexes a file holds, from the format's list of those it does not save.
QList<int> savedIndexes() {
    // 24 of the 92 indexes have no line in the file, so 68 remain. writesEveryKind() relies on
    // this list both for the expected keys and for finding a line by its index.
    const QList<int> notSaved = {18, 19, 20, 21, 22, 27, 28, 29, 30, 35, 36, 37,
                                 38, 39, 47, 49, 50, 82, 83, 86, 87, 88, 89, 90};
    QList<int> out;
    for (int i = 0; i < 92; ++i)
        if (!notSaved.contains(i)) out << i;
    return out;
}

// Stops the whole test program on a refusal. QVERIFY is no help here, as it leaves the function
// with a plain return and this one has to return a value.
Loaded readOk(const QByteArray& file) {
    const ParamFile::ReadResult r = Read(file);
    if (!r.ok()) qFatal("refused: %s", qPrintable(r.refusal.reason));
    return *r.loaded;
}

// The last line gets its line end too, because the reader refuses a file whose final parameter
// line has none.
QByteArray crlf(const QStringList& lines) {
    return (lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toLatin1();
}

// What a load would set for an index, as text; "-" when it sets nothing.
QString stagedOf(const Loaded& l, int index) {
    // Loaded keeps a separate optional per kind for each index, and the first one that is set is
    // shown. A staged empty text returns "", which differs from "-": the first empties the field,
    // the second leaves it alone.
    const size_t i = size_t(index);
    if (l.text[i]) return *l.text[i];
    // Two levels: the optional says whether the box is touched at all, the bool inside says which
    // way. Testing only the inner value would lose a staged "cleared".
    if (l.ticked[i]) return *l.ticked[i] ? QStringLiteral("ticked") : QStringLiteral("cleared");
    if (l.code[i]) return QString::number(*l.code[i]);
    if (l.point[i]) return QString::number(*l.point[i]);
    if (l.mask[i]) return QString::number(*l.mask[i]);
    return QStringLiteral("-");
}

QStringList everyStaged(const Loaded& l) {
    QStringList out;
    // Each entry is labelled with its index, so a failed comparison of two lists shows at once
    // which parameter differs.
    for (int i = 0; i < 92; ++i)
        out << QStringLiteral("%1: %2").arg(i).arg(stagedOf(l, i));
    return out;
}

} // namespace

class TestParamFile : public QObject {
    Q_OBJECT
private slots:
    // Runs before each test and each data row. Several tests switch the default locale, and a
    // failed check returns from them early, so a reset at their end could be skipped and a decimal
    // comma would leak into the next test.
    void init() { QLocale::setDefault(QLocale::c()); }

    void writesEveryKind();
    void writesAsciiInAnyLocale();
    void readsEachKind_data();
    void readsEachKind();
    void readsTheFileStructure();
    void readsWhatItWrites();
    void writesTheDeviceValuesExactly_data();
    void writesTheDeviceValuesExactly();
    void readsTheDeviceValues_data();
    void readsTheDeviceValues();
    void readsEveryLineEnd_data();
    void readsEveryLineEnd();
    void refusesHostileFiles_data();
    void refusesHostileFiles();
    void refusesGarbage();
};

void TestParamFile::writesEveryKind() {
    Configuration c;
    c.text[0] = QStringLiteral("2.5");
    c.text[6] = QStringLiteral("0.50");
    c.text[72] = QStringLiteral("10.00"); // the digital outputs window's box
    c.check[23] = 1;
    c.list[26] = 3;
    c.listText[26] = QStringLiteral(" User curve ");
    c.list[48] = -1; // nothing selected, nothing shown: the code's name
    c.option[81] = 2;
    c.size = 5;
    // The nearest single to 6.67 is not exactly 6.67. The line expected for index 52 is still
    // "6.67", so the writer has to shorten the number rather than print all its digits.
    c.curve[1] = 6.67f;
    c.curve[15] = 100.0f;
    c.masks[0] = 3;
    // The callback supplies the caption shown for a list. For index 26 it returns " User curve "
    // with blanks, which the file must not keep; for an index without a caption it returns an
    // empty string.
    const QStringList lines = linesOf(ParamFile::Compose(c, [&](int16_t i) { return c.listText.value(i); }));

    QStringList keys;
    // Takes the part before the first " = ", so a value that is wrong or empty does not disturb
    // the check of the keys and their order.
    for (const QString& l : lines)
        keys << l.section(QStringLiteral(" = "), 0, 0);
    QStringList expectedKeys;
    for (int i : savedIndexes())
        expectedKeys << QStringLiteral("Cfg_Param-%1").arg(i);
    QCOMPARE(keys, expectedKeys);

    // Finds a line by its position among the saved indexes: 0 to 17 fill the first 18 places, so
    // index 23 is at position 18. This holds only because the keys were compared first, and a
    // mismatch there ends the test.
    const auto line = [&](int i) { return lines.at(savedIndexes().indexOf(i)); };
    QCOMPARE(line(0), QStringLiteral("Cfg_Param-0 = 2.5"));
    QCOMPARE(line(1), QStringLiteral("Cfg_Param-1 = ")); // an empty box ends the line
    QCOMPARE(line(6), QStringLiteral("Cfg_Param-6 = 0.50"));
    QCOMPARE(line(23), QStringLiteral("Cfg_Param-23 = 1"));
    QCOMPARE(line(24), QStringLiteral("Cfg_Param-24 = 0"));
    // A code is followed by two blanks, a dash and the caption. The reader uses the number in
    // front, so the caption is there for people.
    QCOMPARE(line(26), QStringLiteral("Cfg_Param-26 = 3  - User curve"));
    QCOMPARE(line(48), QStringLiteral("Cfg_Param-48 = -1  - - Unknown -"));
    QCOMPARE(line(51), QStringLiteral("Cfg_Param-51 = 0"));
    QCOMPARE(line(52), QStringLiteral("Cfg_Param-52 = 6.67"));
    QCOMPARE(line(66), QStringLiteral("Cfg_Param-66 = 100"));
    QCOMPARE(line(68), QStringLiteral("Cfg_Param-68 = 3"));
    QCOMPARE(line(69), QStringLiteral("Cfg_Param-69 = 65536"));
    QCOMPARE(line(72), QStringLiteral("Cfg_Param-72 = 10.00"));
    QCOMPARE(line(81), QStringLiteral("Cfg_Param-81 = 2  - Double Acting"));
    QCOMPARE(line(84), QStringLiteral("Cfg_Param-84 = 5  - MEDIUM"));
    // Nothing was set for this option, so OptionCode gives -1 and the line must still be written,
    // with the name for an unknown code.
    QCOMPARE(line(85), QStringLiteral("Cfg_Param-85 = -1  - - Unknown -"));
}

// A field shows the locale's decimal separator; one outside ASCII is written as "."
// and a curve point as the locale writes a number, so the file reads back anywhere.
void TestParamFile::writesAsciiInAnyLocale() {
    Configuration c;
    c.curve[0] = 12.5f;
    // Compose takes the separator from the default locale, so this has to come before the call.
    QLocale::setDefault(QLocale(QLocale::German));
    QByteArray file = ParamFile::Compose(c, {});
    QVERIFY(file.contains("Cfg_Param-51 = 12,5\r\n"));
    // The comma written under German is read back as a decimal separator, giving 12.5 again.
    QCOMPARE(*readOk(file).point[51], 12.5);

    QLocale::setDefault(QLocale(QLocale::Arabic, QLocale::Egypt));
    // The separator is taken from the locale itself, so the text is what a field would show there.
    // It lies outside ASCII and must come out as ".".
    c.text[6] = QStringLiteral("0") + QLocale().decimalPoint() + QStringLiteral("50");
    file = ParamFile::Compose(c, {});
    QVERIFY(file.contains("Cfg_Param-6 = 0.50\r\n"));
    // The cast is needed where char is signed: a byte such as 0xD9 would then be negative, pass as
    // smaller than 0x80, and the check could not fail.
    for (const char b : file)
        QVERIFY(uint8_t(b) < 0x80);
}

void TestParamFile::readsEachKind_data() {
    QTest::addColumn<QString>("line");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("staged"); // "-" nothing staged
    // T: a number becomes plain number text, anything else empties the field.
    QTest::newRow("T number") << "Cfg_Param-6 = 1.25" << 6 << "1.25";
    QTest::newRow("T decimal comma") << "Cfg_Param-6 = 1,25" << 6 << "1.25";
    QTest::newRow("T format not kept") << "Cfg_Param-33 = 10.00" << 33 << "10";
    QTest::newRow("T blanks around") << "Cfg_Param-0 =  2.5 " << 0 << "2.5";
    // 1e30 is a good number and fits a single, so it is staged as text, although no 32-bit integer
    // register could hold it. readsTheDeviceValues covers that side: the same line gives no device
    // value.
    QTest::newRow("T exponent") << "Cfg_Param-7 = 1e30" << 7 << "1e+30";
    QTest::newRow("T empty") << "Cfg_Param-6 = " << 6 << "";
    QTest::newRow("T letters") << "Cfg_Param-6 = abc" << 6 << "";
    // With both a comma and a point the text is no number. Taking the comma for a group separator
    // would give 1234.5, and the test asks for an empty field instead.
    QTest::newRow("T group separator is no decimal point") << "Cfg_Param-6 = 1,234.5" << 6 << "";
    QTest::newRow("T digits outside ASCII") << "Cfg_Param-6 = \xB2" << 6 << "";
    QTest::newRow("T of the digital outputs window") << "Cfg_Param-74 = 1.5" << 74 << "1.5";
    // C: 1 ticks, anything else clears.
    QTest::newRow("C 1") << "Cfg_Param-23 = 1" << 23 << "ticked";
    QTest::newRow("C 1.0") << "Cfg_Param-23 = 1.0" << 23 << "ticked";
    // A number other than 1 clears the box, even if it is not 0. The number is not lost for index
    // 45, where a line with 3 also yields the device value 3.
    QTest::newRow("C 2") << "Cfg_Param-23 = 2" << 23 << "cleared";
    QTest::newRow("C 0") << "Cfg_Param-91 = 0" << 91 << "cleared";
    QTest::newRow("C empty") << "Cfg_Param-45 = " << 45 << "cleared";
    // L, O: the first word's whole value, -1 when it is no number.
    QTest::newRow("L code and text") << "Cfg_Param-26 = 3  - User curve" << 26 << "3";
    QTest::newRow("L code at the end of the line") << "Cfg_Param-26 = 15" << 26 << "15";
    QTest::newRow("L none") << "Cfg_Param-26 = -1  - - Unknown -" << 26 << "-1";
    QTest::newRow("L word no number") << "Cfg_Param-79 = Cut Off" << 79 << "-1";
    QTest::newRow("L empty") << "Cfg_Param-70 = " << 70 << "-1";
    // 2.5 lies halfway between two codes and goes to the even one, 2. Rounding halves up would
    // give 3.
    QTest::newRow("L half to even") << "Cfg_Param-67 = 2.5  - x" << 67 << "2";
    QTest::newRow("L wizard list") << "Cfg_Param-48 = 1  - Open" << 48 << "1";
    QTest::newRow("O code") << "Cfg_Param-81 = 3  - Double Acting with spring" << 81 << "3";
    QTest::newRow("O none") << "Cfg_Param-85 = -1  - - Unknown -" << 85 << "-1";
    // S, V: only a number sets anything.
    QTest::newRow("S code") << "Cfg_Param-84 = 5  - MEDIUM" << 84 << "5";
    // Differs from lists and options, where a word that is no number stages -1: here the size
    // already chosen stays as it is.
    QTest::newRow("S no number") << "Cfg_Param-84 = x  - MEDIUM" << 84 << "-";
    QTest::newRow("S largest") << "Cfg_Param-84 = 10  - LARGE" << 84 << "10";
    QTest::newRow("S don't know") << "Cfg_Param-84 = 0  - Don't Know" << 84 << "0";
    QTest::newRow("S none") << "Cfg_Param-84 = -1  - - Unknown -" << 84 << "-1";
    // Rounded before the range is checked: 10.4 becomes 10, the largest code. 10.6 becomes 11 and
    // is among the refused values further down.
    QTest::newRow("S rounded into the codes") << "Cfg_Param-84 = 10.4" << 84 << "10";
    QTest::newRow("O first actuator type") << "Cfg_Param-81 = 1  - Single Acting" << 81 << "1";
    QTest::newRow("O no boosters") << "Cfg_Param-85 = 0  - No" << 85 << "0";
    QTest::newRow("O word no number") << "Cfg_Param-85 = Yes" << 85 << "-1";
    QTest::newRow("V curve point") << "Cfg_Param-52 = 6.67" << 52 << "6.67";
    QTest::newRow("V curve no number") << "Cfg_Param-52 = x" << 52 << "-";
    QTest::newRow("V mask") << "Cfg_Param-68 = 3" << 68 << "3";
    // 65535 is the largest mask that counts as defined. The three rows below show that numbers
    // outside 0 to 65535 become 65536, the mark for undefined.
    QTest::newRow("V mask 65535") << "Cfg_Param-69 = 65535" << 69 << "65535";
    QTest::newRow("V mask 65536 not defined") << "Cfg_Param-68 = 65536" << 68 << "65536";
    QTest::newRow("V mask 70000 not defined") << "Cfg_Param-68 = 70000" << 68 << "65536";
    QTest::newRow("V mask negative not defined") << "Cfg_Param-68 = -1" << 68 << "65536";
    QTest::newRow("V mask no number") << "Cfg_Param-68 = " << 68 << "-";
    // Not read at all.
    QTest::newRow("kind - never read") << "Cfg_Param-18 = 3" << 18 << "-";
    QTest::newRow("key is case-sensitive") << "cfg_param-6 = 1.25" << 6 << "-";
    QTest::newRow("blank before the key") << " Cfg_Param-6 = 1.25" << 6 << "-";
    QTest::newRow("no blanks around =") << "Cfg_Param-6=1.25" << 6 << "-";
    QTest::newRow("leading zero") << "Cfg_Param-06 = 1.25" << 6 << "-";
    // Looks at index 1, not 10: a reader that compared just the start of the key would take
    // "Cfg_Param-10" for "Cfg_Param-1" and stage 0.25 there.
    QTest::newRow("index 1 is not 10") << "Cfg_Param-10 = 0.25" << 1 << "-";
}

void TestParamFile::readsEachKind() {
    QFETCH(QString, line);
    QFETCH(int, index);
    QFETCH(QString, staged);
    // A second line names a saved index, so that every file here is a parameter file.
    const int16_t other = index == 0 ? 1 : 0;
    // The companion line is index 0, or index 1 when the row under test is index 0, so it cannot
    // overwrite the result being compared.
    const Loaded l = readOk(crlf({line, QStringLiteral("Cfg_Param-%1 = 1").arg(other)}));
    QCOMPARE(stagedOf(l, index), staged);
}

void TestParamFile::readsTheFileStructure() {
    // LF alone, a byte-order mark, lines in any order, the later of two lines wins
    // (also when it empties the field), lines that are no parameter lines ignored.
    const QByteArray file = "\xEF\xBB\xBF"
                            "Cfg_Param-26 = 3  - User curve\n"
                            "Comment line\r\n"
                            "Cfg_Param-6 = 1.25\n"
                            "Cfg_Param-0 = 2.5\r\n"
                            "Cfg_Param-6 = \n"
                            "Cfg_Param-68 = 3\n"
                            "Cfg_Param-68 = no number\n"
                            "\n";
    const Loaded l = readOk(file);
    // Counts lines with a known key, not distinct parameters: 26, 0, 6 twice and 68 twice make
    // six. The comment, the blank line and the byte-order mark add nothing.
    QCOMPARE(l.keyLines, 6);
    QCOMPARE(*l.code[26], int16_t(3));
    QCOMPARE(*l.text[0], QStringLiteral("2.5"));
    QCOMPARE(*l.text[6], QString()); // the later line
    QCOMPARE(*l.mask[68], 3);        // a line without a number sets nothing
    // Index 6 counts as set although its later line is empty, since emptying a field is a change
    // too. Index 68 keeps the 3 from its first line.
    for (int16_t i = 0; i < 92; ++i)
        QCOMPARE(l.sets(i), i == 0 || i == 6 || i == 26 || i == 68);
}

void TestParamFile::readsWhatItWrites() {
    const Loaded l = readOk(ParamFile::Compose(sample(), {}));
    QCOMPARE(*l.text[0], QStringLiteral("2.5"));
    QCOMPARE(*l.text[7], QStringLiteral("410"));
    // The sample has no text for index 1. Its line is written with an empty value, and reading it
    // stages an empty text, not nothing.
    QCOMPARE(*l.text[1], QString());
    QCOMPARE(*l.ticked[25], true);
    QCOMPARE(*l.ticked[23], false);
    QCOMPARE(*l.code[79], int16_t(2));
    QCOMPARE(*l.code[26], int16_t(-1));
    QCOMPARE(*l.code[85], int16_t(1));
    // Size 0 must come back as a staged code. Treating 0 as "no value" anywhere on the way would
    // lose it.
    QCOMPARE(*l.code[84], int16_t(0));
    QCOMPARE(*l.point[66], 99.5);
    QCOMPARE(*l.mask[68], 17);
    // The undefined mark survives the file as 65536 and does not turn into an empty mask, which
    // would be a valid setting.
    QCOMPARE(*l.mask[69], DSModule::kDigOutCfgUndefined);
}

// A field unchanged since the device gave its value saves that value exactly, in the
// field's units and the fewest digits that give it back, whatever the field shows;
// reading the line gives the device value again.
void TestParamFile::writesTheDeviceValuesExactly_data() {
    QTest::addColumn<int>("index");
    QTest::addColumn<double>("raw"); // device units
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("german");
    // Widens a float to double without change. The device gives a single, so the expected value is
    // the single nearest to 3.35, which is not the same number as the double 3.35.
    const auto single = [](float v) { return double(v); };
    QTest::newRow("Kp shown 3.3") << 0 << single(3.35f) << "3.35" << false;
    // Nine digits are needed to tell this single from its neighbours, so a writer that stopped at
    // six or seven would give back a different value.
    QTest::newRow("float of nine digits") << 1 << single(0.123817444f) << "0.123817444" << false;
    QTest::newRow("Ti shown 78") << 2 << single(77.7f) << "77.7" << false;
    QTest::newRow("Td shown 0") << 4 << single(0.45f) << "0.45" << false;
    QTest::newRow("float in German") << 4 << single(0.45f) << "0,45" << true;
    QTest::newRow("large float") << 5 << single(3.0e38f) << "3e+38" << false;
    QTest::newRow("dead band, hundredths") << 6 << 25.0 << "0.25" << false;
    // 2147483647 hundredths are 21474836.47. The ten digits exceed what a single can hold, so the
    // division must not pass through float.
    QTest::newRow("largest integer in hundredths") << 6 << 2147483647.0 << "21474836.47" << false;
    QTest::newRow("hundredths in German") << 6 << -5.0 << "-0,05" << true;
    QTest::newRow("large integer") << 7 << 123456789.0 << "123456789" << false;
    QTest::newRow("most negative integer") << 8 << -2147483648.0 << "-2147483648" << false;
    // One device unit is a twentieth here: -7 / 20 is -0.35, and in the next row -1234567 / 20 is
    // -61728.35.
    QTest::newRow("twentieths") << 9 << -7.0 << "-0.35" << false;
    QTest::newRow("large twentieths") << 10 << -1234567.0 << "-61728.35" << false;
    QTest::newRow("tenths") << 40 << 55.0 << "5.5" << false;
    QTest::newRow("byte in tenths") << 44 << 255.0 << "25.5" << false;
    QTest::newRow("digital outputs box") << 72 << 1001.0 << "10.01" << false;
    // A tick box can show only on or off, so a stored 3 cannot be seen in it. The file must carry
    // the 3 and not the 0 of the unticked box.
    QTest::newRow("enable of 3, box unticked") << 45 << 3.0 << "3" << false;
    QTest::newRow("list code not offered") << 26 << 15.0 << "15  - Feedback Linearization" << false;
    QTest::newRow("option") << 81 << 3.0 << "3  - Double Acting with spring" << false;
    QTest::newRow("size") << 84 << 7.0 << "7  - MEDIUM" << false;
    QTest::newRow("curve point") << 52 << 3333.0 << "33.33" << false;
    QTest::newRow("mask") << 68 << 65535.0 << "65535" << false;
}

void TestParamFile::writesTheDeviceValuesExactly() {
    QFETCH(int, index);
    QFETCH(double, raw);
    QFETCH(QString, value);
    QFETCH(bool, german);
    if (german) QLocale::setDefault(QLocale(QLocale::German));
    // What the windows show for it, rounded or not at all.
    Configuration c;
    // Gives the stores values that disagree with the device value. For index 6 the box shows 0
    // while the device gave 25 hundredths, so a line with 0 instead of 0.25 reveals that the shown
    // text was used.
    c.text[index] = QStringLiteral("0");
    c.check[index] = 0;
    c.list[index] = -1;
    c.listText[26] = QStringLiteral("Feedback Linearization");
    c.option[index] = 1;
    // For the row of index 84 the device value is 7, so the file must say 7 and not the 10 set
    // here.
    c.size = 10;
    c.device[index] = raw;
    const QByteArray file = ParamFile::Compose(c, [&](int16_t i) { return c.listText.value(i); });
    // The line end belongs to the search text. Without it a line with surplus digits, such as
    // 3.3499999 for 3.34, or 3.351 for 3.35, could match on its beginning.
    const QString line = QStringLiteral("Cfg_Param-%1 = %2\r\n").arg(index).arg(value);
    QVERIFY2(file.contains(line.toLatin1()), file.constData());

    const Loaded l = readOk(file);
    // Compares in device units and exactly, with no tolerance: a value changed by its trip through
    // the file would be sent to the device as a different one.
    QCOMPARE(l.device[size_t(index)], std::optional<double>(raw));
}

// A line's number is the device value where it is exactly one of the index's wire
// type: any single of a float row, a whole number of device units of an integer or
// byte row; anything else is a value as typed.
void TestParamFile::readsTheDeviceValues_data() {
    QTest::addColumn<QString>("lines");
    QTest::addColumn<int>("index");
    QTest::addColumn<double>("device"); // NaN: none
    // The column holds a plain double, so NaN stands for "no device value". It is not equal even
    // to itself, which is why readsTheDeviceValues() asks std::isnan.
    const double none = std::nan("");
    const auto single = [](float v) { return double(v); };
    QTest::newRow("float") << "Cfg_Param-0 = 3.35" << 0 << single(3.35f);
    QTest::newRow("float, decimal comma") << "Cfg_Param-0 = 3,35" << 0 << single(3.35f);
    QTest::newRow("float of nine digits") << "Cfg_Param-1 = 0.123817444" << 1 << single(0.123817444f);
    // Further digits do no harm: the decimal rounds to the same single as the nine-digit line
    // above.
    QTest::newRow("float of more digits") << "Cfg_Param-1 = 0.1238174441234" << 1 << single(0.123817444f);
    QTest::newRow("float empty") << "Cfg_Param-1 = " << 1 << none;
    QTest::newRow("hundredths") << "Cfg_Param-6 = 0.25" << 6 << 25.0;
    QTest::newRow("hundredths, trailing zero") << "Cfg_Param-6 = 0.250" << 6 << 25.0;
    // 0.255 x100 is 25.5, not a whole number of units, so the line counts as a typed value and
    // must not be passed off as read from the device.
    QTest::newRow("a fraction of a hundredth") << "Cfg_Param-6 = 0.255" << 6 << none;
    QTest::newRow("largest integer") << "Cfg_Param-6 = 21474836.47" << 6 << 2147483647.0;
    // One hundredth above the largest value: 2147483648 units no longer fit a signed 32-bit
    // integer.
    QTest::newRow("beyond the integer") << "Cfg_Param-6 = 21474836.48" << 6 << none;
    QTest::newRow("twentieths") << "Cfg_Param-9 = -0.35" << 9 << -7.0;
    // 0.36 x20 is 7.2, between two units, whereas the 0.35 above gives a whole 7.
    QTest::newRow("no twentieth") << "Cfg_Param-9 = 0.36" << 9 << none;
    QTest::newRow("integer beyond 32 bits") << "Cfg_Param-7 = 1e30" << 7 << none;
    QTest::newRow("integer exponent") << "Cfg_Param-7 = 1.5e3" << 7 << 1500.0;
    QTest::newRow("byte in tenths") << "Cfg_Param-44 = 25.5" << 44 << 255.0;
    QTest::newRow("beyond the byte") << "Cfg_Param-44 = 25.6" << 44 << none;
    QTest::newRow("negative byte") << "Cfg_Param-46 = -1" << 46 << none;
    QTest::newRow("enable of 3") << "Cfg_Param-45 = 3" << 45 << 3.0;
    QTest::newRow("enable 1.0") << "Cfg_Param-45 = 1.0" << 45 << 1.0;
    QTest::newRow("enable with letters") << "Cfg_Param-45 = 1abc" << 45 << none;
    QTest::newRow("enable beyond the byte") << "Cfg_Param-45 = 300" << 45 << none;
    QTest::newRow("list code") << "Cfg_Param-26 = 3  - User curve" << 26 << 3.0;
    QTest::newRow("list nothing chosen") << "Cfg_Param-26 = -1  - - Unknown -" << 26 << none;
    // The code staged for the list is 2, but the line said 2.5, so no exact device value may be
    // claimed.
    QTest::newRow("list code rounded") << "Cfg_Param-67 = 2.5  - x" << 67 << none;
    QTest::newRow("option") << "Cfg_Param-81 = 2  - Double Acting" << 81 << 2.0;
    QTest::newRow("size") << "Cfg_Param-84 = 0  - Don't Know" << 84 << 0.0;
    QTest::newRow("curve point") << "Cfg_Param-52 = 33.33" << 52 << 3333.0;
    QTest::newRow("curve point between hundredths") << "Cfg_Param-52 = 33.333" << 52 << none;
    QTest::newRow("mask") << "Cfg_Param-68 = 65535" << 68 << 65535.0;
    QTest::newRow("mask not defined") << "Cfg_Param-68 = 65536" << 68 << none;
    // The later line must also take away the device value of the earlier one. If 3.35 stayed, the
    // field would be empty while the index still claimed a value from the device.
    QTest::newRow("the later line, without one")
        << "Cfg_Param-0 = 3.35\r\nCfg_Param-0 = x" << 0 << none;
    QTest::newRow("the later line, with one") << "Cfg_Param-0 = x\r\nCfg_Param-0 = 3.35" << 0 << single(3.35f);
}

void TestParamFile::readsTheDeviceValues() {
    QFETCH(QString, lines);
    QFETCH(int, index);
    QFETCH(double, device);
    const Loaded l = readOk(crlf({lines, QStringLiteral("Cfg_Param-91 = 0")}));
    // Turns the NaN mark back into an empty optional before comparing, as a NaN inside an optional
    // would not equal anything.
    QCOMPARE(l.device[size_t(index)], std::isnan(device) ? std::nullopt : std::optional<double>(device));
}

// CR LF, LF and CR alone each end a line: a whole file reads the same with any of them,
// and a refusal names the same line.
void TestParamFile::readsEveryLineEnd_data() {
    QTest::addColumn<QByteArray>("end");
    QTest::newRow("CR LF") << QByteArray("\r\n");
    QTest::newRow("LF") << QByteArray("\n");
    QTest::newRow("CR") << QByteArray("\r");
    // LF followed by CR is two line ends, not one, so an empty line appears after each line.
    // Contents stay the same, but the line numbers grow.
    QTest::newRow("LF CR (an empty line between)") << QByteArray("\n\r");
}

void TestParamFile::readsEveryLineEnd() {
    QFETCH(QByteArray, end);
    const QByteArray written = ParamFile::Compose(sample(), {});
    QByteArray file = written;
    file.replace("\r\n", end);
    // Compares all 92 indexes, including those that stage nothing, so a line end that split or
    // joined lines would show up as a value gained or lost.
    QCOMPARE(everyStaged(readOk(file)), everyStaged(readOk(written)));

    // A refusal names its line by the same count.
    ParamFile::ReadResult r = Read(QByteArray("Cfg_Param-0 = 1") + end + "Comment" + end +
                                   "Cfg_Param-84 = 1e9" + end);
    QVERIFY(!r.ok());
    // The bad size is on the third line. With LF CR the text lines are 1, 3 and 5, so the refusal
    // must name 5.
    QCOMPARE(r.refusal.line, end == "\n\r" ? 5 : 3);
    // The value is good and only the line end is missing. A number cut off in the middle can still
    // look valid, so the reader must refuse it rather than accept a shortened value.
    r = Read(QByteArray("Cfg_Param-0 = 1") + end + "Cfg_Param-6 = 1");
    QVERIFY(!r.ok());
    QCOMPARE(r.refusal.reason, QStringLiteral("Line %1 has no line end: the file was cut short")
                                   .arg(end == "\n\r" ? 3 : 2));
}

void TestParamFile::refusesHostileFiles_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<int>("line");
    QTest::addColumn<QString>("reason");
    const QString noLine = QStringLiteral("The file holds no parameter line (Cfg_Param-n = value)");
    // Builds the expected message; the value is quoted as the file spells it, so "NaN" keeps its
    // capitals and "1e400" is not replaced by infinity.
    const auto fit = [](int line, int index, const char* value) {
        return QStringLiteral("Line %1: the value of Cfg_Param-%2 does not fit (%3)")
            .arg(line)
            .arg(index)
            .arg(value);
    };
    const QByteArray good = "Cfg_Param-0 = 2.5\r\n";
    QTest::newRow("empty") << QByteArray() << 0 << noLine;
    QTest::newRow("only blank lines") << QByteArray("\r\n\r\n") << 0 << noLine;
    QTest::newRow("trend values file")
        << QByteArray("Time\tActPosition\tReqPosition\r\n0\t50.00\t50.00\r\n60\t50.10\t50.00\r\n") << 0
        << noLine;
    QTest::newRow("only lines of indexes never read") << QByteArray("Cfg_Param-18 = 3\r\n") << 0 << noLine;
    // Also lacks a line end, but no complete key was found, so the missing parameter line is the
    // reason given and the line is 0, meaning the file as a whole.
    QTest::newRow("cut inside the first key") << QByteArray("Cfg_Par") << 0 << noLine;
    QTest::newRow("cut inside a line") << (good + "Cfg_Param-26 = 3  - Us") << 2
                                       << QStringLiteral("Line 2 has no line end: the file was cut short");
    // The length 18 has to be given: built from the literal alone, the array would end at the NUL
    // and hold no binary byte. 15 characters, the NUL and CR LF make 18.
    QTest::newRow("NUL byte") << (good + QByteArray("Cfg_Param-6 = 1\0\r\n", 18)) << 2
                              << QStringLiteral("Line 2 holds binary data (byte 00): not a parameter file");
    QTest::newRow("control byte") << (good + good + "\x1B[0m\r\n") << 3
                                  << QStringLiteral(
                                         "Line 3 holds binary data (byte 1B): not a parameter file");
    QTest::newRow("control byte after lines ended by CR")
        << QByteArray("Cfg_Param-0 = 2.5\rCfg_Param-6 = 1\r\x1B\r") << 3
        << QStringLiteral("Line 3 holds binary data (byte 1B): not a parameter file");
    // A field text must fit a single even where its row is sent as an integer, as index 6 is. A
    // number that is too large refuses the file, while letters just empty the field.
    QTest::newRow("T beyond single") << (good + "Cfg_Param-6 = 1e39\r\n") << 2 << fit(2, 6, "1e39");
    QTest::newRow("T beyond double") << (good + "Cfg_Param-6 = 1e400\r\n") << 2 << fit(2, 6, "1e400");
    QTest::newRow("T inf") << (good + "Cfg_Param-6 = -inf\r\n") << 2 << fit(2, 6, "-inf");
    QTest::newRow("T nan") << (good + "Cfg_Param-6 = NaN\r\n") << 2 << fit(2, 6, "NaN");
    QTest::newRow("C beyond double") << (good + "Cfg_Param-23 = 1e999\r\n") << 2 << fit(2, 23, "1e999");
    QTest::newRow("L code beyond 16 bits")
        << (good + "Cfg_Param-26 = 70000  - x\r\n") << 2 << fit(2, 26, "70000");
    QTest::newRow("O code beyond 16 bits")
        << (good + "Cfg_Param-81 = -40000\r\n") << 2 << fit(2, 81, "-40000");
    // 32768 is the first value beyond a signed 16-bit code. 32767 fits, and is refused below for
    // the other reason: no size has that code.
    QTest::newRow("S code beyond 16 bits")
        << (good + "Cfg_Param-84 = 32768  - x\r\n") << 2 << fit(2, 84, "32768");
    // A size or option code the window cannot show.
    const auto code = [](int line, int index, const char* value) {
        return QStringLiteral("Line %1: the value of Cfg_Param-%2 is none of its codes (%3)")
            .arg(line)
            .arg(index)
            .arg(value);
    };
    // These numbers fit 16 bits but name nothing the window can show. Accepted are -1 to 10 for
    // the size, -1 and 1 to 3 for the actuator type, and -1 to 1 for the boosters, so the rows
    // include values just outside those ranges.
    const struct {
        const char* name;
        int index;
        const char* value;
    } codes[] = {{"S above the slider", 84, "11"},   {"S largest 16-bit", 84, "32767"},
                 {"S rounded above", 84, "10.6"},    {"S below none", 84, "-2"},
                 {"S most negative", 84, "-32768"},  {"O actuator type 0", 81, "0"},
                 {"O actuator type 4", 81, "4"},     {"O boosters 2", 85, "2"},
                 {"O boosters below none", 85, "-5"}};
    for (const auto& c : codes)
        QTest::newRow(c.name) << (good + good + QStringLiteral("Cfg_Param-%1 = %2  - x\r\n")
                                                    .arg(c.index)
                                                    .arg(QLatin1String(c.value))
                                                    .toLatin1())
                              << 3 << code(3, c.index, c.value);
    QTest::newRow("V point beyond single") << (good + "Cfg_Param-51 = -4e38\r\n") << 2 << fit(2, 51, "-4e38");
    // Differs from 70000, which becomes an undefined mask: a number beyond 32 bits refuses the
    // whole file.
    QTest::newRow("V mask beyond 32 bits") << (good + "Cfg_Param-69 = 1e10\r\n") << 2 << fit(2, 69, "1e10");
    // The filler alone is as long as the limit, and the good line and the final CR LF push it
    // over. The size in the message is the total, hence the good.size() + 2.
    QTest::newRow("larger than any parameter file")
        << (good + QByteArray(int(ParamFile::MaxFileBytes), 'x') + "\r\n") << 0
        << QStringLiteral("The file is larger than a parameter file can be (%1 bytes)")
               .arg(ParamFile::MaxFileBytes + good.size() + 2);
}

void TestParamFile::refusesHostileFiles() {
    QFETCH(QByteArray, file);
    QFETCH(int, line);
    QFETCH(QString, reason);
    const ParamFile::ReadResult r = Read(file);
    QVERIFY(!r.ok());
    QCOMPARE(r.refusal.line, line);
    QCOMPARE(r.refusal.reason, reason);
}

// 10 MB of random bytes and 10 MB of printable garbage with line ends: refused, not
// taken as a configuration, and quickly (every byte is looked at once).
void TestParamFile::refusesGarbage() {
    // The fixed seed makes the bytes the same on each run, so a failure can be repeated.
    QRandomGenerator random(19);
    QByteArray bytes(10 * 1024 * 1024, '\0');
    for (char& b : bytes)
        b = char(random.bounded(256));
    QVERIFY(Read(bytes).refusal.reason.contains(QStringLiteral("binary data")));

    // About one byte in 40 is a line end and the others lie between 0x20 and 0x7E. With no control
    // bytes the binary test cannot refuse this buffer, so the reader has to go through its lines.
    for (char& b : bytes)
        b = random.bounded(40) == 0 ? '\n' : char(0x20 + random.bounded(0x5F));
    bytes.append('\n');
    const ParamFile::ReadResult r = Read(bytes);
    QVERIFY(!r.ok());
    // The buffer is over 10 MB, yet the reason expected is the missing parameter line and not the
    // size, so lowering the size limit below this length can break the test.
    QCOMPARE(r.refusal.reason, QStringLiteral("The file holds no parameter line (Cfg_Param-n = value)"));
}

QTEST_GUILESS_MAIN(TestParamFile)
#include "tst_paramfile.moc"
