// Parameter replies end to end: a read or write of one parameter goes to the
// virtual positioner over a pseudo-terminal, its real reply is decoded into the
// main window and the other windows, and the field and the side effect of that
// index are checked: one table row per branch of the reply handling, MONO twins
// and the read of the fixed output included.
#include "model/device_values.h"
#include "console/dsmodule_binding.h"
#include "model/dsmodule_catalogue.h"
#include "console/dsmodule_lists.h"
#include "model/dsmodule_status.h"
#include "model/dsmodule_texts.h"
#include "console/general_linked.h"
#include "console/access_rules.h"
#include "console/decode_seams.h"
#include "console/frmabout.h"
#include "console/frmmain.h"
#include "console/general_indicators.h"
#include "decode_rig.h"
#include "model/program_state.h"
#include "test_env.h"
#include "model/curve_tables.h"
#include "tools/frmdigoutscfg.h"
#include "tools/frmsetup_pages.h"
#include "tools/frmtable.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QSlider>
#include <QtTest>

namespace {

// Seeded into the last access state before each test. It has to differ from -1 and from the
// service modes, because rows expect -1 and 2 as modes that were really applied; observe() turns
// it into "not applied".
constexpr int kNotApplied = -99; // access-rule mode that no call passes

// Builds the value the positioner will hold, filling just the member that belongs to the wire
// type. Table values are doubles, so the integer and byte cases drop a fraction. A row must stay
// in the range of its type, because C++ leaves the conversion of a double outside it undefined:
// 70000 fits an Int32 row but not a byte row.
VpParameter valueOfWire(ParamWireType wire, double value) {
    VpParameter p;
    switch (wire) {
    case ParamWireType::F:
        p.type = VpWireType::Float;
        p.f = float(value);
        break;
    case ParamWireType::I:
        p.type = VpWireType::Int32;
        p.i = int32_t(value);
        break;
    default:
        p.type = VpWireType::Byte;
        p.b = uint8_t(value);
        break;
    }
    return p;
}

// Commands come in pairs, even to write and odd to read, and both halves share a wire type.
// Whatever is not 128 to 131 counts as a byte command, so a pair with another type needs its own
// line here.
ParamWireType wireOfCommand(int command) {
    if (command == 128 || command == 129) return ParamWireType::F;
    if (command == 130 || command == 131) return ParamWireType::I;
    return ParamWireType::B;
}

// Gives 1 for a fully checked box alone, so a partly checked one reads as 0. An index without a
// check box gives "(none)", which lets a wrong row fail in the comparison instead of on a null
// pointer.
QString checkText(QCheckBox* box) {
    return box ? QString::number(int(box->checkState() == Qt::Checked)) : QStringLiteral("(none)");
}

} // namespace

// Each test or table row gets a session of its own: init() opens the rig and identifies the
// device, the test sends its request through the rig, and cleanup() closes it. The outcome is read
// back through observe(), from the controls, from the model's static values or from the requests
// recorded at the rig's seam. Static state outlives a session, which is why init() resets it every
// time.
class TstParamReplies : public QObject {
    Q_OBJECT
    DecodeRig rig;
    // One "curve deadBand set" text per call of the callback set in initTestCase(). A second call
    // for the same reply would show up as another part after a comma.
    QList<QString> deadBands;
    QList<int32_t> minVersions;

    // Null for an index that has no text box, such as the curve points 51 and 66, so callers test
    // the result before using it.
    QLineEdit* box(int i) { return rig.main().TCfg_Param(i); }

    // What the row's observer sees after the reply.
    QString observe(const QString& what, int i) {
        // The names in the table are matched here one after the other. Several observers join two
        // results with a bar, so one expected text checks both, and some call observe() again for
        // the second half.
        frmMain& m = rig.main();
        if (what == "box") return box(i) ? box(i)->text() : QStringLiteral("(none)");
        if (what == "check") return checkText(m.CckCfg_Param(i));
        if (what == "list") return DSModule::GetText_CmbCfg_Param(int16_t(i));
        // Requests the decoding sent on its own, in order, as command:parameter:data. A read has
        // no data and ends in a colon, as in "131:128:". The space in "128:18: 2.5" is part of the
        // data. An empty text means nothing was sent.
        if (what == "seam") {
            QStringList out;
            for (const DecodeRig::SeamRequest& r : rig.seamRequests)
                out << QStringLiteral("%1:%2:%3").arg(r.command).arg(r.parameter).arg(r.data);
            return out.join(u',');
        }
        if (what.startsWith("twin")) { // twin<n>: the twin's field, then what was sent
            const int twin = what.mid(4).toInt();
            // The twin may be a text box (index 1) or a check box (index 23), so the check box is
            // the fallback.
            const QString field = box(twin) ? box(twin)->text() : checkText(m.CckCfg_Param(twin));
            return field + u'|' + observe("seam", i);
        }
        // The raw value and the calls that drew it: 125 gives "125|2 125 0", that is the stored
        // dead band, then curve 2, dead band 125 and set 0.
        if (what == "deadband")
            return QString::number(programState().CurveDeadBand) + u'|' + deadBands.join(u',');
        // Index 7 maps to label 0 and PosLimInf, index 8 to label 1 and PosLimSup. Both the page's
        // label and the table window's number must follow the reply.
        if (what == "sensorlimit")
            return FrmSetupPosSens::instance().TCurrPosADCLimits(i - 7)->text() + u'|' +
                   QString::number(i == 7 ? FrmTable::instance().PosLimInf : FrmTable::instance().PosLimSup);
        if (what == "sensorreading")
            return FrmSetupPosSens::instance().TCurrPosADCReading->text() + u'|' +
                   QString::number(m.findChild<QSlider*>("SliderPosADC")->value());
        if (what == "tune") return QString::number(DSModule::GetTuneStatus());
        if (what == "reqpos") return FrmTable::instance().TReqPos->text();
        if (what == "serial") return m.LbSerialNumber->text();
        if (what == "identity") {
            // A value-initialised array is all zeros, so an address of zeros counts as forgotten.
            const bool forgotten = rig.packet().GetLongAddress() == std::array<uint8_t, 5>{};
            return m.LbSerialNumber->text() + u'|' + (forgotten ? "forgotten" : "kept");
        }
        // Indexes 51 to 66 are the curve points 1 to 16.
        if (what == "curve") return QString::number(double(DSModule::GetUserCurvePoint(int16_t(i - 50))));
        // Index 68 is output 1 and index 69 output 2. The stored mask comes first, then the rows
        // that are ticked, so a mask of 5 (bits 0 and 2) reads "5|0 2".
        if (what == "digout") {
            QStringList ticked;
            for (int row = 0; row < FrmDigOutsCfg::EventRows; ++row) {
                QCheckBox* c = i == 68 ? FrmDigOutsCfg::instance().CckCfg_Param_68(row)
                                       : FrmDigOutsCfg::instance().CckCfg_Param_69(row);
                if (c->checkState() == Qt::Checked) ticked << QString::number(row);
            }
            return QString::number(DSModule::GetDigOutCfg(int16_t(i - 67))) + u'|' + ticked.join(u' ');
        }
        // Indexes 72, 73 and 74 give the fields 1, 2 and 3.
        if (what == "level") return FrmDigOutsCfg::instance().TCfg_Param_72_74(i == 74 ? 3 : i - 71)->text();
        // Tells whether the reply ran the access rules at all and, if so, with which mode. The
        // index plays no part.
        if (what == "access") {
            const int mode = AccessRules::lastState().inputs.mode;
            return mode == kNotApplied ? QStringLiteral("not applied") : QStringLiteral("mode %1").arg(mode);
        }
        if (what == "dac")
            return QString::number(int(General::GetDacLimitAvailable(int16_t(i)))) + u'|' +
                   observe("access", i);
        if (what == "lastinst") return QString::number(DSModule::LastInstErrors());
        if (what == "minversion") {
            QStringList out;
            for (int32_t v : minVersions)
                out << QString::number(v);
            return out.join(u',');
        }
        if (what == "datasource") return frmAbout::instance().TClDataSource->text();
        if (what == "caption0") return m.LCfg_Param(0)->text();
        // isVisibleTo() asks whether the control would show if the main window did, so the answer
        // does not depend on the window being on screen.
        if (what == "actuator")
            return QStringLiteral("%1|%2|DP %3")
                .arg(DSModule::GetData_OptCfg_Param(81))
                .arg(DSModule::GetActuatorType())
                .arg(m.TDEVVAR(5)->isVisibleTo(&m) ? "shown" : "hidden");
        if (what == "boosters") return QString::number(DSModule::GetData_OptCfg_Param(85));
        if (what == "supply") return FrmSetupNSupplyPress::instance().TCfg_Param_82->text();
        if (what == "size") return QString::number(DSModule::GetData_SliCfg_Param_84());
        // A misspelt observer name ends up in the failure message instead of passing unnoticed.
        return QStringLiteral("(unknown observer %1)").arg(what);
    }

private slots:
    // The expected texts use a decimal point, so the default locale is fixed. Both timeouts are
    // set before init() opens the first session. The two callbacks stay in place for all tests and
    // append to this object's lists.
    void initTestCase() {
        TestEnv::isolateSettings();
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        qputenv("TARLIX_REPLY_TIMEOUT_MS", "150");
        qputenv("TARLIX_GAP_TIMEOUT_MS", "40");
        Seams::SetTrendCurveDeadBand([this](int16_t curve, double deadBand, int16_t set) {
            deadBands << QStringLiteral("%1 %2 %3").arg(curve).arg(deadBand).arg(set);
        });
        Seams::SetShowMinRequiredToolVersion([this](int32_t v) { minVersions << v; });
        // As start-up does: the wizard's list 48 filled, the sensor page's strip set up.
        FrmSetupIni::instance();
        DSModule::InitData_CmbCfg_Param(48);
        General::InitPosAdcSlider(&FrmSetupPosSens::instance());
    }
    // The callbacks capture this object, so they are replaced by empty ones before it is
    // destroyed.
    void cleanupTestCase() {
        Seams::SetTrendCurveDeadBand({});
        Seams::SetShowMinRequiredToolVersion({});
    }
    // When the opening or the identification fails, QVERIFY and QCOMPARE leave init() and QtTest
    // skips the test function. The lists and the access state are reset after the identification,
    // so nothing it causes is taken for an effect of the row.
    void init() {
        QVERIFY(rig.open());
        QCOMPARE(rig.identify(), int16_t(PacketOk));
        // The main window is new for each test and needs this again, while the sensor page is a
        // lasting instance that initTestCase() sets up once.
        General::InitPosAdcSlider(&rig.main());
        deadBands.clear();
        minVersions.clear();
        DSModule::ClearDigOutCfg();
        // Each row's window is new, so is what the device gave: the service mode of an
        // earlier row's reply would otherwise stand in for the row's empty list.
        DeviceValues::ForgetAll();
        // A reply that runs the rules replaces this state. If it is still there afterwards, no
        // rules were run.
        AccessState sentinel;
        sentinel.inputs.mode = kNotApplied;
        AccessRules::setLastState(sentinel);
    }
    void cleanup() { rig.close(); }

    // The value is what the device returns for a read and what is sent for a write. Each row names
    // two observers, one for the field and one for the side effect, and both must match.
    void replyShowsFieldAndEffect_data() {
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("command");
        QTest::addColumn<double>("value");
        QTest::addColumn<bool>("mono");
        QTest::addColumn<QString>("field"); // observer and expected text
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QString>("effect"); // observer and expected text of the side effect
        QTest::addColumn<QString>("effectExpected");
        // With the default effect a row also demands that the reply sent no further request:
        // observer "seam", expected text empty.
        auto row = [](const char* name, int i, int cmd, double v, const char* field, const char* expected,
                      const char* effect = "seam", const char* effectExpected = "", bool mono = false) {
            QTest::newRow(name) << i << cmd << v << mono << QString(field) << QString(expected)
                                << QString(effect) << QString(effectExpected);
        };
        // ---- float branch (128, 129)
        row("129 Kp opening", 0, 129, 2.5, "box", "2.5");
        row("129 Kp closing rounds to 0.0", 1, 129, 2.04, "box", "2.0");
        row("129 Ti above 0 ticks its enable", 2, 129, 500, "box", "500", "check", "1");
        row("129 Ti of 0 clears its enable", 2, 129, 0, "box", "0", "check", "0");
        row("129 Ti closing", 3, 129, 900, "box", "900", "check", "1");
        row("129 Td opening", 4, 129, 50.4, "box", "50");
        row("129 Td closing", 5, 129, 40, "box", "40");
        // Index 9 is an integer parameter elsewhere in the table. Answered as a float it falls to
        // the general two-decimal format, so 1.234 shows as 1.23.
        row("129 another index shows 0.00", 9, 129, 1.234, "box", "1.23");
        // The twin gets the value the device gave the source, not the source's rounded text.
        row("128 Kp opening with MONO writes Kp closing", 0, 128, 2.5, "box", "2.5", "twin1",
            "2.5|128:18: 2.5", true);
        // 2.25 lies exactly between 2.2 and 2.3 and is shown as 2.2 in both fields. The request
        // must still carry 2.25, so a twin write fed from the displayed text fails here.
        row("128 Kp 2.25 with MONO: the twin gets 2.25, not the 2.2 shown", 0, 128, 2.25, "box", "2.2",
            "twin1", "2.2|128:18: 2.25", true);
        row("128 Ti opening with MONO writes Ti closing", 2, 128, 750, "box", "750", "twin3",
            "750|128:20: 750", true);
        row("128 Td 0.4 with MONO: the twin gets 0.4, not the 0 shown", 4, 128, 0.4, "box", "0", "twin5",
            "0|128:22: 0.4", true);
        // The link runs one way, from the opening index to the closing one. This row would catch a
        // write back from closing to opening.
        row("128 Kp closing with MONO: no twin", 1, 128, 3.5, "box", "3.5", "seam", "", true);
        row("128 Kp opening without MONO: no twin", 0, 128, 2.5, "box", "2.5", "seam", "");
        row("129 Kp opening with MONO: a read has no twin", 0, 129, 2.5, "box", "2.5", "seam", "", true);
        // ---- integer branch (130, 131)
        row("131 dead band", 6, 131, 125, "box", "1.25", "deadband", "125|2 125 0");
        row("131 sensor lower limit", 7, 131, 410, "box", "410", "sensorlimit", "410|410");
        row("131 sensor upper limit", 8, 131, 3680, "box", "3680", "sensorlimit", "3680|3680");
        // The raw value counts twentieths: -4 / 20 is -0.20, and 30 / 20 in the next row is 1.50.
        row("131 DP offset x20", 9, 131, -4, "box", "-0.20");
        row("131 last DP offset", 17, 131, 30, "box", "1.50");
        // 126 / 100 is 1.26, rounded to one decimal. The velocity limits and cutoffs below use the
        // same hundredths with two decimals.
        row("131 lower limit x100 one decimal", 27, 131, 126, "box", "1.3");
        row("131 open point", 30, 131, 9900, "box", "99.0");
        row("131 close velocity limit", 31, 131, 1234, "box", "12.34");
        row("131 switched control threshold", 43, 131, 200, "box", "2.00");
        row("131 close cutoff", 77, 131, 100, "box", "1.00");
        row("131 open cutoff", 78, 131, 9900, "box", "99.00");
        row("130 open velocity limit with MONO writes the close one", 32, 130, 550, "box", "5.50", "twin31",
            "5.50|130:64: 550", true);
        // The field shows 12.55, but the twin's request carries the raw hundredths, 1255.
        row("130 open velocity limit 1255 with MONO: the twin gets 1255", 32, 130, 1255, "box", "12.55",
            "twin31", "12.55|130:64: 1255", true);
        row("131 open velocity limit with MONO: a read has no twin", 32, 131, 550, "box", "5.50", "seam", "",
            true);
        row("131 sensor reading", 35, 131, 2045, "box", "2045", "sensorreading", "2045|2045");
        row("131 calibration status", 36, 131, 4113, "box", "Loop curr.ADC 4mA calib.completed");
        row("131 self-tune status", 37, 131, 8193, "box", "Calibration in progress (step 8193)", "tune",
            "8193");
        row("131 manual setpoint", 38, 131, 5000, "box", "50.00", "reqpos", "50.00");
        row("131 tight close pressure", 40, 131, 25, "box", "2.5");
        row("131 tight open pressure", 41, 131, 12, "box", "1.2");
        // 16777215 is FFFFFF, all 24 bits set. The field shows the hexadecimal digits, while the
        // label shows question marks in place of a number.
        row("131 device id without serial", 49, 131, 16777215, "box", "FFFFFF", "identity", "P???????|kept");
        // 1234 is 4D2 in hexadecimal, padded to six digits in the field; the label shows it in
        // decimal, padded to seven.
        row("131 device id 1234", 49, 131, 1234, "box", "0004D2", "identity", "P0001234|kept");
        // Unlike the read above, a written id empties the field and the label and drops the long
        // address, so the device must be identified again before it can be addressed by it.
        row("130 device id: identified anew", 49, 130, 1234, "box", "", "identity", "|forgotten");
        row("131 user curve point 1", 51, 131, 1234, "box", "(none)", "curve", "12.34");
        row("131 user curve point 16", 66, 131, 10000, "box", "(none)", "curve", "100");
        row("131 digital output 1 mask", 68, 131, 5, "box", "(none)", "digout", "5|0 2");
        // 70000 - 65536 leaves 4464, which is 4096 + 256 + 64 + 32 + 16, the bits 12, 8, 6, 5 and
        // 4.
        row("131 digital output 2 mask keeps 16 bits", 69, 131, 70000, "box", "(none)", "digout",
            "4464|4 5 6 8 12");
        row("131 position limit 1", 72, 131, 1000, "box", "(none)", "level", "10.00");
        row("131 position limit 2", 73, 131, 9000, "box", "(none)", "level", "90.00");
        // Reading the limit leaves availability at 0 and runs no rules. The two written rows below
        // set it to 1 and run the rules with mode -1.
        row("131 DAC 4 mA limit read: availability unchanged", 75, 131, 819, "box", "819", "dac",
            "0|not applied");
        row("130 DAC 4 mA limit written: available", 75, 130, 819, "box", "819", "dac", "1|mode -1");
        row("130 DAC 20 mA limit written: available", 76, 130, 4095, "box", "4095", "dac", "1|mode -1");
        row("131 status word 0", 86, 131, 0x1234, "box", "1234");
        // The word appears as four hexadecimal digits and is also kept as a number, hence "0005"
        // beside 5.
        row("131 status word 1: the instantaneous errors", 87, 131, 5, "box", "0005", "lastinst", "5");
        // 0x1803 is 6147; the callback gets the whole number, not split into parts.
        row("131 minimum required tool version", 90, 131, 0x1803, "box", "(none)", "minversion", "6147");
        row("131 fixed output", 47, 131, -250, "box", "-250");
        // The same 4113 that index 36 turns into a sentence stays a plain number here.
        row("131 request register", 50, 131, 4113, "box", "4113");
        // The command picks the format, not the index: index 0 shows 2.5 under 129, but a whole 7
        // under 131.
        row("131 for a float parameter: the integer rule", 0, 131, 7, "box", "7");
        // ---- byte branch (132, 133)
        row("133 service mode 2: rules for mode 2, no read", 18, 133, 2, "list", "Out Of Service (FIXED DP)",
            "access", "mode 2");
        // After a written mode 1 or 2 the decoding itself sends one read, command 131 for
        // parameter 128 without data. Mode 3 sends none.
        row("132 service mode 2 reads the fixed output", 18, 132, 2, "list", "Out Of Service (FIXED DP)",
            "seam", "131:128:");
        row("132 service mode 1 reads the fixed output", 18, 132, 1, "list", "Out Of Service (FIXED PWM)",
            "seam", "131:128:");
        row("132 service mode 3: no read", 18, 132, 3, "list", "In Service", "seam", "");
        row("133 transfer function", 26, 133, 0, "list", "Linear", "access", "mode -1");
        // The fail position decides what the first tuning field is called. The leading space
        // belongs to the caption.
        row("133 fail position open", 48, 133, 1, "list", "Open", "caption0", " Kp closing");
        row("133 fail position close", 48, 133, 0, "list", "Close", "caption0", " Kp opening");
        row("133 analog feedback: no rules", 67, 133, 1, "list", "'Reverse' Actuator Position", "access",
            "not applied");
        row("133 digital input 1", 70, 133, 1, "list", "Shut Down", "access", "not applied");
        row("133 close cutoff function", 79, 133, 2, "list", "Cut Off", "access", "mode -1");
        row("133 open cutoff function", 80, 133, 2, "list", "Cut Off", "access", "mode -1");
        row("133 lower limit enable", 19, 133, 1, "check", "1");
        // Just the value 1 ticks the box. It starts ticked here, because the test sets it opposite
        // to the expected state, so the reply has to clear it.
        row("133 upper limit enable of 2 is not ticked", 20, 133, 2, "check", "0");
        row("133 close point cutoff enable", 21, 133, 1, "check", "1");
        row("133 split range", 25, 133, 1, "check", "1");
        row("133 switched control", 45, 133, 1, "check", "1");
        row("133 spool oscillation detection", 91, 133, 1, "check", "1");
        row("132 open velocity enable with MONO writes the close one", 24, 132, 1, "check", "1", "twin23",
            "1|132:44: 1", true);
        row("133 open velocity enable with MONO: a read has no twin", 24, 133, 1, "check", "1", "seam", "",
            true);
        row("133 calibration data source", 39, 133, 1, "datasource", "Factory stage 1 calibration done");
        row("133 damping factor open", 42, 133, 5, "box", "5");
        row("132 damping factor open with MONO writes the close one", 42, 132, 7, "box", "7", "twin46",
            "7|132:131: 7", true);
        row("133 damping factor close", 46, 133, 6, "box", "6");
        row("133 sweep pressure", 44, 133, 25, "box", "2.5");
        // Index 74 arrives as a byte in tenths, 15 giving 1.5, while its neighbours 72 and 73 are
        // integers in hundredths.
        row("133 minimum PI pressure", 74, 133, 15, "level", "1.5");
        row("133 single-acting actuator hides DP", 81, 133, 1, "actuator", "1|1|DP hidden", "access",
            "mode -1");
        row("133 double-acting actuator shows DP", 81, 133, 2, "actuator", "2|2|DP shown");
        row("133 normal supply pressure", 82, 133, 40, "supply", "4.0");
        row("133 actuator size", 84, 133, 7, "size", "7", "access", "mode -1");
        row("133 boosters", 85, 133, 1, "boosters", "1", "access", "mode -1");
        // Index 9 is known to the integer branch but not to this one, so the field stays empty and
        // no rules run.
        row("133 an unlisted index changes nothing", 9, 133, 7, "box", "", "access", "not applied");
    }

    void replyShowsFieldAndEffect() {
        QFETCH(int, index);
        QFETCH(int, command);
        QFETCH(double, value);
        QFETCH(bool, mono);
        QFETCH(QString, field);
        QFETCH(QString, expected);
        QFETCH(QString, effect);
        QFETCH(QString, effectExpected);
        frmMain& m = rig.main();
        // The table uses the program's index, the wire uses the parameter number: index 1 is
        // number 18 in the requests above.
        const int number = DSModule::GetHARTParNum(int16_t(index));
        const bool write = command % 2 == 0;
        // The positioner holds the parameter with the command's wire type (a few rows
        // read a parameter with another command than its own).
        rig.vp().setParameter(number, valueOfWire(wireOfCommand(command), write ? 0 : value));
        // Check boxes start opposite to what the row expects, so that the reply shows.
        for (const QString& what : {field, effect})
            if (what == "check")
                if (QCheckBox* c = m.CckCfg_Param(index))
                    c->setCheckState((what == field ? expected : effectExpected) == "1" ? Qt::Unchecked
                                                                                        : Qt::Checked);
        m.CckTuningMONO->setCheckState(mono ? Qt::Checked : Qt::Unchecked);
        // Cleared after the boxes are set, so that anything their changes may have requested is
        // not counted as an effect of the reply.
        rig.seamRequests.clear();

        // QString::number() keeps six significant digits, enough for the written values here.
        // 1234567 would become 1.23457e+06.
        const QString data = write ? QString::number(value) : QString();
        QCOMPARE(rig.request(int16_t(command), number, data), int16_t(PacketOk));
        // The guard must be back at 0 after nested decoding too; a value left above 0 would mean
        // an update that was never closed.
        QCOMPARE(programState().UpdatingControls, 0);
        QCOMPARE(observe(field, index), expected);
        QCOMPARE(observe(effect, index), effectExpected);
    }

    // The device knows number 999 and answers it correctly, so the request succeeds; the catalogue
    // lookup gives -1, and no field and no access rule may change.
    void replyForANumberOutsideTheCatalogueChangesNothing() {
        rig.vp().setParameter(999, VpParameter::ofInt32(42));
        QCOMPARE(DSModule::GetCfgParamIndex(999), int16_t(-1));
        QCOMPARE(rig.request(131, 999), int16_t(PacketOk));
        for (int i = 0; i < DSModule::CfgParamCount; ++i)
            if (box(i) && i != 49) QCOMPARE(box(i)->text(), QString()); // 49: from the identification
        QCOMPARE(observe("access", 0), QString("not applied"));
    }

    // Follows the id across two steps: the write clears the address, the next identification
    // brings it back with the new id. 1234 appears as the last six digits of the address, 0004D2.
    void writtenDeviceIdIsLearntAtTheNextIdentification() {
        QCOMPARE(rig.request(130, DSModule::GetHARTParNum(49), "1234"), int16_t(PacketOk));
        // The fallback text tells a host that was never given an address text from one that was
        // given an empty one, which is what is expected here.
        QCOMPARE(rig.host.longAddressText.value_or("(not set)"), QString());
        QCOMPARE(rig.identify(), int16_t(PacketOk));
        QCOMPARE(rig.host.longAddressText.value_or(""), QString("61E20004D2"));
        QCOMPARE(rig.main().LbSerialNumber->text(), QString("P0001234"));
        QCOMPARE(box(49)->text(), QString("0004D2"));
    }

    void twinReplyEndsTheChain() {
        // The twin's own reply (128 for Kp closing) writes nothing further, and the
        // outer decoding keeps its guard while the nested one runs and ends.
        rig.main().CckTuningMONO->setCheckState(Qt::Checked);
        QCOMPARE(rig.request(128, DSModule::GetHARTParNum(0), "2.5"), int16_t(PacketOk));
        QCOMPARE(rig.seamRequests.size(), 1);
        // The guard as it stood when the twin's request went out: exactly one decoding was in
        // progress, the outer one.
        QCOMPARE(rig.updatingAtSeam, QList<int>{1});
        QCOMPARE(programState().UpdatingControls, 0);
        // 2.5 has an exact float form, so comparing for equality is sound.
        QCOMPARE(rig.vp().parameter(DSModule::GetHARTParNum(1))->f, 2.5f);
    }

    // A device that answers the twin's write naming the source parameter again
    // (a faulty or foreign reply) does not start a chain of linked writes: a
    // reply decoded inside a linked write starts none of its own.
    void replyInsideALinkedWriteStartsNoOtherLinkedWrite_data() {
        // One row per command that has twins. The pairs are 0 to 1, 32 to 31, 24 to 23 and 42 to
        // 46.
        QTest::addColumn<int>("command");
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("data");
        QTest::newRow("Kp 128") << 128 << 0 << "2.5";
        QTest::newRow("velocity limit 130") << 130 << 32 << "550";
        QTest::newRow("velocity enable 132") << 132 << 24 << "1";
        QTest::newRow("damping 132") << 132 << 42 << "7";
    }
    void replyInsideALinkedWriteStartsNoOtherLinkedWrite() {
        QFETCH(int, command);
        QFETCH(int, index);
        QFETCH(QString, data);
        rig.main().CckTuningMONO->setCheckState(Qt::Checked);
        const int source = DSModule::GetHARTParNum(int16_t(index));
        // A write reply echoes the request's data: number and value.
        rig.vp().setCommandHandler(command, [source](VirtualPositioner&, const VpRequest& r) {
            // The first two bytes hold the parameter number, high byte first. In the reply to the
            // first request the overwrite changes nothing; in the reply to the twin's request it
            // puts the source's number back, which would start another linked write if the nested
            // decoding allowed one.
            QByteArray echo = r.data;
            echo[0] = char(source >> 8);
            echo[1] = char(source & 0xFF);
            return VpAnswer{0, echo};
        });
        QCOMPARE(rig.request(int16_t(command), source, data), int16_t(PacketOk));
        QCOMPARE(rig.seamRequests.size(), 1); // the one twin write of the first reply
        QCOMPARE(programState().UpdatingControls, 0);
    }
};

QTEST_MAIN(TstParamReplies)
#include "tst_param_replies.moc"
