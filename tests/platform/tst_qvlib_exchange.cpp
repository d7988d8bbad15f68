// End-to-end exchanges through the serial-link library with the virtual
// positioner on a pseudo-terminal, with hand-built request frames.
#include "platform/frametrace.h"
#include "platform/qvlib.h"
#include "test_env.h"
#include "vp_link.h"

#include <QElapsedTimer>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include <bit>

namespace {

// The reply time-out limits the wait for the first byte, the gap the silence allowed between bytes
// after that. Both are short to keep the tests quick. A delay of four gaps is 160 ms and so
// already past the time-out of 150, which is why tests with such a delay raise it.
constexpr int kReplyTimeoutMs = 150;
constexpr int kGapMs = 40;

using Reply = VpReply;

Reply parseReply(const QByteArray& bytes) {
    return parseVpReply(bytes);
}

// The cast keeps the low 16 bits, enough for parameter numbers and tick counts.
QByteArray u16(int v) {
    QByteArray b;
    VpFrame::appendU16(b, uint16_t(v));
    return b;
}
QByteArray u32(uint32_t v) {
    QByteArray b;
    VpFrame::appendU32(b, v);
    return b;
}

// What a call gave back: the library's result code, the bytes it handed over, and the time it
// took, by which tests tell an early end from one that waited for a time-out.
struct Exchange {
    int result = -1;
    QByteArray reply;
    qint64 elapsedMs = 0;
};

// Time-outs of the exchanges that follow (the library reads them at each call).
void setTiming(int replyTimeoutMs, int gapMs) {
    // Environment variables hold for the whole process, so a changed value would last beyond its
    // test if init did not set both again.
    qputenv("TARLIX_REPLY_TIMEOUT_MS", QByteArray::number(replyTimeoutMs));
    qputenv("TARLIX_GAP_TIMEOUT_MS", QByteArray::number(gapMs));
}

// Sends the request on the RS232 path and collects one reply; an empty request sends nothing and
// only receives. The size is passed as one byte, so a request may have at most 255.
Exchange rs232(int32_t handle, const QByteArray& request) {
    // One byte more than the capacity of 100 passed below, and all zero. If length stayed at -1,
    // QByteArray would read up to the first zero byte, and the spare one ensures that there is
    // one.
    uint8_t buffer[101] = {};
    int32_t length = -1;
    QElapsedTimer timer;
    timer.start();
    Exchange e;
    e.result = qvlib::SendReceiveCom(handle, reinterpret_cast<const uint8_t*>(request.constData()),
                                     uint8_t(request.size()), buffer, length, 100);
    e.elapsedMs = timer.elapsed();
    e.reply = QByteArray(reinterpret_cast<const char*>(buffer), length);
    return e;
}

// The counterpart of rs232 for the HART modem path. The timing mode is passed on unchecked, so
// that a test can offer one the library refuses.
Exchange modem(int32_t handle, const QByteArray& request, int timingMode) {
    uint8_t buffer[101] = {};
    int32_t length = -1;
    Exchange e;
    QElapsedTimer timer;
    timer.start();
    e.result = qvlib::SendReceive(handle, reinterpret_cast<const uint8_t*>(request.constData()),
                                  uint8_t(request.size()), buffer, length, 100, int16_t(timingMode));
    e.elapsedMs = timer.elapsed();
    e.reply = QByteArray(reinterpret_cast<const char*>(buffer), length);
    return e;
}

QStringList g_traced;
QLoggingCategory::CategoryFilter g_previousFilter = nullptr;
bool g_traceOn = false;

// Overrides the logging rules of the test run (which turn debug output off).
void frameTraceFilter(QLoggingCategory* category) {
    g_previousFilter(category);
    // The earlier filter has run by now, so this overrides its decision for the debug level of
    // this one category and leaves the rest as they were.
    if (qstrcmp(category->categoryName(), "tarlix.frames") == 0) category->setEnabled(QtDebugMsg, g_traceOn);
}

// Installing the filter again applies it again to every category.
void switchFrameTrace(bool on) {
    g_traceOn = on;
    // The returned filter is frameTraceFilter itself by this time. Storing it in g_previousFilter
    // would make the filter call itself without end.
    QLoggingCategory::installFilter(frameTraceFilter);
}

// Keeps the frame lines only. While this handler is installed, messages of other categories are
// dropped, so it should stay in place for one exchange and no longer.
void collectTrace(QtMsgType, const QMessageLogContext& context, const QString& message) {
    if (QByteArray(context.category) == "tarlix.frames") g_traced.append(message);
}

} // namespace

// A typical test sets a fault on the virtual positioner, makes an exchange through the library and
// parses what came back. Comparing the size of the reply with frameEnd shows whether the library
// stopped exactly at the end of the frame. The link is opened before each test and closed after
// it, so a hang-up in one does not reach the next.
class TestQvlibExchange : public QObject {
    Q_OBJECT
    VpLink link;

private slots:
    void initTestCase() {
        TestEnv::isolateSettings();
        g_previousFilter = QLoggingCategory::installFilter(frameTraceFilter);
    }
    void init() {
        // The timing comes first, so that every exchange of the test runs under known limits.
        setTiming(kReplyTimeoutMs, kGapMs);
        QVERIFY(link.open());
    }
    void cleanup() { link.close(); }

    void identifiesWithCommandZero() {
        const Exchange e = rs232(link.handle(), link.shortRequest(0));
        QCOMPARE(e.result, qvlib::kExchangeReceived);
        const Reply r = parseReply(e.reply);
        QVERIFY(r.ok);
        QVERIFY(r.checkOk);
        QCOMPARE(r.delimiter, uint8_t(0x06));
        QCOMPARE(uint8_t(r.address[0]), uint8_t(0x80));
        QCOMPARE(r.command, uint8_t(0));
        QCOMPARE(r.responseCode, uint8_t(0));
        // Guards the indexes below: the parsed data lacks the two status bytes, so 12 data bytes
        // are needed to reach index 13.
        QVERIFY(r.data.size() + 2 >= 14);
        // Data bytes counted with the two status bytes as 0 and 1: 3 manufacturer,
        // 4 device type, 5 minimum preambles, 11..13 device id.
        const QByteArray rx = QByteArray(2, '\0') + r.data;
        const auto address = link.vp().longAddress();
        // The long address is spread over the reply: its first two bytes are at 3 and 4, the other
        // three at 11 to 13.
        QCOMPARE(uint8_t(rx[3]), address[0]);
        QCOMPARE(uint8_t(rx[4]), address[1]);
        QCOMPARE(uint8_t(rx[5]), link.vp().identity().minPreambles);
        QCOMPARE(uint8_t(rx[11]), address[2]);
        QCOMPARE(uint8_t(rx[12]), address[3]);
        QCOMPARE(uint8_t(rx[13]), address[4]);
        QCOMPARE(e.reply.size(), r.frameEnd); // nothing after the frame

        // The journal is the device's side of the exchange. It shows that one request arrived, in
        // short form, and was taken as meant for this device.
        const QList<VpRequest> journal = link.vp().journal();
        QCOMPARE(journal.size(), 1);
        QCOMPARE(journal[0].command, 0);
        QVERIFY(!journal[0].longFrame);
        QCOMPARE(journal[0].shortAddress, 0);
        QVERIFY(journal[0].checkOk && journal[0].addressedToUs && journal[0].answered);
    }

    void ignoresFramesNotForIt_data() {
        QTest::addColumn<QByteArray>("request");
        QTest::newRow("other polling address") << VpLink::request(false, QByteArray(1, char(0x85)), 0);
        QTest::newRow("other long address")
            << VpLink::request(true, QByteArray::fromHex("2112345678"), 129, u16(17));
        // The address is the right one here. Command 129 is answered in long frames only, as the
        // other tests use it.
        QTest::newRow("short frame, command 129")
            << VpLink::request(false, QByteArray(1, char(0x80)), 129, u16(17));
        QByteArray bad = VpLink::request(false, QByteArray(1, char(0x80)), 0);
        // The request ends in two zero bytes behind the check byte, which makes the check byte the
        // third from the end. Flipping one bit of it is enough.
        bad[bad.size() - 3] = char(bad[bad.size() - 3] ^ 0x01);
        QTest::newRow("bad check byte") << bad;
    }
    void ignoresFramesNotForIt() {
        QFETCH(QByteArray, request);
        const Exchange e = rs232(link.handle(), request);
        QCOMPARE(e.result, qvlib::kExchangeTimeout);
        QCOMPARE(e.reply.size(), 0);
        // The time-out does not tell whether the positioner has dealt with the request yet, so the
        // journal is awaited before its first entry is read.
        QVERIFY(link.vp().waitForRequests(1, 1000));
        QVERIFY(!link.vp().journal()[0].answered);
    }

    // Each wire type has its own pair of commands, an even one to write and the next odd one to
    // read.
    void readsAndWritesEachWireType_data() {
        QTest::addColumn<int>("writeCommand");
        QTest::addColumn<int>("readCommand");
        QTest::addColumn<int>("parameter");
        QTest::addColumn<QByteArray>("value");
        // The float travels as its bit pattern: 3.25 is 0x40500000.
        QTest::newRow("float, Kp opening") << 128 << 129 << 17 << u32(std::bit_cast<uint32_t>(3.25f));
        // A negative number travels in two's complement: -1234 is 0xFFFFFB2E.
        QTest::newRow("int32, dead band") << 130 << 131 << 50 << u32(uint32_t(-1234));
        QTest::newRow("byte, service mode") << 132 << 133 << 109 << QByteArray(1, char(1));
    }
    void readsAndWritesEachWireType() {
        QFETCH(int, writeCommand);
        QFETCH(int, readCommand);
        QFETCH(int, parameter);
        QFETCH(QByteArray, value);

        const Exchange before = rs232(link.handle(), link.longRequest(uint8_t(readCommand), u16(parameter)));
        QCOMPARE(before.result, qvlib::kExchangeReceived);
        const Reply old = parseReply(before.reply);
        QVERIFY(old.ok && old.checkOk);
        QCOMPARE(old.delimiter, uint8_t(0x86));
        QCOMPARE(old.data.left(2), u16(parameter));
        // The reply repeats the two-byte parameter number before the value, so a float or int32
        // gives 6 bytes and a byte gives 3.
        QCOMPARE(old.data.size(), 2 + value.size());
        // The old value must differ from the new one, or a write without effect would pass the
        // check at the end.
        QVERIFY(old.data.mid(2) != value);

        const Exchange w =
            rs232(link.handle(), link.longRequest(uint8_t(writeCommand), u16(parameter) + value));
        QCOMPARE(w.result, qvlib::kExchangeReceived);
        const Reply written = parseReply(w.reply);
        QCOMPARE(written.command, uint8_t(writeCommand));
        QCOMPARE(written.responseCode, uint8_t(0));
        QCOMPARE(written.data, u16(parameter) + value); // the accepted value echoed

        const Exchange after = rs232(link.handle(), link.longRequest(uint8_t(readCommand), u16(parameter)));
        // The echo in the write reply does not prove that the value was stored; only this second
        // read does.
        QCOMPARE(parseReply(after.reply).data, u16(parameter) + value);

        const VpRequest last = link.vp().journal().last();
        QCOMPARE(last.command, readCommand);
        QVERIFY(last.longFrame);
        QCOMPARE(last.parameterNumber, parameter);
    }

    void readsTheFirmwareText() {
        const Exchange e = rs232(link.handle(), link.longRequest(135, u16(165)));
        QCOMPARE(e.result, qvlib::kExchangeReceived);
        const Reply r = parseReply(e.reply);
        // Two bytes of parameter number and 12 of packed text: at six bits a character, 16
        // characters take 12 bytes.
        QCOMPARE(r.data.size(), 14);
        QCOMPARE(VpFrame::unpackAscii(r.data.mid(2)), QByteArray("PELVO_1.6.12 REL"));
    }

    void answersAnUnknownNumberWithCode64() {
        const Exchange e = rs232(link.handle(), link.longRequest(129, u16(46)));
        // A refusal by the device is still a reply, so the exchange counts as received. The error
        // shows only in the response code, and no data comes with it.
        QCOMPARE(e.result, qvlib::kExchangeReceived);
        const Reply r = parseReply(e.reply);
        QCOMPARE(r.responseCode, uint8_t(64));
        QVERIFY(r.data.isEmpty());
    }

    void timesOutOnSilenceAndLateReplies_data() {
        QTest::addColumn<int>("fault");
        QTest::newRow("silence") << int(VpFault::Silence);
        QTest::newRow("delay past the time-out") << int(VpFault::Delay);
    }
    void timesOutOnSilenceAndLateReplies() {
        QFETCH(int, fault);
        // The late reply comes after 450 ms, three times the time-out. Silence needs no duration.
        link.vp().setFault(VpFault(fault), 1, fault == int(VpFault::Delay) ? 3 * kReplyTimeoutMs : 0);
        const Exchange e = rs232(link.handle(), link.shortRequest(0));
        QCOMPARE(e.result, qvlib::kExchangeTimeout);
        QCOMPARE(e.reply.size(), 0);
        // The lower bound leaves 5 ms for timer rounding, the upper one 500 ms for a busy machine.
        QVERIFY(e.elapsedMs >= kReplyTimeoutMs - 5);
        QVERIFY2(e.elapsedMs < kReplyTimeoutMs + 500, qPrintable(QString::number(e.elapsedMs)));
    }

    void waitsForASplitReplyWithinTheGap() {
        // The pause of 50 ms is longer than the usual gap of 40, so without this the reply would
        // be cut in two.
        setTiming(kReplyTimeoutMs, 2000);
        link.vp().setFault(VpFault::SplitWithPause, 1, 50);
        const Exchange e = rs232(link.handle(), link.shortRequest(0));
        QCOMPARE(e.result, qvlib::kExchangeReceived);
        const Reply r = parseReply(e.reply);
        QVERIFY(r.ok && r.checkOk);
        QCOMPARE(e.reply.size(), r.frameEnd);
    }

    void endsAReplyAtAGapInsideTheFrame() {
        // The pause is far longer than the gap, so the library gives up on the second half long
        // before it is sent.
        link.vp().setFault(VpFault::SplitWithPause, 1, 2000);
        const Exchange e = rs232(link.handle(), link.shortRequest(0));
        // The library does not report a cut reply as an error. It hands over what it has, and the
        // caller has to find out by parsing.
        QCOMPARE(e.result, qvlib::kExchangeReceived);
        QVERIFY(e.reply.size() > 0);
        QVERIFY(!parseReply(e.reply).ok); // only the first half
        QVERIFY(e.elapsedMs < 1000);
    }

    void takesAReplyPacedAtHartModemSpeed() {
        // 1200 baud: 9.2 ms per character, well inside the gap; 25 bytes take 229 ms.
        setTiming(kReplyTimeoutMs, 500);
        link.vp().setLineBaud(1200);
        const Exchange e = rs232(link.handle(), link.shortRequest(0));
        QCOMPARE(e.result, qvlib::kExchangeReceived);
        const Reply r = parseReply(e.reply);
        QVERIFY(r.ok && r.checkOk);
        QCOMPARE(e.reply.size(), r.frameEnd);
        // The lower bound shows that the reply really was paced: 11 bits a character at 1200 baud.
        // The 229 ms are also more than the reply time-out of 150, so that time-out does not cut
        // off a reply already under way.
        QVERIFY(e.elapsedMs >= qint64(r.frameEnd * 11 * 1000 / 1200) - 10);
    }

    // The library hands these frames over without judging them. The column complete tells whether
    // it can find the end of the frame from its bytes or has to wait for a gap in the input.
    void handsOverFramesTheCodecRejects_data() {
        QTest::addColumn<int>("fault");
        QTest::addColumn<bool>("complete");
        QTest::newRow("bad check byte") << int(VpFault::BadCheckByte) << true;
        QTest::newRow("byte count above 50") << int(VpFault::ByteCountAbove50) << true;
        QTest::newRow("garbage before the preambles") << int(VpFault::Garbage) << true;
        QTest::newRow("wrong command") << int(VpFault::WrongCommand) << true;
        QTest::newRow("cut short") << int(VpFault::CutShort) << false;
        QTest::newRow("single 0xFF before the delimiter") << int(VpFault::SingleFfBeforeDelimiter) << false;
    }
    void handsOverFramesTheCodecRejects() {
        QFETCH(int, fault);
        QFETCH(bool, complete);
        if (complete) setTiming(kReplyTimeoutMs, 2000); // a frame that waited for the gap would show
        link.vp().setFault(VpFault(fault), 1);
        const Exchange e = rs232(link.handle(), link.shortRequest(0));
        QCOMPARE(e.result, qvlib::kExchangeReceived);
        QVERIFY(e.reply.size() > 0);
        const Reply r = parseReply(e.reply);
        if (complete) {
            // Ended by the frame's own length, not by waiting for a gap.
            QCOMPARE(e.reply.size(), r.frameEnd);
            QVERIFY(e.elapsedMs < 1000);
        } else {
            // No end can be found in these bytes, so the gap has to pass first. The lower bound
            // shows that the library did wait for it.
            QVERIFY(e.elapsedMs >= kGapMs - 5);
            QVERIFY(e.elapsedMs < 1000);
        }
        // The fault was for one reply only.
        const Reply next = parseReply(rs232(link.handle(), link.shortRequest(0)).reply);
        // Also shows that nothing of the faulty reply was left over to stand before this one.
        QVERIFY(next.ok && next.checkOk && next.garbage == 0);
    }

    void reportsAReplyOverTheCapacity() {
        link.vp().setFault(VpFault::Oversize, 1);
        const Exchange e = rs232(link.handle(), link.shortRequest(0));
        QCOMPARE(e.result, qvlib::kExchangeOverflow);
        // The buffer is filled up to its capacity, and the result code alone tells that there was
        // more.
        QCOMPARE(e.reply.size(), 100);
        // The rest of the long reply does not spill into the next exchange.
        const Exchange next = rs232(link.handle(), link.shortRequest(0));
        QCOMPARE(next.result, qvlib::kExchangeReceived);
        QCOMPARE(next.reply.size(), parseReply(next.reply).frameEnd);
        QCOMPARE(parseReply(next.reply).garbage, 0);
    }

    void collectsStreamedFramesOneByOne() {
        const int frameLength = int(link.vp().streamFrame().size());
        link.vp().pushStreamFrames(2); // frames with tick counts 4 and 8, in one write
        // Both frames have to be in the input queue before the first call, or that call might read
        // only one and the test would not show that the other is kept.
        QVERIFY(link.waitForInput(2 * frameLength));
        const Exchange first = rs232(link.handle(), QByteArray());
        QCOMPARE(first.result, qvlib::kExchangeReceived);
        const Reply a = parseReply(first.reply);
        // Command 160 marks a streamed frame. Its data starts with the tick count, by which the
        // two frames are told apart.
        QCOMPARE(a.command, uint8_t(160));
        QCOMPARE(first.reply.size(), frameLength);
        QCOMPARE(a.data.left(2), u16(4));
        // The second frame came in the same read: it must be kept for the next
        // call even though the line has gone quiet (and is gone) since.
        link.vp().hangUp();
        const Exchange second = rs232(link.handle(), QByteArray());
        QCOMPARE(second.result, qvlib::kExchangeReceived);
        const Reply b = parseReply(second.reply);
        QCOMPARE(b.command, uint8_t(160));
        QCOMPARE(b.data.left(2), u16(8));
        QVERIFY(link.vp().journal().isEmpty()); // nothing was sent
    }

    void collectsAStreamRunningOnItsOwn() {
        link.vp().startStream(5);
        // Frames keep coming while the test runs, so several may be waiting at once. Each call
        // still has to give exactly one, whole and without the start of the next.
        for (int k = 0; k < 5; ++k) {
            const Exchange e = rs232(link.handle(), QByteArray());
            QCOMPARE(e.result, qvlib::kExchangeReceived);
            const Reply r = parseReply(e.reply);
            QVERIFY(r.ok && r.checkOk);
            QCOMPARE(r.command, uint8_t(160));
            QCOMPARE(e.reply.size(), r.frameEnd);
        }
        link.vp().stopStream();
    }

    void keepsBytesAfterAReplyForTheNextCall() {
        // A reply and a streamed frame right behind it, in one read.
        link.vp().setFault(VpFault::StreamFrameBehind, 1);
        const Exchange e = rs232(link.handle(), link.longRequest(129, u16(17)));
        QCOMPARE(e.result, qvlib::kExchangeReceived);
        QCOMPARE(parseReply(e.reply).command, uint8_t(129));
        QCOMPARE(e.reply.size(), parseReply(e.reply).frameEnd);
        // The empty request matters: one with content would discard the streamed frame that was
        // kept.
        const Exchange streamed = rs232(link.handle(), QByteArray());
        QCOMPARE(streamed.result, qvlib::kExchangeReceived);
        QCOMPARE(parseReply(streamed.reply).command, uint8_t(160));
    }

    void requestDiscardsStaleInput_data() {
        QTest::addColumn<bool>("hartModem");
        QTest::newRow("RS232") << false;
        QTest::newRow("HART modem") << true;
    }
    void requestDiscardsStaleInput() {
        // What waits before a request (a doubled reply's copy kept from the last
        // call, a frame in the input queue) is no reply to it; a receive-only call
        // still gets the frame kept behind a reply.
        QFETCH(bool, hartModem);
        // Set after init has opened the port, since the set-up needs an open handle.
        if (hartModem) QCOMPARE(qvlib::SetupPort(link.handle(), 1200, 8, 1, 0, 0), qvlib::kPortOk);
        const auto call = [&](const QByteArray& request) {
            return hartModem ? modem(link.handle(), request, 0) : rs232(link.handle(), request);
        };
        link.vp().setFault(VpFault::DoubledReply, 1);
        const Exchange first = call(link.longRequest(129, u16(17)));
        QCOMPARE(first.result, qvlib::kExchangeReceived);
        // The second copy of the reply is not part of this result. It stays behind as the first
        // piece of stale input.
        QCOMPARE(first.reply.size(), parseReply(first.reply).frameEnd);
        const int frameLength = int(link.vp().streamFrame().size());
        link.vp().pushStreamFrames(1);
        // Without this wait the stream frame might arrive only after the request has cleared the
        // input, and would then be taken as the reply.
        QVERIFY(link.waitForInput(frameLength));

        const Exchange second = call(link.shortRequest(0));
        QCOMPARE(second.result, qvlib::kExchangeReceived);
        const Reply r = parseReply(second.reply);
        QVERIFY(r.ok && r.checkOk);
        QCOMPARE(r.command, uint8_t(0));
        // The routine copies the start of the discarded bytes here and returns how many there
        // were. The checks below need the first reply and six more bytes to fit into the 32.
        uint8_t shown[32] = {};
        QCOMPARE(qvlib::StaleInputDiscarded(link.handle(), shown, 32),
                 int32_t(first.reply.size() + frameLength));
        // The copy of the doubled reply first, then the stream frame.
        const QByteArray discarded(reinterpret_cast<const char*>(shown), 32);
        QCOMPARE(discarded.left(first.reply.size()), first.reply);
        // The stream frame is known by its five preambles and the delimiter of a long reply.
        QCOMPARE(discarded.mid(first.reply.size(), 6), QByteArray::fromHex("FFFFFFFFFF86"));

        link.vp().setFault(VpFault::StreamFrameBehind, 1);
        QCOMPARE(parseReply(call(link.shortRequest(0)).reply).command, uint8_t(0));
        // The count is for the latest request only: nothing was waiting before this one, so the
        // bytes discarded earlier no longer show.
        QCOMPARE(qvlib::StaleInputDiscarded(link.handle(), shown, 32), 0);
        const Exchange streamed = call(QByteArray());
        QCOMPARE(streamed.result, qvlib::kExchangeReceived);
        QCOMPARE(parseReply(streamed.reply).command, uint8_t(160));
    }

    void dropsTheEchoInModemMode_data() {
        QTest::addColumn<int>("timingMode");
        QTest::newRow("time management") << 0;
        QTest::newRow("performance") << 1;
    }
    void dropsTheEchoInModemMode() {
        QFETCH(int, timingMode);
        QCOMPARE(qvlib::SetupPort(link.handle(), 1200, 8, 1, 0, 0), qvlib::kPortOk);
        QCOMPARE(qvlib::RS232_dtr_on(link.handle()), qvlib::kPortOk);
        QCOMPARE(qvlib::RS232_rts_off(link.handle()), qvlib::kPortOk);
        link.vp().setFault(VpFault::Echo);
        // Kept in a variable because its length is needed again for the time on the wire.
        const QByteArray request = link.shortRequest(0);
        const Exchange e = modem(link.handle(), request, timingMode);
        QCOMPARE(e.result, qvlib::kExchangeReceived);
        const Reply r = parseReply(e.reply);
        // 0x06 opens a short reply. The echoed request has another delimiter, so an echo handed
        // over as the reply would fail here.
        QCOMPARE(r.delimiter, uint8_t(0x06));
        QVERIFY(r.checkOk);
        // The request spent its real time on the wire at 1200 baud before the reply.
        QVERIFY(e.elapsedMs >= qint64(request.size() * 11 * 1000 / 1200));
    }

    void waitsForTheReplyAfterTheEcho() {
        // The echo comes at once, the device's reply after its turnaround: longer
        // than the inter-byte gap, within the reply time-out.
        setTiming(1000, kGapMs);
        QCOMPARE(qvlib::SetupPort(link.handle(), 1200, 8, 1, 0, 0), qvlib::kPortOk);
        link.vp().setFault(VpFault::Echo);
        // This adds to the echo set above and does not replace it. The delay is 160 ms, four gaps
        // long, so a library that took the silence after the echo for the end of the reply would
        // stop too early.
        link.vp().setFault(VpFault::Delay, -1, 4 * kGapMs);
        const Exchange e = modem(link.handle(), link.shortRequest(0), 0);
        QCOMPARE(e.result, qvlib::kExchangeReceived);
        const Reply r = parseReply(e.reply);
        QCOMPARE(r.delimiter, uint8_t(0x06));
        QVERIFY(r.checkOk);
        QCOMPARE(r.garbage, 0); // the echo's trailing zeros went with it
    }

    void echoOfASilentDeviceIsATimeOut() {
        // Only the modem's echo (its trailing zeros in a write of their own) comes
        // back: that is no reply, so the exchange waits out the reply time-out.
        QCOMPARE(qvlib::SetupPort(link.handle(), 1200, 8, 1, 0, 0), qvlib::kPortOk);
        link.vp().setFault(VpFault::Echo);
        // Limited to one reply, so that the exchange at the end of the test can show the device
        // answering again.
        link.vp().setFault(VpFault::Silence, 1);
        const Exchange e = modem(link.handle(), link.shortRequest(0), 0);
        QCOMPARE(e.result, qvlib::kExchangeTimeout);
        QCOMPARE(e.reply.size(), 0);
        // The echo must not end the wait early: bytes did come in, yet the full time-out has to
        // pass.
        QVERIFY(e.elapsedMs >= kReplyTimeoutMs - 5);
        // The device answers again at the next request.
        const Exchange next = modem(link.handle(), link.shortRequest(0), 0);
        QCOMPARE(next.result, qvlib::kExchangeReceived);
        QVERIFY(parseReply(next.reply).checkOk);
    }

    void keptNoiseDoesNotCutTheWaitShort() {
        // Noise kept from behind the last frame must not make the next exchange
        // give up at the first gap while the device is still turning round.
        setTiming(1000, kGapMs);
        // Leaves bytes behind the frame that are no frame themselves, so the library cannot simply
        // hand them over as the next reply.
        link.vp().setFault(VpFault::NoiseBehind, 1);
        const Exchange first = rs232(link.handle(), link.shortRequest(0));
        QCOMPARE(first.reply.size(), parseReply(first.reply).frameEnd); // the noise is kept
        // If the kept noise counted as the start of this reply, the gap rule would end the wait
        // after 40 ms, long before the device answers at 160.
        link.vp().setFault(VpFault::Delay, 1, 4 * kGapMs);
        const Exchange e = rs232(link.handle(), link.shortRequest(0));
        QCOMPARE(e.result, qvlib::kExchangeReceived);
        QVERIFY(parseReply(e.reply).checkOk);
    }

    void rejectsAnUnknownTimingMode() {
        const Exchange e = modem(link.handle(), link.shortRequest(0), 2);
        QCOMPARE(e.result, int(qvlib::PortError::BadArgument));
        // The mode is refused before anything is sent, so the device sees no request.
        QCOMPARE(link.vp().journalCount(), 0);
    }

    void reportsAHangUpAsTimeOut() {
        setTiming(3000, kGapMs); // a wait for the time-out would show
        link.vp().hangUp();
        // The line stays dead, so every further request must fail as quickly as the first. The
        // bound of 1000 ms is far below the time-out of 3000.
        for (int k = 0; k < 3; ++k) {
            const Exchange e = rs232(link.handle(), link.shortRequest(0));
            QCOMPARE(e.result, qvlib::kExchangeTimeout);
            QCOMPARE(e.reply.size(), 0);
            QVERIFY(e.elapsedMs < 1000);
        }
        // A receive-only call finds nothing kept from before and must report the same.
        const Exchange collect = rs232(link.handle(), QByteArray());
        QCOMPARE(collect.result, qvlib::kExchangeTimeout);
    }

    void tracesEveryFrameInHexWhenAsked() {
        const QByteArray request = link.shortRequest(0);
        rs232(link.handle(), request); // category off: nothing
        // Has to come before the exchange, since the category drops its debug messages while it is
        // off.
        switchFrameTrace(true);
        g_traced.clear();
        const QtMessageHandler previous = qInstallMessageHandler(collectTrace);
        const Exchange e = rs232(link.handle(), request);
        // The handler is put back before the first check: a failing QCOMPARE returns from the test
        // at once and would leave it installed.
        qInstallMessageHandler(previous);
        switchFrameTrace(false);
        // One line for the request and one for the reply, in this order. The checks fix only the
        // direction at the start and the bytes at the end of each line.
        QCOMPARE(g_traced.size(), 2);
        QVERIFY(g_traced[0].startsWith(QStringLiteral("TX ")));
        QVERIFY(g_traced[0].endsWith(QString::fromLatin1(request.toHex(' ').toUpper())));
        QVERIFY(g_traced[1].startsWith(QStringLiteral("RX ")));
        QVERIFY(g_traced[1].endsWith(QString::fromLatin1(e.reply.toHex(' ').toUpper())));
    }

    void worksAgainWhenThePortIsBack() {
        // The port is named by a link that comes and goes with the adapter, as the
        // /dev/serial/by-id names do (a freed pseudo-terminal number may be taken at
        // once by another program, so the pseudo-terminal's own path is no proof).
        QTemporaryDir dir;
        const QString byId = dir.filePath(QStringLiteral("usb-Quorvin-Pelvo-if00"));
        QVERIFY(QFile::link(link.vp().toolPath(), byId));
        // The port is already open under its old path, so this entry takes effect only at the next
        // OpenPort.
        QSettings().setValue(QStringLiteral("Ports/COM%1").arg(link.comNumber()), byId);
        link.vp().hangUp();
        QVERIFY(QFile::remove(byId));
        QCOMPARE(rs232(link.handle(), link.shortRequest(0)).result, qvlib::kExchangeTimeout);
        // What the request engine does after a time-out: close, and open again.
        QCOMPARE(qvlib::ClosePort(link.handle()), qvlib::kPortOk);
        int32_t handle = -1;
        int32_t in = 8192;
        int32_t out = 1024;
        QCOMPARE(qvlib::OpenPort(handle, int16_t(link.comNumber()), in, out),
                 int(qvlib::PortError::NoSuchDevice)); // the node went with the adapter
        link.vp().stop();
        QVERIFY(link.vp().start()); // plugged in again, under a new pseudo-terminal
        // The name is the same as before but now leads to the new pseudo-terminal, so the COM
        // entry need not change.
        QVERIFY(QFile::link(link.vp().toolPath(), byId));
        QCOMPARE(qvlib::OpenPort(handle, int16_t(link.comNumber()), in, out), qvlib::kPortOk);
        // The new handle starts without the earlier set-up, so the speed has to be set again
        // before the exchange.
        QCOMPARE(qvlib::SetupPort(handle, 57600, 8, 1, 0, 0), qvlib::kPortOk);
        const Exchange e = rs232(handle, link.shortRequest(0));
        QCOMPARE(e.result, qvlib::kExchangeReceived);
        QVERIFY(parseReply(e.reply).checkOk);
        // This handle was opened here and not by the link, so the test has to close it itself.
        QCOMPARE(qvlib::ClosePort(handle), qvlib::kPortOk);
    }

    void refusesABadHandle() {
        // A number far from the handle in use, so that it belongs to no open port of this test.
        const Exchange e = rs232(link.handle() + 1000, link.shortRequest(0));
        QCOMPARE(e.result, int(qvlib::PortError::BadHandle));
    }
};

QTEST_GUILESS_MAIN(TestQvlibExchange)
#include "tst_qvlib_exchange.moc"
