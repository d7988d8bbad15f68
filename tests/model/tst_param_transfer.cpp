// The upload's write table and the Data Check against a table of field values:
// which index is written with which command and text, which message the first bad
// value gives, and that a value that cannot travel in its wire type is refused
// before anything is sent.
#include "model/dsmodule_catalogue.h"
#include "model/param_transfer.h"
#include "model/program_state.h"

#include <QMap>
#include <QTest>

using namespace ParamTransfer;

namespace {

// A configuration as the windows would show it after a good download.
struct TableValues : ConfigValues {
    // Keyed by parameter index. An index without an entry reads as an empty QString, so a row
    // forgotten here behaves like an empty box and the Data Check reports it as NOT defined.
    QMap<int, QString> text;
    QMap<int, int> check, list, option;
    int size = 5;
    // Zero-based store of the sixteen curve points: curve[0] belongs to index 51 and curve[15] to
    // index 66, while the interface asks for points 1 to 16.
    std::array<float, 16> curve{};
    std::array<int32_t, 2> masks{3, 4};
    // The levels behind rows 72 to 74, held as numbers beside the texts of the same rows. The two
    // copies are not linked, so a test that changes one has to decide whether the other must
    // follow.
    std::array<float, 3> levels{10.0f, 90.0f, 1.5f};
    int16_t curveType = 0;

    // Fills values that pass the Data Check with and without calibration. The other tests start
    // from this state and spoil single values, so a default that failed would make them report the
    // wrong parameter.
    TableValues() {
        for (int i : {0, 1})
            text[i] = QStringLiteral("2.5");
        for (int i : {2, 3, 4, 5})
            text[i] = QStringLiteral("800");
        text[6] = QStringLiteral("0.50");
        text[7] = QStringLiteral("410");
        text[8] = QStringLiteral("3680");
        for (int i = 9; i <= 17; ++i)
            text[i] = QStringLiteral("0.10");
        for (int i : {31, 32, 33, 43, 77})
            text[i] = QStringLiteral("1.00");
        for (int i : {34, 78})
            text[i] = QStringLiteral("99.00");
        text[40] = QStringLiteral("0.0");
        text[41] = QStringLiteral("1.5");
        text[42] = QStringLiteral("5");
        text[44] = QStringLiteral("2.5");
        text[46] = QStringLiteral("7");
        text[72] = QStringLiteral("10.00");
        text[73] = QStringLiteral("90.00");
        text[74] = QStringLiteral("1.5");
        text[75] = QStringLiteral("819");
        text[76] = QStringLiteral("4095");
        for (int i : {23, 24, 25, 45, 91})
            check[i] = i == 25 ? 1 : 0;
        // The keys matter as much as the codes: dataCheckMessages() asks list.contains(index) to
        // decide that a row is a list. An index missing here would have its bad value put into the
        // text map instead.
        for (int i : {26, 48, 67, 70, 71, 79, 80})
            list[i] = i == 79 ? 1 : 0;
        option[81] = 2;
        option[85] = 0;
        // Points run from 0 to 93.75 in steps of 6.25, inside 0 to 100 and well above the 0.5 %
        // rise the check wants between neighbours.
        for (int k = 0; k < 16; ++k)
            curve[size_t(k)] = float(k) * 6.25f;
    }

    QString FieldText(int16_t i) const override { return text.value(i); }
    QString LabelCaption(int16_t i) const override { return DSModule::Caption(i); }
    int CheckValue(int16_t i) const override { return check.value(i); }
    // The fallback is -1, the code for nothing selected. A plain value(i) would return 0, which is
    // a real code, and hide an unset list from the check.
    int ListCode(int16_t i) const override { return list.value(i, -1); }
    int OptionCode(int16_t i) const override { return option.value(i, -1); }
    int SizeCode() const override { return size; }
    // Codes 0 to 10 are valid, so -1 stands for no size, which the "actuator size" row uses to
    // provoke its message.
    bool SizeCodeValid() const override { return size >= 0 && size <= 10; }
    // k is 1 to 16 and is not checked: k = 3 reads curve[2], the value of index 53.
    float UserCurvePoint(int16_t k) const override { return curve[size_t(k - 1)]; }
    int16_t CurveType() const override { return curveType; }
    QString CurveLabelCaption() const override { return QStringLiteral("Y %"); }
    int32_t DigOutCfg(int16_t o) const override { return masks[size_t(o - 1)]; }
    QString DigOutLabelCaption(int16_t o) const override { return o == 1 ? "OUT 1" : "OUT 2"; }
    float DigOutsLevel(int16_t box) const override { return levels[size_t(box - 1)]; }
};

QString writeLine(int16_t i, const ParamWrite& w) {
    return QStringLiteral("%1:%2/%3=%4")
        .arg(i)
        .arg(w.command)
        .arg(w.parameter)
        .arg(w.text.value_or("<none>"));
}

// Asks UploadWrite for the indexes in ascending order and keeps those that give a write. The
// result therefore pins the order of the rows, their texts and which indexes are skipped.
QStringList uploadTable(const TableValues& v, bool completo) {
    QStringList lines;
    for (int16_t i = 0; i < DSModule::CfgParamCount; ++i)
        if (auto w = UploadWrite(i, completo, v)) lines << writeLine(i, *w);
    return lines;
}

} // namespace

class TestParamTransfer : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls this before each test function and each data row. Without it the firmware
    // version set in uploadFollowsFirmwareFor91() would stay in the shared program state and could
    // change whether row 91 is written in a later test.
    void init() { resetProgramState(); }

    void uploadWritesEveryRowOfTheTable();
    void uploadWithoutCalibrationLeavesItOut();
    void uploadFollowsFirmwareFor91();
    void dataCheckPassesAGoodConfiguration();
    void dataCheckMessages_data();
    void dataCheckMessages();
    void dataCheckStopsAtFirstFailure();
    void progress();
};

void TestParamTransfer::uploadWritesEveryRowOfTheTable() {
    TableValues v;
    // Moves the second point off the regular 6.25 step, so row 52 must carry 650 instead of 625.
    v.curve[1] = 6.5f;
    // Scaled numbers carry a leading blank where a sign would stand, while texts sent as they are
    // do not. Examples: dead band 0.50 x100 gives " 50", a DP offset 0.10 x20 gives " 2", row 44
    // with 2.5 x10 gives " 25", and curve point 54 with 18.75 x100 gives " 1875".
    const QStringList expected = {
        "0:128/17=2.5", "1:128/18=2.5", "2:128/19=800", "3:128/20=800", "4:128/21=800", "5:128/22=800",
        "6:130/50= 50", "7:130/60= 410", "8:130/61= 3680",
        // DP offsets x20
        "9:130/68= 2", "10:130/69= 2", "11:130/70= 2", "12:130/71= 2", "13:130/72= 2", "14:130/73= 2",
        "15:130/74= 2", "16:130/75= 2", "17:130/76= 2",
        // check values and lists
        "23:132/44= 0", "24:132/45= 0", "25:132/41= 1", "26:132/47= 0", "31:130/64= 100", "32:130/65= 100",
        "33:130/53= 100", "34:130/54= 9900", "40:130/58= 0", "41:130/59= 15", "42:132/132=5",
        "43:130/118= 100", "44:132/119= 25", "45:132/117= 0", "46:132/131=7", "48:132/133= 0",
        // user curve x100
        "51:130/23= 0", "52:130/24= 650", "53:130/25= 1250", "54:130/26= 1875", "55:130/27= 2500",
        "56:130/28= 3125", "57:130/29= 3750", "58:130/30= 4375", "59:130/31= 5000", "60:130/32= 5625",
        "61:130/33= 6250", "62:130/34= 6875", "63:130/35= 7500", "64:130/36= 8125", "65:130/37= 8750",
        "66:130/38= 9375", "67:132/149= 0",
        // masks, inputs, levels, DAC limits, cutoffs, actuator
        "68:130/143= 3", "69:130/144= 4", "70:132/145= 0", "71:132/146= 0", "72:130/134= 1000",
        "73:130/135= 9000", "74:132/136= 15", "75:130/147= 819", "76:130/148= 4095", "77:130/157= 100",
        "78:130/158= 9900", "79:132/159= 1", "80:132/160= 0", "81:132/161= 2", "84:132/166= 5",
        "85:132/167= 0", "91:132/183= 0"};
    QCOMPARE(uploadTable(v, true), expected);
}

void TestParamTransfer::uploadWithoutCalibrationLeavesItOut() {
    TableValues v;
    const QStringList all = uploadTable(v, true);
    // The same values with completo false: the calibration rows drop out and the rest must stay
    // identical, because whole lines are compared below, command and text included.
    const QStringList part = uploadTable(v, false);
    QStringList missing;
    for (const QString& line : all)
        if (!part.contains(line)) missing << line.section(':', 0, 0);
    QCOMPARE(missing, QStringList({"7", "8", "9", "10", "11", "12", "13", "14", "15", "16", "17", "75", "76",
                                   "81", "84", "85"}));
    // Closes the gap the list of missing rows leaves open. Lines are unique through their index,
    // so if the sizes add up, the partial upload holds no line that the full one lacks.
    QCOMPARE(part.size() + missing.size(), all.size());
}

void TestParamTransfer::uploadFollowsFirmwareFor91() {
    TableValues v;
    ProgramState& s = programState();
    // Row 91 depends on the firmware in the shared program state, not on the values passed in:
    // release 1.2 gives no write and release 1.3 gives one.
    s.FirmwareMajor = 1;
    s.FirmwareMinor = 2;
    s.FirmwareKind = VersionRelease;
    QVERIFY(!UploadWrite(91, true, v));
    s.FirmwareMinor = 3;
    QVERIFY(UploadWrite(91, true, v));
    // The request register is never part of the loop: the store action writes it.
    QVERIFY(!UploadWrite(RequestRegisterIndex, true, v));
}

void TestParamTransfer::dataCheckPassesAGoodConfiguration() {
    TableValues v;
    // An empty optional means that no row failed. Both modes are tried because completo true also
    // checks the calibration rows.
    QCOMPARE(DataCheckFailure(v, true), std::nullopt);
    QCOMPARE(DataCheckFailure(v, false), std::nullopt);
}

// Each row spoils one value of a good configuration. The value is kept as text even for numeric
// stores, and dataCheckMessages() converts it where the store needs a number.
void TestParamTransfer::dataCheckMessages_data() {
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("value"); // text, or a number for stores and codes
    QTest::addColumn<bool>("completo");
    QTest::addColumn<QString>("message"); // "" = passes

    QTest::newRow("Kp empty") << 0 << "" << false << "Parameter <Kp opening> NOT defined!";
    QTest::newRow("Kp blank") << 0 << "   " << false << "Parameter <Kp opening> NOT defined!";
    QTest::newRow("Kp 1.2a") << 0 << "1.2a" << false << "Parameter <Kp opening> NOT numeric (1.2a)!";
    // Same bad value as the next row, other mode: index 9 is a calibration row, so it is looked at
    // when completo is true and ignored otherwise.
    QTest::newRow("DP offset empty, configuration only") << 9 << "" << false << "";
    QTest::newRow("DP offset empty, with calibration")
        << 9 << "" << true << "Parameter <DP Offset at 10.0% (bar)> NOT defined!";
    QTest::newRow("level box") << 73 << "x" << false << "Parameter <Position Limit 2 (%)> NOT numeric (x)!";
    QTest::newRow("list") << 26 << "-1" << false << "Parameter <Transfer Function> NOT defined!";
    QTest::newRow("fail position") << 48 << "-1" << false
                                   << "Parameter <0% signal/signal fail position> NOT defined!";
    QTest::newRow("cutoff function") << 80 << "-1" << false
                                     << "Parameter <Open cutoff/limit (%) function> NOT defined!";
    // The curve accepts 0 to 100 inclusive: 101 and -0.5 fail here, while 100 at the last point
    // passes further down.
    QTest::newRow("curve 101") << 51 << "101" << false << "Parameter <User Curve Y % (1)> out of range!";
    QTest::newRow("curve below 0") << 51 << "-0.5" << false << "Parameter <User Curve Y % (1)> out of range!";
    // A point closer than 0.5 % above its neighbour: the lower point sees it first.
    QTest::newRow("curve not rising") << 53 << "6.5" << false << "Parameter <User Curve Y % (2)> NOT valid!";
    // Hostile stored points: the neighbour below reads them first and must not overflow.
    QTest::newRow("curve 1e30") << 53 << "1e30" << false << "Parameter <User Curve Y % (3)> out of range!";
    QTest::newRow("curve 1e20 at the end") << 66 << "1e20" << false << "Parameter <User Curve Y % (16)> out of range!";
    QTest::newRow("curve -1e30: the point below cannot rise to it")
        << 53 << "-1e30" << false << "Parameter <User Curve Y % (2)> NOT valid!";
    QTest::newRow("curve -1e30 at the start") << 51 << "-1e30" << false << "Parameter <User Curve Y % (1)> out of range!";
    QTest::newRow("curve infinity") << 53 << "inf" << false << "Parameter <User Curve Y % (3)> out of range!";
    QTest::newRow("curve not a number: the point below cannot be checked")
        << 53 << "nan" << false << "Parameter <User Curve Y % (2)> NOT valid!";
    QTest::newRow("curve 100 at the end") << 66 << "100" << false << "";
    // 65536 is one above the largest 16-bit mask and marks a mask that has no value yet, hence NOT
    // defined instead of out of range.
    QTest::newRow("mask never read") << 68 << "65536" << false << "Parameter <Digital OUT 1> NOT defined!";
    QTest::newRow("actuator type, configuration only") << 81 << "-1" << false << "";
    QTest::newRow("actuator type") << 81 << "-1" << true << "Parameter <Actuator type> NOT defined!";
    QTest::newRow("booster type") << 85 << "-1" << true << "Parameter <Booster type> NOT defined!";
    QTest::newRow("actuator size") << 84 << "-1" << true << "Parameter <Actuator size> NOT defined!";
    // Values that cannot travel in their wire type after scaling.
    QTest::newRow("byte shown 256") << 42 << "256" << false
                                    << "Parameter <Damping factor open> out of range!";
    // The limit applies to the rounded number: 255.4 becomes 255 and fits a byte, while -0.6 in
    // the next row becomes -1 and does not.
    QTest::newRow("byte shown 255.4") << 46 << "255.4" << false << "";
    QTest::newRow("byte shown -0.6") << 46 << "-0.6" << false
                                     << "Parameter <Damping factor close> out of range!";
    // Scaling comes before the limit: 25.5 x10 is 255, the largest byte, and 25.6 x10 is 256, one
    // too many.
    QTest::newRow("byte x10 25.5") << 44 << "25.5" << false << "";
    QTest::newRow("byte x10 25.6") << 44 << "25.6" << false
                                   << "Parameter <Sweep pressure (bar)> out of range!";
    QTest::newRow("level byte x10") << 74 << "26" << false
                                    << "Parameter <Min PI Pressure (bar)> out of range!";
    // 21474837 x100 is 2147483700, above the 32-bit maximum of 2147483647. The next row's 21474830
    // x100 is 2147483000 and still fits.
    QTest::newRow("integer x100 beyond 32 bits")
        << 6 << "21474837" << false << "Parameter <Dead band (%)> out of range!";
    QTest::newRow("integer x100 at the edge") << 6 << "21474830" << false << "";
    // A single ends near 3.4e38, so 1e39 is a good number as text but cannot be sent as a float.
    QTest::newRow("single overflow") << 1 << "1e39" << false << "Parameter <Kp closing> out of range!";
    QTest::newRow("DP offset x20 beyond 32 bits, configuration only") << 9 << "1e9" << false << "";
    // 1e9 x20 is 2e10, far beyond 32 bits. The row above has the same value but passes, since
    // calibration is not part of that check.
    QTest::newRow("DP offset x20 beyond 32 bits")
        << 9 << "1e9" << true << "Parameter <DP Offset at 10.0% (bar)> out of range!";
}

void TestParamTransfer::dataCheckMessages() {
    QFETCH(int, index);
    QFETCH(QString, value);
    QFETCH(bool, completo);
    QFETCH(QString, message);
    TableValues v;
    // Text that is no number becomes 0 here without notice, which does no harm because such rows
    // go into the text map as they stand. "inf" and "nan" do convert, and so reach the curve
    // store.
    const double number = value.toDouble();
    // Picks the store that ConfigValues reads for this index. A value put into the wrong map would
    // leave the good default in place and the check would pass.
    if (index >= 51 && index <= 66)
        v.curve[size_t(index - 51)] = float(number);
    else if (index == 68 || index == 69)
        v.masks[size_t(index - 68)] = int32_t(number);
    else if (index == 81 || index == 85)
        v.option[index] = int(number);
    else if (index == 84)
        v.size = int(number);
    else if (v.list.contains(index))
        v.list[index] = int(number);
    else
        v.text[index] = value;
    // Row 74 exists both as text and as a level, so both copies get the bad value: 26 x10 is 260,
    // beyond a byte.
    if (index == 74) v.levels[2] = float(number);
    // A pass is turned into an empty string, so the "" rows of the table can be compared in the
    // same way as the messages.
    QCOMPARE(DataCheckFailure(v, completo).value_or(QString()), message);
}

void TestParamTransfer::dataCheckStopsAtFirstFailure() {
    TableValues v;
    // Two bad rows, set with the higher index first: the message must name index 1, so the order
    // of the check decides and not the order of the edits.
    v.text[46] = QStringLiteral("x");
    v.text[1] = QString();
    QCOMPARE(*DataCheckFailure(v, false), QStringLiteral("Parameter <Kp closing> NOT defined!"));
    // The label is the caption the window shows now (the direction labels change it).
    struct Relabelled : TableValues {
        // Caption with blanks around it and a different name for index 1. The expected message
        // shows that the check asks the configuration for the caption and trims it.
        QString LabelCaption(int16_t i) const override {
            return i == 1 ? QStringLiteral("  Kp opening ") : TableValues::LabelCaption(i);
        }
    } r;
    r.text[1] = QString();
    QCOMPARE(*DataCheckFailure(r, false), QStringLiteral("Parameter <Kp opening> NOT defined!"));
}

void TestParamTransfer::progress() {
    // The second argument is the total for that transfer, so the same step number gives different
    // percentages for download and upload. 100 is expected when the step equals the total.
    QCOMPARE(ProgressPercent(0, DownloadSteps), 0);
    QCOMPARE(ProgressPercent(49, DownloadSteps), 50);
    QCOMPARE(ProgressPercent(97, DownloadSteps), 98);
    QCOMPARE(ProgressPercent(DownloadSteps, DownloadSteps), 100);
    QCOMPARE(ProgressPercent(92, UploadSteps), 98);
}

QTEST_GUILESS_MAIN(TestParamTransfer)
#include "tst_param_transfer.moc"
