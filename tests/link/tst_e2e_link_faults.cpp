// The started tool against a device that answers out of turn, through the real
// serial-link library on a pseudo-terminal, in RS232 and in HART-modem mode: a
// late reply, a doubled reply, bytes behind the check byte, a device streaming
// from the start, an identification without identity data, a communication
// error and a stale reply of the same command for another parameter. Whatever the fault, every later request gets its own reply: the journal
// holds each request once (or as retried), each box shows its own parameter, and
// the log says what happened.
#include "console/frmmain.h"
#include "link/eventlist.h"
#include "model/program_state.h"
#include "link_fixture.h"
#include "mainroad_fixture.h"
#include "test_env.h"

#include <QLineEdit>
#include <QLocale>
#include <QtTest>

#include <memory>

namespace {

enum class Scenario {
    LateReply,
    DoubledReply,
    TrailerFfFf00,
    TrailerLooksLikeFrame,
    StreamingFromTheStart,
    IdentityWithoutData,
    CommunicationError,
    OtherParameterBefore,
};

// The reads of the test: box index, device parameter number, value held, box text.
struct Read {
    int index;
    int parameter;
    int32_t value;
    QString text;
};
const QList<Read>& reads() {
    static const QList<Read> list = {
        {7, 60, 111, QStringLiteral("111")},    {8, 61, 222, QStringLiteral("222")},
        {31, 64, 333, QStringLiteral("3.33")},  {32, 65, 444, QStringLiteral("4.44")},
        {43, 118, 555, QStringLiteral("5.55")},
    };
    return list;
}

QString readEntry(const Read& r) {
    return QStringLiteral("131/%1").arg(r.parameter);
}

bool anyContains(const QStringList& entries, const QString& part) {
    for (const QString& e : entries)
        if (e.contains(part)) return true;
    return false;
}

} // namespace

class TestLinkFaults : public QObject {
    Q_OBJECT
    std::unique_ptr<MainRoad::Fixture> road;

    frmMain& w() { return road->window(); }
    VirtualPositioner& vp() { return road->vp; }
    bool read(const Read& r) { return w().HARTRunRequest(131, r.parameter); }

private slots:
    void initTestCase() {
        TestEnv::isolateSettings();
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        qputenv("TARLIX_REPLY_TIMEOUT_MS", "150");
        qputenv("TARLIX_GAP_TIMEOUT_MS", "40");
    }
    void init() {
        resetProgramState();
        eventList().clear();
        road = std::make_unique<MainRoad::Fixture>();
    }
    void cleanup() { road.reset(); }

    void everyRequestGetsItsOwnReply_data() {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("scenario");
        const std::pair<const char*, Scenario> scenarios[] = {
            {"late reply", Scenario::LateReply},
            {"doubled reply", Scenario::DoubledReply},
            {"FF FF 00 behind the check byte", Scenario::TrailerFfFf00},
            {"00 FF 00 FF 06 behind the check byte", Scenario::TrailerLooksLikeFrame},
            {"streaming from the start", Scenario::StreamingFromTheStart},
            {"identification without data", Scenario::IdentityWithoutData},
            {"communication error", Scenario::CommunicationError},
            {"same command for another parameter before the reply", Scenario::OtherParameterBefore},
        };
        for (const auto& [mode, modeName] :
             {std::pair{ComModeRS232, "RS232"}, {ComModeHartModem, "HART modem"}})
            for (const auto& [name, scenario] : scenarios)
                QTest::addRow("%s, %s", modeName, name) << int(mode) << int(scenario);
    }

    void everyRequestGetsItsOwnReply() {
        QFETCH(int, mode);
        QFETCH(int, scenario);
        const Scenario s = Scenario(scenario);
        for (const Read& r : reads())
            vp().setParameter(r.parameter, VpParameter::ofInt32(r.value));
        if (s == Scenario::StreamingFromTheStart) {
            // Left streaming by an earlier run, late samples (which would ask for a
            // restart), and one frame right before every reply as well.
            vp().setStreamTick(700);
            vp().setFault(VpFault::StreamFrameBefore);
        }
        road->comMode = mode;
        QString error;
        if (s == Scenario::StreamingFromTheStart) {
            QVERIFY2(MainRoad::startOnCom(vp(), MainRoad::VpCom, &error), qPrintable(error));
            vp().startStream(5);
        }
        QVERIFY2(road->start(false, &error), qPrintable(error));

        // Identified, with one read of another parameter done, before the fault (but
        // the identification's): a reply read one request late leaves the last box empty.
        const Read& first = reads().first();
        if (s != Scenario::IdentityWithoutData) {
            QVERIFY(w().HARTRunRequest(131, 53));
            vp().clearJournal();
        }
        // Box 33 (parameter 53) as read; the stale replies would bring another value.
        const QString box33 = w().TCfg_Param(33)->text();
        const int logBefore = int(LinkFixture::logEntries().size());
        const int eventsBefore = int(LinkFixture::eventTexts().size());

        QStringList expected;
        switch (s) {
        case Scenario::LateReply:
            vp().setFault(VpFault::LateReply, 1);
            // Times out; the resynchronisation gets the late reply; the retry its own.
            expected << readEntry(first) << QStringLiteral("0");
            break;
        case Scenario::DoubledReply:
            vp().setFault(VpFault::DoubledReply, 1);
            break;
        case Scenario::TrailerFfFf00:
            vp().setFault(VpFault::TrailerBehind, 1, 1);
            break;
        case Scenario::TrailerLooksLikeFrame:
            vp().setFault(VpFault::TrailerBehind, 1, 2);
            break;
        case Scenario::StreamingFromTheStart:
            break;
        case Scenario::IdentityWithoutData:
            vp().setFault(VpFault::StatusOnly, 1);
            // Nothing but the identification went out: the read reports failure.
            QVERIFY(!read(first));
            QVERIFY(w().txtLongAddress->text().isEmpty());
            QVERIFY(w().TCfg_Param(first.index)->text().isEmpty());
            expected << QStringLiteral("0") << QStringLiteral("0");
            break;
        case Scenario::CommunicationError:
            vp().setFault(VpFault::ResponseCode, 1, 0xC2);
            expected << readEntry(first); // retried
            break;
        case Scenario::OtherParameterBefore:
            // Every read's own reply comes right behind a reply of 131 for parameter 53,
            // which carries a value the box has not shown.
            vp().setParameter(53, VpParameter::ofInt32(98765));
            vp().setFault(VpFault::OtherParameterBefore, -1, 53);
            break;
        }
        for (const Read& r : reads()) {
            QVERIFY2(read(r), qPrintable(readEntry(r)));
            expected << readEntry(r);
        }
        for (const Read& r : reads())
            QCOMPARE(w().TCfg_Param(r.index)->text(), r.text);
        if (s != Scenario::IdentityWithoutData) QCOMPARE(w().TCfg_Param(33)->text(), box33);
        QVERIFY(vp().waitForRequests(int(expected.size()), 2000));
        QCOMPARE(MainRoad::requests(vp()), expected);

        const QStringList log = LinkFixture::logEntries().mid(logBefore);
        const QString d60 = QStringLiteral("CMD 131 (IDOUT = 60)");
        const QString d61 = QStringLiteral("CMD 131 (IDOUT = 61)");
        switch (s) {
        case Scenario::LateReply:
            QVERIFY(anyContains(log, QStringLiteral("1) TIMEOUT for CMD 131 (CMDIN = -1 IDOUT = 60)")));
            QVERIFY(anyContains(log, QStringLiteral(" stale bytes discarded before ") + d60));
            break;
        case Scenario::DoubledReply:
            QVERIFY(anyContains(log, QStringLiteral(" stale bytes discarded before ") + d61));
            break;
        case Scenario::TrailerFfFf00:
            QCOMPARE(log, QStringList{QStringLiteral("3 stale bytes discarded before ") + d61 +
                                      QStringLiteral(": FF FF 00")});
            break;
        case Scenario::TrailerLooksLikeFrame:
            QCOMPARE(log, QStringList{QStringLiteral("5 stale bytes discarded before ") + d61 +
                                      QStringLiteral(": 00 FF 00 FF 06")});
            break;
        case Scenario::StreamingFromTheStart:
            QVERIFY(anyContains(
                log, QStringLiteral("trend stream frames (CMD 160) passed over in the reply to ") + d60));
            QVERIFY(!anyContains(log, QStringLiteral("TIMEOUT")));
            break;
        case Scenario::IdentityWithoutData:
            QVERIFY(anyContains(log, d60 + QStringLiteral(" not sent: the reply to CMD 0 did not identify")));
            QVERIFY(anyContains(LinkFixture::eventTexts(), QStringLiteral("did not identify the device")));
            break;
        case Scenario::CommunicationError:
            QCOMPARE(log, QStringList{
                              QStringLiteral("1) Field Device Response on CMD 131 (CMDIN = 131 IDOUT = "
                                             "60)\r\nError 0xC2 = Vertical Parity Error, Buffer Overflow")});
            QCOMPARE(LinkFixture::eventTexts().size(), eventsBefore); // not the last attempt
            break;
        case Scenario::OtherParameterBefore: {
            QStringList passed;
            for (const Read& r : reads())
                passed << QStringLiteral("1 stale replies for another parameter (CMDIN = 131 IDIN = 53) passed "
                                         "over in the reply to CMD 131 (IDOUT = %1)")
                              .arg(r.parameter);
            QCOMPARE(log, passed);
            break;
        }
        }
    }
};

QTEST_MAIN(TestLinkFaults)
#include "tst_e2e_link_faults.moc"
