// Parsing of the firmware version text and the predicates over it.
#include "console/general_firmware.h"
#include "link/eventlist.h"
#include "model/program_state.h"
#include "test_env.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>

// Feeds version texts to General::GetInfoPelvoSWVersion() and checks the fields it leaves in the
// global ProgramState. The General predicates take no text of their own: they answer from that
// same state, so a text has to be parsed before they are asked. init() resets the state before
// each test function and each data row, so no row sees the numbers of the one before. Failures are
// also checked through the global event list, which init() does not clear.
class TestFirmware : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { TestEnv::isolateSettings(); }
    void init() { resetProgramState(); }

    void parse_data();
    void parse();
    void predicates_data();
    void predicates();
    void unknownUntilParsed();
    void overflowFailsAndKeepsWhatWasSet();
    void textGoesTrimmedIntoTheBox();
};

// -1 marks a part that was not read. A number counts only once its end mark follows: "X_2.0" gives
// major 2 but no minor, as no second dot comes, and "X_1.1.7" gives no build, as nothing follows
// the 7. In these rows an even minor goes with VersionRelease and an odd one with
// VersionWorkInProgress.
void TestFirmware::parse_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("major");
    QTest::addColumn<int>("minor");
    QTest::addColumn<int>("build");
    QTest::addColumn<int>("kind");
    QTest::newRow("empty") << "" << -1 << -1 << -1 << int(VersionUnknown);
    QTest::newRow("release with build") << "ABC_1.6.12 X" << 1 << 6 << 12 << int(VersionRelease);
    QTest::newRow("release build 4") << "X_1.6.4 A" << 1 << 6 << 4 << int(VersionRelease);
    // Without an underscore the text counts as a debug build, even though 1.6.4 can be read in it.
    QTest::newRow("no underscore") << "PELVO 1.6.4 A" << -1 << -1 << -1 << int(VersionDebug);
    QTest::newRow("dot before underscore") << "X.1_2.3" << -1 << -1 << -1 << int(VersionUnknown);
    QTest::newRow("dot right after underscore") << "X_.1.2 " << -1 << -1 << -1 << int(VersionUnknown);
    QTest::newRow("no dot") << "X_16 " << -1 << -1 << -1 << int(VersionUnknown);
    QTest::newRow("build at the end") << "X_1.1.7" << 1 << 1 << -1 << int(VersionWorkInProgress);
    QTest::newRow("major only") << "X_2.0" << 2 << -1 << -1 << int(VersionUnknown);
    QTest::newRow("major not a number") << "X_a.0.1 " << -1 << -1 << -1 << int(VersionUnknown);
    QTest::newRow("minor not a number") << "X_1.b.1 " << 1 << -1 << -1 << int(VersionUnknown);
    // The kind is settled by the minor, before the build is read, so a bad build still leaves
    // VersionRelease behind.
    QTest::newRow("build not a number") << "X_1.2.c " << 1 << 2 << -1 << int(VersionRelease);
    QTest::newRow("odd minor") << "FW_3.5.0 beta" << 3 << 5 << 0 << int(VersionWorkInProgress);
    // The major is what stands between the first underscore and the first dot, here "B_1", which
    // is no number.
    QTest::newRow("second underscore in prefix only counts first")
        << "A_B_1.2.3 " << -1 << -1 << -1 << int(VersionUnknown);
    QTest::newRow("signed major") << "X_+1.2.3 " << 1 << 2 << 3 << int(VersionRelease);
    QTest::newRow("blank inside major") << "X_ 1.2.3 " << -1 << -1 << -1 << int(VersionUnknown);
}

void TestFirmware::parse() {
    QFETCH(QString, text);
    // Every row expects true, the empty text and the malformed ones included: a text that cannot
    // be read is not a failure. False is kept for numbers that do not fit.
    QVERIFY(General::GetInfoPelvoSWVersion(text));
    const ProgramState& s = programState();
    // The cast matches the int columns: QTEST needs the same type on both sides, and the fields
    // are 16-bit.
    QTEST(int(s.FirmwareMajor), "major");
    QTEST(int(s.FirmwareMinor), "minor");
    QTEST(int(s.FirmwareBuild), "build");
    QTEST(int(s.FirmwareKind), "kind");
}

void TestFirmware::predicates_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("is1_0");
    QTest::addColumn<bool>("is1_0or1_1");
    QTest::addColumn<bool>("atLeast2");
    QTest::addColumn<bool>("atLeast3");
    QTest::addColumn<bool>("atLeast1_6");
    QTest::newRow("1.6 release") << "X_1.6.4 A" << false << false << true << true << true;
    // With a Debug or Unknown kind the "at least" questions are answered yes and the exact ones
    // no.
    QTest::newRow("debug") << "DEBUGBUILD" << false << false << true << true << true;
    QTest::newRow("unknown") << "X.1_2.3" << false << false << true << true << true;
    QTest::newRow("1.1 build at end") << "X_1.1.7" << false << true << false << false << false;
    QTest::newRow("1.0") << "X_1.0.3 " << true << true << false << false << false;
    QTest::newRow("1.2") << "X_1.2.3 " << false << false << true << false << false;
    QTest::newRow("1.3") << "X_1.3.0 " << false << false << true << true << false;
    // A higher major does not make up for a low minor: 2.0, 2.1 and 2.2 all fail the check for
    // 1.6.
    QTest::newRow("2.0 is not at least 1.6") << "X_2.0.1 " << false << false << false << false << false;
    QTest::newRow("2.1") << "X_2.1.1 " << false << false << false << false << false;
    QTest::newRow("2.2 minor 2 only") << "X_2.2.1 " << false << false << true << false << false;
    // Minor 9 alone would pass every "at least" check, so it is major 0 that makes them false.
    QTest::newRow("0.9") << "X_0.9.1 " << false << false << false << false << false;
    // Major known, minor not: the kind stays Unknown, so "at least" holds.
    QTest::newRow("major only") << "X_1.x" << false << false << true << true << true;
}

void TestFirmware::predicates() {
    QFETCH(QString, text);
    QVERIFY(General::GetInfoPelvoSWVersion(text));
    QTEST(General::IsFirmware1_0(), "is1_0");
    QTEST(General::IsFirmware1_0or1_1(), "is1_0or1_1");
    QTEST(General::FirmwareMinorAtLeast2(), "atLeast2");
    QTEST(General::FirmwareMinorAtLeast3(), "atLeast3");
    QTEST(General::FirmwareAtLeast(1, 6), "atLeast1_6");
}

void TestFirmware::unknownUntilParsed() {
    // A reference to the global state, so the later comparisons see what each parse writes.
    const ProgramState& s = programState();
    QCOMPARE(s.FirmwareMajor, int16_t(-1));
    QCOMPARE(s.FirmwareKind, int16_t(VersionUnknown));
    QVERIFY(General::FirmwareMinorAtLeast2());
    QVERIFY(General::FirmwareMinorAtLeast3());
    QVERIFY(General::FirmwareAtLeast(9, 9));
    QVERIFY(!General::IsFirmware1_0());
    QVERIFY(!General::IsFirmware1_0or1_1());
    // A new text starts from scratch: nothing of the previous version stays.
    QVERIFY(General::GetInfoPelvoSWVersion(QStringLiteral("X_1.6.4 A")));
    // The empty text succeeds and still wipes the 1.6.4 set just before.
    QVERIFY(General::GetInfoPelvoSWVersion(QString()));
    QCOMPARE(s.FirmwareMinor, int16_t(-1));
    QCOMPARE(s.FirmwareKind, int16_t(VersionUnknown));
}

void TestFirmware::overflowFailsAndKeepsWhatWasSet() {
    const ProgramState& s = programState();
    eventList().clear();
    // 40000 is above 32767, the largest 16-bit value. The major was stored before the minor
    // failed, so 1 stays, while minor and kind keep their reset values.
    QVERIFY(!General::GetInfoPelvoSWVersion(QStringLiteral("X_1.40000.2 ")));
    QCOMPARE(eventList().count(), 1);
    QVERIFY(
        eventList().line(0).endsWith(QStringLiteral(" Error 6 in Sub 'GetInfoPelvoSWVersion'\r\nOverflow")));
    QCOMPARE(s.FirmwareMajor, int16_t(1));
    QCOMPARE(s.FirmwareMinor, int16_t(-1));
    QCOMPARE(s.FirmwareKind, int16_t(VersionUnknown));

    // Here the build overflows, after minor 2 and the kind taken from it were already stored.
    QVERIFY(!General::GetInfoPelvoSWVersion(QStringLiteral("X_1.2.99999 ")));
    QCOMPARE(s.FirmwareMinor, int16_t(2));
    QCOMPARE(s.FirmwareKind, int16_t(VersionRelease));
    QCOMPARE(s.FirmwareBuild, int16_t(-1));

    // The major itself overflows. It reads -1 and not the 1 of the call before, so the fields are
    // reset before parsing starts.
    QVERIFY(!General::GetInfoPelvoSWVersion(QStringLiteral("X_123456789012345678901234.2.3 ")));
    QCOMPARE(s.FirmwareMajor, int16_t(-1));
    // One entry for each of the three failed calls.
    QCOMPARE(eventList().count(), 3);
    // The largest 16-bit numbers still fit.
    QVERIFY(General::GetInfoPelvoSWVersion(QStringLiteral("X_32767.-32768.0 ")));
    QCOMPARE(s.FirmwareMajor, int16_t(32767));
    QCOMPARE(s.FirmwareMinor, int16_t(-32768));
}

void TestFirmware::textGoesTrimmedIntoTheBox() {
    QLineEdit box;
    // The 16-character text as read from the device: the trailing build is then
    // at the very end of the box and is not parsed.
    General::SetFirmwareVersionText(box, QStringLiteral("  X_2.0.1       "));
    QCOMPARE(box.text(), QStringLiteral("X_2.0.1"));
    // The overload for a box reads the text as it stands there, already trimmed. The blank that
    // would end the build is gone, hence build -1 below.
    QVERIFY(General::GetInfoPelvoSWVersion(box));
    QCOMPARE(programState().FirmwareMajor, int16_t(2));
    QCOMPARE(programState().FirmwareBuild, int16_t(-1));
    QVERIFY(!General::FirmwareAtLeast(1, 6));
}

// QTEST_MAIN sets up the QApplication that the QLineEdit in the last test needs.
QTEST_MAIN(TestFirmware)
#include "tst_firmware.moc"
