// The HART frame codec end to end: clsPacket over the serial-link library and a
// real pseudo-terminal, against the virtual positioner.
#include "link/clspacket.h"
#include "link/packetlink.h"
#include "model/program_state.h"
#include "recording_packet_host.h"
#include "test_env.h"
#include "vp_link.h"

#include <QtTest>
#include <bit>

namespace {
// Written to the environment in initTestCase(). The 600 ms delay in faults_data() counts as a
// time-out only because it is longer than this.
constexpr int kReplyTimeoutMs = 150;
constexpr int kGapMs = 40;

// Cuts the status bytes off a reply. A reply count of 16 yields 14 bytes, starting at index 2 of
// the raw data.
QByteArray replyPayload(const clsPacket& packet) {
    // The command data after the two status bytes.
    const auto& d = packet.ReplyData();
    // The clamp matters for a count below 2: QByteArray takes a negative length as "measure up to
    // the terminating zero" and would read on through the buffer.
    return QByteArray(reinterpret_cast<const char*>(d.data()) + 2, std::max(0, packet.ReplyByteCount() - 2));
}
} // namespace

// Qt Test runs init() and cleanup() around each test function and each data row, so every case
// starts with a newly opened link and a new codec. The tests rely on this: they expect factory
// parameter values and a journal that holds only their own requests.
class TstClsPacketLink : public QObject {
    Q_OBJECT
    VpLink vpLink;
    RecordingPacketHost host;
    QvlibPacketLink qvLink;
    // Declared last, so it is destroyed before the host and link objects it was constructed with.
    std::unique_ptr<clsPacket> packet;

    // One request as the request engine makes it: long frame once identified.
    int16_t request(int16_t command, int32_t parameter = 0, const QString& data = "") {
        // An all-zero long address means that no identification has succeeded yet, so the request
        // goes out as a short frame. After identify() the same helper switches to long frames by
        // itself.
        const bool longFrame = packet->GetLongAddress() != std::array<uint8_t, 5>{};
        // When Prepare() refuses the input, nothing is completed or sent, and the error returned
        // below is the one Prepare() left behind. refusedWriteSendsNothing() depends on this path.
        if (packet->Prepare(command, parameter, data)) {
            packet->Complete(command, "0", longFrame);
            packet->SendRec(command, "0", longFrame);
        }
        return packet->GetError();
    }
    // Leaves one entry in the positioner's journal, which later journal counts include. A failing
    // QCOMPARE returns from this helper only, so the calling test continues with the failure
    // already recorded.
    void identify() {
        QCOMPARE(request(0), int16_t(PacketOk));
        QCOMPARE(packet->GetLongAddress(), vpLink.vp().longAddress());
    }

private slots:
    void initTestCase() {
        TestEnv::isolateSettings();
        qputenv("TARLIX_REPLY_TIMEOUT_MS", QByteArray::number(kReplyTimeoutMs));
        qputenv("TARLIX_GAP_TIMEOUT_MS", QByteArray::number(kGapMs));
    }
    void init() {
        // Undoes the ComMode change made by hartModemMode(), which would otherwise carry over into
        // the tests after it.
        resetProgramState();
        // Assigning a new value clears what the previous test recorded. wrongShortAddress() needs
        // longAddressText to be empty at its start.
        host = RecordingPacketHost();
        QVERIFY(vpLink.open());
        packet = std::make_unique<clsPacket>(host, qvLink);
        packet->SetPortHandle(vpLink.handle());
    }
    void cleanup() {
        // The codec goes first because it still holds the handle of the port that is closed next.
        packet.reset();
        vpLink.close();
        // Takes back the 2000 ms set by collectsStreamedSamples(). Done here, it also happens when
        // that test fails half-way.
        qputenv("TARLIX_REPLY_TIMEOUT_MS", QByteArray::number(kReplyTimeoutMs));
    }

    void identifies() {
        QCOMPARE(request(0), int16_t(PacketOk));
        QCOMPARE(packet->GetCommand(), int16_t(0));
        QCOMPARE(host.longAddressText.value_or(""), QString("61E20012AB"));
        QCOMPARE(packet->GetLongAddress(), vpLink.vp().longAddress());
        // Index 5 counts the two status bytes, so this is byte 3 of the command 0 data.
        QCOMPARE(packet->ReplyData()[5], vpLink.vp().identity().minPreambles);
        const auto journal = vpLink.vp().journal();
        QCOMPARE(journal.size(), 1);
        QVERIFY(!journal[0].longFrame);
        QCOMPARE(journal[0].frame, packet->TxFrameBytes().chopped(2)); // the two zeros trail the frame
        QCOMPARE(host.leds.last(), kCommLedReplied);
        // Exactly one poll button update is expected, and it is false. A time-out ends with true
        // instead, see faults().
        QCOMPARE(host.pollStates, QList<bool>{false});
    }

    // Each row pairs a read and a write command with a parameter number, the bytes expected before
    // the write, the text to write and the bytes expected after it.
    void readsAndWritesEachWireType_data() {
        QTest::addColumn<int>("readCommand");
        QTest::addColumn<int>("writeCommand");
        QTest::addColumn<int>("number");
        QTest::addColumn<QByteArray>("factory");
        QTest::addColumn<QString>("written");
        QTest::addColumn<QByteArray>("echo");
        const auto be32 = [](uint32_t v) {
            QByteArray b;
            VpFrame::appendU32(b, v);
            return b;
        };
        // The decimal comma is deliberate input: "3,25" must reach the wire as 3.25f. bit_cast
        // keeps the bit pattern of the float, where an ordinary conversion to uint32_t would turn
        // 2.5f into 2.
        QTest::newRow("float") << 129 << 128 << 17 << be32(std::bit_cast<uint32_t>(2.5f)) << "3,25"
                               << be32(std::bit_cast<uint32_t>(3.25f));
        // A negative value travels as its two's complement: -1234 becomes 0xFFFFFB2E.
        QTest::newRow("int32") << 131 << 130 << 50 << be32(50) << "-1234" << be32(uint32_t(-1234));
        QTest::newRow("byte") << 133 << 132 << 109 << QByteArray(1, 3) << "4" << QByteArray(1, 4);
    }
    void readsAndWritesEachWireType() {
        QFETCH(int, readCommand);
        QFETCH(int, writeCommand);
        QFETCH(int, number);
        QFETCH(QByteArray, factory);
        QFETCH(QString, written);
        QFETCH(QByteArray, echo);
        identify();
        QByteArray numberBytes;
        VpFrame::appendU16(numberBytes, uint16_t(number));

        QCOMPARE(request(int16_t(readCommand), number), int16_t(PacketOk));
        QCOMPARE(packet->GetCommand(), int16_t(readCommand));
        QCOMPARE(replyPayload(*packet), numberBytes + factory);

        QCOMPARE(request(int16_t(writeCommand), number, written), int16_t(PacketOk));
        QCOMPARE(replyPayload(*packet), numberBytes + echo);
        // The journal shows what the positioner received, so the text conversion is checked on the
        // request itself and not just through the echoed reply.
        const VpRequest sent = vpLink.vp().journal().last();
        QVERIFY(sent.longFrame && sent.checkOk);
        QCOMPARE(sent.data, numberBytes + echo);

        // Reading again shows that the value was stored; the reply to the write alone could be a
        // mere echo.
        QCOMPARE(request(int16_t(readCommand), number), int16_t(PacketOk));
        QCOMPARE(replyPayload(*packet), numberBytes + echo);
    }

    void readsText() {
        identify();
        QCOMPARE(request(135, 165), int16_t(PacketOk));
        QCOMPARE(packet->ReplyByteCount(), uint8_t(2 + 2 + 12));
        QString text;
        auto data = packet->ReplyData();
        // Offset 4 skips the two status bytes and the two-byte parameter number. Packed ASCII uses
        // six bits a character, so 12 bytes hold 12 * 8 / 6 = 16 characters.
        QCOMPARE(clsPacket::PackedAscii(PackedAsciiDirection::Unpack, 12, text, 4, data), 16);
        QCOMPARE(text, QString("PELVO_1.6.12 REL"));
    }

    void refusedWriteSendsNothing() {
        identify();
        // 256 is one more than a byte can hold, and "abc" below is no number. Both must be refused
        // before anything reaches the wire.
        QCOMPARE(request(132, 109, "256"), int16_t(PacketRuntimeError));
        QCOMPARE(request(128, 17, "abc"), int16_t(PacketRuntimeError));
        QCOMPARE(vpLink.vp().journalCount(), 1); // only the identification
        QCOMPARE(vpLink.vp().parameter(109)->b, uint8_t(3));
    }

    void unknownParameter() {
        identify();
        vpLink.vp().removeParameter(17);
        QCOMPARE(request(129, 17), int16_t(PacketResponseCode));
        QCOMPARE(packet->GetResponseCode(), int16_t(64));
        QVERIFY(packet->IsResponseCodeEqualCmdNotImplemented());
    }

    // The error classes are given as plain numbers, so this table also pins the numeric values of
    // the enum. The detail column is compared with GetErrorCode() and is non-zero only in the
    // oversize row.
    void faults_data() {
        QTest::addColumn<int>("fault");
        QTest::addColumn<int>("argument");
        QTest::addColumn<int>("errorClass");
        QTest::addColumn<int>("detail");
        QTest::newRow("silence: time-out") << int(VpFault::Silence) << 0 << 2 << 0;
        QTest::newRow("late reply: time-out") << int(VpFault::Delay) << 600 << 2 << 0;
        QTest::newRow("bad check byte") << int(VpFault::BadCheckByte) << 0 << 7 << 0;
        QTest::newRow("response code 136") << int(VpFault::ResponseCode) << 136 << 1 << 0;
        QTest::newRow("response code 8 is success") << int(VpFault::ResponseCode) << 8 << 0 << 0;
        QTest::newRow("wrong command") << int(VpFault::WrongCommand) << 0 << 5 << 0;
        QTest::newRow("byte count above 50") << int(VpFault::ByteCountAbove50) << 0 << 6 << 0;
        QTest::newRow("cut short") << int(VpFault::CutShort) << 0 << -1 << 0;
        QTest::newRow("split with a pause") << int(VpFault::SplitWithPause) << 0 << 0 << 0;
        QTest::newRow("garbage before the preambles") << int(VpFault::Garbage) << 0 << 0 << 0;
        QTest::newRow("single preamble") << int(VpFault::SingleFfBeforeDelimiter) << 0 << -1 << 0;
        QTest::newRow("over 100 bytes") << int(VpFault::Oversize) << 0 << 10 << 3;
    }
    void faults() {
        QFETCH(int, fault);
        QFETCH(int, argument);
        QFETCH(int, errorClass);
        QFETCH(int, detail);
        identify();
        // Set after identify() and for one reply only, so the identification stays undisturbed and
        // the request at the end of the test meets a normal positioner.
        vpLink.vp().setFault(VpFault(fault), 1, argument);
        QCOMPARE(request(129, 17), int16_t(errorClass));
        QCOMPARE(packet->GetErrorCode(), int16_t(detail));
        if (errorClass == PacketTimeout) {
            QCOMPARE(host.leds.last(), kCommLedFailed);
            QCOMPARE(host.pollStates.last(), true);
        }
        if (errorClass != PacketOk && errorClass != PacketTimeout && errorClass != PacketLibraryError)
            QVERIFY(host.debugBuf.has_value() && !host.debugBuf->isEmpty());
        // The link recovers: a late reply is collected first, then requests work again.
        if (VpFault(fault) == VpFault::Delay) {
            // The reply arrives long after the codec gave up. Left in the port, it would be there
            // when the next request looks for its own answer. SendRec() without Prepare() and
            // Complete() only receives, so this collects the late frame without sending a new
            // request.
            QVERIFY(vpLink.waitForInput(1, 2000));
            packet->ClearAll();
            packet->SendRec(129, "0", true);
            QCOMPARE(packet->GetError(), int16_t(PacketOk));
        }
        QCOMPARE(request(129, 17), int16_t(PacketOk));
    }

    void wrongShortAddress() {
        vpLink.vp().setFault(VpFault::WrongShortAddress, 1);
        QCOMPARE(request(0), int16_t(PacketAddressMismatch));
        // A reply from the wrong address must not be shown as an identified device.
        QVERIFY(!host.longAddressText.has_value());
        QCOMPARE(request(0), int16_t(PacketOk));
    }

    void hartModemMode() {
        programState().ComMode = ComModeHartModem;
        host.modeIndex = 1;
        // The count of 1 puts the echo on the identification; the read after it is answered
        // without one.
        vpLink.vp().setFault(VpFault::Echo, 1); // a modem hears its own request
        identify();
        QCOMPARE(request(133, 109), int16_t(PacketOk));
    }

    void collectsStreamedSamples() {
        // A receive-only read waits for the next stream frame: its time-out must lie
        // well above the stream period, or a loaded machine makes a frame look missing.
        qputenv("TARLIX_REPLY_TIMEOUT_MS", "2000");
        // The longer time-out was set after init() had already built the codec, so this test needs
        // the value to be read later than construction.
        identify();
        QCOMPARE(request(150, 1, "1"), int16_t(PacketOk));
        for (int k = 0; k < 3; ++k) {
            // Each pass must receive a frame of its own. No request is prepared, so the command
            // 160 seen below comes from the stream.
            packet->ClearAll();
            packet->SendRec(160, "0", true);
            QCOMPARE(packet->GetError(), int16_t(PacketOk));
            QCOMPARE(packet->GetCommand(), int16_t(160));
        }
        QCOMPARE(request(150, 1, "2"), int16_t(PacketOk));
    }

    void portClosed() {
        // Replaces the valid handle from init(). The positioner's side stays open, so a request
        // sent by mistake would show up in the journal.
        packet->SetPortHandle(-1);
        QCOMPARE(request(0), int16_t(PacketPortNotOpen));
        QCOMPARE(vpLink.vp().journalCount(), 0);
    }
};

QTEST_MAIN(TstClsPacketLink)
#include "tst_clspacket_link.moc"
