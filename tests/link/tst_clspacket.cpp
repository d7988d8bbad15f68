// The HART frame codec without a window or a port: request frames byte for
// byte, every reply-parser class through a scripted exchange, the identity and
// long-address rules, the refusals of data that cannot be sent, packed ASCII,
// and a request nested inside the decoder.
#include "link/clspacket.h"
#include "link/packethost.h"
#include "link/packetlink.h"
#include "model/program_state.h"
#include "platform/qvlib.h"
#include "recording_packet_host.h"

#include <QtTest>
#include <deque>
#include <functional>
#include <optional>

namespace {

// QByteArray::fromHex skips characters that are not hex digits, so frames can be written with a
// space between bytes.
QByteArray hexToBytes(const char* hex) {
    return QByteArray::fromHex(QByteArray(hex));
}
// Comparing frames as spaced upper-case text lets a failed QCOMPARE print both frames readably, in
// the same notation the data rows use.
QString bytesToHex(const QByteArray& bytes) {
    return QString::fromLatin1(bytes.toHex(' ').toUpper());
}

// A reply frame: prefix (preambles, garbage) as given, then the frame body from
// the delimiter on and its check byte (XOR of the body), then any trailing bytes.
QByteArray reply(const char* prefix, const char* body, const char* trailing = "") {
    // Only the body goes into the check byte. For the body 06 80 81 02 40 00 the XOR runs 86, 07,
    // 05, 45, 45, so 45 is appended; preambles, leading garbage and trailing bytes have no
    // influence on it.
    QByteArray frame = hexToBytes(body);
    char check = 0;
    for (char b : frame)
        check ^= b;
    return hexToBytes(prefix) + frame + QByteArray(1, check) + hexToBytes(trailing);
}

using FakeHost = RecordingPacketHost;

// Answers each exchange from a script (a time-out when the script is empty) and
// keeps a journal of what was sent.
class FakeLink : public PacketLink {
public:
    // One scripted exchange. A default Answer is a successful exchange that delivers no bytes,
    // which differs from an empty script: that one yields a time-out.
    struct Answer {
        int result = qvlib::kExchangeReceived;
        QByteArray bytes;
        int32_t reportedLen = -1;     // what the link claims to have received; -1 = bytes.size()
        std::function<void()> action; // runs inside the exchange (may throw)
    };
    // One recorded exchange. An empty request means that the packet listened without sending
    // anything.
    struct Call {
        // Tells the two link routines apart: true for SendReceive, false for SendReceiveCom.
        bool hartModem = false;
        int32_t handle = 0;
        QByteArray request;
        int32_t capacity = 0;
        // Stays at -1 for SendReceiveCom, which has no timing argument, so a recorded 0 or higher
        // came from SendReceive.
        int16_t timingMode = -1;
    };

    int SendReceive(int32_t handle, const uint8_t* request, uint8_t requestLen, uint8_t* replyBuf,
                    int32_t& replyLen, int32_t capacity, int16_t timingMode) override {
        // The QByteArray constructor copies the request bytes, so the journal still holds what was
        // sent after the packet has cleared or rebuilt its transmit buffer.
        calls.push_back({true, handle, QByteArray(reinterpret_cast<const char*>(request), requestLen),
                         capacity, timingMode});
        return answer(replyBuf, replyLen, capacity);
    }
    int SendReceiveCom(int32_t handle, const uint8_t* request, uint8_t requestLen, uint8_t* replyBuf,
                       int32_t& replyLen, int32_t capacity) override {
        calls.push_back(
            {false, handle, QByteArray(reinterpret_cast<const char*>(request), requestLen), capacity});
        return answer(replyBuf, replyLen, capacity);
    }

    void push(Answer a) { script.push_back(std::move(a)); }
    // The length -1 makes answer() report the number of bytes it really copied; tests that need a
    // false length use push() directly.
    void pushReply(const QByteArray& bytes) { push({qvlib::kExchangeReceived, bytes, -1, {}}); }

    std::deque<Answer> script;
    QList<Call> calls;

private:
    // Shared by both routines, so a script does not depend on which one the communication mode
    // selects. The recorded call is stored before this runs, which means that exchanges ending in
    // a time-out or an exception are counted too.
    int answer(uint8_t* replyBuf, int32_t& replyLen, int32_t capacity) {
        // Cleared first, so a time-out or a throwing action leaves a length of 0 rather than a
        // value from an earlier exchange.
        replyLen = 0;
        if (script.empty()) return qvlib::kExchangeTimeout;
        // The answer is copied and removed before its action runs. An action that throws has
        // therefore used up its answer, and the next exchange gets the next entry; a reference
        // would dangle after pop_front.
        Answer a = script.front();
        script.pop_front();
        if (a.action) a.action();
        // Limits the copy to the caller's buffer, whatever the script holds. The reported length
        // is separate: 100 bytes with reportedLen 5000 copy 100 and claim 5000.
        const int32_t n = std::min<int32_t>(int32_t(a.bytes.size()), capacity);
        memcpy(replyBuf, a.bytes.constData(), size_t(n));
        replyLen = a.reportedLen >= 0 ? a.reportedLen : n;
        return a.result;
    }
};

// The byte count 0E is 14: two status bytes and twelve identity bytes. The long address expected
// from it, E6 83 12 34 56, is made of the second and third identity bytes and the last three.
const char* const kIdentityBody = "06 80 00 0E 00 00 FE E6 83 05 06 01 02 03 00 12 34 56";

} // namespace

// Qt Test runs the private slots as test functions; a slot whose name ends in _data fills the
// table for the function of the same name, which then runs once per row and reads its columns with
// QFETCH.
class TstClsPacket : public QObject {
    Q_OBJECT
private slots:
    void init();

    void requestFrames_data();
    void requestFrames();
    void prepareRefuses_data();
    void prepareRefuses();
    void completeRefusesPollingAddress_data();
    void completeRefusesPollingAddress();

    void replyParser_data();
    void replyParser();
    void exchangeResults_data();
    void exchangeResults();
    void portNotOpenSendsNothing();
    void modeChoosesRoutine();
    void linkFailureIsRuntimeError();
    void oversizedReplyLengthIsBounded();
    void coldStartNotice();

    void longAddress_data();
    void longAddress();
    void resetRequestLongAddress();
    void clearAllKeepsAddressingAndPreambles();
    void receiveOnlyExchange();
    void streamFramePassedOverUntilTheOwnReply();
    void replyForAnotherParameterPassedOver();
    void receiveOnlyReadWithoutPollingAddress();
    void communicationErrorTexts_data();
    void communicationErrorTexts();
    void numPreamblesBounded_data();
    void numPreamblesBounded();

    void nestedRequestInsideDecoder();
    void decoderFailureIsRuntimeError();

    void packedAsciiPack_data();
    void packedAsciiPack();
    void packedAsciiUnpack_data();
    void packedAsciiUnpack();
    void packedAsciiRoundTrip();
    void packedAsciiRefuses_data();
    void packedAsciiRefuses();
    void responseCodeMessages_data();
    void responseCodeMessages();
    void responseCodePredicates_data();
    void responseCodePredicates();

private:
    // Runs one whole request the way the request engine does.
    static void run(clsPacket& packet, int16_t command, int32_t parameter, const QString& data,
                    const QString& poll = "0", bool longFrame = false) {
        // When Prepare refuses, the other two steps are skipped and the error it set stays
        // readable. Complete and SendRec must get the same command, polling address and frame
        // form, since the frame is built in one and its reply judged in the other.
        if (packet.Prepare(command, parameter, data)) {
            packet.Complete(command, poll, longFrame);
            packet.SendRec(command, poll, longFrame);
        }
    }
};

// Qt Test calls init() before each test function and each data row. The program state is shared by
// the whole process, and modeChoosesRoutine changes ComMode in it, so without this reset the
// outcome would depend on the order of the tests.
void TstClsPacket::init() {
    resetProgramState();
}

// ---------------------------------------------------------------- request frames

void TstClsPacket::requestFrames_data() {
    // Each expected frame reads: five FF preambles, delimiter, address, command, byte count, data,
    // check byte, two zero bytes. The check byte is the XOR from the delimiter to the last data
    // byte: 02 80 00 00 gives 82.
    QTest::addColumn<int>("command");
    QTest::addColumn<int>("parameter");
    QTest::addColumn<QString>("data");
    QTest::addColumn<QString>("poll");
    QTest::addColumn<bool>("longFrame");
    QTest::addColumn<QString>("hostDate");
    QTest::addColumn<QString>("frame");
    const QString date = "12/31/2024";
    QTest::newRow("0 short to address 0") << 0 << 0 << ""
                                          << "0" << false << date << "FF FF FF FF FF 02 80 00 00 82 00 00";
    // The polling address is added to 80 in the address byte: 5 gives 85.
    QTest::newRow("0 short to address 5") << 0 << 0 << ""
                                          << "5" << false << date << "FF FF FF FF FF 02 85 00 00 87 00 00";
    // 70 is accepted because it fits a byte, then cut to its low six bits: 70 AND 3F is 6, so the
    // address byte is 86. A value that does not fit a byte is refused, as
    // completeRefusesPollingAddress shows.
    QTest::newRow("short address keeps 6 bits")
        << 0 << 0 << ""
        << "70" << false << date << "FF FF FF FF FF 02 86 00 00 84 00 00";
    QTest::newRow("6 polling address") << 6 << 0 << "12"
                                       << "0" << false << date << "FF FF FF FF FF 02 80 06 02 0C 00 8A 00 00";
    // The byte count 18 is 24 bytes, which carry 32 characters of six bits each. The text is
    // padded with spaces on the left: each 82 08 20 is four spaces, and the last group 80 10 83 is
    // a space followed by A, B and C.
    QTest::newRow("17 message right-aligned upper case")
        << 17 << 0 << "abc"
        << "0" << false << date
        << "FF FF FF FF FF 02 80 11 18 82 08 20 82 08 20 82 08 20 82 08 20 82 08 20 82 08 20 82 08 20 80 10 "
           "83 32 "
           "00 00";
    // Command 18 sends three fields at once: 6 bytes of tag, 12 of descriptor and 3 of date, 21
    // (15 hex) together. The parameter says which one comes from the data, the host supplies the
    // others. The date 12/31/2024 becomes 1F 0C 7C: day 31, month 12, year 2024 - 1900 = 124.
    QTest::newRow("18 tag from data, rest from boxes")
        << 18 << 1 << "tag1"
        << "0" << false << date
        << "FF FF FF FF FF 02 80 12 15 82 08 20 50 11 F1 82 08 20 80 41 53 0D 22 50 50 93 CE 1F 0C 7C BA 00 "
           "00";
    // A date text in this short form leaves the three date bytes out, so the count falls from 21
    // to 18 (12 hex). It is not an error, unlike the ten-character date in another notation that
    // prepareRefuses expects to fail.
    QTest::newRow("18 short date: 18 data bytes")
        << 18 << 1 << "tag1"
        << "0" << false << "1/2/2024"
        << "FF FF FF FF FF 02 80 12 12 82 08 20 50 11 F1 82 08 20 80 41 53 0D 22 50 50 93 CE D2 00 00";
    // Parameter 3 takes the date from the data and the tag from the host. The text is month first,
    // the frame day first: 01/15/1999 becomes 0F 01 63, with 1999 - 1900 = 99 = 63 hex.
    QTest::newRow("18 date from data") << 18 << 3 << "01/15/1999"
                                       << "0" << false << date
                                       << "FF FF FF FF FF 02 80 12 15 82 08 0F 30 45 07 82 08 20 80 41 53 0D "
                                          "22 50 50 93 CE 0F 01 63 55 00 00";
    // The three data bytes count up from the parameter: 3 gives 03 04 05. The next row shows that
    // parameter 0 sends the command with no data at all.
    QTest::newRow("33 pressures") << 33 << 3 << ""
                                  << "0" << false << date << "FF FF FF FF FF 02 80 21 03 03 04 05 A2 00 00";
    QTest::newRow("33 other parameter: no data")
        << 33 << 0 << ""
        << "0" << false << date << "FF FF FF FF FF 02 80 21 00 A3 00 00";
    // A comma is taken as the decimal separator, so the text means 1.5. The six data bytes are the
    // parameter in two bytes, high byte first (12 is 00 0C), and the IEEE single in four: 3F C0 00
    // 00.
    QTest::newRow("128 comma") << 128 << 12 << "1,5"
                               << "0" << false << date
                               << "FF FF FF FF FF 02 80 80 06 00 0C 3F C0 00 00 F7 00 00";
    QTest::newRow("128 invariant negative")
        << 128 << 12 << "-2.5"
        << "0" << false << date << "FF FF FF FF FF 02 80 80 06 00 0C C0 20 00 00 E8 00 00";
    // The leading blank is ignored, and 0.1 must round to the nearest single, 3D CC CC CD; cutting
    // off the extra digits would end in CC.
    QTest::newRow("128 single rounding")
        << 128 << 12 << " 0.1"
        << "0" << false << date << "FF FF FF FF FF 02 80 80 06 00 0C 3D CC CC CD F8 00 00";
    // 300 is 01 2C. A parameter above 255 shows that both bytes are sent and that the high one
    // goes first.
    QTest::newRow("129") << 129 << 300 << ""
                         << "0" << false << date << "FF FF FF FF FF 02 80 81 02 01 2C 2C 00 00";
    QTest::newRow("131") << 131 << 300 << ""
                         << "0" << false << date << "FF FF FF FF FF 02 80 83 02 01 2C 2E 00 00";
    QTest::newRow("133") << 133 << 300 << ""
                         << "0" << false << date << "FF FF FF FF FF 02 80 85 02 01 2C 28 00 00";
    QTest::newRow("135") << 135 << 83 << ""
                         << "0" << false << date << "FF FF FF FF FF 02 80 87 02 00 53 54 00 00";
    // The value goes out as a 32-bit integer, high byte first: 4112 is 00 00 10 10. Negative
    // values use two's complement, so -1 in the next row is FF FF FF FF.
    QTest::newRow("130 request code")
        << 130 << 50 << "4112"
        << "0" << false << date << "FF FF FF FF FF 02 80 82 06 00 32 00 00 10 10 34 00 00";
    QTest::newRow("130 negative") << 130 << 50 << "-1"
                                  << "0" << false << date
                                  << "FF FF FF FF FF 02 80 82 06 00 32 FF FF FF FF 34 00 00";
    // A half is rounded to the even neighbour, so 2.5 becomes 2. The rows for command 132 show
    // both directions: 2.5 goes down to 2, while 3.5 goes up to 4.
    QTest::newRow("130 half to even")
        << 130 << 50 << "2,5"
        << "0" << false << date << "FF FF FF FF FF 02 80 82 06 00 32 00 00 00 02 36 00 00";
    QTest::newRow("130 largest") << 130 << 50 << "2147483647"
                                 << "0" << false << date
                                 << "FF FF FF FF FF 02 80 82 06 00 32 7F FF FF FF B4 00 00";
    // Command 132 carries its value in one byte, so 255 is the largest that fits; prepareRefuses
    // expects 256 to overflow.
    QTest::newRow("132 255") << 132 << 42 << "255"
                             << "0" << false << date << "FF FF FF FF FF 02 80 84 03 00 2A FF D0 00 00";
    QTest::newRow("132 2.5 to even") << 132 << 42 << "2.5"
                                     << "0" << false << date
                                     << "FF FF FF FF FF 02 80 84 03 00 2A 02 2D 00 00";
    QTest::newRow("132 3,5 to even") << 132 << 42 << "3,5"
                                     << "0" << false << date
                                     << "FF FF FF FF FF 02 80 84 03 00 2A 04 2B 00 00";
    // Here the parameter takes one byte and the value two: 01, then 00 01.
    QTest::newRow("150 start") << 150 << 1 << "1"
                               << "0" << false << date << "FF FF FF FF FF 02 80 96 03 01 00 01 17 00 00";
    QTest::newRow("150 stop") << 150 << 1 << "2"
                              << "0" << false << date << "FF FF FF FF FF 02 80 96 03 01 00 02 14 00 00";
    QTest::newRow("other command: data ignored")
        << 3 << 7 << "junk"
        << "0" << false << date << "FF FF FF FF FF 02 80 03 00 81 00 00";
    // The stored address starts with E6. Clearing bit 6 gives A6 while bit 7 stays set; the other
    // four address bytes go out unchanged. The delimiter changes from 02 to 82.
    QTest::newRow("long frame: bit 6 cleared, bit 7 as stored")
        << 129 << 36 << ""
        << "0" << true << date << "FF FF FF FF FF 82 A6 83 12 34 56 81 02 00 24 70 00 00";
}

void TstClsPacket::requestFrames() {
    QFETCH(int, command);
    QFETCH(int, parameter);
    QFETCH(QString, data);
    QFETCH(QString, poll);
    QFETCH(bool, longFrame);
    QFETCH(QString, hostDate);
    QFETCH(QString, frame);
    FakeHost host;
    host.date = hostDate;
    FakeLink link;
    clsPacket packet(host, link);
    // A new packet holds the handle -1 and would refuse the exchange as port not open, so a value
    // of 0 or higher has to be set first.
    packet.SetPortHandle(3);
    // A long frame needs an address, and the packet learns it from the reply to a short command 0.
    // That first exchange is then removed from the journal, because the checks below expect
    // exactly one call.
    if (longFrame) {
        link.pushReply(reply("FF FF FF", kIdentityBody));
        run(packet, 0, 0, "");
        QCOMPARE(packet.GetError(), int16_t(PacketOk));
        link.calls.clear();
    }
    QVERIFY(packet.Prepare(int16_t(command), parameter, data));
    packet.Complete(int16_t(command), poll, longFrame);
    // The frame is compared twice: as Complete built it, and as the link received it. The script
    // is empty by now, so the exchange times out; a single recorded call also shows that SendRec
    // does not repeat the request by itself.
    QCOMPARE(bytesToHex(packet.TxFrameBytes()), frame);
    packet.SendRec(int16_t(command), poll, longFrame);
    QCOMPARE(link.calls.size(), 1);
    QCOMPARE(bytesToHex(link.calls[0].request), frame);
}

void TstClsPacket::prepareRefuses_data() {
    QTest::addColumn<int>("command");
    QTest::addColumn<int>("parameter");
    QTest::addColumn<QString>("data");
    QTest::addColumn<QString>("hostDesc");
    QTest::addColumn<QString>("hostDate");
    QTest::addColumn<int>("detail");
    const QString desc = "DESCRIPTION";
    const QString date = "12/31/2024";
    // The detail separates two kinds of bad data: text that is no number is a type mismatch, a
    // number that does not fit its field is an overflow.
    QTest::newRow("128 letters") << 128 << 12 << "abc" << desc << date << int(RuntimeErrTypeMismatch);
    QTest::newRow("128 empty") << 128 << 12 << "" << desc << date << int(RuntimeErrTypeMismatch);
    // "inf" counts as text here, not as a number too large, although some number parsers accept
    // it.
    QTest::newRow("128 inf") << 128 << 12 << "inf" << desc << date << int(RuntimeErrTypeMismatch);
    // 1e39 is a valid double but lies above the largest single, about 3.4e38.
    QTest::newRow("128 beyond a single") << 128 << 12 << "1e39" << desc << date << int(RuntimeErrOverflow);
    QTest::newRow("128 trailing text") << 128 << 12 << "12abc" << desc << date << int(RuntimeErrTypeMismatch);
    // One above the largest 32-bit integer, 2147483647, which requestFrames expects to be sent.
    // The next row is one below the smallest, -2147483648.
    QTest::newRow("130 above 32 bits")
        << 130 << 50 << "2147483648" << desc << date << int(RuntimeErrOverflow);
    QTest::newRow("130 below 32 bits")
        << 130 << 50 << "-2147483649" << desc << date << int(RuntimeErrOverflow);
    QTest::newRow("130 blank") << 130 << 50 << "  " << desc << date << int(RuntimeErrTypeMismatch);
    QTest::newRow("132 256") << 132 << 42 << "256" << desc << date << int(RuntimeErrOverflow);
    QTest::newRow("132 negative") << 132 << 42 << "-1" << desc << date << int(RuntimeErrOverflow);
    QTest::newRow("132 letter") << 132 << 42 << "x" << desc << date << int(RuntimeErrTypeMismatch);
    QTest::newRow("6 300") << 6 << 0 << "300" << desc << date << int(RuntimeErrOverflow);
    QTest::newRow("6 empty") << 6 << 0 << "" << desc << date << int(RuntimeErrTypeMismatch);
    // The value field of command 150 has 16 bits, with 65535 as its limit, and its parameter field
    // has eight, so 256 fails in the next row.
    QTest::newRow("150 above 16 bits") << 150 << 1 << "70000" << desc << date << int(RuntimeErrOverflow);
    QTest::newRow("150 parameter above a byte")
        << 150 << 256 << "1" << desc << date << int(RuntimeErrOverflow);
    QTest::newRow("129 parameter above 16 bits")
        << 129 << 70000 << "" << desc << date << int(RuntimeErrOverflow);
    QTest::newRow("129 negative parameter") << 129 << -1 << "" << desc << date << int(RuntimeErrOverflow);
    // Packed ASCII covers the characters 20 to 5F hex. Letters a to z are turned into upper case
    // first, but é, the backquote (60), the tilde (7E) and a tab (09) have no place in that range
    // and are refused rather than replaced.
    QTest::newRow("17 accented letter")
        << 17 << 0 << QString::fromUtf8("h\xc3\xa9llo") << desc << date << int(RuntimeErrInvalidArgument);
    QTest::newRow("17 backquote") << 17 << 0 << "a`b" << desc << date << int(RuntimeErrInvalidArgument);
    QTest::newRow("17 tilde") << 17 << 0 << "~" << desc << date << int(RuntimeErrInvalidArgument);
    QTest::newRow("17 tab") << 17 << 0 << "a\tb" << desc << date << int(RuntimeErrInvalidArgument);
    QTest::newRow("18 tag brace") << 18 << 1 << "tag{" << desc << date << int(RuntimeErrInvalidArgument);
    // The tag given as data is good; the refusal comes from the descriptor the host supplies. Data
    // from the boxes is checked as strictly as the data of the call.
    QTest::newRow("18 descriptor from box")
        << 18 << 1 << "tag" << QString::fromUtf8("\xc3\xbc") << date << int(RuntimeErrInvalidArgument);
    QTest::newRow("18 date not numbers")
        << 18 << 3 << "ab/cd/efgh" << desc << date << int(RuntimeErrTypeMismatch);
    // The year is sent as one byte counted from 1900, which allows 1900 to 2155. 1899 would be -1
    // and 2156 would be 256.
    QTest::newRow("18 year before 1900")
        << 18 << 3 << "12/31/1899" << desc << date << int(RuntimeErrOverflow);
    QTest::newRow("18 year after 2155") << 18 << 3 << "12/31/2156" << desc << date << int(RuntimeErrOverflow);
    QTest::newRow("18 date box wrong form")
        << 18 << 1 << "tag" << desc << "2024-12-31" << int(RuntimeErrTypeMismatch);
    // The frame has one byte for the command, so a number outside 0 to 255 is refused before any
    // data is looked at or sent.
    QTest::newRow("command above a byte") << 300 << 0 << "" << desc << date << int(RuntimeErrOverflow);
    QTest::newRow("negative command") << -5 << 0 << "" << desc << date << int(RuntimeErrOverflow);
}

void TstClsPacket::prepareRefuses() {
    QFETCH(int, command);
    QFETCH(int, parameter);
    QFETCH(QString, data);
    QFETCH(QString, hostDesc);
    QFETCH(QString, hostDate);
    QFETCH(int, detail);
    FakeHost host;
    host.desc = hostDesc;
    host.date = hostDate;
    FakeLink link;
    clsPacket packet(host, link);
    packet.SetPortHandle(3);
    // The failure is reported three ways: Prepare returns false, GetError gives the class
    // PacketRuntimeError, and GetErrorCode gives the detail of that class.
    QVERIFY(!packet.Prepare(int16_t(command), parameter, data));
    QCOMPARE(packet.GetError(), int16_t(PacketRuntimeError));
    QCOMPARE(packet.GetErrorCode(), int16_t(detail));
    // Even a caller that goes on builds and sends nothing.
    packet.Complete(int16_t(command), "0", false);
    packet.SendRec(int16_t(command), "0", false);
    QVERIFY(packet.TxFrameBytes().isEmpty());
    QCOMPARE(link.calls.size(), 0);
    // Complete and SendRec must leave the first error in place; overwriting it would hide from the
    // caller why the request failed.
    QCOMPARE(packet.GetError(), int16_t(PacketRuntimeError));
    QCOMPARE(packet.GetErrorCode(), int16_t(detail));
    // No lamp changes, because the exchange did not start.
    QVERIFY(host.leds.isEmpty());
    // The next request starts clean.
    QVERIFY(packet.Prepare(0, 0, ""));
    // PacketIncomplete is the state of a request that has no outcome yet, so a successful Prepare
    // also wipes the class left by the refused one.
    QCOMPARE(packet.GetError(), int16_t(PacketIncomplete));
}

void TstClsPacket::completeRefusesPollingAddress_data() {
    QTest::addColumn<QString>("poll");
    QTest::addColumn<int>("detail");
    QTest::newRow("letters") << "abc" << int(RuntimeErrTypeMismatch);
    // An empty address is refused for a short frame that is to be built. A receive-only SendRec
    // does accept it, as receiveOnlyReadWithoutPollingAddress shows.
    QTest::newRow("empty") << "" << int(RuntimeErrTypeMismatch);
    QTest::newRow("above a byte") << "256" << int(RuntimeErrOverflow);
}

void TstClsPacket::completeRefusesPollingAddress() {
    QFETCH(QString, poll);
    QFETCH(int, detail);
    FakeHost host;
    FakeLink link;
    clsPacket packet(host, link);
    packet.SetPortHandle(3);
    // Prepare succeeds since it is not given the polling address; Complete is the first step to
    // read it. Complete returns nothing, so the error has to stop SendRec by way of the packet's
    // own state.
    QVERIFY(packet.Prepare(0, 0, ""));
    packet.Complete(0, poll, false);
    packet.SendRec(0, poll, false);
    QCOMPARE(link.calls.size(), 0);
    QCOMPARE(packet.GetError(), int16_t(PacketRuntimeError));
    QCOMPARE(packet.GetErrorCode(), int16_t(detail));
}

// ---------------------------------------------------------------- reply parser

void TstClsPacket::replyParser_data() {
    QTest::addColumn<int>("requestCommand");
    QTest::addColumn<QString>("poll");
    QTest::addColumn<QByteArray>("bytes");
    // The expected classes are plain numbers: 0 is success and -1 means the bytes ended before a
    // whole frame was seen. 255 for response code and device status, and -1 for the command, are
    // the values they hold while nothing has been accepted.
    QTest::addColumn<int>("errorClass");
    QTest::addColumn<int>("responseCode");
    QTest::addColumn<int>("deviceStatus");
    QTest::addColumn<int>("replyCommand");
    const char* good = "06 80 81 08 00 00 00 24 42 C8 00 00"; // 129 reply: parameter 36 = 100.0
    QTest::newRow("good") << 129 << "0" << reply("FF FF FF", good) << 0 << 0 << 0 << 129;
    QTest::newRow("two preambles are enough") << 129 << "0" << reply("FF FF", good) << 0 << 0 << 0 << 129;
    // Code 8 is the one non-zero code in this table that ends as class 0; its text is marked as a
    // warning. The code itself stays readable.
    QTest::newRow("response code 8 is success")
        << 129 << "0" << reply("FF FF FF", "06 80 81 08 08 00 00 24 42 C8 00 00") << 0 << 8 << 0 << 129;
    QTest::newRow("response code 64")
        << 129 << "0" << reply("FF FF FF", "06 80 81 02 40 00") << 1 << 64 << 0 << 129;
    // 88 hex is 136, and the second status byte 10 is device status 16. Data after the status
    // bytes does not change the class: the code decides.
    QTest::newRow("response code 136 with data")
        << 129 << "0" << reply("FF FF FF", "06 80 81 08 88 10 00 24 42 C8 00 00") << 1 << 136 << 16 << 129;
    // A byte count of 2 means the reply holds the two status bytes and no data. Such a reply is
    // taken even with another command number, here 30 hex = 48, and that number is what GetCommand
    // returns.
    QTest::newRow("status only, other command")
        << 129 << "0" << reply("FF FF FF", "06 80 30 02 40 00") << 1 << 64 << 0 << 48;
    QTest::newRow("status only, other command, code 0")
        << 129 << "0" << reply("FF FF FF", "06 80 30 02 00 00") << 0 << 0 << 0 << 48;
    // The first FF is followed by 7E, so it does not count as a start; the parser goes on looking
    // and finds two FF bytes directly before the delimiter.
    QTest::newRow("garbage before preambles")
        << 129 << "0" << reply("00 12 FF 7E FF FF", good) << 0 << 0 << 0 << 129;
    // One FF is not enough, so the delimiter 06 is passed over as garbage. No frame is found, and
    // the command stays at -1.
    QTest::newRow("single preamble: delimiter skipped")
        << 129 << "0" << reply("FF", good) << -1 << 255 << 255 << -1;
    // 02 is the delimiter of a request. The parser stops there, before a command is taken, so the
    // command stays at -1.
    QTest::newRow("master delimiter")
        << 129 << "0" << reply("FF FF FF", "02 80 81 02 00 00") << 4 << 255 << 255 << -1;
    // The request went out as a short frame and the answer comes as a long one with five address
    // bytes. It is accepted, and the longer address shifts command and byte count by four.
    QTest::newRow("long reply, address not compared")
        << 129 << "0" << reply("FF FF FF", "86 26 83 12 34 57 81 08 00 00 00 24 42 C8 00 00") << 0 << 0 << 0
        << 129;
    // With data present the command must match: 82 answers a request for 81, which is class 5. The
    // command 130 is kept for the caller, while response code and status stay at 255.
    QTest::newRow("other command") << 129 << "0" << reply("FF FF FF", "06 80 82 08 00 00 00 24 00 00 00 01")
                                   << 5 << 255 << 255 << 130;
    // Accepted by the parser; too short for the decoder's layout (class 3, not 5).
    QTest::newRow("any reply accepted for a trend request")
        << 160 << "0" << reply("FF FF FF", "06 80 03 04 00 00 00 10") << 3 << 0 << 0 << 3;
    // 33 hex is 51, one above the limit. The count is refused on sight, as class 6, without
    // waiting for bytes that do not come; the next row shows that 50 still passes.
    QTest::newRow("byte count 51") << 129 << "0" << reply("FF FF FF", "06 80 81 33 00 00") << 6 << 255 << 255
                                   << 129;
    QTest::newRow("byte count 50")
        << 129 << "0"
        << reply("FF FF FF",
                 "06 80 81 32 00 00 00 24 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F 10 11 12 13 14 15 16 17 "
                 "18 19 1A 1B 1C 1D 1E 1F 20 21 22 23 24 25 26 27 28 29 2A 2B 2C 2D 2E 2F 30")
        << 0 << 0 << 0 << 129;
    // The XOR of this body is A1, so the 00 fails. The frame's own status bytes are 00 00, yet
    // both values stay at 255: they are taken over after the check byte has matched.
    QTest::newRow("wrong check byte")
        << 129 << "0" << (hexToBytes("FF FF FF") + hexToBytes(good) + hexToBytes("00")) << 7 << 255 << 255
        << 129;
    // 81 names address 1 where 0 was asked. The comparison comes before the command byte, so the
    // command is still -1.
    QTest::newRow("another polling address")
        << 129 << "0" << reply("FF FF FF", "06 81 81 08 00 00 00 24 42 C8 00 00") << 8 << 255 << 255 << -1;
    // Of the address byte the low six bits count: 40 AND 3F is 0, which matches polling address 0.
    QTest::newRow("address bits 6 and 7 not compared")
        << 129 << "0" << reply("FF FF FF", "06 40 81 08 00 00 00 24 42 C8 00 00") << 0 << 0 << 0 << 129;
    QTest::newRow("polling address 5")
        << 129 << "5" << reply("FF FF FF", "06 85 81 08 00 00 00 24 42 C8 00 00") << 0 << 0 << 0 << 129;
    // The command had already been read when the bytes ran out, hence 129 together with class -1.
    QTest::newRow("cut inside data") << 129 << "0" << hexToBytes("FF FF FF 06 80 81 08 00 00 00") << -1 << 255
                                     << 255 << 129;
    QTest::newRow("nothing received") << 129 << "0" << QByteArray() << -1 << 255 << 255 << -1;
    QTest::newRow("bytes after the check byte ignored")
        << 129 << "0" << reply("FF FF FF", good, "FF FF 06 81 00") << 0 << 0 << 0 << 129;
}

void TstClsPacket::replyParser() {
    QFETCH(int, requestCommand);
    QFETCH(QString, poll);
    QFETCH(QByteArray, bytes);
    QFETCH(int, errorClass);
    QFETCH(int, responseCode);
    QFETCH(int, deviceStatus);
    QFETCH(int, replyCommand);
    FakeHost host;
    FakeLink link;
    clsPacket packet(host, link);
    packet.SetPortHandle(3);
    link.pushReply(bytes);
    // The parameter is 36 in each row because the good replies carry 00 24; a reply for another
    // parameter would be passed over instead of parsed to its end.
    run(packet, int16_t(requestCommand), 36, "", poll);
    QCOMPARE(packet.GetError(), int16_t(errorClass));
    QCOMPARE(packet.GetErrorCode(), int16_t(0));
    QCOMPARE(packet.GetResponseCode(), int16_t(responseCode));
    QCOMPARE(packet.GetDeviceStatus(), int16_t(deviceStatus));
    QCOMPARE(packet.GetCommand(), int16_t(replyCommand));
    // The received bytes are shown on failure and left alone on success. Each byte is written with
    // a space after it, including the last. An empty reply sets an empty text, which the "(not
    // set)" fallback tells apart from not setting it.
    if (errorClass == PacketOk)
        QVERIFY(!host.debugBuf.has_value());
    else
        QCOMPARE(host.debugBuf.value_or("(not set)"),
                 bytes.isEmpty() ? QString() : bytesToHex(bytes) + QStringLiteral(" "));
    // The lamps and the poll state follow the exchange, not the parser: bytes did arrive, so a
    // reply that fails to parse still ends on "replied".
    QCOMPARE(host.leds, (QList<uint32_t>{kCommLedExchanging, kCommLedReplied}));
    QCOMPARE(host.pollStates, QList<bool>{false});
}

void TstClsPacket::exchangeResults_data() {
    QTest::addColumn<int>("result");
    QTest::addColumn<int>("errorClass");
    QTest::addColumn<int>("detail");
    QTest::addColumn<uint>("finalLed");
    QTest::addColumn<QList<bool>>("pollStates");
    // The poll state is true after a time-out and false after a reply. The two library errors
    // leave it alone, since they tell nothing about whether a device answered.
    QTest::newRow("time-out") << int(qvlib::kExchangeTimeout) << 2 << 0 << uint(kCommLedFailed)
                              << QList<bool>{true};
    QTest::newRow("too much data") << int(qvlib::kExchangeOverflow) << 10 << 3 << uint(kCommLedFailed)
                                   << QList<bool>{};
    // A result without a meaning of its own becomes class 10, with the number itself as the
    // detail: 7 gives 7.
    QTest::newRow("other library error") << 7 << 10 << 7 << uint(kCommLedFailed) << QList<bool>{};
    QTest::newRow("received") << int(qvlib::kExchangeReceived) << 0 << 0 << uint(kCommLedReplied)
                              << QList<bool>{false};
}

void TstClsPacket::exchangeResults() {
    QFETCH(int, result);
    QFETCH(int, errorClass);
    QFETCH(int, detail);
    QFETCH(uint, finalLed);
    QFETCH(QList<bool>, pollStates);
    FakeHost host;
    FakeLink link;
    clsPacket packet(host, link);
    packet.SetPortHandle(3);
    // Each row gets the same good reply, so a wrong outcome must come from the result code. For
    // the other results these bytes must be ignored.
    link.push({result, reply("FF FF FF", "06 80 00 02 00 00"), -1, {}});
    run(packet, 0, 0, "");
    QCOMPARE(packet.GetError(), int16_t(errorClass));
    QCOMPARE(packet.GetErrorCode(), int16_t(detail));
    QCOMPARE(host.leds, (QList<uint32_t>{kCommLedExchanging, finalLed}));
    QCOMPARE(host.pollStates, pollStates);
    if (result != qvlib::kExchangeReceived) QVERIFY(!host.debugBuf.has_value()); // nothing was parsed
}

void TstClsPacket::portNotOpenSendsNothing() {
    FakeHost host;
    FakeLink link;
    clsPacket packet(host, link);
    run(packet, 0, 0, ""); // no handle yet: -1
    // A closed port has its own class, with detail 1, and neither lamps nor poll state are
    // touched.
    QCOMPARE(packet.GetError(), int16_t(PacketPortNotOpen));
    QCOMPARE(packet.GetErrorCode(), int16_t(1));
    packet.SetPortHandle(-1);
    run(packet, 129, 1, "");
    QCOMPARE(packet.GetError(), int16_t(PacketPortNotOpen));
    QCOMPARE(link.calls.size(), 0);
    QVERIFY(host.leds.isEmpty());
    QVERIFY(host.pollStates.isEmpty());
}

void TstClsPacket::modeChoosesRoutine() {
    FakeHost host;
    // This index has to arrive at the link as the timing mode of the HART modem routine.
    host.modeIndex = 1;
    FakeLink link;
    clsPacket packet(host, link);
    packet.SetPortHandle(7);
    programState().ComMode = ComModeHartModem;
    run(packet, 0, 0, "");
    // The mode is read anew for each exchange, so the same packet switches routines without being
    // set up again. The RS232 routine gets the same handle and the same capacity of 100, but no
    // timing mode.
    programState().ComMode = ComModeRS232;
    run(packet, 0, 0, "");
    QCOMPARE(link.calls.size(), 2);
    QVERIFY(link.calls[0].hartModem);
    QCOMPARE(link.calls[0].timingMode, int16_t(1));
    QCOMPARE(link.calls[0].handle, 7);
    QCOMPARE(link.calls[0].capacity, 100);
    QVERIFY(!link.calls[1].hartModem);
    QCOMPARE(link.calls[1].handle, 7);
    QCOMPARE(link.calls[1].capacity, 100);
}

void TstClsPacket::linkFailureIsRuntimeError() {
    FakeHost host;
    FakeLink link;
    clsPacket packet(host, link);
    packet.SetPortHandle(3);
    // An exception thrown inside the exchange must not leave SendRec. The code it carries becomes
    // the detail, and the lamp goes from exchanging to failed rather than staying lit as busy.
    link.push(
        {qvlib::kExchangeReceived, {}, -1, [] { throw PacketRuntimeFailure(RuntimeErrRoutineMissing); }});
    run(packet, 0, 0, "");
    QCOMPARE(packet.GetError(), int16_t(PacketRuntimeError));
    QCOMPARE(packet.GetErrorCode(), int16_t(RuntimeErrRoutineMissing));
    QCOMPARE(host.leds, (QList<uint32_t>{kCommLedExchanging, kCommLedFailed}));
    // Any other standard exception has no code to pass on and is reported as RuntimeErrInternal.
    // That this second exchange runs at all shows the first failure left the packet usable.
    link.push({qvlib::kExchangeReceived, {}, -1, [] { throw std::runtime_error("broken"); }});
    run(packet, 0, 0, "");
    QCOMPARE(packet.GetError(), int16_t(PacketRuntimeError));
    QCOMPARE(packet.GetErrorCode(), int16_t(RuntimeErrInternal));
}

void TstClsPacket::oversizedReplyLengthIsBounded() {
    FakeHost host;
    FakeLink link;
    clsPacket packet(host, link);
    packet.SetPortHandle(3);
    // The link claims 5000 bytes for a buffer of 100. Without a limit the parser and the byte
    // display would read past its end.
    link.push({qvlib::kExchangeReceived, QByteArray(100, char(0xFF)), 5000, {}});
    run(packet, 0, 0, "");
    // A reply of nothing but FF is an endless row of preambles, so no frame is found. Each byte
    // takes three characters in the display: 100 bytes make 300.
    QCOMPARE(packet.GetError(), int16_t(PacketIncomplete));
    QCOMPARE(host.debugBuf.value_or(QString()).size(), 100 * 3);
}

void TstClsPacket::coldStartNotice() {
    FakeHost host;
    FakeLink link;
    clsPacket packet(host, link);
    packet.SetPortHandle(3);
    link.pushReply(reply("FF FF", "06 80 81 02 00 00"));
    run(packet, 129, 1, "");
    QCOMPARE(host.coldStartShown, 0);
    // Bit 20 hex of the device status triggers the notice. The counter adds up over the whole
    // test, so the values below are 1, then 2, then still 2.
    link.pushReply(reply("FF FF", "06 80 81 02 00 20"));
    run(packet, 129, 1, "");
    QCOMPARE(packet.GetError(), int16_t(PacketOk));
    QCOMPARE(host.coldStartShown, 1);
    // The notice depends on the status bit alone and is given for an error reply too.
    link.pushReply(reply("FF FF", "06 80 81 02 40 20"));
    run(packet, 129, 1, "");
    QCOMPARE(packet.GetError(), int16_t(PacketResponseCode));
    QCOMPARE(host.coldStartShown, 2);
    // The XOR of this body is 25, so the 00 at the end does not match.
    link.pushReply(hexToBytes("FF FF 06 80 81 02 00 20 00")); // wrong check byte: status not trusted
    run(packet, 129, 1, "");
    QCOMPARE(packet.GetError(), int16_t(PacketBadCheckByte));
    QCOMPARE(host.coldStartShown, 2);
}

// ---------------------------------------------------------------- identity and addressing

void TstClsPacket::longAddress_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("longFrame");
    QTest::addColumn<int>("errorClass");
    QTest::addColumn<bool>("stored");
    QTest::newRow("identity reply") << reply("FF FF", kIdentityBody) << false << 0 << true;
    // Code 20 hex makes this an error reply of class 1, but the identity data is complete, so the
    // address is stored all the same.
    QTest::newRow("identity reply with error code")
        << reply("FF FF", "06 80 00 0E 20 00 FE E6 83 05 06 01 02 03 00 12 34 56") << false << 1 << true;
    QTest::newRow("error reply without data") << reply("FF FF", "06 80 00 02 40 00") << false << 1 << false;
    // The count 0D leaves 11 identity bytes where 12 are needed; the last address byte would be
    // missing. Nothing is stored, not even the four bytes that did arrive.
    QTest::newRow("identity data one byte short")
        << reply("FF FF", "06 80 00 0D 00 00 FE E6 83 05 06 01 02 03 00 12 34") << false << 3 << false;
    // The same identity data in answer to a long frame leaves the address alone: storing is tied
    // to a short-frame command 0.
    QTest::newRow("reply to a long frame")
        << reply("FF FF", "86 E6 83 12 34 56 00 0E 00 00 FE E6 83 05 06 01 02 03 00 12 34 56") << true << 0
        << false;
    QTest::newRow("wrong check byte")
        << hexToBytes("FF FF 06 80 00 0E 00 00 FE E6 83 05 06 01 02 03 00 12 34 56 00") << false << 7
        << false;
}

void TstClsPacket::longAddress() {
    QFETCH(QByteArray, bytes);
    QFETCH(bool, longFrame);
    QFETCH(int, errorClass);
    QFETCH(bool, stored);
    FakeHost host;
    FakeLink link;
    clsPacket packet(host, link);
    packet.SetPortHandle(3);
    link.pushReply(bytes);
    run(packet, 0, 0, "", "0", longFrame);
    QCOMPARE(packet.GetError(), int16_t(errorClass));
    if (stored) {
        // The host gets the five bytes as ten hex digits without spaces; the packet keeps them
        // unmasked, so E6 is still E6 here and becomes A6 when a frame is built.
        QCOMPARE(host.longAddressText.value_or("(not set)"), QString("E683123456"));
        QCOMPARE(packet.GetLongAddress(), (std::array<uint8_t, 5>{0xE6, 0x83, 0x12, 0x34, 0x56}));
    } else {
        QVERIFY(!host.longAddressText.has_value());
        QCOMPARE(packet.GetLongAddress(), (std::array<uint8_t, 5>{}));
    }
}

void TstClsPacket::resetRequestLongAddress() {
    FakeHost host;
    FakeLink link;
    clsPacket packet(host, link);
    packet.SetPortHandle(3);
    link.pushReply(reply("FF FF", kIdentityBody));
    run(packet, 0, 0, "");
    QCOMPARE(host.longAddressText.value_or(""), QString("E683123456"));
    packet.ResetRequestLongAddress();
    // The reset tells the host as well, with an empty text, so the display cannot go on showing an
    // address the packet has dropped.
    QCOMPARE(host.longAddressText.value_or("(not set)"), QString());
    QCOMPARE(packet.GetLongAddress(), (std::array<uint8_t, 5>{}));
    QVERIFY(packet.Prepare(0, 0, ""));
    packet.Complete(0, "0", true);
    // After the reset a long frame is still built, with five zero bytes as its address. The
    // delimiter 82 is then the sole non-zero byte in the XOR, so the check byte is 82 too.
    QCOMPARE(bytesToHex(packet.TxFrameBytes()), QString("FF FF FF FF FF 82 00 00 00 00 00 00 00 82 00 00"));
}

void TstClsPacket::clearAllKeepsAddressingAndPreambles() {
    FakeHost host;
    FakeLink link;
    clsPacket packet(host, link);
    packet.SetPortHandle(3);
    // These two exchanges fill the fields first, with an error code, a status and then an address,
    // so that the checks below show real clearing and not values that were untouched from the
    // start.
    link.pushReply(reply("FF FF", "06 80 81 02 40 10"));
    run(packet, 129, 1, "");
    link.pushReply(reply("FF FF", kIdentityBody));
    run(packet, 0, 0, "");
    packet.SetNumPreambles(7);
    // ClearAll separates the outcome of one exchange from the settings of the connection. Port
    // handle, preamble count and long address must survive, or the next long frame would go to
    // address zero.
    packet.ClearAll();
    QCOMPARE(packet.GetError(), int16_t(PacketIncomplete));
    QCOMPARE(packet.GetErrorCode(), int16_t(0));
    QCOMPARE(packet.GetCommand(), int16_t(-1));
    QCOMPARE(packet.GetResponseCode(), int16_t(255));
    QCOMPARE(packet.GetDeviceStatus(), int16_t(255));
    QVERIFY(packet.TxFrameBytes().isEmpty());
    QCOMPARE(packet.ReplyData(), (std::array<uint8_t, clsPacket::kMaxData>{}));
    QCOMPARE(packet.GetNumPreambles(), 7);
    QCOMPARE(packet.GetLongAddress(), (std::array<uint8_t, 5>{0xE6, 0x83, 0x12, 0x34, 0x56}));
    QVERIFY(packet.Prepare(129, 1, ""));
    packet.Complete(129, "0", true);
    packet.SendRec(129, "0", true);
    QCOMPARE(link.calls.last().handle, 3); // the handle lives on as well
    // Seven preambles come from SetNumPreambles and the address from the earlier identity reply,
    // with E6 sent as A6.
    QCOMPARE(bytesToHex(link.calls.last().request),
             QString("FF FF FF FF FF FF FF 82 A6 83 12 34 56 81 02 00 01 55 00 00"));
}

void TstClsPacket::receiveOnlyExchange() {
    FakeHost host;
    FakeLink link;
    clsPacket packet(host, link);
    packet.SetPortHandle(3);
    link.pushReply(reply("FF FF", "86 A6 83 12 34 56 A0 10 00 00 00 40 01 00 02 00 00 00 00 00 00 00 00 00"));
    // ClearAll leaves an empty transmit frame and no error, and SendRec then listens without
    // sending. A refused Prepare leaves an empty frame as well, but its error keeps SendRec from
    // calling the link at all.
    packet.ClearAll();
    packet.SendRec(160, "0", true);
    QCOMPARE(link.calls.size(), 1);
    QVERIFY(link.calls[0].request.isEmpty());
    QCOMPARE(packet.GetError(), int16_t(PacketOk));
    QCOMPARE(packet.GetCommand(), int16_t(160));
    // The count includes the two status bytes, and so does ReplyData: index 0 is the response
    // code, 1 the device status, and index 3 the second byte after them, 40.
    QCOMPARE(packet.ReplyByteCount(), uint8_t(16));
    QCOMPARE(packet.ReplyData()[3], uint8_t(0x40));
}

void TstClsPacket::streamFramePassedOverUntilTheOwnReply() {
    // A stream frame answers only the stream: in a read's exchange it is passed
    // over and the exchange reads on (receive only) for its own reply.
    FakeHost host;
    FakeLink link;
    clsPacket packet(host, link);
    packet.SetPortHandle(3);
    link.pushReply(reply("FF FF", "06 80 A0 04 00 00 00 10"));
    // This one has status bytes and no data. A status-only reply with another command number is
    // normally accepted, so stream frames have to be sorted out before that rule applies.
    link.pushReply(reply("FF FF", "06 80 A0 02 00 00"));
    link.pushReply(reply("FF FF FF", "06 80 81 08 00 00 00 24 42 C8 00 00"));
    run(packet, 129, 36, "");
    QCOMPARE(packet.GetError(), int16_t(PacketOk));
    QCOMPARE(packet.GetCommand(), int16_t(129));
    QCOMPARE(packet.GetStreamFramesPassedOver(), 2);
    // One sending call and two that listen. Sending the request again after each stream frame
    // would put more traffic on the line and could produce a second reply.
    QCOMPARE(link.calls.size(), 3);
    QVERIFY(!link.calls[0].request.isEmpty());
    QVERIFY(link.calls[1].request.isEmpty() && link.calls[2].request.isEmpty());
    QVERIFY(!host.debugBuf.has_value());

    // Nothing but stream frames until the line falls silent: a time-out.
    link.pushReply(reply("FF FF", "06 80 A0 04 00 00 00 10"));
    run(packet, 129, 36, "");
    QCOMPARE(packet.GetError(), int16_t(PacketTimeout));
    QCOMPARE(packet.GetCommand(), int16_t(-1));
    QCOMPARE(packet.GetResponseCode(), int16_t(255));
    QCOMPARE(host.pollStates.last(), true);
}

void TstClsPacket::replyForAnotherParameterPassedOver() {
    // A read of parameter 36 (00 24) meets a reply of the same command for parameter
    // 37 first: it is a leftover of another exchange, passed over; the own reply is read.
    FakeHost host;
    FakeLink link;
    clsPacket packet(host, link);
    packet.SetPortHandle(3);
    // The parameter is in the two bytes after the status: 00 25 is 37, not 36. The check byte and
    // the command are right, so without this comparison 10.0 would be taken as the value of
    // parameter 36.
    link.pushReply(reply("FF FF", "06 80 81 08 00 00 00 25 41 20 00 00"));
    link.pushReply(reply("FF FF", "06 80 81 08 00 00 00 24 42 C8 00 00"));
    run(packet, 129, 36, "");
    QCOMPARE(packet.GetError(), int16_t(PacketOk));
    QCOMPARE(packet.GetStaleRepliesPassedOver(), 1);
    // The parameter of the reply that was passed over is kept, so a caller can tell which exchange
    // it belonged to.
    QCOMPARE(packet.GetStaleReplyParameter(), 37);
    QCOMPARE(packet.ReplyData()[3], uint8_t(0x24));
    QCOMPARE(link.calls.size(), 2);
    QVERIFY(link.calls[1].request.isEmpty());

    // A write is answered for its own parameter only as well; nothing else follows:
    // the exchange times out.
    link.calls.clear();
    // 01 24 and the expected 00 24 share their low byte, so this reply is told apart only when
    // both bytes are compared.
    link.pushReply(reply("FF FF", "06 80 80 08 00 00 01 24 42 C8 00 00"));
    run(packet, 128, 36, "100");
    QCOMPARE(packet.GetError(), int16_t(PacketTimeout));
    // The count is 1 and not 2: it belongs to one exchange and starts again with the next.
    QCOMPARE(packet.GetStaleRepliesPassedOver(), 1);
    QCOMPARE(packet.GetStaleReplyParameter(), 0x124);
    QCOMPARE(host.pollStates.last(), true);

    // The next exchange starts its count anew; a reply of the request's own parameter
    // is taken at once.
    link.calls.clear();
    link.pushReply(reply("FF FF", "06 80 80 08 00 00 00 24 42 C8 00 00"));
    run(packet, 128, 36, "100");
    QCOMPARE(packet.GetError(), int16_t(PacketOk));
    QCOMPARE(packet.GetStaleRepliesPassedOver(), 0);
    QCOMPARE(link.calls.size(), 1);
}

void TstClsPacket::receiveOnlyReadWithoutPollingAddress() {
    // The trend's read names no polling address: a short-frame stream frame is read.
    FakeHost host;
    FakeLink link;
    clsPacket packet(host, link);
    packet.SetPortHandle(3);
    link.pushReply(reply("FF FF", "06 85 A0 10 00 00 00 40 01 00 02 00 00 00 00 00 00 00 00 00"));
    packet.ClearAll();
    // With an empty address there is nothing to compare, so the frame from address 5 (85) is
    // taken. Being asked for by command 160, the stream frame is this exchange's own reply and is
    // not passed over.
    packet.SendRec(160, "", false);
    QCOMPARE(packet.GetError(), int16_t(PacketOk));
    QCOMPARE(packet.GetCommand(), int16_t(160));
}

void TstClsPacket::communicationErrorTexts_data() {
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("commError");
    QTest::newRow("136 keeps its text") << 136 << "Longitudinal Parity Error (CRC)" << true;
    QTest::newRow("vertical parity") << 0xC0 << "Vertical Parity Error" << true;
    QTest::newRow("overrun") << 0xA0 << "Overrun Error" << true;
    QTest::newRow("framing") << 0x90 << "Framing Error" << true;
    QTest::newRow("buffer overflow") << 0x82 << "Buffer Overflow" << true;
    // Bit 7 marks a communication error and each further bit adds a text, from the highest down:
    // DA is 80 + 40 + 10 + 08 + 02, which gives four texts joined by commas.
    QTest::newRow("several bits") << 0xDA
                                  << "Vertical Parity Error, Framing Error, Longitudinal Parity Error (CRC), "
                                     "Buffer Overflow"
                                  << true;
    QTest::newRow("no named bit") << 0x80 << "Communication Error" << true;
    QTest::newRow("a device code stays") << 64 << "Command Not Implemented" << false;
    // 255 has bit 7 set but stands for "no response code yet", so it is excluded from the
    // communication errors and has no text.
    QTest::newRow("none") << 255 << "" << false;
}

void TstClsPacket::communicationErrorTexts() {
    QFETCH(int, code);
    QFETCH(QString, text);
    QFETCH(bool, commError);
    QCOMPARE(clsPacket::ResponseCodeMessage(code), text);
    QCOMPARE(clsPacket::IsCommErrorCode(code), commError);
}

void TstClsPacket::numPreamblesBounded_data() {
    QTest::addColumn<int>("requested");
    QTest::addColumn<int>("kept");
    // The count must lie between 2 and 20. Too small a request leaves the 5 the packet starts
    // with, while too large a one is cut to 20: the two ends are handled differently.
    QTest::newRow("below 2 keeps the default") << 1 << 5;
    QTest::newRow("zero") << 0 << 5;
    QTest::newRow("negative") << -3 << 5;
    QTest::newRow("lowest") << 2 << 2;
    QTest::newRow("device default") << 5 << 5;
    QTest::newRow("highest") << 20 << 20;
    QTest::newRow("above 20") << 21 << 20;
    QTest::newRow("byte maximum") << 255 << 20;
}

void TstClsPacket::numPreamblesBounded() {
    QFETCH(int, requested);
    QFETCH(int, kept);
    FakeHost host;
    FakeLink link;
    clsPacket packet(host, link);
    QCOMPARE(packet.GetNumPreambles(), 5);
    packet.SetNumPreambles(requested);
    QCOMPARE(packet.GetNumPreambles(), kept);
    QVERIFY(packet.Prepare(17, 0, "x")); // the longest request data
    packet.Complete(17, "0", true);
    const QByteArray frame = packet.TxFrameBytes();
    // Preambles, delimiter, five address bytes, command and byte count, 24 data bytes, check byte
    // and two zero bytes. With the maximum of 20 preambles that makes 55 bytes, the largest frame
    // these rules allow to be built.
    QCOMPARE(frame.size(), kept + 1 + 5 + 2 + 24 + 1 + 2);
    QCOMPARE(frame.left(kept), QByteArray(kept, char(0xFF)));
    QCOMPARE(uint8_t(frame[kept]), uint8_t(0x82));
}

// ---------------------------------------------------------------- nested use

namespace {
// A decoder that, like the trend-sample branch, starts another request on the
// same packet from inside the decoding, and can fail.
class NestingPacket : public clsPacket {
public:
    using clsPacket::clsPacket;
    bool nestOnTrend = false;
    // 99 is none of the expected values, so a nested request that did not run is noticed.
    int16_t nestedError = 99;
    int16_t nestedResponseCode = 99;
    bool failWith6 = false;
    int decoded = 0;

private:
    // The base class calls this virtual for a reply it has accepted, in the middle of SendRec.
    // Whatever is done with the packet here happens while the outer exchange is still open.
    void DecodeResponse() override {
        ++decoded;
        if (failWith6) throw PacketRuntimeFailure(RuntimeErrOverflow);
        if (nestOnTrend && GetCommand() == 160) {
            // Cleared before the nested request starts, so each arming gives one nested exchange
            // and the decoder cannot enter itself without end.
            nestOnTrend = false;
            if (Prepare(150, 1, "1")) {
                Complete(150, "0", true);
                SendRec(150, "0", true);
            }
            // Saved at once, because the packet's own values belong to the outer exchange again
            // when SendRec returns.
            nestedError = GetError();
            nestedResponseCode = GetResponseCode();
        }
    }
};
const char* const kTrendBody = "86 A6 83 12 34 56 A0 10 00 20 02 40 01 00 02 00 00 00 00 00 00 00 00 00";
} // namespace

void TstClsPacket::nestedRequestInsideDecoder() {
    FakeHost host;
    FakeLink link;
    NestingPacket packet(host, link);
    packet.SetPortHandle(3);
    packet.nestOnTrend = true;
    link.pushReply(reply("FF FF", kTrendBody));                      // the streamed sample
    link.pushReply(reply("FF FF", "86 A6 83 12 34 56 96 02 40 00")); // the nested 150: code 64
    packet.ClearAll();
    packet.SendRec(160, "0", true);
    QCOMPARE(link.calls.size(), 2);
    // Five preambles, the delimiter and five address bytes come before the command, which puts it
    // at index 11. This shows that the nested call sent a request and did not just listen.
    QCOMPARE(uint8_t(link.calls[1].request[5 + 6]), uint8_t(150));
    QCOMPARE(packet.nestedError, int16_t(PacketResponseCode));
    QCOMPARE(packet.nestedResponseCode, int16_t(64));
    // The outer exchange ends with its own outcome.
    QCOMPARE(packet.GetError(), int16_t(PacketOk));
    QCOMPARE(packet.GetErrorCode(), int16_t(0));
    QCOMPARE(packet.GetCommand(), int16_t(160));
    QCOMPARE(packet.GetResponseCode(), int16_t(0));
    QCOMPARE(packet.GetDeviceStatus(), int16_t(0x20));
    // The outer status 20 gives the notice once; the nested exchange neither repeats it nor takes
    // it away.
    QCOMPARE(host.coldStartShown, 1);
    // Only the failed nested exchange shows its bytes.
    QCOMPARE(host.debugBuf.value_or(""), bytesToHex(reply("FF FF", "86 A6 83 12 34 56 96 02 40 00")) + " ");

    // A nested request that times out leaves the outer result alone as well.
    packet.nestOnTrend = true;
    link.pushReply(reply("FF FF", kTrendBody));
    packet.ClearAll();
    packet.SendRec(160, "0", true);
    // The script held just the trend frame, so the nested request finds nothing to receive.
    QCOMPARE(packet.nestedError, int16_t(PacketTimeout));
    QCOMPARE(packet.GetError(), int16_t(PacketOk));
    QCOMPARE(packet.GetCommand(), int16_t(160));
}

void TstClsPacket::decoderFailureIsRuntimeError() {
    FakeHost host;
    FakeLink link;
    NestingPacket packet(host, link);
    packet.SetPortHandle(3);
    packet.failWith6 = true;
    const QByteArray bytes = reply("FF FF", "06 80 81 02 00 00");
    link.pushReply(bytes);
    run(packet, 129, 1, "");
    QCOMPARE(packet.decoded, 1);
    // The reply itself was good, so response code 0 is kept, but the exception from the decoder
    // turns the outcome into a runtime error, and the bytes are shown as for any other failure.
    QCOMPARE(packet.GetError(), int16_t(PacketRuntimeError));
    QCOMPARE(packet.GetErrorCode(), int16_t(RuntimeErrOverflow));
    QCOMPARE(packet.GetResponseCode(), int16_t(0));
    QCOMPARE(host.debugBuf.value_or(""), bytesToHex(bytes) + " ");
    // Error replies are not decoded.
    link.pushReply(reply("FF FF", "06 80 81 02 40 00"));
    run(packet, 129, 1, "");
    QCOMPARE(packet.decoded, 1);
}

// ---------------------------------------------------------------- packed ASCII, response codes

void TstClsPacket::packedAsciiPack_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("result");
    QTest::addColumn<QString>("bytes");
    // Each character gives its low six bits, four characters filling three bytes: A B C D are
    // 000001 000010 000011 000100, regrouped as 04 20 C4. The result is the number of bytes
    // written.
    QTest::newRow("ABCD") << "ABCD" << 4 << 0 << 3 << "04 20 C4 00 00 00 00 00";
    QTest::newRow("8 characters give 6 bytes") << "PELVO 1@" << 8 << 0 << 6 << "40 53 16 3E 0C 40 00 00";
    // The start index moves the output and the bytes before it are left as they were; the result
    // still counts the three written bytes, not the end position.
    QTest::newRow("from a start index") << "ABCD" << 4 << 2 << 3 << "00 00 04 20 C4 00 00 00";
    QTest::newRow("only count characters") << "ABCDEFGH" << 4 << 0 << 3 << "04 20 C4 00 00 00 00 00";
}

void TstClsPacket::packedAsciiPack() {
    QFETCH(QString, text);
    QFETCH(int, count);
    QFETCH(int, start);
    QFETCH(int, result);
    QFETCH(QString, bytes);
    std::array<uint8_t, 8> buffer{};
    QCOMPARE(clsPacket::PackedAscii(PackedAsciiDirection::Pack, count, text, start, buffer), result);
    QCOMPARE(bytesToHex(QByteArray(reinterpret_cast<const char*>(buffer.data()), 8)), bytes);
}

void TstClsPacket::packedAsciiUnpack_data() {
    QTest::addColumn<QString>("bytes");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("result");
    QTest::addColumn<QString>("text");
    QTest::newRow("6 bytes give 8 characters") << "40 53 16 3E 0C 40" << 0 << 6 << 8 << "PELVO 1@";
    // Unpacking returns the number of characters, 12 bytes * 8 / 6 = 16. Six-bit values below 20
    // hex get 40 added, so 1F becomes 5F, the underscore; values from 20 up stand for themselves.
    QTest::newRow("12 bytes give 16 characters")
        << "20 14 94 80 41 53 0D 22 50 50 F4 9F" << 0 << 12 << 16 << "HART DESCRIPTOR_";
    QTest::newRow("from a start index") << "FF FF 04 20 C4" << 2 << 3 << 4 << "ABCD";
    // Zero bytes become "@" (40 hex) and not blanks, so a field that was not filled in reads as a
    // row of @ signs.
    QTest::newRow("zero bytes give @") << "00 00 00" << 0 << 3 << 4 << "@@@@";
}

void TstClsPacket::packedAsciiUnpack() {
    QFETCH(QString, bytes);
    QFETCH(int, start);
    QFETCH(int, count);
    QFETCH(int, result);
    QFETCH(QString, text);
    QByteArray raw = QByteArray::fromHex(bytes.toLatin1());
    // The old text must be replaced; output that was appended would show up as "oldABCD".
    QString out = "old";
    QCOMPARE(clsPacket::PackedAscii(
                 PackedAsciiDirection::Unpack, count, out, start,
                 std::span<uint8_t>(reinterpret_cast<uint8_t*>(raw.data()), size_t(raw.size()))),
             result);
    QCOMPARE(out, text);
}

void TstClsPacket::packedAsciiRoundTrip() {
    QString all;
    // 20 to 5F hex is the whole character set, 64 characters, handled in two chunks of 32. Each
    // chunk packs into 32 * 6 / 8 = 24 bytes.
    for (char16_t u = 0x20; u <= 0x5F; ++u)
        all.append(QChar(u));
    std::array<uint8_t, 50> buffer{};
    for (int offset = 0; offset < all.size(); offset += 32) {
        QString chunk = all.mid(offset, 32);
        QCOMPARE(clsPacket::PackedAscii(PackedAsciiDirection::Pack, 32, chunk, 1, buffer), 24);
        QString back;
        QCOMPARE(clsPacket::PackedAscii(PackedAsciiDirection::Unpack, 24, back, 1, buffer), 32);
        QCOMPARE(back, chunk);
    }
}

void TstClsPacket::packedAsciiRefuses_data() {
    QTest::addColumn<int>("direction");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("result");
    const int pack = int(PackedAsciiDirection::Pack);
    const int unpack = int(PackedAsciiDirection::Unpack);
    // Three results name the reasons: -1 for a count or range that does not fit, -2 for a text
    // shorter than the count, -3 for a character outside the set.
    QTest::newRow("count above 50") << pack << QString(51, u'A') << 51 << 0 << -1;
    QTest::newRow("unpack count above 50") << unpack << "" << 51 << 0 << -1;
    QTest::newRow("text shorter than count") << pack << "ABC" << 4 << 0 << -2;
    // PackedAscii does not change case itself. The upper case that requestFrames expects for "abc"
    // has to be made before the text gets here.
    QTest::newRow("lower case is not carried") << pack << "ABcD" << 4 << 0 << -3;
    QTest::newRow("control character") << pack << "AB\nD" << 4 << 0 << -3;
    // 16 characters need 12 bytes and the buffer has eight. In the next row eight bytes would fit
    // from index 0, but from index 1 they end at 9.
    QTest::newRow("beyond the buffer") << pack << QString(16, u'A') << 16 << 0 << -1;
    QTest::newRow("unpack beyond the buffer") << unpack << "" << 8 << 1 << -1;
}

void TstClsPacket::packedAsciiRefuses() {
    QFETCH(int, direction);
    QFETCH(QString, text);
    QFETCH(int, count);
    QFETCH(int, start);
    QFETCH(int, result);
    std::array<uint8_t, 8> buffer{};
    QCOMPARE(clsPacket::PackedAscii(PackedAsciiDirection(direction), count, text, start, buffer), result);
    // A refusal writes nothing, even when the bad character comes after good ones, as in "ABcD"; a
    // caller never finds a half-filled field.
    QCOMPARE(buffer, (std::array<uint8_t, 8>{}));
}

void TstClsPacket::responseCodeMessages_data() {
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("text");
    QTest::newRow("0") << 0 << "";
    // Code 1 is an example of a code without a text: the result is empty, just as for 0 and for
    // the initial 255, so an empty text does not prove success.
    QTest::newRow("1") << 1 << "";
    QTest::newRow("2") << 2 << "Invalid Selection";
    QTest::newRow("3") << 3 << "Passed Parameter Too Large";
    QTest::newRow("4") << 4 << "Passed Parameter Too Small";
    QTest::newRow("5") << 5 << "Too Few Data Bytes Received";
    QTest::newRow("6") << 6 << "Device-Specific Command Error";
    QTest::newRow("7") << 7 << "In Write Protect Mode (Device In Service)";
    QTest::newRow("8") << 8 << "Set To Nearest Possible Value (WARNING)";
    QTest::newRow("9") << 9 << "Invalid Date Code Detected";
    QTest::newRow("12") << 12 << "Invalid Mode Selection";
    QTest::newRow("29") << 29 << "Device In Service";
    QTest::newRow("32") << 32 << "Device is Busy";
    QTest::newRow("33") << 33 << "Delayed Response Initiated";
    QTest::newRow("64") << 64 << "Command Not Implemented";
    QTest::newRow("136") << 136 << "Longitudinal Parity Error (CRC)";
    QTest::newRow("255") << 255 << "";
}

void TstClsPacket::responseCodeMessages() {
    QFETCH(int, code);
    QFETCH(QString, text);
    QCOMPARE(clsPacket::ResponseCodeMessage(code), text);
}

void TstClsPacket::responseCodePredicates_data() {
    QTest::addColumn<QString>("code");
    QTest::addColumn<bool>("notImplemented");
    QTest::addColumn<bool>("checkSum");
    QTest::addColumn<QString>("message");
    // Code 2 counts as "not implemented" along with 64, although its message is a different one.
    // Code 32 belongs to neither group.
    QTest::newRow("2") << "02" << true << false << "Invalid Selection";
    QTest::newRow("64") << "40" << true << false << "Command Not Implemented";
    QTest::newRow("136") << "88" << false << true << "Longitudinal Parity Error (CRC)";
    QTest::newRow("32") << "20" << false << false << "Device is Busy";
    QTest::newRow("0") << "00" << false << false << "";
}

void TstClsPacket::responseCodePredicates() {
    QFETCH(QString, code);
    QFETCH(bool, notImplemented);
    QFETCH(bool, checkSum);
    QFETCH(QString, message);
    FakeHost host;
    FakeLink link;
    clsPacket packet(host, link);
    packet.SetPortHandle(3);
    // The code column holds two hex digits that are put straight into the body. The temporary byte
    // array lives until the end of the whole statement, so the pointer from constData() stays
    // valid while reply() reads it.
    link.pushReply(reply("FF FF", QByteArray("06 80 81 02 " + code.toLatin1() + " 00").constData()));
    run(packet, 129, 1, "");
    QCOMPARE(packet.IsResponseCodeEqualCmdNotImplemented(), notImplemented);
    QCOMPARE(packet.IsResponseCodeEqualCheckSumErr(), checkSum);
    QCOMPARE(packet.GetResponseCodeMessage(), message);
}

// The class with Q_OBJECT is defined in a .cpp file, so the code generated by moc must be included
// here at the end; without it the test's meta-object would be missing when linking.
QTEST_MAIN(TstClsPacket)
#include "tst_clspacket.moc"
