// The virtual positioner itself: its parameters follow the catalogue, its
// commands answer as the positioner does, and its faults last as long as asked.
#include "model/dsmodule_catalogue.h"
#include "model/dsmodule_texts.h"
#include "console/calib_requests.h"
#include "platform/qvlib.h"
#include "test_env.h"
#include "vp_link.h"

#include <QtTest>

#include <bit>
#include <cmath>
#include <climits>

namespace {

// The cast keeps the low 16 bits, so numbers passed here must lie in 0 to 65535. In request data
// this parameter number comes first and the value bytes follow.
QByteArray u16(int v) {
    QByteArray b;
    VpFrame::appendU16(b, uint16_t(v));
    return b;
}

// The value travels as its two's complement bits: -101 goes out as 0xFFFFFF9B.
QByteArray i32(int32_t v) {
    QByteArray b;
    VpFrame::appendU32(b, uint32_t(v));
    return b;
}

// The bit pattern is sent, not a converted number: 25.0f travels as 0x41C80000. A plain cast to
// uint32_t would send 25 instead.
QByteArray f32(float v) {
    QByteArray b;
    VpFrame::appendU32(b, std::bit_cast<uint32_t>(v));
    return b;
}

// The header fields stay at -1 when no valid reply was parsed. Real address bytes are 0 to 255 and
// success is response code 0, so a lost reply cannot pass for an answer. The exchange result is
// stored apart from them, and tests that expect silence check it alone.
struct Answer {
    int result = -1;
    int address = -1; // first address byte
    int command = -1;
    int responseCode = -1;
    QByteArray data;
};

// Sends a request and reads the reply's header fields.
Answer ask(VpLink& link, const QByteArray& request) {
    uint8_t buffer[101] = {};
    int32_t length = 0;
    Answer a;
    a.result = qvlib::SendReceiveCom(link.handle(), reinterpret_cast<const uint8_t*>(request.constData()),
                                     uint8_t(request.size()), buffer, length, 100);
    const VpReply r = parseVpReply(QByteArray(reinterpret_cast<const char*>(buffer), length));
    if (r.ok) {
        // Through uint8_t, because char may be signed: 0x80 would otherwise arrive as -128 and
        // miss the expected address.
        a.address = uint8_t(r.address.at(0));
        a.command = r.command;
        a.responseCode = r.responseCode;
        a.data = r.data;
    }
    return a;
}

// Writes a 32-bit integer with command 130; the response code.
int write130(VpLink& link, int number, int32_t value) {
    // Without a valid reply this is -1, so a comparison with 0 or with a refusal code also fails
    // on a timeout.
    return ask(link, link.longRequest(130, u16(number) + i32(value))).responseCode;
}

// Reads a 32-bit integer with command 131.
int32_t read131(VpLink& link, int number) {
    // The reply repeats the two-byte parameter number before the value, so the integer starts at
    // offset 2 and at least 6 bytes are needed. INT32_MIN stands for an error reply or none at
    // all; no test here expects it as a reading.
    const Answer a = ask(link, link.longRequest(131, u16(number)));
    return a.data.size() >= 6 ? int32_t(VpFrame::readU32(a.data, 2)) : INT32_MIN;
}

} // namespace

// One link serves the whole class, opened before and closed after every test function and every
// data row. The tests count on open() bringing the parameters back: one of them removes parameter
// 17, and later ones read and write it again.
class TestVirtualPositioner : public QObject {
    Q_OBJECT
    VpLink link;

private slots:
    void initTestCase() {
        TestEnv::isolateSettings();
        // Several tests wait for a timeout on purpose, so the limits are kept short. The stream
        // test changes the reply timeout between two exchanges and relies on the new value taking
        // effect at once.
        qputenv("TARLIX_REPLY_TIMEOUT_MS", "100");
        qputenv("TARLIX_GAP_TIMEOUT_MS", "30");
    }
    // When this check fails, QtTest skips the test function, so no test runs on a link that did
    // not open.
    void init() { QVERIFY(link.open()); }
    void cleanup() { link.close(); }

    void holdsEveryCatalogueParameterWithItsWireType() {
        VirtualPositioner& vp = link.vp();
        // The count closes the gap the loop leaves: the loop finds missing parameters, the count
        // finds surplus ones.
        QCOMPARE(vp.parameterCount(), int(DSModule::CfgParamCount));
        for (const DSModule::CatalogueRow& row : DSModule::Catalogue()) {
            const std::optional<VpParameter> p = vp.parameter(row.parNum);
            QVERIFY2(p.has_value(), qPrintable(QStringLiteral("Cfg_Param %1").arg(row.index)));
            const VpWireType expected = row.wire == ParamWireType::F   ? VpWireType::Float
                                        : row.wire == ParamWireType::I ? VpWireType::Int32
                                        : row.wire == ParamWireType::B ? VpWireType::Byte
                                                                       : VpWireType::Text;
            QVERIFY2(p->type == expected, qPrintable(QStringLiteral("Cfg_Param %1").arg(row.index)));
        }
        // The device id parameter is the id of the identity.
        QCOMPARE(uint32_t(vp.parameter(156)->i), vp.identity().deviceId);
        // Twins that the download keeps in step hold equal values: travel limits
        // and cutoff points, and no limit enabled where its cutoff is on.
        QCOMPARE(vp.parameter(51)->i, vp.parameter(55)->i);
        QCOMPARE(vp.parameter(52)->i, vp.parameter(56)->i);
        // Each pair may have one flag set or none; only both together fail.
        QVERIFY(!(vp.parameter(42)->b && vp.parameter(39)->b));
        QVERIFY(!(vp.parameter(43)->b && vp.parameter(40)->b));
    }

    // The rows separate the refusals: 64 for a number or command the positioner does not have, 2
    // for a known number read with the wrong type, 5 for data too short. Number 50 with command
    // 130 lacks its four value bytes, and the single byte given to command 133 is not even a whole
    // parameter number.
    void answersParameterCommandsAsThePositioner_data() {
        QTest::addColumn<int>("command");
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<int>("responseCode");
        QTest::newRow("read float") << 129 << u16(17) << 0;
        QTest::newRow("unknown number") << 131 << u16(57) << 64;
        QTest::newRow("float read of an integer") << 129 << u16(50) << 2;
        QTest::newRow("write without value") << 130 << u16(50) << 5;
        QTest::newRow("read without number") << 133 << QByteArray(1, '\0') << 5;
        QTest::newRow("text write: not implemented") << 134 << u16(165) << 64;
        QTest::newRow("unknown command") << 140 << QByteArray() << 64;
    }
    void answersParameterCommandsAsThePositioner() {
        QFETCH(int, command);
        QFETCH(QByteArray, data);
        QFETCH(int, responseCode);
        const Answer a = ask(link, link.longRequest(uint8_t(command), data));
        QCOMPARE(a.result, qvlib::kExchangeReceived);
        // The command is echoed in error replies too, even for the unknown command 140.
        QCOMPARE(a.command, command);
        QCOMPARE(a.responseCode, responseCode);
        if (responseCode != 0) QVERIFY(a.data.isEmpty()); // an error reply carries only the status bytes
    }

    // The same read answers 0 in the "read float" row above. Once the parameter is removed it gets
    // 64, just like a number that was never there.
    void forgetsARemovedParameter() {
        link.vp().removeParameter(17);
        QCOMPARE(ask(link, link.longRequest(129, u16(17))).responseCode, 64);
    }

    void keepsAFaultForTheNextRepliesOnly() {
        // The count of 2 is used up by replies, whatever their command: the command 0 reply and
        // the command 129 reply each take one. The third exchange is normal again and has its data
        // back.
        link.vp().setFault(VpFault::ResponseCode, 2, 136);
        QCOMPARE(ask(link, link.shortRequest(0)).responseCode, 136);
        QCOMPARE(ask(link, link.longRequest(129, u16(17))).responseCode, 136);
        const Answer third = ask(link, link.shortRequest(0));
        QCOMPARE(third.responseCode, 0);
        QVERIFY(third.data.size() >= 12);
    }

    // Each row changes one thing about the normal command 0 reply, which has address 0x80, command
    // 0, code 0 and 12 data bytes. Response code 8 leaves the data in place while 32 drops it. In
    // the last row 58 data bytes and the two status bytes make a byte count of 60.
    void appliesContentFaults_data() {
        QTest::addColumn<int>("fault");
        QTest::addColumn<int>("argument");
        QTest::addColumn<int>("address");
        QTest::addColumn<int>("command");
        QTest::addColumn<int>("responseCode");
        QTest::addColumn<int>("dataBytes");
        QTest::newRow("warning code keeps data") << int(VpFault::ResponseCode) << 8 << 0x80 << 0 << 8 << 12;
        QTest::newRow("busy") << int(VpFault::ResponseCode) << 32 << 0x80 << 0 << 32 << 0;
        QTest::newRow("wrong short address") << int(VpFault::WrongShortAddress) << 0 << 0x81 << 0 << 0 << 12;
        QTest::newRow("wrong command") << int(VpFault::WrongCommand) << 0 << 0x80 << 1 << 0 << 12;
        QTest::newRow("byte count above 50") << int(VpFault::ByteCountAbove50) << 0 << 0x80 << 0 << 0 << 58;
    }
    void appliesContentFaults() {
        QFETCH(int, fault);
        QFETCH(int, argument);
        QFETCH(int, address);
        QFETCH(int, command);
        QFETCH(int, responseCode);
        QFETCH(int, dataBytes);
        // A count of -1 keeps the fault until clearFaults(). The enum travels through the table as
        // an int, hence the cast back.
        link.vp().setFault(VpFault(fault), -1, argument);
        // The second pass shows that the first reply did not use the fault up.
        for (int k = 0; k < 2; ++k) { // until cleared
            const Answer a = ask(link, link.shortRequest(0));
            QCOMPARE(a.address, address);
            QCOMPARE(a.command, command);
            QCOMPARE(a.responseCode, responseCode);
            QCOMPARE(a.data.size(), dataBytes);
        }
        link.vp().clearFaults();
        QCOMPARE(ask(link, link.shortRequest(0)).address, 0x80);
    }

    void answersItsOwnPollingAddressOnly() {
        // The identity is read, changed and written back, so its other fields stay as they were.
        VirtualPositioner::Identity id = link.vp().identity();
        id.pollingAddress = 5;
        link.vp().setIdentity(id);
        // The top bit of the short address marks the primary master and the low bits hold the
        // polling address, so 0x80 asks for device 0 and 0x85 for device 5. After the change the
        // old address must meet silence, not an error reply.
        QCOMPARE(ask(link, VpLink::request(false, QByteArray(1, char(0x80)), 0)).result,
                 qvlib::kExchangeTimeout);
        const Answer a = ask(link, VpLink::request(false, QByteArray(1, char(0x85)), 0));
        QCOMPARE(a.result, qvlib::kExchangeReceived);
        QCOMPARE(a.address, 0x85);
    }

    void startsAndStopsTheStreamWithCommand150() {
        // The reply repeats the request's data, which is how the start is confirmed.
        const Answer start = ask(link, link.longRequest(150, QByteArray::fromHex("010001")));
        QCOMPARE(start.responseCode, 0);
        QCOMPARE(start.data, QByteArray::fromHex("010001"));
        qputenv("TARLIX_REPLY_TIMEOUT_MS", "2000"); // well above the stream period
        // An empty request sends nothing and only receives, so the next streamed frame, command
        // 160, is what comes back.
        const Answer sample = ask(link, QByteArray());
        // The short timeout is restored before the checks. A failed check leaves the function at
        // once and would otherwise leave the long timeout to the following tests.
        qputenv("TARLIX_REPLY_TIMEOUT_MS", "100");
        QCOMPARE(sample.command, 160);
        QCOMPARE(sample.data.size(), 12);
        link.vp().stopStream();
        // Frames sent before the stop may still be waiting on the line. The macro repeats the
        // exchange, each one taking a frame away, until nothing arrives.
        QTRY_COMPARE(ask(link, QByteArray()).result, qvlib::kExchangeTimeout);
    }

    void streamsAtItsPeriodWithScriptedWaveformsAndFaults() {
        VirtualPositioner& vp = link.vp();
        vp.clearStreamJournal();
        // As the checks below read them, the numbers are base, amplitude and period in frames. The
        // ramp gives 1000, 1100, 1200, 1300 and starts over; the step gives 100, 100, 150, 150;
        // the sine gives 0, 1000, 0, -1000.
        vp.setStreamWaveform(VpStreamChannel::ActPos, VpWaveform{VpWaveform::Kind::Ramp, 1000, 400, 4});
        vp.setStreamWaveform(VpStreamChannel::PA, VpWaveform{VpWaveform::Kind::Step, 100, 50, 4});
        vp.setStreamWaveform(VpStreamChannel::PI, VpWaveform{VpWaveform::Kind::Sine, 0, 1000, 4});
        vp.setStreamFault(VpStreamFault::Silence, 2);
        // Frame indices continue from the frames counted so far, so this start value turns them
        // into positions within the new stream. It must be taken before the stream starts.
        const int first = vp.streamFramesSent();
        vp.startStream(2.5);
        // Forty records are needed because the span is measured from frame 0 to frame 39. Silenced
        // frames are journalled too and count among them.
        QTRY_VERIFY(vp.streamJournal().size() >= 40);
        vp.stopStream();
        const QList<VpStreamRecord> frames = vp.streamJournal();
        // Two frames silenced, the rest sent; the period of 2.5 ms is not rounded down to
        // whole milliseconds (a thread may send late, never early).
        QVERIFY(!frames[0].sent && !frames[1].sent && frames[2].sent);
        const double spanMs =
            std::chrono::duration<double, std::milli>(frames[39].sentAt - frames[0].sentAt).count();
        // 39 periods of 2.5 ms make 97.5 ms, less 1 ms of tolerance. With the period cut to 2 ms
        // the span could be about 78 ms, which this check would catch.
        QVERIFY2(spanMs >= 39 * 2.5 - 1, qPrintable(QString::number(spanMs)));
        // Eight frames cover two full waveform periods. The first two were silenced, yet their
        // values must follow the waveforms as well, so silence does not shift the phase.
        for (const VpStreamRecord& r : frames.mid(0, 8)) {
            const int n = r.index - first;
            QCOMPARE(r.values[0], int16_t(1000 + 100 * (n % 4)));                       // ramp
            QCOMPARE(r.values[2], int16_t(n % 4 >= 2 ? 150 : 100));                     // step
            // Rounding removes the tiny remainder that the sine of a multiple of pi leaves in
            // floating point.
            QCOMPARE(r.values[4], int16_t(std::lround(1000 * std::sin(M_PI / 2 * n)))); // sine
        }
        for (VpStreamChannel c : {VpStreamChannel::ActPos, VpStreamChannel::PA, VpStreamChannel::PI})
            vp.setStreamWaveform(c, std::nullopt);
        // The test has read none of its frames so far, so they are taken off the line here until
        // an exchange times out.
        QTRY_COMPARE(ask(link, QByteArray()).result, qvlib::kExchangeTimeout); // drained
    }

    void runsEveryRequestCodeThroughTheCalibrationStatus_data() {
        QTest::addColumn<int>("code");
        QTest::addColumn<bool>("fails");
        for (const RequestCodes::Row& row : RequestCodes::Table()) {
            // The abort starts no calibration and so has no run to follow; it has its own test
            // below.
            if (row.code == RequestAbort) continue;
            const QByteArray name = QByteArray::number(int(row.code));
            QTest::newRow(name + " completes") << int(row.code) << false;
            QTest::newRow(name + " fails") << int(row.code) << true;
        }
    }
    void runsEveryRequestCodeThroughTheCalibrationStatus() {
        QFETCH(int, code);
        QFETCH(bool, fails);
        VirtualPositioner& vp = link.vp();
        // These three codes report their progress through parameter 162, so they take the other
        // branch below.
        const bool selfTune =
            code == RequestSelfTuneFull || code == RequestSelfTuneStroke || code == RequestSelfTuneControl;
        constexpr int tuneError = -441;
        // The failure is armed in both places for every code, before the request is written, so
        // the same setup serves calibrations and self-tunes.
        vp.configureDeviceRules([&](VpDeviceRules& rules) {
            if (fails) rules.failNextCalibration(code);
        });
        vp.withActions([&](VpActions& actions) {
            actions.failNextAction = fails;
            actions.tuneEnd = fails ? tuneError : 1000;
        });
        QCOMPARE(write130(link, 110, code), 0);
        // Parameter 110 reads back the code just written; the state of the run is in 111.
        QCOMPARE(read131(link, 110), code);
        const int inProgress = RequestCodes::StatusOf(RequestCode(code), RequestCodes::Outcome::InProgress);
        const int end = RequestCodes::StatusOf(RequestCode(code), fails ? RequestCodes::Outcome::Failed
                                                                        : RequestCodes::Outcome::Completed);
        if (selfTune) {
            // The self-tune's progress is read through the self-tune status.
            QCOMPARE(read131(link, 111), inProgress);
            int32_t step = 0;
            // The number of reads matters. Three give a value in progress, rising strictly between
            // 0 and 1000, and the fourth gives the end value: 1000 on success or the negative
            // error. An additional read of 162 in between would shift the sequence.
            for (int k = 0; k < 3; ++k) {
                const int32_t next = read131(link, 162);
                QVERIFY(next > step && next < 1000);
                step = next;
            }
            QCOMPARE(read131(link, 162), fails ? tuneError : 1000);
        } else {
            // Here the reads of 111 are counted themselves: three show the run in progress and the
            // fourth, below, shows its end.
            for (int k = 0; k < 3; ++k)
                QCOMPARE(read131(link, 111), inProgress);
        }
        QCOMPARE(read131(link, 111), end);
        QCOMPARE(read131(link, 111), end); // stays until the next action
        QCOMPARE(vp.runningCalibration(), 0);
        // Every status the positioner reports has a text of its own, except those of the
        // control-parameters-only self-tune, which the status texts do not name.
        const bool named = code != RequestSelfTuneControl;
        // The comparison works both ways: a named status must have a text, and the control-only
        // self-tune must still give "Unknown state". Adding texts for it means changing this
        // expectation too.
        QCOMPARE(DSModule::CalibStatusText(inProgress) != QStringLiteral("Unknown state"), named);
        QCOMPARE(DSModule::CalibStatusText(end) != QStringLiteral("Unknown state"), named);
    }

    void abortsTheRunningCalibrationAndRefusesUnknownCodes() {
        VirtualPositioner& vp = link.vp();
        // Abort with nothing running leaves the status alone.
        QCOMPARE(write130(link, 110, 0), 0);
        QCOMPARE(read131(link, 111), 0);
        QCOMPARE(write130(link, 110, RequestDpSensor6Bar), 0);
        QCOMPARE(vp.runningCalibration(), int(RequestDpSensor6Bar));
        // A status is the request code plus an outcome: 2 while in progress, 15 after the abort.
        QCOMPARE(read131(link, 111), RequestDpSensor6Bar + 2);
        QCOMPARE(write130(link, 110, RequestAbort), 0);
        QCOMPARE(vp.runningCalibration(), 0);
        QCOMPARE(read131(link, 111), RequestDpSensor6Bar + 15);
        // A code outside the table fails at once with 15 alone.
        QCOMPARE(write130(link, 110, 1234), 0);
        QCOMPARE(read131(link, 111), RequestCodes::OperationFailed);
        // 70000 does not fit in 16 bits, yet the write is accepted and only the status reports the
        // failure. With range checks on, this register already refuses 65536 with code 3.
        QCOMPARE(write130(link, 110, 70000), 0); // any value without the range checks
        QCOMPARE(read131(link, 111), RequestCodes::OperationFailed);
        QCOMPARE(DSModule::CalibStatusText(RequestCodes::OperationFailed),
                 QStringLiteral("Operation failed"));
    }

    // Code 3 means above the range and 4 below it. The limits themselves belong to the range: gain
    // 25 and offset -100 pass, while 25.5 and -101 are refused. The cutoff is held in hundredths
    // of a percent, so 4999 is 49.99 %. Byte 255 must count as unsigned to be accepted.
    void refusesValuesOutsideTheRange_data() {
        QTest::addColumn<int>("command");
        QTest::addColumn<int>("number");
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<int>("responseCode");
        QTest::newRow("gain above 25") << 128 << 17 << f32(25.5f) << 3;
        QTest::newRow("gain below 0.1") << 128 << 17 << f32(0.05f) << 4;
        QTest::newRow("gain 25") << 128 << 17 << f32(25.0f) << 0;
        QTest::newRow("dead band 1001") << 130 << 50 << i32(1001) << 3;
        QTest::newRow("DP offset -101") << 130 << 68 << i32(-101) << 4;
        QTest::newRow("DP offset -100") << 130 << 68 << i32(-100) << 0;
        QTest::newRow("request register 65536") << 130 << 110 << i32(65536) << 3;
        QTest::newRow("request register -1") << 130 << 110 << i32(-1) << 4;
        QTest::newRow("service mode 5") << 132 << 109 << QByteArray(1, 5) << 3;
        QTest::newRow("open cutoff 49.99 %") << 130 << 158 << i32(4999) << 4;
        QTest::newRow("damping factor 255") << 132 << 132 << QByteArray(1, char(255)) << 0;
        QTest::newRow("DP fixed -10000 mbar") << 130 << 128 << i32(-10000) << 0;
        QTest::newRow("DP fixed 10001 mbar") << 130 << 128 << i32(10001) << 3;
    }
    void refusesValuesOutsideTheRange() {
        QFETCH(int, command);
        QFETCH(int, number);
        QFETCH(QByteArray, value);
        QFETCH(int, responseCode);
        // The checks are off unless asked for, so each row turns them on before its write.
        link.vp().configureDeviceRules([](VpDeviceRules& rules) { rules.setRangeChecks(true); });
        // Taken before the request, so that a refused write can be compared with the earlier
        // value.
        const std::optional<VpParameter> before = link.vp().parameter(number);
        const Answer a = ask(link, link.longRequest(uint8_t(command), u16(number) + value));
        QCOMPARE(a.responseCode, responseCode);
        if (responseCode != 0) {
            // A refused value is not taken.
            const std::optional<VpParameter> after = link.vp().parameter(number);
            // All three number fields are compared, so one check serves float, integer and byte
            // rows alike. The row's number must exist, since the optional is dereferenced
            // unchecked.
            QCOMPARE(after->f, before->f);
            QCOMPARE(after->i, before->i);
            QCOMPARE(after->b, before->b);
        }
    }

    // A chosen write fails as often as asked, and only for the value asked; the value
    // stays as it was.
    void refusesAChosenWrite() {
        VirtualPositioner& vp = link.vp();
        const auto mode = [&](int m) {
            return ask(link, link.longRequest(132, u16(109) + QByteArray(1, char(m)))).responseCode;
        };
        // The arguments are the parameter, how many writes to refuse and the value to refuse.
        // Without a fourth one the refusal answers AccessRestricted.
        vp.configureDeviceRules([](VpDeviceRules& rules) { rules.refuseWrites(109, 1, 4.0); });
        // A write that passes does not use up the single refusal, which is still there for the
        // next line.
        QCOMPARE(mode(VpDeviceRules::InService), 0); // another value passes
        QCOMPARE(mode(4), int(VpDeviceRules::AccessRestricted));
        QCOMPARE(int(vp.parameter(109)->b), VpDeviceRules::InService);
        QCOMPARE(mode(4), 0); // refused once only
        QCOMPARE(mode(VpDeviceRules::InService), 0);
        // With no value given, any write to parameter 50 is refused, so 61 and 62 both get code 32
        // and 63 is the first one taken.
        vp.configureDeviceRules([](VpDeviceRules& rules) { rules.refuseWrites(50, 2, std::nullopt, 32); });
        QCOMPARE(write130(link, 50, 61), 32);
        QCOMPARE(write130(link, 50, 62), 32);
        QCOMPARE(write130(link, 50, 63), 0);
        QCOMPARE(vp.parameter(50)->i, 63);
    }

    void refusesConfigurationWritesInServiceWhenProtected() {
        VirtualPositioner& vp = link.vp();
        // The protection applies only in service, so the refusals below mean something only if the
        // positioner starts in that mode.
        QCOMPARE(int(vp.parameter(109)->b), VpDeviceRules::InService);
        QCOMPARE(write130(link, 50, 60), 0); // not protected unless asked
        vp.configureDeviceRules([](VpDeviceRules& rules) { rules.setWriteProtectInService(true); });
        QCOMPARE(write130(link, 50, 70), 7);
        QCOMPARE(ask(link, link.longRequest(128, u16(17) + f32(3.0f))).responseCode, 7);
        // Starting a calibration counts as a configuration write and is refused as well, and the
        // next check makes sure that nothing started despite the refusal.
        QCOMPARE(write130(link, 110, RequestLoopCurrent4mA), 7);
        QCOMPARE(vp.runningCalibration(), 0);
        QCOMPARE(write130(link, 110, RequestAbort), 0); // the abort stays possible
        // The service mode itself stays writable; out of service the writes pass.
        QCOMPARE(ask(link, link.longRequest(132, u16(109) + QByteArray(1, '\0'))).responseCode, 0);
        QCOMPARE(write130(link, 50, 70), 0);
        QCOMPARE(vp.parameter(50)->i, 70);
    }

    void sensorReadingMovesWithTheFixedDp() {
        VirtualPositioner& vp = link.vp();
        // Set directly in the positioner, not through a write command, to give the reading a known
        // start.
        vp.setParameter(1, VpParameter::ofInt32(2000));
        QCOMPARE(write130(link, 128, 5000), 0);
        QCOMPARE(read131(link, 1), 2000); // in service the valve follows its setpoint
        vp.setParameter(109, VpParameter::ofByte(2));
        // Out of service each read moves the value by a hundredth of the fixed DP before
        // answering: 5000 adds 50, so 2000 becomes 2050 and then 2100. With -10000 it falls by
        // 100, back to 2000.
        QCOMPARE(read131(link, 1), 2050);
        QCOMPARE(read131(link, 1), 2100);
        QCOMPARE(write130(link, 128, -10000), 0);
        QCOMPARE(read131(link, 1), 2000);
        vp.setParameter(1, VpParameter::ofInt32(50));
        // 50 less 100 would be -50, but the reading stops at 0 and stays there.
        QCOMPARE(read131(link, 1), 0); // the end of the sensor's range
        QCOMPARE(read131(link, 1), 0);
    }

    void journalsEveryRequestForWaitingTests() {
        VirtualPositioner& vp = link.vp();
        // Nothing has been sent yet, so the wait must run out; opening the link leaves no request
        // in the journal.
        QVERIFY(!vp.waitForRequests(1, 20));
        ask(link, link.longRequest(131, u16(50)));
        // The wait comes before constFirst(), which must not be called on an empty list.
        QVERIFY(vp.waitForRequests(1, 1000));
        const VpRequest r = vp.journal().constFirst();
        QCOMPARE(r.command, 131);
        QVERIFY(r.longFrame);
        // A long frame has no short address, which the journal records as -1.
        QCOMPARE(r.shortAddress, -1);
        QCOMPARE(r.parameterNumber, 50);
        QCOMPARE(r.data, u16(50));
        QCOMPARE(r.frame, link.longRequest(131, u16(50)).chopped(2)); // without the trailing zeros
        vp.clearJournal();
        QCOMPARE(vp.journalCount(), 0);
    }
};

// Runs on a QCoreApplication, so these tests must not create widgets.
QTEST_GUILESS_MAIN(TestVirtualPositioner)
#include "tst_virtual_positioner.moc"
