// The request engine against the virtual positioner over a pseudo-terminal: retries,
// per-attempt texts and what is posted, resynchronisation after time-outs, the port
// reopen after a closed port, the timing-mode question, and requests that meet at
// the yield point.
#include "console/frmmain.h"
#include "link/clspacket.h"
#include "link/eventlist.h"
#include "link/portlink.h"
#include "model/program_state.h"
#include "link/requestengine.h"
#include "link_fixture.h"
#include "platform/qvlib.h"
#include "test_env.h"
#include "virtual_positioner.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>

namespace {

// The number shows up again in the expected texts, as in "Error on port opening (7)" and "COM7".
constexpr int kPort = 7;
constexpr int16_t kReadInt = 131;
constexpr int32_t kParameter = 50; // a 32-bit parameter the positioner holds
const QString kCrLf = QStringLiteral("\r\n");

// Builds the end that most attempt texts share: d(131, -1, 50) gives "CMD 131 (CMDIN = -1 IDOUT =
// 50)", where -1 is the reply command after a time-out. Refresh requests are told apart by the
// prefix "CMD REFR ".
QString d(int command, int replyCommand, int parameter, const QString& prefix = QStringLiteral("CMD ")) {
    return prefix +
           QStringLiteral("%1 (CMDIN = %2 IDOUT = %3)").arg(command).arg(replyCommand).arg(parameter);
}

// Two upper-case digits for each byte, with a leading zero where needed (0x0A becomes "0A"), so
// five bytes give the ten characters of the address box.
QString longAddressText(const std::array<uint8_t, 5>& a) {
    QString text;
    for (uint8_t b : a)
        text += QStringLiteral("%1").arg(b, 2, 16, QLatin1Char('0')).toUpper();
    return text;
}

} // namespace

// Each test gets its own positioner, packet and program state. It then compares three records of
// the same request: the journal of what the device received, the handles each transmission used,
// and the texts in the log and the event list.
class TestRequestEngine : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void failedAttemptTexts_data();
    void failedAttemptTexts();

    void goodRequestIdentifiesFirstAndFillsTheBoxes();
    void fiveTimeoutsLogFivePostOneAndResynchronise();
    void identificationTimeoutsSendNoResynchronisation();
    void silentDeviceThatComesBackSucceeds_data();
    void silentDeviceThatComesBackSucceeds();
    void unpluggedAdapterRecoversWhenBack();
    void deviceErrorIsPostedOnceAndNotRetried();
    void checksumResponseIsRetriedUpToTheLimit_data();
    void checksumResponseIsRetriedUpToTheLimit();
    void responseCode8IsSuccess();
    void badReplyShowsItsBytesUntilAGoodOne();
    void identificationWithErrorCodeStillStoresTheAddress();
    void noPortChosenReturnsAtOnce();
    void closedPortGivesPortErrorAndOneReopen_data();
    void closedPortGivesPortErrorAndOneReopen();
    void userRequestAtTheYieldEndsTheRefreshRequest();
    void interruptedBeforeAnyAttemptIsNotAFailure();
    void negativeCommandOnlyClearsTheRefreshFlag();
    void nothingStartsOnceTheExitHasBegun();
    void modemTimeoutOffersTheDefaultTimingMode_data();
    void modemTimeoutOffersTheDefaultTimingMode();
    void mainWindowIsTheHost();

private:
    bool openPort();
    // The device identified before the test: one command 0 through the packet, which
    // learns the long address; the journal and the handle record start empty.
    void identify();
    // The commands the positioner received, once it has received at least atLeast.
    QList<int> commandsSent(int atLeast = 0) const;
    // From here on the device stays silent: each time-out costs milliseconds, not the
    // time-out that answered requests get.
    void silenceFromHereOn();

    std::unique_ptr<VirtualPositioner> vp_;
    FakeLinkHost host_;
    RecordingLink link_;
    // Built on host_ and link_ and declared after them, so it is destroyed before them.
    std::unique_ptr<clsPacket> packet_;
};

void TestRequestEngine::initTestCase() {
    TestEnv::isolateSettings();
    // The gap time-out stays the same for all tests, while the reply time-out is set again before
    // each one.
    qputenv("TARLIX_GAP_TIMEOUT_MS", "20");
}

void TestRequestEngine::init() {
    // A reply the test expects must never miss its time-out on a loaded machine.
    qputenv("TARLIX_REPLY_TIMEOUT_MS", "1000");
    resetProgramState();
    eventList().clear();
    // The tests compare the whole log and not just its end, so it has to start empty.
    LinkFixture::useFreshLogFile();
    vp_ = std::make_unique<VirtualPositioner>();
    QString error;
    QVERIFY2(vp_->start(&error), qPrintable(error));
    // Ties port 7 to the pseudo-terminal of this test's positioner, whose path may differ from the
    // one before.
    LinkFixture::configurePort(kPort, vp_->toolPath());

    // Empties all that the last test recorded. It must come before the packet is entered below,
    // since the assignment would wipe the pointer.
    host_ = FakeLinkHost();
    link_.handles.clear();
    packet_ = std::make_unique<clsPacket>(host_, link_);
    host_.packet = packet_.get();
    // The port is chosen but not yet open; each test opens it itself, or checks what happens when
    // it can't be opened.
    programState().ComPortNumber = kPort;
    // The timing-mode question must carry this title.
    programState().MainTitle = QStringLiteral("Vardo - Pelvo Positioner System - Quorvin");
}

void TestRequestEngine::cleanup() {
    // The port is closed while the packet still exists, and the positioner goes only after that.
    // The program state, which holds the port handle, is reset last.
    PortLink::DeinizializzaSeriale(*packet_);
    packet_.reset();
    vp_.reset();
    resetProgramState();
}

bool TestRequestEngine::openPort() {
    return PortLink::InizializzaSeriale(*packet_);
}

// Works through the packet and not through the engine. Once the address is known, the engine sends
// no command 0 ahead of a request, so a test sees just its own requests.
void TestRequestEngine::identify() {
    QCOMPARE(LinkFixture::identifyOnce(*packet_), int16_t(PacketOk));
    QCOMPARE(host_.LongAddressText(), longAddressText(vp_->longAddress()));
    // The journal is cleared only after the command has arrived in it; otherwise a late entry
    // would count as the test's first request.
    QVERIFY(vp_->waitForRequests(1, 2000));
    vp_->clearJournal();
    link_.handles.clear();
}

QList<int> TestRequestEngine::commandsSent(int atLeast) const {
    // The result of the wait is not used: if too few requests arrive within two seconds, the
    // caller's comparison shows which ones are absent.
    vp_->waitForRequests(atLeast, 2000);
    QList<int> commands;
    for (const VpRequest& r : vp_->journal())
        commands.append(r.command);
    return commands;
}

void TestRequestEngine::silenceFromHereOn() {
    qputenv("TARLIX_REPLY_TIMEOUT_MS", "40");
    // A fault set without a count lasts for the rest of the test, so no reply is expected that
    // this short time-out could cut off. init() puts 1000 ms back.
    vp_->setFault(VpFault::Silence);
}

// Each row is one failed attempt out of five allowed. Failures that are retried carry the attempt
// number and are posted on the last attempt only; a device error that isn't retried has no number
// and is posted at once.
void TestRequestEngine::failedAttemptTexts_data() {
    QTest::addColumn<int>("origin");
    QTest::addColumn<int>("attempt");
    QTest::addColumn<int>("errorClass");
    QTest::addColumn<int>("errorCode");
    QTest::addColumn<int>("responseCode");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("post");

    const QString crc = QStringLiteral("Longitudinal Parity Error (CRC)");
    const QString dev = QStringLiteral("Field Device Response on ") + d(131, 131, 50);
    // 136 is 0x88, a code that is retried: on attempt 2 of 5 the text is numbered and stays out of
    // the event list.
    QTest::newRow("136 early") << 0 << 2 << 1 << 0 << 136 << crc
                               << QStringLiteral("2) ") + dev + kCrLf + QStringLiteral("Error 0x88 = ") + crc
                               << false;
    QTest::newRow("136 last") << 0 << 5 << 1 << 0 << 136 << crc
                              << QStringLiteral("5) ") + dev + kCrLf + QStringLiteral("Error 0x88 = ") + crc
                              << true;
    // 64 is 0x40, which a repeat doesn't cure, so it is posted on the first attempt and without a
    // number.
    QTest::newRow("other code, first attempt")
        << 0 << 1 << 1 << 0 << 64 << QStringLiteral("Command Not Implemented")
        << dev + kCrLf + QStringLiteral("Error 0x40 = Command Not Implemented") << true;
    // With no message for the code, the text ends right after the equals sign.
    QTest::newRow("code without a message")
        << 0 << 1 << 1 << 0 << 1 << QString() << dev + kCrLf + QStringLiteral("Error 0x01 = ") << true;
    // The reply command reads 131 here because the test fills it in for every row; a real time-out
    // shows -1.
    QTest::newRow("timeout early") << 0 << 1 << 2 << 0 << 255 << QString()
                                   << QStringLiteral("1) TIMEOUT for ") + d(131, 131, 50) << false;
    QTest::newRow("timeout refresh last")
        << 1 << 5 << 2 << 0 << 255 << QString()
        << QStringLiteral("5) TIMEOUT for ") + d(131, 131, 50, QStringLiteral("CMD REFR ")) << true;
    QTest::newRow("bad check byte") << 0 << 3 << 7 << 0 << 255 << QString()
                                    << QStringLiteral("3) INVALID CRC in Rensponse for ") + d(131, 131, 50)
                                    << false;
    // Within class 9 the error code picks the text: 453 names the library version, other codes
    // such as 13 appear as a plain number.
    QTest::newRow("library routine missing")
        << 0 << 5 << 9 << 453 << 255 << QString()
        << QStringLiteral("5) INVALID Quorvin library version (qvlib.dll) for ") + d(131, 131, 50) << true;
    QTest::newRow("run-time error") << 0 << 5 << 9 << 13 << 255 << QString()
                                    << QStringLiteral("5) Error 13 for ") + d(131, 131, 50) << true;
    // Class 10 is split in the same way: code 3 means too many data bytes, while 23 is shown as
    // "DLL Error 23".
    QTest::newRow("too many bytes") << 0 << 4 << 10 << 3 << 255 << QString()
                                    << QStringLiteral("4) Too many data bytes received for ") +
                                           d(131, 131, 50)
                                    << false;
    QTest::newRow("library error") << 0 << 5 << 10 << 23 << 255 << QString()
                                   << QStringLiteral("5) DLL Error 23 for ") + d(131, 131, 50) << true;
    // No request went out, so this text names neither command nor parameter.
    QTest::newRow("port error") << 0 << 5 << 11 << 1 << 255 << QString() << QStringLiteral("5) Port Error")
                                << true;
    // These classes have no text of their own and share one, with the class in brackets to tell
    // them apart.
    for (int cls : {-1, 4, 5, 6, 8})
        QTest::addRow("invalid response %d", cls)
            << 0 << 5 << cls << 0 << 255 << QString()
            << QStringLiteral("5) INVALID Response for ") + d(131, 131, 50) + QStringLiteral(" (%1)").arg(cls)
            << true;
}

void TestRequestEngine::failedAttemptTexts() {
    QFETCH(int, origin);
    QFETCH(int, attempt);
    QFETCH(int, errorClass);
    QFETCH(int, errorCode);
    QFETCH(int, responseCode);
    QFETCH(QString, message);
    QFETCH(QString, text);
    QFETCH(bool, post);

    RequestEngine::AttemptResult r;
    r.errorClass = errorClass;
    r.errorCode = errorCode;
    r.responseCode = responseCode;
    r.replyCommand = 131;
    r.responseMessage = message;
    // The text is made from the values alone, without port or device, so cases that are hard to
    // bring about on a line can be checked here.
    const auto report = RequestEngine::FailedAttemptText(RequestOrigin(origin), 131, 50, attempt, 5, r);
    QCOMPARE(report.text, text);
    QCOMPARE(report.post, post);
}

// The device is not identified beforehand. The address box is blank, so the engine first sends
// command 0 in a short frame, stores the address from its reply and only then sends the request in
// a long frame.
void TestRequestEngine::goodRequestIdentifiesFirstAndFillsTheBoxes() {
    QVERIFY(openPort());
    QVERIFY(RequestEngine::HARTRunRequest(host_, kReadInt, kParameter, QString(), 5));

    const QList<VpRequest> journal = vp_->journal();
    QCOMPARE(journal.size(), 2);
    QCOMPARE(journal[0].command, 0);
    QVERIFY(!journal[0].longFrame);
    QCOMPARE(journal[1].command, int(kReadInt));
    QVERIFY(journal[1].longFrame);
    QCOMPARE(host_.LongAddressText(), longAddressText(vp_->longAddress()));

    // The box shows the request itself and not the identification that went before it.
    QCOMPARE(host_.diag[DiagBox::Comando], QStringLiteral("131"));
    QCOMPARE(host_.diag[DiagBox::ResponseCode], QStringLiteral("00"));
    QCOMPARE(host_.diag[DiagBox::DeviceStatus], QStringLiteral("00"));
    QCOMPARE(host_.diag[DiagBox::ErrorCode], QStringLiteral("00"));
    QVERIFY(LinkFixture::logEntries().isEmpty());
    QVERIFY(!programState().UserRequestActive);
    QVERIFY(host_.waitPointer.isEmpty()); // RS232: the pointer stays as it is
}

void TestRequestEngine::fiveTimeoutsLogFivePostOneAndResynchronise() {
    QVERIFY(openPort());
    identify();
    // Kept to show that the first attempt uses the port already open and that none of the later
    // ones does.
    const int32_t firstHandle = programState().ComPortHandle;
    silenceFromHereOn();

    QVERIFY(!RequestEngine::HARTRunRequest(host_, kReadInt, kParameter, QString(), 5));

    QStringList expected;
    for (int i = 1; i <= 5; ++i)
        expected << QStringLiteral("%1) TIMEOUT for ").arg(i) + d(131, -1, 50);
    QCOMPARE(LinkFixture::logEntries(), expected);
    // Five failures are logged, but only the last one is posted, with the prefix of a warning.
    QCOMPARE(LinkFixture::eventTexts(), QStringList{QStringLiteral("War: ") + expected.last()});

    // Every attempt goes out on the port it found; each time-out reopens the port
    // (a new handle) and sends one identification in a short frame on it.
    QVERIFY(vp_->waitForRequests(10, 2000));
    const QList<VpRequest> journal = vp_->journal();
    QCOMPARE(journal.size(), 10);
    // One handle is recorded for each transmission, so handle n belongs to journal entry n.
    QCOMPARE(link_.handles.size(), 10);
    QSet<int32_t> handles;
    // The journal runs in pairs: entry 2i is the attempt and 2i + 1 its identification. For i = 1,
    // entry 2 goes out on the port opened for entry 1, and entry 3 on a new one.
    for (int i = 0; i < 5; ++i) {
        QCOMPARE(journal[2 * i].command, int(kReadInt));
        QVERIFY(journal[2 * i].longFrame);
        QCOMPARE(journal[2 * i + 1].command, 0);
        QVERIFY(!journal[2 * i + 1].longFrame);
        QCOMPARE(journal[2 * i + 1].shortAddress, 0);
        // The resynchronisation runs on a port opened after the attempt.
        QVERIFY(link_.handles[2 * i + 1] != link_.handles[2 * i]);
        if (i < 4) QCOMPARE(link_.handles[2 * i + 2], link_.handles[2 * i + 1]);
        handles.insert(link_.handles[2 * i + 1]);
    }
    QCOMPARE(link_.handles[0], firstHandle);
    // Five time-outs give five new ports, none of them the first. The port stays open after the
    // last failure, ready for the next request.
    QCOMPARE(handles.size(), 5);
    QVERIFY(!handles.contains(firstHandle));
    QVERIFY(programState().ComPortHandle >= 0);
}

// A failed command 0 is not followed by another command 0 for resynchronisation, as it would only
// repeat itself. The port is still reopened after each time-out.
void TestRequestEngine::identificationTimeoutsSendNoResynchronisation() {
    QVERIFY(openPort());
    silenceFromHereOn();

    // Blank long address: the identification times out five times, and the real
    // request never follows.
    QVERIFY(!RequestEngine::HARTRunRequest(host_, kReadInt, kParameter, QString(), 5));
    QCOMPARE(commandsSent(5), QList<int>({0, 0, 0, 0, 0}));
    // Five attempts on five different handles: each one found a port opened after the time-out
    // before it.
    QCOMPARE(QSet<int32_t>(link_.handles.begin(), link_.handles.end()).size(), 5);
    QCOMPARE(LinkFixture::logEntries().size(), 5);
    QCOMPARE(LinkFixture::logEntries().last(), QStringLiteral("5) TIMEOUT for ") + d(0, -1, 0));
    QCOMPARE(LinkFixture::eventTexts().size(), 1);
}

void TestRequestEngine::silentDeviceThatComesBackSucceeds_data() {
    QTest::addColumn<int>("silentReplies");
    QTest::addColumn<int>("timeouts");
    // Every silent reply counts, the resynchronisation's included.
    QTest::newRow("one attempt lost") << 1 << 1;
    // Losing the resynchronisation's reply as well costs no further attempt: the sequence is still
    // 131, 0, 131.
    QTest::newRow("attempt and resynchronisation lost") << 2 << 1;
    // Attempt, resynchronisation and second attempt stay unanswered; the second resynchronisation
    // is answered and the third attempt succeeds: 131, 0, 131, 0, 131.
    QTest::newRow("two attempts lost") << 3 << 2;
}

void TestRequestEngine::silentDeviceThatComesBackSucceeds() {
    QFETCH(int, silentReplies);
    QFETCH(int, timeouts);
    QVERIFY(openPort());
    identify();
    // The reply time-out stays at 1000 ms here, because the last attempt must get its answer.
    vp_->setFault(VpFault::Silence, silentReplies);

    QVERIFY(RequestEngine::HARTRunRequest(host_, kReadInt, kParameter, QString(), 5));

    QList<int> expected;
    for (int i = 0; i < timeouts; ++i)
        expected << kReadInt << 0;
    expected << kReadInt;
    QCOMPARE(commandsSent(expected.size()), expected);
    QStringList log;
    for (int i = 1; i <= timeouts; ++i)
        log << QStringLiteral("%1) TIMEOUT for ").arg(i) + d(131, -1, 50);
    QCOMPARE(LinkFixture::logEntries(), log);
    QVERIFY(LinkFixture::eventTexts().isEmpty()); // no failure on the last attempt
    QCOMPARE(host_.diag[DiagBox::ResponseCode], QStringLiteral("00"));
    // The fallback text tells a box that was emptied by the good reply from one that was never
    // written.
    QCOMPARE(host_.debugBuf.value_or(QStringLiteral("(never written)")), QString());
    // One port per time-out, and the good attempt on the last one opened.
    QCOMPARE(QSet<int32_t>(link_.handles.begin(), link_.handles.end()).size(), timeouts + 1);
    // The port used last must be the one the program still holds, so no port was opened after the
    // success.
    QCOMPARE(link_.handles.last(), programState().ComPortHandle);
}

// Follows one adapter through being pulled and plugged in again. A closed port is opened after the
// attempts of a request and not before them, so the first request after the return still fails and
// the second gets through.
void TestRequestEngine::unpluggedAdapterRecoversWhenBack() {
    // The port is named by a link that comes and goes with the adapter, as the
    // /dev/serial/by-id names do (a freed pseudo-terminal number may be taken at
    // once by another program, so the pseudo-terminal's own path is no proof).
    QTemporaryDir dir;
    const QString byId = dir.filePath(QStringLiteral("usb-Quorvin-Pelvo-if00"));
    QVERIFY(QFile::link(vp_->toolPath(), byId));
    LinkFixture::configurePort(kPort, byId);
    QVERIFY(openPort());
    identify();
    // The adapter is pulled: the exchange meets a hang-up, which counts as a time-out,
    // and the reopen finds no device.
    vp_->hangUp();
    // Removed right after the hang-up, so the reopen that follows the first time-out finds no
    // device under the name.
    QVERIFY(QFile::remove(byId));
    QVERIFY(!RequestEngine::HARTRunRequest(host_, kReadInt, kParameter, QString(), 5));
    const QString opening = QStringLiteral("Error on port opening (7)");
    const QString why = QStringLiteral("COM7 (%1): no such device").arg(byId);
    // Nine entries in all: the time-out, two lines for the failed reopen, four port errors for
    // attempts 2 to 5, and two lines for the open after the loop.
    QStringList expected{QStringLiteral("1) TIMEOUT for ") + d(131, -1, 50), opening, why};
    for (int i = 2; i <= 5; ++i)
        expected << QStringLiteral("%1) Port Error").arg(i);
    expected << opening << why; // the one open after the loop
    QCOMPARE(LinkFixture::logEntries(), expected);
    QCOMPARE(programState().ComPortHandle, -1);

    // Plugged in again: the next request finds the port closed and opens it after its
    // loop; from then on requests go through.
    vp_->stop();
    QVERIFY(vp_->start());
    // The path is asked for again, since the restarted positioner may have another pseudo-terminal
    // behind the same link name.
    QVERIFY(QFile::link(vp_->toolPath(), byId));
    vp_->clearJournal();
    QVERIFY(!RequestEngine::HARTRunRequest(host_, kReadInt, kParameter, QString(), 5));
    QVERIFY(programState().ComPortHandle >= 0);
    QVERIFY(RequestEngine::HARTRunRequest(host_, kReadInt, kParameter, QString(), 5));
    // The failed request sent nothing, and the address is still known from before, so the device
    // receives 131 alone without a new identification.
    QCOMPARE(commandsSent(1), QList<int>({kReadInt}));
}

void TestRequestEngine::deviceErrorIsPostedOnceAndNotRetried() {
    QVERIFY(openPort());
    identify();
    // Only one reply is spoilt. If the engine tried again, the request would succeed and the check
    // below would notice it.
    vp_->setFault(VpFault::ResponseCode, 1, 64);

    QVERIFY(!RequestEngine::HARTRunRequest(host_, kReadInt, kParameter, QString(), 5));
    QCOMPARE(commandsSent(), QList<int>({kReadInt}));
    const QString text = QStringLiteral("Field Device Response on ") + d(131, 131, 50) + kCrLf +
                         QStringLiteral("Error 0x40 = Command Not Implemented");
    QCOMPARE(LinkFixture::logEntries(), QStringList{text});
    QCOMPARE(LinkFixture::eventTexts(), QStringList{QStringLiteral("War: ") + text});
    QCOMPARE(host_.diag[DiagBox::ResponseCode], QStringLiteral("40"));
}

// The limit is five attempts, so four bad replies still leave one good attempt and five leave
// none.
void TestRequestEngine::checksumResponseIsRetriedUpToTheLimit_data() {
    QTest::addColumn<int>("badReplies");
    QTest::addColumn<bool>("good");
    QTest::newRow("device recovers on the fifth attempt") << 4 << true;
    QTest::newRow("five bad replies") << 5 << false;
}

void TestRequestEngine::checksumResponseIsRetriedUpToTheLimit() {
    QFETCH(int, badReplies);
    QFETCH(bool, good);
    QVERIFY(openPort());
    identify();
    vp_->setFault(VpFault::ResponseCode, badReplies, 136);

    QCOMPARE(RequestEngine::HARTRunRequest(host_, kReadInt, kParameter, QString(), 5), good);
    // Both rows send 131 five times with no command 0 between: the device did reply, so the line
    // needs no resynchronisation.
    QCOMPARE(commandsSent(), QList<int>(5, kReadInt));
    const QStringList log = LinkFixture::logEntries();
    QCOMPARE(log.size(), badReplies);
    for (int i = 0; i < badReplies; ++i)
        QCOMPARE(log[i], QStringLiteral("%1) Field Device Response on ").arg(i + 1) + d(131, 131, 50) +
                             kCrLf + QStringLiteral("Error 0x88 = Longitudinal Parity Error (CRC)"));
    // Only a failure on the last attempt reaches the event list.
    QCOMPARE(LinkFixture::eventTexts().size(), good ? 0 : 1);
    // The posted text is the last one logged, the one numbered 5.
    if (!good) QCOMPARE(LinkFixture::eventTexts().first(), QStringLiteral("War: ") + log.last());
}

// Code 8 is not zero and still counts as success: the box shows it, but nothing is logged and no
// retry follows.
void TestRequestEngine::responseCode8IsSuccess() {
    QVERIFY(openPort());
    identify();
    vp_->setFault(VpFault::ResponseCode, 1, 8);

    QVERIFY(RequestEngine::HARTRunRequest(host_, kReadInt, kParameter, QString(), 5));
    QCOMPARE(commandsSent(), QList<int>({kReadInt}));
    QCOMPARE(host_.diag[DiagBox::ResponseCode], QStringLiteral("08"));
    QVERIFY(LinkFixture::logEntries().isEmpty());
}

void TestRequestEngine::badReplyShowsItsBytesUntilAGoodOne() {
    QVERIFY(openPort());
    identify();
    vp_->setFault(VpFault::BadCheckByte, 1);

    // A wrong check byte is retried; the next good reply empties the raw-reply box.
    QVERIFY(RequestEngine::HARTRunRequest(host_, kReadInt, kParameter, QString(), 5));
    // A wrong check byte leads to a plain retry, without the identification that follows a
    // time-out.
    QCOMPARE(commandsSent(), QList<int>({kReadInt, kReadInt}));
    QCOMPARE(LinkFixture::logEntries(),
             QStringList{QStringLiteral("1) INVALID CRC in Rensponse for ") + d(131, 131, 50)});
    QVERIFY(LinkFixture::eventTexts().isEmpty());
    QCOMPARE(host_.debugBuf.value_or(QStringLiteral("(never written)")), QString());

    // Now every reply is bad. With a limit of two attempts, number 2 is the last and so the one
    // posted.
    vp_->setFault(VpFault::BadCheckByte);
    QVERIFY(!RequestEngine::HARTRunRequest(host_, kReadInt, kParameter, QString(), 2));
    // After a request that ends in failure the raw bytes stay in the box for the user to see.
    QVERIFY(host_.debugBuf.value_or(QString()).startsWith(QStringLiteral("FF FF ")));
    QCOMPARE(host_.diag[DiagBox::ResponseCode], QStringLiteral("FF")); // no good check byte: none
    QCOMPARE(LinkFixture::eventTexts(),
             QStringList{QStringLiteral("War: 2) INVALID CRC in Rensponse for ") + d(131, 131, 50)});
}

void TestRequestEngine::identificationWithErrorCodeStillStoresTheAddress() {
    QVERIFY(openPort());
    // The reply carries an error code and its data together. What matters afterwards is whether an
    // address was stored, not whether the identification succeeded.
    vp_->setFault(VpFault::ResponseCodeWithData, 1, 6);

    // The identification fails (and is posted), but its reply carried the
    // identity, so the real request follows in a long frame.
    QVERIFY(RequestEngine::HARTRunRequest(host_, kReadInt, kParameter, QString(), 5));
    const QList<VpRequest> journal = vp_->journal();
    QCOMPARE(journal.size(), 2);
    QCOMPARE(journal[0].command, 0);
    QCOMPARE(journal[1].command, int(kReadInt));
    QVERIFY(journal[1].longFrame);
    // The long frame was addressed to this positioner, so the address taken from the failed reply
    // is the right one.
    QVERIFY(journal[1].addressedToUs);
    QCOMPARE(LinkFixture::eventTexts(),
             QStringList{QStringLiteral("War: Field Device Response on ") + d(0, 0, 0) + kCrLf +
                         QStringLiteral("Error 0x06 = Device-Specific Command Error")});
}

// With no port chosen there is nothing to retry or reopen, so the request ends without a log
// entry, an event or a transmission. This is where it differs from a port that is chosen but
// closed.
void TestRequestEngine::noPortChosenReturnsAtOnce() {
    programState().ComPortNumber = -1;
    QVERIFY(!openPort());
    QVERIFY(!RequestEngine::HARTRunRequest(host_, kReadInt, kParameter, QString(), 5));
    // The outcome is a failure and not an interruption, for refresh requests as well.
    QCOMPARE(RequestEngine::RunRequest(host_, kReadInt, kParameter, QString(), 5, RequestOrigin::Refresh),
             RequestOutcome::Failed);
    QVERIFY(LinkFixture::logEntries().isEmpty());
    QVERIFY(LinkFixture::eventTexts().isEmpty());
    QVERIFY(link_.handles.isEmpty());
    QCOMPARE(vp_->journalCount(), 0);
    QCOMPARE(programState().ComPortHandle, -1);
}

void TestRequestEngine::closedPortGivesPortErrorAndOneReopen_data() {
    QTest::addColumn<bool>("portPresent");
    QTest::newRow("port back") << true;
    QTest::newRow("port still missing") << false;
}

void TestRequestEngine::closedPortGivesPortErrorAndOneReopen() {
    QFETCH(bool, portPresent);
    QVERIFY(openPort());
    identify();
    // The port is chosen but not open (a reopen failed, the adapter is gone).
    PortLink::DeinizializzaSeriale(*packet_);
    // The port number stays chosen, but its path now leads nowhere, so the open after the loop
    // fails.
    if (!portPresent) LinkFixture::configurePort(kPort, QStringLiteral("/dev/tarlix-test-no-such-port"));

    // Fails in both rows: even with the port back, it is opened only after the five attempts.
    QVERIFY(!RequestEngine::HARTRunRequest(host_, kReadInt, kParameter, QString(), 5));

    QStringList expected;
    for (int i = 1; i <= 5; ++i)
        expected << QStringLiteral("%1) Port Error").arg(i);
    QStringList log = LinkFixture::logEntries();
    // Each attempt is counted and logged although nothing can be sent.
    QCOMPARE(log.mid(0, 5), expected);
    QVERIFY(link_.handles.isEmpty()); // nothing was sent
    QCOMPARE(vp_->journalCount(), 0);
    if (portPresent) {
        // The one reopen after the loop succeeded: the next request goes out.
        QCOMPARE(log.size(), 5);
        QVERIFY(programState().ComPortHandle >= 0);
        // No identification is checked for here; the point is that the failed request has left an
        // open port behind for this one.
        QVERIFY(RequestEngine::HARTRunRequest(host_, kReadInt, kParameter, QString(), 5));
    } else {
        // Exactly one open was tried: its failure is logged once, with the reason.
        QCOMPARE(log.size(), 7);
        // The two lines follow the five port errors, which shows that the open was tried after the
        // loop and not between the attempts.
        QCOMPARE(log[5], QStringLiteral("Error on port opening (7)"));
        QVERIFY(log[6].contains(QStringLiteral("/dev/tarlix-test-no-such-port")));
        QCOMPARE(programState().ComPortHandle, -1);
    }
    QCOMPARE(LinkFixture::eventTexts().first(), QStringLiteral("War: 5) Port Error"));
}

// A user request that arrives while a refresh request waits runs to its end inside that wait. The
// refresh request then finds that it was overtaken and stops without sending its own command.
void TestRequestEngine::userRequestAtTheYieldEndsTheRefreshRequest() {
    QVERIFY(openPort());
    // The refresh request identifies the device first; when that reply arrives the
    // user clicks, and the click runs at the refresh request's next yield point.
    bool userResult = false;
    // The timer of 0 ms can't fire inside this callback; it waits until events are processed
    // again, which is the yield point the test is after.
    host_.onLongAddressStored = [&] {
        QTimer::singleShot(
            0, [&] { userResult = RequestEngine::HARTRunRequest(host_, 133, 109, QString(), 5); });
    };
    const RequestOutcome refresh =
        RequestEngine::RunFrontRequest(host_, RequestOrigin::Refresh, kReadInt, kParameter, QString(), 3);

    QVERIFY(userResult);
    QCOMPARE(refresh, RequestOutcome::Interrupted);
    // The refresh request ended after its identification; its own command never went out.
    QCOMPARE(commandsSent(), QList<int>({0, 133}));
    // Neither flag may stay set, or later requests would meet a request that no longer runs.
    QVERIFY(!programState().RefreshRequestActive);
    QVERIFY(!programState().UserRequestActive);
    QVERIFY(LinkFixture::logEntries().isEmpty());
}

// Separates the two ways a request can end without success: stopped before its first attempt, it
// is interrupted and logs nothing; tried and refused by the device, it has failed.
void TestRequestEngine::interruptedBeforeAnyAttemptIsNotAFailure() {
    QVERIFY(openPort());
    identify();
    // Both flags cleared at the yield point (the "Abort" button of the wait window).
    programState().RefreshRequestActive = true;
    // Runs at the yield point ahead of the first attempt, so the journal below stays empty.
    QTimer::singleShot(0, [] {
        programState().UserRequestActive = false;
        programState().RefreshRequestActive = false;
    });
    QCOMPARE(RequestEngine::RunRequest(host_, kReadInt, kParameter, QString(), 3, RequestOrigin::Refresh),
             RequestOutcome::Interrupted);
    QCOMPARE(vp_->journalCount(), 0);
    QVERIFY(LinkFixture::logEntries().isEmpty());

    // A request that ran and failed is a failure.
    programState().RefreshRequestActive = true;
    vp_->setFault(VpFault::ResponseCode, 1, 64);
    QCOMPARE(RequestEngine::RunRequest(host_, kReadInt, kParameter, QString(), 3, RequestOrigin::Refresh),
             RequestOutcome::Failed);
    // The refresh origin can be told from the log, by "REFR" in front of the command number.
    QVERIFY(LinkFixture::logEntries().first().contains(QStringLiteral("CMD REFR 131")));
}

void TestRequestEngine::negativeCommandOnlyClearsTheRefreshFlag() {
    QVERIFY(openPort());
    programState().UserRequestActive = true;
    programState().RefreshRequestActive = true;
    // Filled beforehand, so that the emptying of the box can be seen.
    host_.diag[DiagBox::Comando] = QStringLiteral("3");
    // A command of -1 reports no success and sends nothing. It withdraws the refresh request and
    // leaves the user's flag alone.
    QVERIFY(!RequestEngine::HARTRunRequest(host_, -1, 0, QString(), 5));
    QVERIFY(programState().UserRequestActive);
    QVERIFY(!programState().RefreshRequestActive);
    QCOMPARE(host_.diag[DiagBox::Comando], QString());
    QCOMPARE(vp_->journalCount(), 0);
}

// Once the exit has begun, all three ways into the engine turn back before they touch the flags,
// the log or the port. The user call gives false, and the other two report an interruption.
void TestRequestEngine::nothingStartsOnceTheExitHasBegun() {
    QVERIFY(openPort());
    identify();
    programState().ExitBegun = true;
    programState().RefreshRequestActive = true;
    QVERIFY(!RequestEngine::HARTRunRequest(host_, kReadInt, kParameter, QString(), 5));
    QCOMPARE(
        RequestEngine::RunFrontRequest(host_, RequestOrigin::Refresh, kReadInt, kParameter, QString(), 3),
        RequestOutcome::Interrupted);
    QCOMPARE(RequestEngine::RunRequest(host_, kReadInt, kParameter, QString(), 3, RequestOrigin::Refresh),
             RequestOutcome::Interrupted);
    QCOMPARE(vp_->journalCount(), 0);
    QVERIFY(programState().RefreshRequestActive); // untouched: nothing ran
    QVERIFY(LinkFixture::logEntries().isEmpty());
}

void TestRequestEngine::modemTimeoutOffersTheDefaultTimingMode_data() {
    QTest::addColumn<int>("origin");
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("answerYes");
    QTest::addColumn<bool>("asked");
    QTest::newRow("user, performance mode, yes") << 0 << 1 << true << true;
    QTest::newRow("user, performance mode, no") << 0 << 1 << false << true;
    QTest::newRow("user, default mode") << 0 << 0 << true << false;
    // A refresh request runs without the user having asked for it, so it must not bring up a
    // question.
    QTest::newRow("refresh, performance mode") << 1 << 1 << true << false;
}

// The question needs four things together: a HART modem, a user request, a mode other than the
// default, and a time-out on the last attempt.
void TestRequestEngine::modemTimeoutOffersTheDefaultTimingMode() {
    QFETCH(int, origin);
    QFETCH(int, mode);
    QFETCH(bool, answerYes);
    QFETCH(bool, asked);
    programState().ComMode = ComModeHartModem;
    QVERIFY(openPort());
    identify();
    host_.modeIndex = mode;
    host_.answerYes = answerYes;
    silenceFromHereOn();

    QVERIFY(!requestSucceeded(
        RequestEngine::RunFrontRequest(host_, RequestOrigin(origin), kReadInt, kParameter, QString(), 3)));

    // Asked once, after the last attempt only.
    QCOMPARE(host_.questions.size(), asked ? 1 : 0);
    if (asked) {
        QCOMPARE(host_.questions[0].title, programState().MainTitle);
        QCOMPARE(host_.questions[0].text,
                 QStringLiteral("Current HART Mode = Time Management (Performance)") + kCrLf +
                     QStringLiteral("Do you want to reset to default mode ?"));
    }
    // Only a yes selects mode 0; after a no, or with no question at all, the mode is left as it
    // is.
    QCOMPARE(host_.selectedModes, asked && answerYes ? QList<int>{0} : QList<int>{});
    // Three attempts, each followed by a resynchronisation.
    QCOMPARE(commandsSent(6), QList<int>({131, 0, 131, 0, 131, 0}));
    // The wait pointer belongs to user requests with a HART modem.
    QCOMPARE(host_.waitPointer, origin == 0 ? QList<bool>({true, false}) : QList<bool>{});
}

void TestRequestEngine::mainWindowIsTheHost() {
    frmMain w;
    programState().ComPortNumber = kPort;
    // No packet yet (before start-up created it): nothing opens, nothing is sent.
    QVERIFY(!w.HasPacket());
    // A chosen port number is not enough: without a packet the opening is refused and a request
    // returns false.
    QVERIFY(!w.InizializzaSeriale());
    QVERIFY(!w.HARTRunRequest(kReadInt, kParameter));

    // Start-up creates the packet and opens the chosen port.
    frmMain::StartupEnvironment env;
    env.logFilePath = [] { return programState().LogFilePath; };
    env.libraryVersion = [](float& version) { return qvlib::getQvDLLVersion(version); };
    // Stands for the user's answers in the communication dialog, which would otherwise wait for
    // input.
    env.showCommDialog = [](QWidget*) {
        programState().ComMode = ComModeRS232;
        programState().ComPortNumber = kPort;
        programState().AutoCommEnabled = false;
    };
    // Start-up is expected to run without a warning, so one that appears fails the test with its
    // text.
    env.showWarning = [](QWidget*, const QString& title, const QString& text) {
        QFAIL(qPrintable(title + QStringLiteral(": ") + text));
    };
    // Left empty so that start-up can't end the test process.
    env.endProcess = [] {};
    w.setStartupEnvironment(env);
    w.Form_Load();
    QVERIFY(w.HasPacket());
    QVERIFY(programState().ComPortHandle >= 0);

    QVERIFY(w.HARTRunRequest(kReadInt, kParameter));
    // The window starts with a blank address as well, so its first request brings the
    // identification with it.
    QCOMPARE(commandsSent(2), QList<int>({0, kReadInt}));
    QCOMPARE(w.txtLongAddress->text(), longAddressText(vp_->longAddress()));
    QCOMPARE(w.txtComando->text(), QStringLiteral("131"));
    QCOMPARE(w.txtResponseCode->text(), QStringLiteral("00"));
    QCOMPARE(w.txtErrorCode->text(), QStringLiteral("00"));

    vp_->setFault(VpFault::BadCheckByte);
    // RunRequest does not set the flag of its origin itself. Called without it, the request counts
    // as withdrawn and ends before an attempt.
    QCOMPARE(w.RunRequest(kReadInt, kParameter, QString(), 1, RequestOrigin::User),
             RequestOutcome::Interrupted);
    // With the flag set, the same call is carried out and fails on the bad check byte.
    programState().UserRequestActive = true;
    QCOMPARE(w.RunRequest(kReadInt, kParameter, QString(), 1, RequestOrigin::User), RequestOutcome::Failed);
    QVERIFY(w.lblDebugBuf->text().startsWith(QStringLiteral("FF FF ")));
    QCOMPARE(w.txtResponseCode->text(), QStringLiteral("FF"));

    w.DeinizializzaSeriale();
    QCOMPARE(programState().ComPortHandle, -1);
    // The reset must also work from a closed port, and leave it open.
    QVERIFY(w.ResetSeriale());
    QVERIFY(programState().ComPortHandle >= 0);
}

// The main window and its boxes are widgets, so this test needs the full application object.
QTEST_MAIN(TestRequestEngine)
#include "tst_request_engine.moc"
