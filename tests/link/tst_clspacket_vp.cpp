// The HART frame codec against the virtual positioner over a real
// pseudo-terminal and the serial-link library: what each reply or fault
// becomes as an error class.
#include "link/clspacket.h"
#include "link/packethost.h"
#include "link/packetlink.h"
#include "model/program_state.h"
#include "platform/qvlib.h"
#include "test_env.h"
#include "vp_link.h"

#include <QtTest>

namespace {

// A host with fixed answers that keeps only the texts handed to it; LED, button and cold start
// calls are dropped.
class QuietHost : public PacketHost {
public:
    void SetCommLed(uint32_t) override {}
    void EnablePollButton(bool) override {}
    void ShowColdStart(bool) override {}
    void SetDebugBuf(const QString& text) override { debugBuf = text; }
    void SetLongAddressText(const QString& text) override { longAddressText = text; }
    // Stays 0 in the modem test too, where the mode is chosen through programState().ComMode
    // alone.
    int HARTModeIndex() const override { return 0; }
    QString HARTTag() const override { return QString(); }
    QString HARTDesc() const override { return QString(); }
    QString HARTDate() const override { return QString(); }
    QString debugBuf;
    QString longAddressText;
};

} // namespace

class TestClsPacketOverPty : public QObject {
    Q_OBJECT
    VpLink link;
    QuietHost host;
    QvlibPacketLink qvlibLink;
    // Last member, hence destroyed before the host and link passed to its constructor.
    std::unique_ptr<clsPacket> packet;

    // One request the way the request engine runs it.
    int run(int16_t command, int32_t parameter, const QString& data, bool longFrame = true) {
        // A refused request returns early with the error set by Prepare(), and nothing is
        // transmitted.
        if (!packet->Prepare(command, parameter, data)) return packet->GetError();
        packet->Complete(command, QStringLiteral("0"), longFrame);
        packet->SendRec(command, QStringLiteral("0"), longFrame);
        return packet->GetError();
    }
    void identify() {
        QCOMPARE(run(0, 0, QString(), false), int(PacketOk));
        // The host receives the five address bytes as ten upper-case hex digits; the bytes 61 E2
        // 00 12 AB, for example, give "61E20012AB".
        QCOMPARE(
            host.longAddressText,
            QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(link.vp().longAddress().data()), 5)
                                    .toHex()
                                    .toUpper()));
    }

private slots:
    void initTestCase() {
        TestEnv::isolateSettings();
        // Shorter than the 400 ms delay of the "late reply" row, which has to run into the
        // time-out.
        qputenv("TARLIX_REPLY_TIMEOUT_MS", "100");
        qputenv("TARLIX_GAP_TIMEOUT_MS", "300"); // well above the split pause below
    }
    void init() {
        // Set for each test because identifiesThroughAHartModemWithEcho() leaves the modem mode
        // behind.
        programState().ComMode = ComModeRS232;
        QVERIFY(link.open());
        packet = std::make_unique<clsPacket>(host, qvlibLink);
        packet->SetPortHandle(link.handle());
    }
    void cleanup() {
        // Destroyed while the port is still open, since it was given that port's handle.
        packet.reset();
        link.close();
    }

    void identifiesAndReadsEachWireType_data() {
        QTest::addColumn<int>("command");
        QTest::addColumn<int>("parameter");
        QTest::addColumn<QString>("data");
        QTest::newRow("write float") << 128 << 17 << "3.5";
        QTest::newRow("read float") << 129 << 17 << "";
        // The leading space is part of the case: " 125" must still be stored as 125.
        QTest::newRow("write int32") << 130 << 50 << " 125";
        QTest::newRow("read int32") << 131 << 50 << "";
        QTest::newRow("write byte") << 132 << 109 << "1";
        QTest::newRow("read byte") << 133 << 109 << "";
        QTest::newRow("read text") << 135 << 165 << "";
    }
    void identifiesAndReadsEachWireType() {
        QFETCH(int, command);
        QFETCH(int, parameter);
        QFETCH(QString, data);
        identify();
        QCOMPARE(run(int16_t(command), parameter, data), int(PacketOk));
        QCOMPARE(packet->GetCommand(), command);
        QCOMPARE(packet->GetResponseCode(), 0);
        // The last journal entry is the request under test, as identify() has already added one
        // before it.
        const VpRequest last = link.vp().journal().last();
        QVERIFY(last.longFrame && last.answered);
        QCOMPARE(last.parameterNumber, parameter);
        // Writes are checked against the positioner's own parameter store. The read rows check
        // only the status and the parameter number that arrived, not the value returned.
        if (command == 128) QCOMPARE(link.vp().parameter(17)->f, 3.5f);
        if (command == 130) QCOMPARE(link.vp().parameter(50)->i, 125);
        if (command == 132) QCOMPARE(int(link.vp().parameter(109)->b), 1);
    }

    // The longFrame column also selects the request: true reads parameter 17 with command 129,
    // false repeats the identification with command 0.
    void classifiesFaults_data() {
        QTest::addColumn<int>("fault");
        QTest::addColumn<int>("argument");
        QTest::addColumn<bool>("longFrame");
        QTest::addColumn<int>("errorClass");
        QTest::addColumn<int>("detail");
        QTest::newRow("silence") << int(VpFault::Silence) << 0 << true << int(PacketTimeout) << 0;
        QTest::newRow("late reply") << int(VpFault::Delay) << 400 << true << int(PacketTimeout) << 0;
        QTest::newRow("bad check byte")
            << int(VpFault::BadCheckByte) << 0 << true << int(PacketBadCheckByte) << 0;
        QTest::newRow("response code 136")
            << int(VpFault::ResponseCode) << 136 << true << int(PacketResponseCode) << 0;
        QTest::newRow("response code 8") << int(VpFault::ResponseCode) << 8 << true << int(PacketOk) << 0;
        // Needs a short frame, because a long frame reply carries the long address instead.
        QTest::newRow("wrong short address")
            << int(VpFault::WrongShortAddress) << 0 << false << int(PacketAddressMismatch) << 0;
        QTest::newRow("wrong command")
            << int(VpFault::WrongCommand) << 0 << true << int(PacketCommandMismatch) << 0;
        QTest::newRow("byte count above 50")
            << int(VpFault::ByteCountAbove50) << 0 << true << int(PacketByteCountTooLarge) << 0;
        QTest::newRow("cut short") << int(VpFault::CutShort) << 0 << true << int(PacketIncomplete) << 0;
        // The argument is the pause in milliseconds. At 20 it stays far below the 300 ms gap
        // time-out, so both parts must be joined into one valid reply.
        QTest::newRow("split, pause within the gap")
            << int(VpFault::SplitWithPause) << 20 << true << int(PacketOk) << 0;
        QTest::newRow("garbage first") << int(VpFault::Garbage) << 0 << true << int(PacketOk) << 0;
        QTest::newRow("single 0xFF") << int(VpFault::SingleFfBeforeDelimiter) << 0 << true
                                     << int(PacketIncomplete) << 0;
        // The only row with a non-zero detail: the error class says that the link library failed,
        // and GetErrorCode() then gives 3.
        QTest::newRow("over 100 bytes")
            << int(VpFault::Oversize) << 0 << true << int(PacketLibraryError) << 3;
    }
    void classifiesFaults() {
        QFETCH(int, fault);
        QFETCH(int, argument);
        QFETCH(bool, longFrame);
        QFETCH(int, errorClass);
        QFETCH(int, detail);
        identify();
        // Comes after identify(), which would otherwise use up the single faulty reply and leave
        // the tested request with a normal one.
        link.vp().setFault(VpFault(fault), 1, argument);
        const int16_t command = longFrame ? 129 : 0;
        QCOMPARE(run(command, longFrame ? 17 : 0, QString(), longFrame), errorClass);
        QCOMPARE(int(packet->GetErrorCode()), detail);
    }

    void collectsAStreamedSample() {
        identify();
        // Both frames are queued before the first read, so each SendRec() must take one frame and
        // leave the other for the next pass.
        link.vp().pushStreamFrames(2);
        for (int k = 0; k < 2; ++k) {
            // With no Prepare() or Complete() after this, SendRec() has no request to send and
            // just waits for a frame.
            packet->ClearAll();
            packet->SendRec(160, QString(), true);
            QCOMPARE(packet->GetError(), int16_t(PacketOk));
            QCOMPARE(packet->GetCommand(), int16_t(160));
        }
        QCOMPARE(link.vp().journalCount(), 1); // only the identification was sent
    }

    void identifiesThroughAHartModemWithEcho() {
        programState().ComMode = ComModeHartModem;
        QCOMPARE(qvlib::SetupPort(link.handle(), 1200, 8, 1, 0, 0), qvlib::kPortOk);
        // Set before identify() because the identification is the request whose echo is tested.
        // The codec has to pass over its own bytes to reach the reply.
        link.vp().setFault(VpFault::Echo);
        identify();
    }
};

// Runs with a QCoreApplication, so this test needs no display.
QTEST_GUILESS_MAIN(TestClsPacketOverPty)
#include "tst_clspacket_vp.moc"
