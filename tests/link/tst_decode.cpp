// The reply decoder end to end: requests go to the virtual positioner over a
// pseudo-terminal and its real replies land in the main window, the versions
// window and the stores: identity and preambles, live variables and units,
// polling address, message, tag, descriptor and date, status words, firmware
// version, trend samples with their restart, and the refusal of replies that
// are too short for their command.
#include "console/dsmodule_binding.h"
#include "model/dsmodule_catalogue.h"
#include "console/dsmodule_lists.h"
#include "console/status_boxes.h"
#include "console/decode_seams.h"
#include "console/frmabout.h"
#include "console/frmmain.h"
#include "model/general_firmware.h"
#include "console/shapes.h"
#include "decode_rig.h"
#include "model/program_state.h"
#include "test_env.h"
#include "tools/frmsetup_pages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QRandomGenerator>
#include <QtTest>

namespace {

// Parameter number of the firmware text. It is read with command 135, whose reply carries the
// number in two bytes before the text, so 165 shows up as 00 A5 in the short-reply data further
// down.
constexpr int kFirmwareParameter = 165;
// Parameter number of the actuator type, a one-byte value and therefore read with command 133.
constexpr int kActuatorTypeParameter = 161;

// Reads the boxes in the order given, so that a group of them can be compared with a list in one
// check and a mismatch names the first differing index.
QStringList texts(const QList<QLineEdit*>& boxes) {
    QStringList out;
    for (QLineEdit* b : boxes)
        out << b->text();
    return out;
}

} // namespace

// Each test talks to the virtual positioner through the rig and then checks the windows, the
// program state or the journal of received requests. The windows' instances and the module's
// stores outlive a single test, so init() has to bring them back to a known state before every
// test and data row.
class TstDecode : public QObject {
    Q_OBJECT
    DecodeRig rig;
    // Filled by the trend seam installed in initTestCase() and emptied in init(). An index or size
    // checked in a test therefore counts from the start of that test or data row.
    QList<TrendSample> samples;

    frmMain& m() { return rig.main(); }
    QStringList pressureBoxes() { return texts({m().TDEVVAR(3), m().TDEVVAR(4), m().TDEVVAR(5)}); }
    // Returns the outcome class of the exchange, not the value read. The value itself has to be
    // looked up in the box or store it was decoded into.
    int16_t readParameter(int command, int number) { return rig.request(int16_t(command), number); }
    // Firmware and actuator as the device reports them.
    void useFirmware(VpFirmware firmware) {
        // The device is changed first and then read, because the program learns its firmware from
        // the decoded reply. A QCOMPARE failing in here is recorded but leaves just this helper,
        // so the calling test still runs on.
        rig.vp().setFirmware(firmware);
        QCOMPARE(readParameter(135, kFirmwareParameter), int16_t(PacketOk));
    }
    // Works like useFirmware(): set on the device, then read back so that the decoder knows the
    // type. The value must be a byte parameter to match command 133.
    void useActuatorType(uint8_t code) {
        rig.vp().setParameter(kActuatorTypeParameter, VpParameter::ofByte(code));
        QCOMPARE(readParameter(133, kActuatorTypeParameter), int16_t(PacketOk));
    }
    // Pushes one stream frame with that tick count and collects it.
    int16_t sample(uint16_t tick) {
        // The tick is set before the push, since it is the count the frame will carry and from
        // which the decoder derives the sample's time.
        rig.vp().setStreamTick(tick);
        // The count is taken before the push, so the wait ends on this new frame and not on an
        // earlier one.
        const int before = rig.vp().streamFramesSent();
        rig.vp().pushStreamFrames(1);
        // Without a frame after two seconds, -100 is returned instead of an outcome class. The
        // callers compare with PacketOk, so the failure message shows this number rather than a
        // decoder result.
        if (!QTest::qWaitFor([&] { return rig.vp().streamFramesSent() > before; }, 2000)) return -100;
        return rig.collect();
    }

private slots:
    // Runs once before the first test. The settings, locale and timeouts are in place before
    // init() opens the rig for the first time.
    void initTestCase() {
        TestEnv::isolateSettings();
        // The expected texts in this file are written with a decimal point, such as "48.50", so
        // the default locale must not come from the machine running the tests.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        qputenv("TARLIX_REPLY_TIMEOUT_MS", "500");
        qputenv("TARLIX_GAP_TIMEOUT_MS", "40");
        // The callback captures this object. cleanupTestCase() replaces it with an empty one, so
        // that the seam does not keep a pointer to the test object after the run.
        Seams::SetTrendAddPoint([this](const TrendSample& s) { samples << s; });
        // Prepares the choices of parameter 26, in which firmwareVersion() later looks for the
        // entry with data 15.
        DSModule::InitData_CmbCfg_Param(26);
    }
    void cleanupTestCase() { Seams::SetTrendAddPoint({}); }
    // Runs before every test function and every data row. If the rig cannot be opened, the QVERIFY
    // fails and Qt Test skips the test body.
    void init() {
        QVERIFY(rig.open());
        samples.clear();
        // shortReplyIsNotDecoded() expects an empty status buffer, so status words decoded by an
        // earlier test must not remain.
        DSModule::ResetStatusWords();
        DSModule::ClearElabVars();
        // The versions window is a shared instance. Old firmware text would break the checks for
        // an empty box, and a window still visible from the debug firmware row would break the
        // "popsUp" check.
        frmAbout::instance().TCfg_Param_83->clear();
        frmAbout::instance().hide();
        rig.vp().setStreamPeriod(60000); // a started stream sends nothing during a test
    }
    // Qt Test calls this after a failed test too, so the next init() starts from a closed rig.
    void cleanup() { rig.close(); }

    // ---------------------------------------------------------------- identity

    void identity_data() {
        QTest::addColumn<uint32_t>("deviceId");
        QTest::addColumn<int>("minPreambles");
        QTest::addColumn<int>("universal");
        QTest::addColumn<QString>("serial");
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("hartRevision");
        // The serial number is the device id in decimal, padded to seven digits: 0x0012AB is 4779,
        // giving "P0004779". The parameter box shows the same id as six hexadecimal digits.
        QTest::newRow("serial number") << 0x0012ABu << 7 << 5 << "P0004779"
                                       << "0012AB"
                                       << "5.0";
        // An id with all 24 bits set means that no serial number exists. The label then shows
        // question marks, while the box still shows the raw "FFFFFF".
        QTest::newRow("no serial number") << 0xFFFFFFu << 3 << 7 << "P???????"
                                          << "FFFFFF"
                                          << "7.0";
    }
    void identity() {
        QFETCH(uint32_t, deviceId);
        QFETCH(int, minPreambles);
        QFETCH(int, universal);
        QFETCH(QString, serial);
        QFETCH(QString, box);
        QFETCH(QString, hartRevision);
        VirtualPositioner::Identity id = rig.vp().identity();
        id.deviceId = deviceId;
        id.minPreambles = uint8_t(minPreambles);
        id.universalRevision = uint8_t(universal);
        id.deviceRevision = 12;
        rig.vp().setIdentity(id);
        // The packet starts out with 5 preambles. The data rows use 7 and 3, so both a rise and a
        // fall from this value are covered.
        QCOMPARE(rig.packet().GetNumPreambles(), 5);
        QCOMPARE(rig.identify(), int16_t(PacketOk));
        QCOMPARE(m().LbSerialNumber->text(), serial);
        QCOMPARE(m().TCfg_Param(49)->text(), box);
        QCOMPARE(frmAbout::instance().THARTRevision->text(), hartRevision);
        QCOMPARE(frmAbout::instance().TDeviceRevision->text(), QString("12"));
        // The device's preamble count is used from the next frame on.
        QCOMPARE(rig.packet().GetNumPreambles(), minPreambles);
        QCOMPARE(rig.request(131, 50), int16_t(PacketOk));
        const QByteArray frame = rig.vp().journal().last().frame;
        // 0x82 is the start delimiter of a request with a long address. The preamble bytes before
        // it are 0xFF, so its index in the frame equals the number of preambles actually sent.
        QCOMPARE(frame.indexOf(char(0x82)), minPreambles);
        // UpdatingControls is the guard held up while decoded values are put into the controls. It
        // has to be back at zero, or later edits would still be taken for updates by the decoder.
        QCOMPARE(programState().UpdatingControls, 0);
    }

    void numericDeviceIdStaysUntilTheDeviceIsIdentifiedAnew() {
        VirtualPositioner::Identity id = rig.vp().identity();
        // The hexadecimal text of this id, "123456", consists of decimal digits and so reads as a
        // number, unlike "0012AB" in identity(). That is what makes the box keep its content at
        // the next identification. In decimal the id is 1193046, which fills the seven digits of
        // the serial number.
        id.deviceId = 0x123456;
        rig.vp().setIdentity(id);
        QCOMPARE(rig.identify(), int16_t(PacketOk));
        QCOMPARE(m().TCfg_Param(49)->text(), QString("123456"));
        QCOMPARE(m().LbSerialNumber->text(), QString("P1193046"));
        // Another device at the same polling address: a box holding a number keeps it.
        id.deviceId = 0x000777;
        rig.vp().setIdentity(id);
        QCOMPARE(rig.identify(), int16_t(PacketOk));
        QCOMPARE(m().TCfg_Param(49)->text(), QString("123456"));
        // Polling forgets the long address: the old identity goes with it.
        rig.packet().ResetRequestLongAddress();
        // Both texts are cleared by the reset itself, before any new exchange. With the box empty,
        // the next identification fills it again: 0x000777 gives "000777" and, in decimal,
        // "P0001911".
        QCOMPARE(m().LbSerialNumber->text(), QString());
        QCOMPARE(m().TCfg_Param(49)->text(), QString());
        QCOMPARE(rig.identify(), int16_t(PacketOk));
        QCOMPARE(m().TCfg_Param(49)->text(), QString("000777"));
        QCOMPARE(m().LbSerialNumber->text(), QString("P0001911"));
    }

    // ---------------------------------------------------------------- live variables

    void dynamicVariables() {
        QCOMPARE(rig.identify(), int16_t(PacketOk));
        rig.vp().setDeviceVariable(0, 57, 48.5f);
        rig.vp().setDeviceVariable(1, 57, 50.0f);
        rig.vp().setDeviceVariable(2, 39, 12.25f);
        QCOMPARE(rig.request(3), int16_t(PacketOk));
        QCOMPARE(texts({m().TDEVVAR(0), m().TDEVVAR(1), m().TDEVVAR(2)}),
                 (QStringList{"48.50", "50.00", "12.25"}));
        // The derived box shows the difference of variables 1 and 0: 50.00 - 48.50 = 1.50.
        QCOMPARE(m().TELABVAR(0)->text(), QString("1.50"));
        // The bar works in hundredths, so 48.5 becomes 4850.
        QCOMPARE(m().ProgBarActPos->value(), 4850);
        QCOMPARE(programState().DevVar[DSModule::DevVarInput], 12.25f);
    }

    void deviceVariables_data() {
        QTest::addColumn<int>("unitSystem");
        QTest::addColumn<int>("unit");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<QString>("supply");
        // The columns are the unit system chosen in the program, the unit code sent by the device,
        // the three pressure boxes and the supply pressure in the setup page.
        QTest::newRow("bar") << 0 << 7 << QStringList{"4.00", "2.50", "0.12"} << "4.0";
        // One bar is about 14.504 PSI: 4.0 gives 58.0, 2.5 gives 36.3 and 0.12 gives 1.7, with one
        // decimal instead of two. The supply pressure of the setup page is not converted and stays
        // "4.0".
        QTest::newRow("bar shown as PSI") << 1 << 7 << QStringList{"58.0", "36.3", "1.7"} << "4.0";
        QTest::newRow("unit not bar: nothing") << 0 << 12 << QStringList{"", "", ""} << "";
    }
    void deviceVariables() {
        QFETCH(int, unitSystem);
        QFETCH(int, unit);
        QFETCH(QStringList, shown);
        QFETCH(QString, supply);
        programState().UnitSystem = unitSystem;
        QCOMPARE(rig.identify(), int16_t(PacketOk));
        rig.vp().setDeviceVariable(3, uint8_t(unit), 4.0f);
        rig.vp().setDeviceVariable(4, uint8_t(unit), 2.5f);
        rig.vp().setDeviceVariable(5, uint8_t(unit), 0.12f);
        // Parameter 3 is the first slot asked for. The values have to be on the device before this
        // request, since its reply is what fills the boxes.
        QCOMPARE(rig.request(33, 3), int16_t(PacketOk));
        QCOMPARE(pressureBoxes(), shown);
        QCOMPARE(FrmSetupNSupplyPress::instance().TELABVAR(1)->text(), supply);
        // The unit label is checked just for the rows in bar, because with another unit code the
        // pressures are not shown.
        if (unit == 7) QCOMPARE(m().LDEVVARUI(3)->text(), QString(unitSystem ? "PSI" : "bar"));
    }

    void deviceVariablesOnlyCarriedAndRequestedSlots() {
        QCOMPARE(rig.identify(), int16_t(PacketOk));
        // The reply carries the slot of PI, a slot of the temperature where PA was
        // asked for, and half of the DP slot.
        rig.vp().setCommandHandler(33, [](VirtualPositioner&, const VpRequest&) {
            // A slot is six bytes: variable number, unit code and a big-endian float. The first is
            // variable 3 in bar with 40800000, which is 4.0. The second is variable 6 with 31.0.
            // The third stops after three of its six bytes, so it must be ignored without spoiling
            // the first.
            VpAnswer a;
            a.data = QByteArray::fromHex("0307 40800000"
                                         "0620 41F80000"
                                         "0507 3E");
            return a;
        });
        QCOMPARE(rig.request(33, 3), int16_t(PacketOk));
        QCOMPARE(pressureBoxes(), (QStringList{"4.00", "", ""}));
        QCOMPARE(m().TDEVVAR(6)->text(), QString());
        // The value of the slot that was not asked for must reach neither the box nor the stored
        // variable, which is still at the zero that ClearElabVars() left.
        QCOMPARE(programState().DevVar[DSModule::DevVarTE], 0.0f);
    }

    void dpIsThePortPressureOfASingleActingActuatorOnFirmware1_1() {
        QCOMPARE(rig.identify(), int16_t(PacketOk));
        useFirmware(VpFirmware::V1_1);
        // Makes sure that the program has taken over the firmware from the reply. Without it, the
        // check of the swapped pressure could fail for a reason that has nothing to do with the
        // pressures.
        QVERIFY(General::IsFirmware1_0or1_1());
        useActuatorType(1);
        // The two variables get different values, so the box tells which one was used: 1.00 would
        // be the device's own PA, 2.50 its DP.
        rig.vp().setDeviceVariable(4, 7, 1.0f);
        rig.vp().setDeviceVariable(5, 7, 2.5f);
        QCOMPARE(rig.request(33, 3), int16_t(PacketOk));
        QCOMPARE(m().TDEVVAR(4)->text(), QString("2.50"));
        QCOMPARE(programState().DevVar[DSModule::DevVarPA], 2.5f);
        // Firmware 1.6 shows the actuator's own PA.
        useFirmware(VpFirmware::V1_6);
        // The actuator type is still 1 here. The firmware alone has changed, so the different
        // result is due to it.
        QCOMPARE(rig.request(33, 3), int16_t(PacketOk));
        QCOMPARE(m().TDEVVAR(4)->text(), QString("1.00"));
    }

    // ---------------------------------------------------------------- addressing and texts

    void pollingAddress() {
        QCOMPARE(rig.identify(), int16_t(PacketOk));
        // Command 6 writes the address. The test checks both ends: the box filled from the reply
        // and the address the device now holds.
        QCOMPARE(rig.request(6, 0, "5"), int16_t(PacketOk));
        QCOMPARE(m().txtPollingAddress->text(), QString("5"));
        QCOMPARE(rig.vp().identity().pollingAddress, uint8_t(5));
    }

    void messageTagDescriptorDate() {
        QCOMPARE(rig.identify(), int16_t(PacketOk));
        VirtualPositioner::IdentityTexts t;
        t.message = "LINE 4 FEED PUMP";
        t.tag = "PV-101";
        t.descriptor = "FEED WATER VALVE";
        t.day = 7;
        t.month = 3;
        // The year is sent as an offset from 1900, so 125 stands for 2025 and the date is shown as
        // month, day, year: "03/07/2025".
        t.year = 125;
        rig.vp().setIdentityTexts(t);
        QCOMPARE(rig.request(12), int16_t(PacketOk));
        // Texts have a fixed length of 32 characters for the message, 8 for the tag and 16 for the
        // descriptor. Shorter ones read from the device keep their trailing blanks in the boxes,
        // so the expected strings are padded too.
        const QString message = QString("LINE 4 FEED PUMP").leftJustified(32);
        QCOMPARE(m().txtHARTMessage->text(), message);
        QCOMPARE(m().LbMessage->text(), message);
        QCOMPARE(rig.request(13), int16_t(PacketOk));
        QCOMPARE(m().txtHARTTag->text(), QString("PV-101  "));
        QCOMPARE(m().LbTag->text(), QString("PV-101  "));
        QCOMPARE(m().txtHARTDesc->text(), QString("FEED WATER VALVE"));
        QCOMPARE(m().LbDesc->text(), QString("FEED WATER VALVE"));
        QCOMPARE(m().txtHARTDate->text(), QString("03/07/2025"));

        // The writes are answered with what the device took.
        QCOMPARE(rig.request(17, 0, "abc"), int16_t(PacketOk));
        // Texts written by the host are converted to upper case and aligned to the right, unlike
        // those read above: 29 blanks and "ABC" make 32 characters.
        QCOMPARE(m().txtHARTMessage->text(), QString(29, u' ') + "ABC");
        QCOMPARE(rig.request(18, 1, "newtag"), int16_t(PacketOk)); // descriptor and date from the host
        QCOMPARE(m().txtHARTTag->text(), QString("  NEWTAG"));
        // Command 18 carries tag, descriptor and date together, so its reply also replaces the
        // descriptor and date read before.
        QCOMPARE(m().txtHARTDesc->text(), QString("     DESCRIPTION"));
        QCOMPARE(m().txtHARTDate->text(), QString("12/31/2024"));
        QCOMPARE(rig.vp().identityTexts().tag, QByteArray("  NEWTAG"));
    }

    void statusWords() {
        QCOMPARE(rig.identify(), int16_t(PacketOk));
        DSModule::StatusWidgetsHost statusHost;
        statusHost.statusBox = m().TxtInfo_uiStatus03;
        DSModule::SetStatusHost(&statusHost);
        // The five bytes are three one-byte words, 01, 05 and 02, and one two-byte word, 0010. The
        // second one holds the instantaneous errors, hence the 5 expected from LastInstErrors().
        rig.vp().setAdditionalStatus(QByteArray::fromHex("0105020010"));
        QCOMPARE(rig.request(48), int16_t(PacketOk));
        DSModule::SetStatusHost(nullptr);
        QCOMPARE(DSModule::LastInstErrors(), 5);
        const QString buffer = m().TxtInfo_uiStatus03->toPlainText();
        const QStringList expected = DSModule::StatusWordLines(1, 0x01, 1, 0) +
                                     DSModule::StatusWordLines(2, 0x05, 1, 0) +
                                     DSModule::StatusWordLines(4, 0x0010, 2, 5);
        // An empty list would let the loop below pass without comparing anything.
        QVERIFY(!expected.isEmpty());
        for (const QString& line : expected)
            QVERIFY2(buffer.contains(line), qPrintable(line));
    }

    // The main window registers its own status host: a command-48 reply lands in
    // "SYSTEM STATUS" and the lamps without any host put in by the test, and the
    // calibration status read from the device closes the round.
    void statusWordsReachTheMainWindow() {
        QCOMPARE(rig.identify(), int16_t(PacketOk));
        VpParameter completed;
        completed.type = VpWireType::Int32;
        completed.i = 4113;
        // The calibration status is put on the device and read before command 48, because the
        // status round takes the text from what was last decoded and appends it.
        rig.vp().setParameter(DSModule::GetHARTParNum(36), completed);
        QCOMPARE(readParameter(131, DSModule::GetHARTParNum(36)), int16_t(PacketOk));
        const QString calib = m().TCfg_Param(36)->text();
        QCOMPARE(calib, QString("Loop curr.ADC 4mA calib.completed"));
        // Word 1 bit 0, word 2 bit 2, word 3 bits 2 (also instantaneous) and 3,
        // word 4 digital input 1 and output 2 on.
        rig.vp().setAdditionalStatus(QByteArray::fromHex("01040C0900"));
        QCOMPARE(rig.request(48), int16_t(PacketOk));
        const QStringList lines = m().TxtInfo_uiStatus03->toPlainText().split(u'\n', Qt::SkipEmptyParts);
        QCOMPARE(lines.value(0), QString("Error [latched] - user configuration has been reset"));
        // Bit 2 is set in word 2 and in word 3 and means the DP sensor in both. The instantaneous
        // error is reported and the latched one for the same cause is left out, as the check two
        // lines below confirms. Bit 3 is set in word 3 alone and so appears as latched.
        QCOMPARE(lines.value(1), QString("Error [instantaneous] - DP sensor out of range"));
        QCOMPARE(lines.value(2), QString("Error [latched] - supply pressure sensor out of range"));
        QVERIFY(!lines.contains("Error [latched] - DP sensor out of range"));
        QCOMPARE(lines.last(), calib);
        // A lit input lamp is green and a lit output lamp yellow; both are black when off. One of
        // each kind stays dark, which shows that the bits are not mixed up.
        QCOMPARE(m().ShDigIn(1)->fillColor(), VbColor::Rgb(0, 255, 0));
        QCOMPARE(m().ShDigIn(2)->fillColor(), VbColor::Rgb(0, 0, 0));
        QCOMPARE(m().ShDigOut(1)->fillColor(), VbColor::Rgb(0, 0, 0));
        QCOMPARE(m().ShDigOut(2)->fillColor(), VbColor::Rgb(255, 255, 0));
        // The next round replaces the box and puts the lamps out.
        rig.vp().setAdditionalStatus(QByteArray::fromHex("0000000000"));
        QCOMPARE(rig.request(48), int16_t(PacketOk));
        // With all words zero, the calibration text is the one line left. It comes from the
        // parameter read earlier and not from this reply.
        QCOMPARE(m().TxtInfo_uiStatus03->toPlainText().split(u'\n', Qt::SkipEmptyParts), QStringList{calib});
        QCOMPARE(m().ShDigIn(1)->fillColor(), VbColor::Rgb(0, 0, 0));
        QCOMPARE(m().ShDigOut(2)->fillColor(), VbColor::Rgb(0, 0, 0));
    }

    // ---------------------------------------------------------------- firmware version

    void firmwareVersion_data() {
        QTest::addColumn<int>("firmware");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("minor");
        QTest::addColumn<bool>("feedbackLinearization");
        QTest::addColumn<bool>("lacksMinor3Parameters");
        // The compatibility check with this tool 1.6: its first line, and whether the
        // versions window comes up.
        QTest::addColumn<QString>("firstLine");
        QTest::addColumn<bool>("popsUp");
        QTest::newRow("1.6") << int(VpFirmware::V1_6) << "PELVO_1.6.12 REL" << 6 << true << false << ""
                             << false;
        QTest::newRow("1.2") << int(VpFirmware::V1_2) << "PELVO_1.2.8 REL" << 2 << false << true
                             << "WARNING: Tarlix AND Pelvo SOFTWARE VERSIONS are not perfectly alligned!"
                             << false;
        // This firmware is both older than the tool and marked WIP. The WIP warning has to be the
        // first line.
        QTest::newRow("1.1") << int(VpFirmware::V1_1) << "PELVO_1.1.7 WIP" << 1 << false << true
                             << "WARNING: You are working with a WIP Pelvo SOFTWARE VERSION." << false;
        // The debug text contains no version number, so the minor version is -1. It is
        // nevertheless treated as having the newer features, and this is the one row in which the
        // versions window opens by itself.
        QTest::newRow("debug") << int(VpFirmware::Debug) << "PELVO DEBUG 0412" << -1 << true << false
                               << "WARNING: You are working with a DEBUG Pelvo SOFTWARE VERSION." << true;
    }
    void firmwareVersion() {
        QFETCH(int, firmware);
        QFETCH(QString, text);
        QFETCH(int, minor);
        QFETCH(bool, feedbackLinearization);
        QFETCH(bool, lacksMinor3Parameters);
        QCOMPARE(rig.identify(), int16_t(PacketOk));
        useFirmware(VpFirmware(firmware));
        QCOMPARE(frmAbout::instance().TCfg_Param_83->text(), text);
        QCOMPARE(programState().FirmwareMinor, int16_t(minor));
        const frmAbout& about = frmAbout::instance();
        QFETCH(QString, firstLine);
        // An empty list has no item 0 to read, so it is turned into an empty text, which is what
        // the 1.6 row expects.
        QCOMPARE(about.LstMessage->count() ? about.LstMessage->item(0)->text() : QString(), firstLine);
        QTEST(about.isVisible(), "popsUp");
        QComboBox* list26 = DSModule::CmbCfg_ParamBox(26);
        QVERIFY(list26);
        // The entry with data 15 is offered or withheld according to the firmware, so the list
        // must be looked at after useFirmware() has decoded the version.
        QCOMPARE(list26->findData(15) >= 0, feedbackLinearization);
        // A parameter the firmware lacks is answered "Command Not Implemented".
        for (const DSModule::CatalogueRow& row : DSModule::Catalogue()) {
            // Looks for the first catalogue row that needs minor version 3 or higher, reads it
            // with the command that fits its wire type, and stops there.
            if (row.read != DSModule::ReadCondition::FirmwareMinorAtLeast3) continue;
            QCOMPARE(readParameter(DSModule::ReadCommand(row.wire), row.parNum),
                     int16_t(lacksMinor3Parameters ? PacketResponseCode : PacketOk));
            if (lacksMinor3Parameters) QVERIFY(rig.packet().IsResponseCodeEqualCmdNotImplemented());
            break;
        }
    }

    // ---------------------------------------------------------------- replies without their data

    void shortReplyIsNotDecoded_data() {
        QTest::addColumn<int>("command");
        QTest::addColumn<int>("parameter");
        QTest::addColumn<QByteArray>("data");
        // The reply carries one byte less than its layout reads (byte count - 2 = data).
        QTest::newRow("0 identity") << 0 << 0 << QByteArray::fromHex("FE61E20505010601000012");
        // The whole layout is a float followed by two pairs of unit code and float, 14 bytes. Here
        // the last float lacks its final byte, so 13 are sent. The two complete values before it
        // must not be shown either.
        QTest::newRow("3 dynamic variables") << 3 << 0 << QByteArray::fromHex("41400000394242000039424800");
        // 32 characters packed into 6 bits each take 24 bytes; 23 are sent.
        QTest::newRow("12 message") << 12 << 0 << QByteArray(23, '\x20');
        // Packed tag (6 bytes), packed descriptor (12) and date (3) take 21 bytes; 20 are sent.
        QTest::newRow("13 tag, descriptor, date") << 13 << 0 << QByteArray(20, '\x20');
        // Four of the six bytes of a slot. A partial slot after a complete one is merely ignored,
        // but a reply without a single complete slot is refused.
        QTest::newRow("33 no whole slot") << 33 << 3 << QByteArray::fromHex("03074080");
        QTest::newRow("48 status") << 48 << 0 << QByteArray::fromHex("01050200");
        // The parameter number, 0x0011 = 17, is complete and matches the request, but just three
        // of the four bytes of the float follow.
        QTest::newRow("129 float") << 129 << 17 << QByteArray::fromHex("0011402000");
        QTest::newRow("131 integer") << 131 << 128 << QByteArray::fromHex("0080000001");
        // The parameter number 133 is there, but the value byte after it is missing.
        QTest::newRow("133 byte") << 133 << 133 << QByteArray::fromHex("0085");
        QTest::newRow("135 text") << 135 << 165 << QByteArray::fromHex("00A5414141414141414141");
    }
    void shortReplyIsNotDecoded() {
        QFETCH(int, command);
        QFETCH(int, parameter);
        QFETCH(QByteArray, data);
        // Command 0 is itself the identification, so in that row the short reply must meet a
        // device not yet identified. The other commands need the long address first.
        if (command != 0) QCOMPARE(rig.identify(), int16_t(PacketOk));
        const QString serialBefore = m().LbSerialNumber->text();
        rig.vp().setCommandHandler(command, [data](VirtualPositioner&, const VpRequest&) {
            return VpAnswer{0, data};
        });
        const auto longAddress = rig.packet().GetLongAddress();
        // Emptied right before the exchange, so that a value found afterwards stems from this
        // reply and not from the identification.
        rig.host.debugBuf.reset();
        if (command == 0)
            QCOMPARE(rig.identify(), int16_t(PacketReplyTooShort));
        else
            QCOMPARE(rig.request(int16_t(command), parameter), int16_t(PacketReplyTooShort));
        QVERIFY(rig.host.debugBuf.has_value()); // shown as a bad reply
        // A refused identity must not leave a half-read address behind, since later requests would
        // be sent to it.
        QCOMPARE(rig.packet().GetLongAddress(), longAddress);
        QCOMPARE(m().LbSerialNumber->text(), serialBefore);
        QCOMPARE(frmAbout::instance().TCfg_Param_83->text(), QString());
        for (int i = 0; i < 8; ++i)
            QCOMPARE(m().TDEVVAR(i)->text(), QString());
        for (QLineEdit* b : {m().txtHARTMessage, m().txtHARTTag, m().txtHARTDesc, m().txtHARTDate})
            QCOMPARE(b->text(), QString());
        // Not every parameter number has a line edit, so a missing one is passed over. Box 47, for
        // instance, belongs to parameter 128, which the integer row asks for.
        for (int i : {0, 26, 47, 48})
            if (QLineEdit* b = m().TCfg_Param(i)) QCOMPARE(b->text(), QString());
        QCOMPARE(DSModule::StatusInfoBuffer(), QString());
        QCOMPARE(programState().UpdatingControls, 0);
    }

    void statusOnlyReplyIsClassifiedByItsCode_data() {
        QTest::addColumn<int>("responseCode");
        QTest::addColumn<int>("errorClass");
        // A reply without data is no error when its code is good, although the same command with a
        // few data bytes would be refused as too short.
        QTest::newRow("0: good, nothing to show") << 0 << int(PacketOk);
        QTest::newRow("8: good, nothing to show") << 8 << int(PacketOk);
        QTest::newRow("64: device error") << 64 << int(PacketResponseCode);
    }
    void statusOnlyReplyIsClassifiedByItsCode() {
        QFETCH(int, responseCode);
        QFETCH(int, errorClass);
        QCOMPARE(rig.identify(), int16_t(PacketOk));
        rig.vp().setCommandHandler(131, [responseCode](VirtualPositioner&, const VpRequest&) {
            return VpAnswer{uint8_t(responseCode), {}};
        });
        QCOMPARE(rig.request(131, 128), int16_t(errorClass));
        // The two bytes counted are the response code and the device status, so no data followed.
        QCOMPARE(rig.packet().ReplyByteCount(), uint8_t(2));
        QCOMPARE(m().TCfg_Param(47)->text(), QString());
    }

    // Replies of every decoded command with random data of random length: the
    // decoder never crashes, never leaves the guard raised, and what it cannot
    // read whole is refused as too short.
    void randomRepliesAreSafe_data() {
        QTest::addColumn<int>("command");
        QTest::addColumn<int>("parameter");
        QTest::addColumn<QString>("request"); // the writes carry a value
        for (int c : {0, 3, 6, 12, 13, 17, 18, 33, 48, 128, 129, 130, 131, 132, 133, 135, 150, 160}) {
            const bool write = c == 6 || c == 128 || c == 130 || c == 132 || c == 150;
            // Command 33 starts at slot 3 as in the tests above; the others start with parameter
            // 0, which is replaced below for commands 128 to 135.
            QTest::newRow(qPrintable(QString::number(c))) << c << (c == 33 ? 3 : 0) << (write ? "1" : "");
        }
    }
    void randomRepliesAreSafe() {
        QFETCH(int, command);
        QFETCH(int, parameter);
        QFETCH(QString, request);
        // The seed depends on the command alone, so a failing row repeats exactly. Command 3, for
        // example, starts from 3 * 7919 + 1 = 23758.
        QRandomGenerator random(uint32_t(command) * 7919u + 1u);
        for (int round = 0; round < 12; ++round) {
            // Each round starts with a freshly opened rig, so a handler or value from the round
            // before has no influence. The long stream period has to be set again after opening.
            QVERIFY(rig.open());
            rig.vp().setStreamPeriod(60000);
            if (command != 0) QCOMPARE(rig.identify(), int16_t(PacketOk));
            // Every other round with MONO: the linked writes run on random replies too.
            m().CckTuningMONO->setCheckState(round % 2 ? Qt::Checked : Qt::Unchecked);
            // The length runs from 0 to 48 bytes, so empty replies occur as well as ones longer
            // than many layouts need.
            QByteArray data(random.bounded(49), Qt::Uninitialized);
            for (char& b : data)
                b = char(random.bounded(256));
            // Parameter replies name a parameter of the catalogue, so that their branches run,
            // and the one the request asked for (a reply for another one is passed over).
            const int16_t number = DSModule::GetHARTParNum(int16_t(random.bounded(DSModule::CfgParamCount)));
            int32_t asked = parameter;
            // Catalogue entries with a negative number cannot be asked for, so the request then
            // stays with parameter 0 and the reply keeps its random first bytes.
            if (command >= 128 && command <= 135 && number >= 0) {
                asked = number;
                if (data.size() >= 2) {
                    // The number goes into the first two bytes, high byte first: 165 becomes 00
                    // A5. A reply shorter than two bytes has no room for it and is left as it is.
                    data[0] = char(number >> 8);
                    data[1] = char(number & 0xFF);
                }
            }
            rig.vp().setCommandHandler(command, [data](VirtualPositioner&, const VpRequest&) {
                return VpAnswer{0, data};
            });
            const int16_t result =
                command == 0 ? rig.identify() : rig.request(int16_t(command), asked, request);
            // Two outcomes are accepted: decoded or too short. The message gives the class and the
            // data in hexadecimal, so that the failing reply can be rebuilt.
            QVERIFY2(result == PacketOk || result == PacketReplyTooShort,
                     qPrintable(QStringLiteral("class %1 for %2").arg(result).arg(QString(data.toHex()))));
            QCOMPARE(programState().UpdatingControls, 0);
        }
    }

    void responseCode8IsDecoded() {
        QCOMPARE(rig.identify(), int16_t(PacketOk));
        // One reply gets response code 8 but keeps its data. The value is therefore decoded into
        // box 47, whereas the reply with code 8 and no data in the test above leaves that box
        // empty.
        rig.vp().setFault(VpFault::ResponseCode, 1, 8);
        QCOMPARE(rig.request(131, 128), int16_t(PacketOk));
        QCOMPARE(rig.packet().GetResponseCode(), int16_t(8));
        QCOMPARE(m().TCfg_Param(47)->text(), QString("0"));
    }

    void coldStartAfterReset() {
        QCOMPARE(rig.identify(), int16_t(PacketOk));
        QCOMPARE(rig.host.coldStartShown, 0);
        rig.vp().simulateReset(1);
        QCOMPARE(rig.request(131, 128), int16_t(PacketOk));
        // 0x20 is the cold start bit of the device status. It is set in the first reply after the
        // reset and gone in the next, so the notice must be shown once and not again.
        QCOMPARE(rig.packet().GetDeviceStatus() & 0x20, 0x20);
        QCOMPARE(rig.host.coldStartShown, 1);
        QCOMPARE(rig.request(131, 128), int16_t(PacketOk));
        QCOMPARE(rig.packet().GetDeviceStatus() & 0x20, 0);
        QCOMPARE(rig.host.coldStartShown, 1);
    }

    // ---------------------------------------------------------------- trend samples

    void trendSampleIsBuilt() {
        QCOMPARE(rig.identify(), int16_t(PacketOk));
        VirtualPositioner::StreamValues v;
        v.actPos = 4321;
        v.reqPos = -50;
        v.pa = 2500;
        v.dp = -120;
        v.pi = 4000;
        v.vary = false;
        rig.vp().setStreamValues(v);
        QCOMPARE(sample(100), int16_t(PacketOk));
        QCOMPARE(samples.size(), 1);
        // The order in a sample is time, actual position, requested position, PI, PA and DP, then
        // two values that are zero here. The time is the tick count times 15.6 ms: 100 gives 1560.
        QCOMPARE(samples[0], (TrendSample{1560, 4321, -50, 4000, 2500, -120, 0, 0}));
        // A single-acting actuator on firmware 1.1 reports its pressure as DP.
        useFirmware(VpFirmware::V1_1);
        useActuatorType(1);
        QCOMPARE(sample(104), int16_t(PacketOk));
        // Index 4 is the PA place of the sample. With actuator type 1 on firmware 1.1 it holds the
        // DP value -120; with type 2, below, it holds the device's own 2500 again.
        QCOMPARE(samples.last()[4], -120);
        useActuatorType(2);
        QCOMPARE(sample(108), int16_t(PacketOk));
        QCOMPARE(samples.last()[4], 2500);
    }

    void lateSampleRestartsTheStreamOnce_data() {
        QTest::addColumn<int>("tick");
        QTest::addColumn<int>("time");
        QTest::addColumn<int>("restarts");
        // Two neighbouring ticks enclose the limit: 576 * 15.6 = 8985.6, rounded to 8986, is still
        // in time, while 577 * 15.6 = 9001.2, rounded to 9001, asks for a restart.
        QTest::newRow("576: 8986 ms") << 576 << 8986 << 0;
        QTest::newRow("577: 9001 ms") << 577 << 9001 << 1;
    }
    void lateSampleRestartsTheStreamOnce() {
        QFETCH(int, tick);
        QFETCH(int, time);
        QFETCH(int, restarts);
        QCOMPARE(rig.identify(), int16_t(PacketOk));
        QCOMPARE(sample(uint16_t(tick)), int16_t(PacketOk));
        // The late sample is still delivered with its own time; the restart does not discard it.
        QCOMPARE(samples.last()[0], time);
        QCOMPARE(rig.seamRequests.size(), restarts);
        if (restarts) {
            // The restart is a write of "1" to parameter 1 with command 150. The journal check
            // below shows that it really reached the device.
            QCOMPARE(rig.seamRequests[0].command, 150);
            QCOMPARE(rig.seamRequests[0].parameter, 1);
            QCOMPARE(rig.seamRequests[0].data, QString("1"));
            QCOMPARE(rig.vp().journal().last().command, 150);
            QCOMPARE(rig.vp().streamTick(), uint16_t(0)); // the device counts again
        }
        // The outer exchange ends with its own outcome.
        QCOMPARE(rig.packet().GetCommand(), int16_t(160));
    }

    void streamFrameInAnotherExchangeIsPassedOver_data() {
        QTest::addColumn<bool>("trendRunning");
        QTest::newRow("no trend") << false;
        QTest::newRow("trend running") << true;
    }
    void streamFrameInAnotherExchangeIsPassedOver() {
        // A device still streaming from an earlier run: a late sample (it would ask
        // for a restart) arrives right before the reply to a parameter read.
        QFETCH(bool, trendRunning);
        QCOMPARE(rig.identify(), int16_t(PacketOk));
        rig.vp().setParameter(50, VpParameter::ofInt32(125)); // the dead band, 1.25 %
        // Tick 700 is 10920 ms, well past the restart limit, so a restart would be sent if this
        // frame were treated like one collected by the trend.
        rig.vp().setStreamTick(700);
        rig.vp().setFault(VpFault::StreamFrameBefore, 1);
        programState().OperationBusy[OpTrend] = trendRunning;
        // The result is kept and checked after the flag is lowered. A failing QCOMPARE returns at
        // once and would otherwise leave the trend marked as running for the following tests.
        const int16_t result = rig.request(131, 50);
        programState().OperationBusy[OpTrend] = false;

        QCOMPARE(result, int16_t(PacketOk));
        QCOMPARE(rig.packet().GetCommand(), int16_t(131));
        QCOMPARE(rig.packet().GetStreamFramesPassedOver(), 1);
        // The reply behind the stream frame is decoded as usual: 125 in hundredths is "1.25", and
        // parameter 50 belongs to box 6.
        QCOMPARE(rig.main().TCfg_Param(6)->text(), QStringLiteral("1.25"));
        // A sample only for a running trend, and never a restart from here.
        QCOMPARE(samples.size(), trendRunning ? 1 : 0);
        QVERIFY(rig.seamRequests.isEmpty());
        QList<int> commands;
        for (const VpRequest& r : rig.vp().journal())
            commands << r.command;
        // The journal holds the identification and the read. A restart would have added a command
        // 150.
        QCOMPARE(commands, (QList<int>{0, 131}));
    }

    void oneRestartInFlightAtATime() {
        QCOMPARE(rig.identify(), int16_t(PacketOk));
        // While the restart waits for its reply, a tick collects another late sample.
        rig.beforeSeamRequest = [this](const DecodeRig::SeamRequest&) {
            // The size check lets the hook collect just one more sample. It also shows the order
            // inside the decoder: the late sample is stored before the restart is requested, so
            // the size is 1 at this point.
            if (samples.size() == 1) QCOMPARE(sample(700), int16_t(PacketOk));
        };
        QCOMPARE(sample(600), int16_t(PacketOk));
        // Ticks 600 and 700 are 9360 and 10920 ms, both late. Both samples are kept, but the
        // second finds a restart already under way and does not request another.
        QCOMPARE(samples.size(), 2);
        QCOMPARE(rig.seamRequests.size(), 1);
        // Once it has ended, a later sample may restart again.
        rig.beforeSeamRequest = nullptr;
        QCOMPARE(sample(800), int16_t(PacketOk));
        QCOMPARE(rig.seamRequests.size(), 2);
    }

    void everyTwentiethSampleUpdatesTheLiveValues() {
        QCOMPARE(rig.identify(), int16_t(PacketOk));
        VirtualPositioner::StreamValues v;
        v.actPos = 5000;
        v.reqPos = 5100;
        v.pi = 4000;
        v.pa = 2500;
        v.dp = 1200;
        v.vary = false;
        rig.vp().setStreamValues(v);
        programState().TrendSampleCount = 0; // as the trend start sets it
        QCOMPARE(sample(10), int16_t(PacketOk));
        // A sample taken at count 0 updates the live values. Positions are in hundredths and
        // pressures in thousandths: 5000 gives "50.00" and 4000 gives "4.00". The derived box
        // again shows the difference, 51.00 - 50.00.
        QCOMPARE(texts({m().TDEVVAR(0), m().TDEVVAR(1)}), (QStringList{"50.00", "51.00"}));
        QCOMPARE(pressureBoxes(), (QStringList{"4.00", "2.50", "1.20"}));
        QCOMPARE(m().TELABVAR(0)->text(), QString("1.00"));
        QCOMPARE(FrmSetupNSupplyPress::instance().TELABVAR(1)->text(), QString("4.0"));
        QVERIFY(!m().TDEVVAR(2)->isEnabled());
        v.actPos = 6000;
        rig.vp().setStreamValues(v);
        // Counts 1 to 19 must leave the boxes alone, although the device already sends 6000. The
        // ticks go from 14 to 86, far below the restart limit.
        for (int k = 1; k < 20; ++k) {
            QCOMPARE(sample(uint16_t(10 + 4 * k)), int16_t(PacketOk));
            QCOMPARE(m().TDEVVAR(0)->text(), QString("50.00"));
        }
        QCOMPARE(sample(200), int16_t(PacketOk)); // the 21st: count 20
        QCOMPARE(m().TDEVVAR(0)->text(), QString("60.00"));
        QCOMPARE(programState().TrendSampleCount, int64_t(21));
    }

    void restartedCountStartsTheRunAnew() {
        QCOMPARE(rig.identify(), int16_t(PacketOk));
        VirtualPositioner::StreamValues v;
        v.vary = false;
        v.actPos = 1000;
        rig.vp().setStreamValues(v);
        QCOMPARE(sample(900), int16_t(PacketOk)); // count 0 -> 1
        v.actPos = 2000;
        rig.vp().setStreamValues(v);
        QCOMPARE(sample(4), int16_t(PacketOk)); // count 1 with tick 4: back to 0
        // Count 1 would not have updated the boxes. Showing 20.00 right away proves that the low
        // tick set the count back to 0 before the sample was handled, after which it became 1.
        QCOMPARE(m().TDEVVAR(0)->text(), QString("20.00"));
        QCOMPARE(programState().TrendSampleCount, int64_t(1));
    }

    void sampleCountDoesNotOverflow() {
        QCOMPARE(rig.identify(), int16_t(PacketOk));
        // 32767 is the largest value of a signed 16-bit integer, so the next sample would turn a
        // counter of that width negative.
        programState().TrendSampleCount = 32767;
        QCOMPARE(sample(100), int16_t(PacketOk));
        QCOMPARE(programState().TrendSampleCount, int64_t(32768));
    }

    void trendFrameTooShort() {
        QCOMPARE(rig.identify(), int16_t(PacketOk));
        // A sample carrying the tick count and four values only.
        rig.vp().setCommandHandler(160, [](VirtualPositioner&, const VpRequest&) {
            // Ten bytes: tick 100, then 5000, 5000, 4000 and 120. Each of these is readable, but
            // the sample is incomplete and must be refused as a whole.
            return VpAnswer{0, QByteArray::fromHex("0064138813880FA00078")};
        });
        QCOMPARE(rig.request(160), int16_t(PacketReplyTooShort));
        QVERIFY(samples.isEmpty());
        // The refusal comes before counting. Otherwise the next good sample would have count 1 and
        // would not update the live values.
        QCOMPARE(programState().TrendSampleCount, int64_t(0));
        QCOMPARE(m().TDEVVAR(0)->text(), QString());
    }
};

// The tests use widgets, so this main creates a QApplication. The class with Q_OBJECT is defined
// in this source file and not in a header, which is why the generated moc code has to be included
// after it.
QTEST_MAIN(TstDecode)
#include "tst_decode.moc"
