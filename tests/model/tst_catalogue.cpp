// The catalogue against the device map as documented, row by row: a second,
// independent transcription of every column, so that a slip in either copy
// shows up here.
#include "model/dsmodule_catalogue.h"
#include "console/general_firmware.h"
#include "link/clspacket.h"
#include "link/packethost.h"
#include "link/packetlink.h"
#include "model/program_state.h"
#include "platform/qvlib.h"
#include "vp_parameters.h"

#include "model/gestgen.h"

#include <QSet>
#include <QTest>
#include <cmath>

using namespace DSModule;

// Holds a hand-written copy of the parameter table and compares it with the catalogue, then checks
// the rules built on the rows: index and number maps, read and write commands, value texts and
// request data. Helpers turn a catalogue row into the short notation of the table, so that a
// difference shows up as two readable strings. Qt Test runs each slot once for every row of the
// _data slot of the same name. The firmware version is shared program state, which init resets so
// that slots do not depend on their order.
class TestCatalogue : public QObject {
    Q_OBJECT
private slots:
    void rawWrite_data();
    void rawWrite();
    // Runs before each test function and again before each data row. downloadCommands needs an
    // unknown version, which a version set by downloadFollowsFirmware would spoil.
    void init() { resetProgramState(); }

    void rowMatchesDocumentedTable_data();
    void rowMatchesDocumentedTable();
    void mapIsBijection();
    void mapEdges_data();
    void mapEdges();
    void downloadCommands_data();
    void downloadCommands();
    void downloadFollowsFirmware();
    void uploadCommands_data();
    void uploadCommands();
    void uploadRulesFollowCompletoAndFirmware();
    void fileKinds();
    void mainWindowControls();
    void invariantText_data();
    void invariantText();
    void scaledWrite_data();
    void scaledWrite();
    void scaledWriteRefusesOverflow();
    void scaledWriteFromField_data();
    void scaledWriteFromField();
    void byteWriteOutsideRangeIsNotBuilt_data();
    void byteWriteOutsideRangeIsNotBuilt();
    void virtualPositionerHoldsEveryParameter();
};

namespace {

// One documented row: field "T" a frmMain text box, "T+C" a text box with a
// check box, "L" a frmMain list, "C" a frmMain check box, otherwise
// "window.control" (a store as "window:store").
void addRow(int cfg, int par, const char* field, const char* caption, const char* checkCaption,
            const char* wire, const char* read, const char* write, const char* shown, const char* file,
            const char* upload) {
    // The values must be streamed in the order and with the types of the addColumn calls in
    // rowMatchesDocumentedTable_data. Every text is copied into a QString here, so callers may
    // pass pointers into short-lived buffers. The index serves as the row's name in the test
    // output.
    QTest::addRow("%d", cfg) << cfg << par << QString::fromLatin1(field) << QString::fromLatin1(caption)
                             << QString::fromLatin1(checkCaption) << QString::fromLatin1(wire)
                             << QString::fromLatin1(read) << QString::fromLatin1(write)
                             << QString::fromLatin1(shown) << QString::fromLatin1(file)
                             << QString::fromLatin1(upload);
}

// The indexes a..b.
QList<int> range(int a, int b) {
    // Both ends are included, so range(0, 5) gives six indexes; a start above the end gives an
    // empty list.
    QList<int> l;
    for (int i = a; i <= b; ++i)
        l << i;
    return l;
}

const char* windowName(FieldWindow w) {
    // There is no default branch, so a compiler can warn about an enumerator without a case. The
    // question mark after the switch matches no table row and makes the comparison fail.
    switch (w) {
    case FieldWindow::frmMain:
        return "frmMain";
    case FieldWindow::frmAbout:
        return "frmAbout";
    case FieldWindow::FrmSetupIni:
        return "FrmSetupIni";
    case FieldWindow::FrmSetupActType:
        return "FrmSetupActType";
    case FieldWindow::FrmSetupNSupplyPress:
        return "FrmSetupNSupplyPress";
    case FieldWindow::FrmSetupActSize:
        return "FrmSetupActSize";
    case FieldWindow::FrmSetupBoostType:
        return "FrmSetupBoostType";
    case FieldWindow::FrmTable:
        return "FrmTable";
    case FieldWindow::FrmDigOutsCfg:
        return "FrmDigOutsCfg";
    }
    return "?";
}

// The row's field in the notation of addRow.
QString fieldOf(const CatalogueRow& r) {
    // A main window row is reduced to its kind of control, so its field name is not compared. Rows
    // of other windows are compared by window and field, as in "FrmSetupActType.OptCfg_Param_81".
    if (r.window == FieldWindow::frmMain) {
        switch (r.control) {
        case FieldControl::TextBox:
            return r.withCheck ? "T+C" : "T";
        case FieldControl::List:
            return "L";
        case FieldControl::CheckBox:
            return "C";
        default:
            return "?";
        }
    }
    // The colon marks a value kept in a variable, as in "FrmTable:UserCurve(1)"; the dot marks a
    // control of that window.
    const QString sep = r.control == FieldControl::Store ? ":" : ".";
    return QString::fromLatin1(windowName(r.window)) + sep + QString::fromLatin1(r.field);
}

QString readOf(const CatalogueRow& r) {
    // The command follows from the wire type alone, and the firmware condition is added as a
    // suffix: index 91 with wire type B gives "133 when MinorAtLeast3".
    const QString cmd = QString::number(ReadCommand(r.wire));
    switch (r.read) {
    case ReadCondition::Always:
        return cmd;
    case ReadCondition::FirmwareMinorAtLeast2:
        return cmd + " when MinorAtLeast2";
    case ReadCondition::FirmwareMinorAtLeast3:
        return cmd + " when MinorAtLeast3";
    }
    return "?";
}

QString writeOf(const CatalogueRow& r) {
    // The scale is part of the text only for numbers: index 6 gives "130 x100", index 18 gives
    // "132 code". For rows without a write, command and scale are left out, so their contents are
    // not checked.
    switch (r.writeValue) {
    case WriteValue::None:
        return "-";
    case WriteValue::Number:
        return QString("%1 x%2").arg(r.writeCmd).arg(r.scale);
    case WriteValue::Code:
        return QString("%1 code").arg(r.writeCmd);
    case WriteValue::CheckValue:
        return QString("%1 value").arg(r.writeCmd);
    }
    return "?";
}

QString shownOf(const CatalogueRow& r) {
    // Only the two pattern kinds include the row's number format, so index 2 gives "0; check above
    // 0". For the other kinds a format in the row would go unnoticed.
    switch (r.shown) {
    case ShownKind::Pattern:
        return QString::fromLatin1(r.format);
    case ShownKind::PatternCheckAbove0:
        return QString::fromLatin1(r.format) + "; check above 0";
    case ShownKind::CheckIsOne:
        return "check is 1";
    case ShownKind::ListEntry:
        return "list entry";
    case ShownKind::Option:
        return "option";
    case ShownKind::Slider:
        return "slider";
    case ShownKind::Store:
        return "store";
    case ShownKind::CalibStatusText:
        return "calibration status text";
    case ShownKind::TuneStatusText:
        return "self-tune status text";
    case ShownKind::DataSourceText:
        return "data source text";
    case ShownKind::DeviceIdHex:
        return "six hex digits";
    case ShownKind::Text:
        return "text";
    case ShownKind::StatusWordHex:
        return "four hex digits";
    case ShownKind::VersionText:
        return "version text";
    }
    return "?";
}

// The frame builder needs a host and a link; building request data uses neither.
class IdleHost : public PacketHost {
public:
    void SetCommLed(uint32_t) override {}
    void EnablePollButton(bool) override {}
    void ShowColdStart(bool) override {}
    void SetDebugBuf(const QString&) override {}
    void SetLongAddressText(const QString&) override {}
    int HARTModeIndex() const override { return 0; }
    QString HARTTag() const override { return {}; }
    QString HARTDesc() const override { return {}; }
    QString HARTDate() const override { return {}; }
};

// Both calls report a timeout, so an exchange started by mistake would look like a silent device
// instead of a success.
class NoLink : public PacketLink {
public:
    int SendReceive(int32_t, const uint8_t*, uint8_t, uint8_t*, int32_t& replyLen, int32_t,
                    int16_t) override {
        // The reply buffer is left untouched, so the length has to say that there is nothing in it
        // to read.
        replyLen = 0;
        return qvlib::kExchangeTimeout;
    }
    int SendReceiveCom(int32_t, const uint8_t*, uint8_t, uint8_t*, int32_t& replyLen, int32_t) override {
        replyLen = 0;
        return qvlib::kExchangeTimeout;
    }
};

} // namespace

void TestCatalogue::rowMatchesDocumentedTable_data() {
    // The names are looked up by QFETCH and QTEST in the test slot, and the order is the one in
    // which addRow streams its values.
    QTest::addColumn<int>("cfg");
    QTest::addColumn<int>("par");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("checkCaption");
    QTest::addColumn<QString>("wire");
    QTest::addColumn<QString>("read");
    QTest::addColumn<QString>("write");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("upload");

    // Read as: index 0 is parameter 17, a main window text box without a check box, a float on the
    // wire, read by command 129, written unscaled by command 128 and shown with one decimal.
    addRow(0, 17, "T", " Kp opening", "", "F", "129", "128 x1", "0.0", "T", "A");
    addRow(1, 18, "T", " Kp closing", "", "F", "129", "128 x1", "0.0", "T", "A");
    // The check box has no parameter of its own: it is ticked when the value is above 0, so 0 ms
    // shows as unticked.
    addRow(2, 19, "T+C", " Ti opening (ms)", " Enabled", "F", "129", "128 x1", "0; check above 0", "T", "A");
    addRow(3, 20, "T+C", " Ti closing (ms)", "", "F", "129", "128 x1", "0; check above 0", "T", "A");
    addRow(4, 21, "T", " Td opening (ms)", "", "F", "129", "128 x1", "0", "T", "A");
    addRow(5, 22, "T", " Td closing (ms)", "", "F", "129", "128 x1", "0", "T", "A");
    addRow(6, 50, "T", " Dead band (%)", "", "I", "131", "130 x100", "0.00", "T", "A");
    addRow(7, 60, "T", " Sensor pos. lower limit", "", "I", "131", "130 x1", "0", "T", "K");
    addRow(8, 61, "T", " Sensor pos. upper limit", "", "I", "131", "130 x1", "0", "T", "K");
    // Nine points in a row: k = 0 gives index 9, parameter 68 and the caption for 10.0%, and k = 8
    // gives index 17, parameter 76 and 90.0%.
    for (int k = 0; k < 9; ++k) {
        // The byte array must be a named variable, because addRow gets a bare pointer into it.
        const QByteArray caption =
            QString(" DP Offset at %1% (bar)").arg((k + 1) * 10.0, 0, 'f', 1).toLatin1();
        addRow(9 + k, 68 + k, "T", caption.constData(), "", "I", "131", "130 x20", "0.00", "T", "K");
    }
    addRow(18, 109, "L", "", "", "B", "133", "132 code", "list entry", "-", "-");
    addRow(19, 39, "C", "", "", "B", "133", "132 value", "check is 1", "-", "-");
    addRow(20, 40, "C", "", "", "B", "133", "132 value", "check is 1", "-", "-");
    addRow(21, 42, "C", "", "", "B", "133", "-", "check is 1", "-", "-");
    addRow(22, 43, "C", "", "", "B", "133", "-", "check is 1", "-", "-");
    addRow(23, 44, "C", "", " Enabled", "B", "133", "132 value", "check is 1", "C", "A");
    addRow(24, 45, "C", "", " Enabled", "B", "133", "132 value", "check is 1", "C", "A");
    addRow(25, 41, "C", " Split range function", " Enabled", "B", "133", "132 value", "check is 1", "C", "A");
    addRow(26, 47, "L", " Transfer Function", "", "B", "133", "132 code", "list entry", "L", "A");
    addRow(27, 51, "T", " Lower limit (%)", "", "I", "131", "130 x100", "0.0", "-", "-");
    addRow(28, 52, "T", " Upper limit (%)", "", "I", "131", "130 x100", "0.0", "-", "-");
    addRow(29, 55, "T", " Close point (%)", "", "I", "131", "-", "0.0", "-", "-");
    addRow(30, 56, "T", " Open  point (%)", "", "I", "131", "-", "0.0", "-", "-");
    addRow(31, 64, "T", " Close vel. limit (s/100%)", "", "I", "131", "130 x100", "0.00", "T", "A");
    addRow(32, 65, "T", " Open  vel. limit (s/100%)", "", "I", "131", "130 x100", "0.00", "T", "A");
    addRow(33, 53, "T", " Lower range value (%)", "", "I", "131", "130 x100", "0.00", "T", "A");
    addRow(34, 54, "T", " Upper range value (%)", "", "I", "131", "130 x100", "0.00", "T", "A");
    addRow(35, 1, "T", " Actual sensor pos. reading", "", "I", "131", "-", "0", "-", "-");
    addRow(36, 111, "T", " Status", "", "I", "131", "-", "calibration status text", "-", "-");
    addRow(37, 162, "T", " Progr./Err.", "", "I", "131", "-", "self-tune status text", "-", "-");
    addRow(38, 129, "T", "Manual Setpoint", "", "I", "131", "130 x100", "0.00", "-", "-");
    addRow(39, 90, "frmAbout.TClDataSource", " Calibration Data Source", "", "B", "133", "-",
           "data source text", "-", "-");
    addRow(40, 58, "T", " Tight close pressure (bar)", "", "I", "131", "130 x10", "0.0", "T", "A");
    addRow(41, 59, "T", " Tight open  pressure (bar)", "", "I", "131", "130 x10", "0.0", "T", "A");
    addRow(42, 132, "T", " Damping factor open ", "", "B", "133", "132 x1", "0", "T", "A");
    addRow(43, 118, "T", " Switched ctrl err threshold (%)", "", "I", "131", "130 x100", "0.00", "T", "A");
    addRow(44, 119, "T", " Sweep pressure (bar)", "", "B", "133", "132 x10", "0.0", "T", "A");
    addRow(45, 117, "C", " Switched control function", " Enabled", "B", "133", "132 value", "check is 1", "C",
           "A");
    addRow(46, 131, "T", " Damping factor close", "", "B", "133", "132 x1", "0", "T", "A");
    addRow(47, 128, "T", "DP Fixed Out (mbar)", "", "I", "131", "130 x1", "0", "-", "-");
    addRow(48, 133, "FrmSetupIni.CmbCfg_Param_48", "0% signal or signal fail valve open or close ?", "", "B",
           "133", "132 code", "list entry", "L", "A");
    addRow(49, 156, "T", " Dev. ID", "", "I", "131", "-", "six hex digits", "-", "-");
    // This row has a write command but the upload rule X, which keeps it out of the upload loop;
    // uploadRulesFollowCompletoAndFirmware checks that.
    addRow(50, 110, "T", " REQ110 PARAM", "", "I", "131", "130 code", "0", "-", "X");
    // This loop starts at 1 to match the curve's own numbering: k = 1 gives index 51 and parameter
    // 23, k = 16 gives index 66 and parameter 38.
    for (int k = 1; k <= 16; ++k) {
        const QByteArray store = QString("FrmTable:UserCurve(%1)").arg(k).toLatin1();
        addRow(50 + k, 22 + k, store.constData(), "", "", "I", "131", "130 x100", "store", "V", "A");
    }
    addRow(67, 149, "L", " Analog Feedback", "", "B", "133", "132 code", "list entry", "L", "A");
    addRow(68, 143, "FrmDigOutsCfg:DigOutCfg(1)", "OUT 1", "", "I", "131", "130 x1", "store", "V", "A");
    addRow(69, 144, "FrmDigOutsCfg:DigOutCfg(2)", "OUT 2", "", "I", "131", "130 x1", "store", "V", "A");
    addRow(70, 145, "L", " Digital Input 1", "", "B", "133", "132 code", "list entry", "L", "A");
    addRow(71, 146, "L", " Digital Input 2", "", "B", "133", "132 code", "list entry", "L", "A");
    addRow(72, 134, "FrmDigOutsCfg.TCfg_Param_72_74(1)", " Position Limit 1 (%)", "", "I", "131", "130 x100",
           "0.00", "T", "A");
    addRow(73, 135, "FrmDigOutsCfg.TCfg_Param_72_74(2)", " Position Limit 2 (%)", "", "I", "131", "130 x100",
           "0.00", "T", "A");
    addRow(74, 136, "FrmDigOutsCfg.TCfg_Param_72_74(3)", " Min PI Pressure (bar)", "", "B", "133", "132 x10",
           "0.0", "T", "A");
    addRow(75, 147, "T", " Ana DAC 4mA Limit (bits)", "", "I", "131", "130 x1", "0", "T", "K");
    addRow(76, 148, "T", " Ana DAC 20mA Limit (bits)", "", "I", "131", "130 x1", "0", "T", "K");
    addRow(77, 157, "T", " Close cutoff/limit (%) ", "", "I", "131", "130 x100", "0.00", "T", "A");
    addRow(78, 158, "T", " Open cutoff/limit (%)", "", "I", "131", "130 x100", "0.00", "T", "A");
    addRow(79, 159, "L", "", "", "B", "133", "132 code", "list entry", "L", "A");
    addRow(80, 160, "L", "", "", "B", "133", "132 code", "list entry", "L", "A");
    addRow(81, 161, "FrmSetupActType.OptCfg_Param_81", "", "", "B", "133", "132 code", "option", "O", "K");
    addRow(82, 163, "FrmSetupNSupplyPress.TCfg_Param_82", " Normal Supply Pressure", "", "B", "133",
           "132 x10", "0.0", "-", "-");
    addRow(83, 165, "frmAbout.TCfg_Param_83", " Pelvo SW Version", "", "S", "135", "-", "text", "-", "-");
    addRow(84, 166, "FrmSetupActSize.SliCfg_Param_84", "", "", "B", "133", "132 code", "slider", "S", "K");
    addRow(85, 167, "FrmSetupBoostType.OptCfg_Param_85", "", "", "B", "133", "132 code", "option", "O", "K");
    // The four status words have indexes 86 to 89 and parameters 173 to 176, and are read only
    // from firmware minor 2 on.
    for (int k = 0; k < 4; ++k) {
        const QByteArray caption = QString("ST%1").arg(k).toLatin1();
        addRow(86 + k, 173 + k, "T", caption.constData(), "", "I", "131 when MinorAtLeast2", "-",
               "four hex digits", "-", "-");
    }
    addRow(90, 180, "frmAbout.TCfg_Param_90", " MIN Required QV SW Vers.", "", "I", "131 when MinorAtLeast3",
           "-", "version text", "-", "-");
    addRow(91, 183, "C", "", " Enabled", "B", "133 when MinorAtLeast3", "132 value", "check is 1", "C", "G");
}

void TestCatalogue::rowMatchesDocumentedTable() {
    QFETCH(int, cfg);
    const CatalogueRow* r = Row(cfg);
    // Stops the slot on a null row, since the lines below dereference it.
    QVERIFY(r);
    QCOMPARE(int(r->index), cfg);
    // QTEST compares with the named column of the current data row, so no QFETCH is needed for it.
    QTEST(int(r->parNum), "par");
    QTEST(fieldOf(*r), "field");
    QTEST(QString::fromLatin1(r->caption), "caption");
    QTEST(QString::fromLatin1(r->checkCaption), "checkCaption");
    // The enumerators of wire, file and upload have letters as their values, so a cast gives the
    // letter used in the table.
    QTEST(QString(QChar(char(r->wire))), "wire");
    QTEST(readOf(*r), "read");
    QTEST(writeOf(*r), "write");
    QTEST(shownOf(*r), "shown");
    QTEST(QString(QChar(char(r->file))), "file");
    QTEST(QString(QChar(char(r->upload))), "upload");
    // Ties the lookup function to the row itself, so the map cannot differ from the table that was
    // just compared.
    QCOMPARE(GetHARTParNum(int16_t(cfg)), int32_t(r->parNum));
}

void TestCatalogue::mapIsBijection() {
    // The literal count makes a row that is added or removed fail here until this test's own
    // tables have been brought up to date.
    QCOMPARE(int(Catalogue().size()), 92);
    QSet<int> numbers;
    for (int i = 0; i < CfgParamCount; ++i) {
        const int32_t par = GetHARTParNum(int16_t(i));
        // A negative result means that there is no parameter. It has to be caught before the cast
        // below, which would turn -1 into 65535.
        QVERIFY2(par >= 0, qPrintable(QString::number(i)));
        numbers.insert(par);
        QCOMPARE(GetCfgParamIndex(uint16_t(par)), int16_t(i));
    }
    // The set drops duplicates, so two indexes that share a parameter would leave 91 entries.
    QCOMPARE(numbers.size(), 92);
    // Every other number of the 16-bit range maps to no index.
    for (int par = 0; par <= 0xFFFF; ++par)
        if (!numbers.contains(par)) QCOMPARE(GetCfgParamIndex(uint16_t(par)), int16_t(-1));
}

void TestCatalogue::mapEdges_data() {
    // True looks up an index and expects a parameter number; false goes the other way. In both
    // directions -1 stands for no match.
    QTest::addColumn<bool>("forward");
    QTest::addColumn<int>("argument");
    QTest::addColumn<int>("expected");
    QTest::newRow("index -1") << true << -1 << -1;
    QTest::newRow("index 92") << true << 92 << -1;
    QTest::newRow("index 35 lowest number") << true << 35 << 1;
    QTest::newRow("index 91 highest number") << true << 91 << 183;
    QTest::newRow("number 0") << false << 0 << -1;
    // 46, 57 and 62 are gaps between used numbers, so a lookup that only checks the lowest and
    // highest number would fail here.
    QTest::newRow("number 46") << false << 46 << -1;
    QTest::newRow("number 57") << false << 57 << -1;
    QTest::newRow("number 62") << false << 62 << -1;
    // One above the highest number in use, 183.
    QTest::newRow("number 184") << false << 184 << -1;
    QTest::newRow("number 1") << false << 1 << 35;
    QTest::newRow("number 183") << false << 183 << 91;
}

void TestCatalogue::mapEdges() {
    QFETCH(bool, forward);
    QFETCH(int, argument);
    QFETCH(int, expected);
    if (forward)
        QCOMPARE(GetHARTParNum(int16_t(argument)), int32_t(expected));
    else
        QCOMPARE(int(GetCfgParamIndex(uint16_t(argument))), expected);
}

// The download's command list by index ranges, transcribed on its own.
void TestCatalogue::downloadCommands_data() {
    QTest::addColumn<QList<int>>("indexes");
    QTest::addColumn<int>("command");
    // The six lists together hold each index from 0 to 91 exactly once: 6 + 54 + 25 + 1 + 5 + 1 =
    // 92. A new index needs an entry in one of them, or its read command goes unchecked here.
    QTest::newRow("129") << range(0, 5) << 129;
    QTest::newRow("131") << (range(6, 17) + range(27, 38) + QList<int>{40, 41, 43, 47} + range(49, 66) +
                             QList<int>{68, 69, 72, 73} + range(75, 78))
                         << 131;
    QTest::newRow("133") << (range(18, 26) + QList<int>{39, 42} + range(44, 46) +
                             QList<int>{48, 67, 70, 71, 74} + range(79, 82) + QList<int>{84, 85})
                         << 133;
    QTest::newRow("135") << QList<int>{83} << 135;
    // Index 90 is listed here for its command; its read condition is minor 3, as the documented
    // table has it.
    QTest::newRow("131 minor 2") << range(86, 90) << 131;
    QTest::newRow("133 minor 3") << QList<int>{91} << 133;
}

void TestCatalogue::downloadCommands() {
    QFETCH(QList<int>, indexes);
    QFETCH(int, command);
    // Version unknown: every read is sent.
    for (int i : indexes)
        QCOMPARE(DownloadCommand(int16_t(i)), command);
}

void TestCatalogue::downloadFollowsFirmware() {
    // Outside the table the answer is 0, the same value that stands for a read that is not to be
    // sent.
    QCOMPARE(DownloadCommand(-1), 0);
    QCOMPARE(DownloadCommand(92), 0);
    struct Case {
        const char* text;
        // st says whether the status words 86 to 89 are read, v90 whether indexes 90 and 91 are.
        bool st, v90;
    };
    // Minor 1 allows neither group, minor 2 only the status words, and minor 3 both, so each
    // threshold is tested from both sides.
    const Case cases[] = {{"X_1.1.0 ", false, false}, {"X_1.2.0 ", true, false}, {"X_1.3.0 ", true, true}};
    for (const Case& c : cases) {
        // The text has to be accepted, or the checks below would run against the version left by
        // the round before.
        QVERIFY(General::GetInfoPelvoSWVersion(QString::fromLatin1(c.text)));
        for (int i = 86; i <= 89; ++i)
            QCOMPARE(DownloadCommand(int16_t(i)), c.st ? 131 : 0);
        QCOMPARE(DownloadCommand(90), c.v90 ? 131 : 0);
        QCOMPARE(DownloadCommand(91), c.v90 ? 133 : 0);
        // A row without a condition must be read under all three versions.
        QCOMPARE(DownloadCommand(85), 133);
    }
}

// The upload's write list, transcribed on its own: command and what the text is.
void TestCatalogue::uploadCommands_data() {
    QTest::addColumn<QList<int>>("indexes");
    QTest::addColumn<int>("command");
    QTest::addColumn<bool>("asShown");
    // The scale is compared only for rows that write a number. The 1 given for checks, lists and
    // options is a filler, and so are the last two values of the "never" row.
    QTest::addColumn<int>("scale");
    // As in the download table, each index from 0 to 91 appears exactly once across the rows.
    QTest::newRow("floats as shown") << range(0, 5) << 128 << true << 1;
    QTest::newRow("x100") << (QList<int>{6} + range(31, 34) + QList<int>{43, 77, 78}) << 130 << false << 100;
    QTest::newRow("x1 calibration") << QList<int>{7, 8, 75, 76} << 130 << false << 1;
    // The DP offsets go out in twentieths of the shown unit: -0.55 on the screen becomes -11.
    QTest::newRow("x20 calibration") << range(9, 17) << 130 << false << 20;
    QTest::newRow("checks") << (range(23, 25) + QList<int>{45, 91}) << 132 << false << 1;
    QTest::newRow("lists") << QList<int>{26, 48, 67, 70, 71, 79, 80} << 132 << false << 1;
    QTest::newRow("x10") << QList<int>{40, 41} << 130 << false << 10;
    QTest::newRow("bytes as shown") << QList<int>{42, 46} << 132 << true << 1;
    QTest::newRow("sweep x10") << QList<int>{44, 74} << 132 << false << 10;
    QTest::newRow("curve x100") << range(51, 66) << 130 << false << 100;
    QTest::newRow("masks x1") << QList<int>{68, 69} << 130 << false << 1;
    QTest::newRow("limits x100") << QList<int>{72, 73} << 130 << false << 100;
    QTest::newRow("options and size") << QList<int>{81, 84, 85} << 132 << false << 1;
    // Command 0 means that the upload skips the index, even with Completo.
    QTest::newRow("never") << (range(18, 22) + range(27, 30) + range(35, 39) +
                               QList<int>{47, 49, 50, 82, 83} + range(86, 90))
                           << 0 << false << 0;
}

void TestCatalogue::uploadCommands() {
    QFETCH(QList<int>, indexes);
    QFETCH(int, command);
    QFETCH(bool, asShown);
    QFETCH(int, scale);
    for (int i : indexes) {
        // The second argument is the Completo state. With it on and no firmware version known,
        // neither condition holds a write back.
        QCOMPARE(UploadCommand(int16_t(i), true), command);
        // Without a write there is no text or scale to compare.
        if (command == 0) continue;
        const CatalogueRow& r = *Row(i);
        QCOMPARE(WritesFieldTextAsShown(r), asShown);
        // Codes and check values are not multiplied, so their scale says nothing.
        if (r.writeValue == WriteValue::Number) QCOMPARE(int(r.scale), scale);
    }
}

void TestCatalogue::uploadRulesFollowCompletoAndFirmware() {
    // Calibration data only with Completo.
    for (int i : {7, 8, 9, 17, 75, 76, 81, 84, 85})
        QCOMPARE(UploadCommand(int16_t(i), false), 0);
    // An ordinary row is the counter-check: without Completo its write command stays.
    QCOMPARE(UploadCommand(6, false), 130);
    // The spool oscillation check follows the firmware, not Completo.
    QCOMPARE(UploadCommand(91, false), 132);
    // Minor 2 is one step below what index 91 needs, so its write is dropped although Completo is
    // on.
    QVERIFY(General::GetInfoPelvoSWVersion(QStringLiteral("X_1.2.0 A")));
    QCOMPARE(UploadCommand(91, true), 0);
    // The request register is the closing store action, not a loop write.
    QCOMPARE(Row(50)->upload, UploadRule::X);
    QCOMPARE(UploadCommand(50, true), 0);
    // An index outside the table gives 0 instead of reaching for a row.
    QCOMPARE(UploadCommand(-1, true), 0);
}

// The parameter file's list of what is saved, transcribed on its own.
void TestCatalogue::fileKinds() {
    // These 24 indexes are the same as the "never" row of uploadCommands_data, so what the file
    // saves is also what the upload can write. A change to one list should be checked against the
    // other.
    const QList<int> notSaved{18, 19, 20, 21, 22, 27, 28, 29, 30, 35, 36, 37,
                              38, 39, 47, 49, 50, 82, 83, 86, 87, 88, 89, 90};
    // Comparing two truth values catches both mistakes: a row that is saved although it is listed,
    // and one that is not saved although it is missing from the list.
    for (int i = 0; i < CfgParamCount; ++i)
        QCOMPARE(Row(i)->file == FileKind::None, notSaved.contains(i));
}

void TestCatalogue::mainWindowControls() {
    // The arrays of the main window at the indexes they hold.
    int boxes = 0, lists = 0, checks = 0, labels = 0;
    // Each Has function returns true or false, which adds 1 or 0, so the sums are the sizes of the
    // four control arrays.
    for (int i = 0; i < CfgParamCount; ++i) {
        boxes += HasTCfg_Param(int16_t(i));
        lists += HasCmbCfg_Param(int16_t(i));
        checks += HasCckCfg_Param(int16_t(i));
        labels += HasLCfg_Param(int16_t(i));
    }
    // 0-17, 27-38, 40-44, 46, 47, 49, 50, 75-78, 86-89
    QCOMPARE(boxes, 18 + 12 + 5 + 4 + 4 + 4);
    // 18, 26, 67, 70, 71, 79, 80
    QCOMPARE(lists, 7);
    // 2, 3, 19-25, 45, 91
    QCOMPARE(checks, 2 + 7 + 2);
    // One index can have both a text box and a check box, so the counts are not meant to add up to
    // the number of rows.
    QVERIFY(HasTCfg_Param(2) && HasCckCfg_Param(2));
    QVERIFY(!HasTCfg_Param(48) && !HasCmbCfg_Param(48)); // the wizard's list
    // This list is on the main window, but its caption in the table is empty, so there is no label
    // for it.
    QVERIFY(!HasLCfg_Param(79));
    QVERIFY(HasLCfg_Param(25) && HasLCfg_Param(45) && HasLCfg_Param(86));
    QVERIFY(!HasLCfg_Param(72)); // digital outputs window
    // every box, the lists 26, 67, 70, 71 and the checks 25, 45
    QCOMPARE(labels, boxes + 6);
    // One index below and one above the table: the answers are false and an empty caption, not an
    // access outside the rows.
    QVERIFY(!HasTCfg_Param(-1) && !HasCckCfg_Param(92) && Caption(92).isEmpty());
    // The leading space is part of the caption and must not be trimmed.
    QCOMPARE(Caption(26), QStringLiteral(" Transfer Function"));
}

void TestCatalogue::invariantText_data() {
    QTest::addColumn<float>("value");
    QTest::addColumn<QString>("text");
    // A value that is not negative starts with a space, in the place where a negative one has its
    // minus sign. The other expected texts follow the same form.
    QTest::newRow("zero") << 0.0f << " 0";
    // The sign bit of a negative zero must not show up as a minus sign.
    QTest::newRow("minus zero") << -0.0f << " 0";
    QTest::newRow("one") << 1.0f << " 1";
    QTest::newRow("code -1") << -1.0f << "-1";
    QTest::newRow("fraction") << 1.25f << " 1.25";
    QTest::newRow("negative fraction") << -0.5f << "-0.5";
    QTest::newRow("seven digits") << 1234.567f << " 1234.567";
    // The eighth significant digit and those after it are rounded away, so 3.14159265 ends in
    // 3.141593.
    QTest::newRow("rounded to seven") << 3.14159265f << " 3.141593";
    QTest::newRow("mask") << 65535.0f << " 65535";
    QTest::newRow("store action") << 12304.0f << " 12304";
    // Eight digits before the decimal point are more than seven can hold, so the text changes to
    // exponent form with a two-digit exponent.
    QTest::newRow("large") << 12345678.0f << " 1.234568E+07";
}

// CodeWriteText is compared only for whole values below one million, which leaves out the exponent
// form of the "large" row.
void TestCatalogue::invariantText() {
    QFETCH(float, value);
    QFETCH(QString, text);
    // The comparison is with a filled optional, so a missing text fails as well as a wrong one.
    QCOMPARE(InvariantNumberText(value), std::optional<QString>(text));
    // Codes and check values are whole numbers and take the same form.
    if (value == std::trunc(value) && std::fabs(value) < 1e6f) QCOMPARE(CodeWriteText(int(value)), text);
}

void TestCatalogue::scaledWrite_data() {
    QTest::addColumn<float>("shown");
    QTest::addColumn<int>("scale");
    QTest::addColumn<QString>("text");
    QTest::newRow("dead band 1.25 x100") << 1.25f << 100 << " 125";
    // -0.55 has no exact binary form, yet the text must be a plain -11 without stray digits.
    QTest::newRow("DP offset -0.55 x20") << -0.55f << 20 << "-11";
    QTest::newRow("curve point 12.34 x100") << 12.34f << 100 << " 1234";
    QTest::newRow("tight pressure 2.5 x10") << 2.5f << 10 << " 25";
    QTest::newRow("sweep 25.6 x10") << 25.6f << 10 << " 256";
    // 300 does not fit in a byte, but this step only makes the text. The range is checked later,
    // in Prepare, as byteWriteOutsideRangeIsNotBuilt shows.
    QTest::newRow("byte 300 x1") << 300.0f << 1 << " 300";
    QTest::newRow("minus zero x100") << -0.0f << 100 << " 0";
    QTest::newRow("lower limit 12.5 x100") << 12.5f << 100 << " 1250";
}

void TestCatalogue::scaledWrite() {
    QFETCH(float, shown);
    QFETCH(int, scale);
    QFETCH(QString, text);
    QCOMPARE(ScaledWriteText(shown, scale), std::optional<QString>(text));
}

// A value the device gave goes back as a text its reader turns into that very value:
// whole numbers unscaled, a single with the digits it needs (seven when enough).
void TestCatalogue::rawWrite_data() {
    QTest::addColumn<int>("index");
    QTest::addColumn<double>("raw");
    QTest::addColumn<QString>("text"); // "(none)": not sendable
    // The float is widened to double for the column, which gives about 2.54999995. The text has to
    // be made from the single again to come out as 2.55.
    QTest::newRow("Kp 2.55") << 0 << double(2.55f) << " 2.55";
    QTest::newRow("Td 1e-7") << 5 << double(1e-7f) << " 1E-07";
    QTest::newRow("Ti 123.4") << 2 << double(123.4f) << " 123.4";
    // The next single after 1 is about 1.00000012. Seven digits would give 1 and read back as a
    // different value, so an eighth digit is needed.
    QTest::newRow("single above 1 needs 8 digits") << 0 << double(std::nextafter(1.0f, 2.0f)) << " 1.0000001";
    QTest::newRow("negative single") << 1 << double(-0.4f) << "-0.4";
    // The row's scale of 100 must not be applied: a raw 1255 is already in device units and
    // belongs to a shown 12.55.
    QTest::newRow("dead band 1255, unscaled") << 6 << 1255.0 << " 1255";
    QTest::newRow("DP offset -11") << 9 << -11.0 << "-11";
    // Above 65535, to show that the raw value is not cut to 16 bits.
    QTest::newRow("mask 70000") << 68 << 70000.0 << " 70000";
    // A check box row still returns the raw 2 and does not flatten it to 1.
    QTest::newRow("enable 2") << 23 << 2.0 << " 2";
    // An integer parameter cannot carry a half, so no text is made instead of a rounded one.
    QTest::newRow("integer row, not whole") << 6 << 12.5 << "(none)";
}

void TestCatalogue::rawWrite() {
    QFETCH(int, index);
    QFETCH(double, raw);
    QFETCH(QString, text);
    const std::optional<QString> sent = RawWriteText(*Row(index), raw);
    // The placeholder lets one text column cover both outcomes, and a failure prints it like any
    // other text.
    QCOMPARE(sent.value_or(QStringLiteral("(none)")), text);
    // No text was made, so there is nothing to read back.
    if (!sent) return;
    // A float row must return to the very same single, while the others are compared as doubles,
    // which hold any 32-bit integer exactly.
    if (Row(index)->wire == ParamWireType::F)
        QCOMPARE(GestGen::ValSingle(*sent), float(raw));
    else
        QCOMPARE(GestGen::ValDouble(*sent), raw);
}

void TestCatalogue::scaledWriteRefusesOverflow() {
    // 3.0e38 still fits in a single, whose limit is about 3.4e38, but a hundred times that does
    // not, so no text is made.
    QCOMPARE(ScaledWriteText(3.0e38f, 100), std::nullopt);
    QCOMPARE(InvariantNumberText(std::numeric_limits<float>::infinity()), std::nullopt);
    QCOMPARE(InvariantNumberText(std::numeric_limits<float>::quiet_NaN()), std::nullopt);
}

// The field text as the upload and the linked writes take it: read with either
// decimal separator, scaled by the row, and read back as the frame builder does.
void TestCatalogue::scaledWriteFromField_data() {
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("device");
    // The pair with point and comma must give the same text, so both count as decimal separators.
    QTest::newRow("dead band 1.25") << 6 << "1.25"
                                    << " 125" << 125.0;
    QTest::newRow("dead band 1,25") << 6 << "1,25"
                                    << " 125" << 125.0;
    QTest::newRow("DP offset -0.55") << 9 << "-0.55"
                                     << "-11" << -11.0;
    // Index 17 is the last of the DP offsets and uses the same scale of 20 as index 9.
    QTest::newRow("DP offset -0,55") << 17 << "-0,55"
                                     << "-11" << -11.0;
    QTest::newRow("tight pressure 2.5") << 40 << "2.5"
                                        << " 25" << 25.0;
    // 327.67 times 100 is 32767, the largest signed 16-bit number, and it must arrive without a
    // rounding error.
    QTest::newRow("velocity limit 327.67") << 31 << "327.67"
                                           << " 32767" << 32767.0;
    QTest::newRow("sensor limit 4095") << 7 << "4095"
                                       << " 4095" << 4095.0;
    QTest::newRow("sweep 25.6") << 44 << "25.6"
                                << " 256" << 256.0;
    QTest::newRow("range -0") << 33 << "-0"
                              << " 0" << 0.0;
    // An empty field counts as 0 and is written as such; it does not suppress the write.
    QTest::newRow("empty field") << 33 << ""
                                 << " 0" << 0.0;
    QTest::newRow("user curve 99.99") << 66 << "99.99"
                                      << " 9999" << 9999.0;
}

void TestCatalogue::scaledWriteFromField() {
    QFETCH(int, index);
    QFETCH(QString, field);
    QFETCH(QString, text);
    QFETCH(double, device);
    // The user's locale never changes what is sent.
    const QLocale before;
    // German uses the comma as its decimal separator, so any step that followed the default locale
    // would read or write the numbers differently.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const std::optional<QString> sent = ScaledWriteTextFromField(int16_t(index), field);
    // Restored before the first comparison, because a failing QCOMPARE leaves the slot at once and
    // would hand the German locale on to later tests.
    QLocale::setDefault(before);
    QCOMPARE(sent, std::optional<QString>(text));
    // ValDouble shows what number the text stands for. The comparison above has already made sure
    // that there is a text to dereference.
    QCOMPARE(GestGen::ValDouble(*sent), device);
    QCOMPARE(ScaledWriteTextFromField(int16_t(92), field), std::nullopt);
}

// A byte write whose scaled value leaves 0..255 is refused when its request data
// is built, so nothing reaches the device.
void TestCatalogue::byteWriteOutsideRangeIsNotBuilt_data() {
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("field");
    QTest::addColumn<bool>("built");
    // The top of the byte range is still built; the next row is clearly above it.
    QTest::newRow("damping 255") << 42 << "255" << true;
    QTest::newRow("damping 300") << 42 << "300" << false;
    QTest::newRow("sweep 25.5") << 44 << "25.5" << true;
    // 25.6 times 10 is 256, one more than a byte holds, while 25.5 in the row above gives exactly
    // 255.
    QTest::newRow("sweep 25.6") << 44 << "25.6" << false;
    // -0.1 times 10 is -1, just below the lower end of the range.
    QTest::newRow("sweep -0.1") << 44 << "-0.1" << false;
    QTest::newRow("min PI 1.2") << 74 << "1,2" << true;
}

void TestCatalogue::byteWriteOutsideRangeIsNotBuilt() {
    QFETCH(int, index);
    QFETCH(QString, field);
    QFETCH(bool, built);
    const CatalogueRow& r = *Row(index);
    // Makes sure that the chosen rows are byte writes, since the range of 0 to 255 applies to
    // those.
    QCOMPARE(int(r.writeCmd), 132);
    // Unscaled byte rows send the field text itself, the others the scaled text.
    const QString data = WritesFieldTextAsShown(r) ? field : ScaledWriteTextFromField(r.index, field).value();
    // Host and link are declared before the packet, so they are destroyed after it.
    IdleHost host;
    NoLink link;
    clsPacket packet(host, link);
    // A false result is expected for values out of range, so 256 may be neither limited to 255 nor
    // wrapped round to 0.
    QCOMPARE(packet.Prepare(r.writeCmd, GetHARTParNum(r.index), data), built);
}

// The virtual positioner that the end-to-end tests talk to answers every
// parameter of the catalogue with the catalogue's wire type.
void TestCatalogue::virtualPositionerHoldsEveryParameter() {
    const VpParameters device;
    // A new catalogue row is covered without a change here, but it fails until the virtual device
    // knows its parameter too.
    for (const CatalogueRow& r : Catalogue()) {
        const std::optional<VpParameter> p = device.get(r.parNum);
        // The loop has no data rows, so the message names the index that failed. The check also
        // guards the use of p below.
        QVERIFY2(p.has_value(), qPrintable(QString::number(r.index)));
        VpWireType expected = VpWireType::Int32;
        // The catalogue and the virtual device have separate type enums, so the pairs are spelled
        // out instead of cast.
        switch (r.wire) {
        case ParamWireType::F:
            expected = VpWireType::Float;
            break;
        case ParamWireType::I:
            expected = VpWireType::Int32;
            break;
        case ParamWireType::B:
            expected = VpWireType::Byte;
            break;
        case ParamWireType::S:
            expected = VpWireType::Text;
            break;
        }
        QVERIFY2(p->type == expected, qPrintable(QString::number(r.index)));
    }
}

// Runs with a core application and no display, so these tests must not create widgets. The moc
// file has to be included because the class with Q_OBJECT is declared in a source file.
QTEST_GUILESS_MAIN(TestCatalogue)
#include "tst_catalogue.moc"
