// The virtual positioner itself: its parameters follow the catalogue, its
// commands answer as the positioner does, and its faults last as long as asked.
#include "catalogue/dsmodule_catalogue.h"
#include "platform/qvlib.h"
#include "test_env.h"
#include "vp_link.h"

#include <QtTest>

namespace {

QByteArray u16(int v) {
    QByteArray b;
    VpFrame::appendU16(b, uint16_t(v));
    return b;
}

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
        a.address = uint8_t(r.address.at(0));
        a.command = r.command;
        a.responseCode = r.responseCode;
        a.data = r.data;
    }
    return a;
}

} // namespace

class TestVirtualPositioner : public QObject {
    Q_OBJECT
    VpLink link;

private slots:
    void initTestCase() {
        TestEnv::isolateSettings();
        qputenv("TARLIX_REPLY_TIMEOUT_MS", "100");
        qputenv("TARLIX_GAP_TIMEOUT_MS", "30");
    }
    void init() { QVERIFY(link.open()); }
    void cleanup() { link.close(); }

    void holdsEveryCatalogueParameterWithItsWireType() {
        VirtualPositioner& vp = link.vp();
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
        QVERIFY(!(vp.parameter(42)->b && vp.parameter(39)->b));
        QVERIFY(!(vp.parameter(43)->b && vp.parameter(40)->b));
    }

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
        QTest::newRow("unknown command") << 3 << QByteArray() << 64;
    }
    void answersParameterCommandsAsThePositioner() {
        QFETCH(int, command);
        QFETCH(QByteArray, data);
        QFETCH(int, responseCode);
        const Answer a = ask(link, link.longRequest(uint8_t(command), data));
        QCOMPARE(a.result, qvlib::kExchangeReceived);
        QCOMPARE(a.command, command);
        QCOMPARE(a.responseCode, responseCode);
        if (responseCode != 0) QVERIFY(a.data.isEmpty()); // an error reply carries only the status bytes
    }

    void forgetsARemovedParameter() {
        link.vp().removeParameter(17);
        QCOMPARE(ask(link, link.longRequest(129, u16(17))).responseCode, 64);
    }

    void keepsAFaultForTheNextRepliesOnly() {
        link.vp().setFault(VpFault::ResponseCode, 2, 136);
        QCOMPARE(ask(link, link.shortRequest(0)).responseCode, 136);
        QCOMPARE(ask(link, link.longRequest(129, u16(17))).responseCode, 136);
        const Answer third = ask(link, link.shortRequest(0));
        QCOMPARE(third.responseCode, 0);
        QVERIFY(third.data.size() >= 12);
    }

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
        link.vp().setFault(VpFault(fault), -1, argument);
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
        VirtualPositioner::Identity id = link.vp().identity();
        id.pollingAddress = 5;
        link.vp().setIdentity(id);
        QCOMPARE(ask(link, VpLink::request(false, QByteArray(1, char(0x80)), 0)).result,
                 qvlib::kExchangeTimeout);
        const Answer a = ask(link, VpLink::request(false, QByteArray(1, char(0x85)), 0));
        QCOMPARE(a.result, qvlib::kExchangeReceived);
        QCOMPARE(a.address, 0x85);
    }

    void startsAndStopsTheStreamWithCommand150() {
        const Answer start = ask(link, link.longRequest(150, QByteArray::fromHex("010001")));
        QCOMPARE(start.responseCode, 0);
        QCOMPARE(start.data, QByteArray::fromHex("010001"));
        qputenv("TARLIX_REPLY_TIMEOUT_MS", "2000"); // well above the stream period
        const Answer sample = ask(link, QByteArray());
        qputenv("TARLIX_REPLY_TIMEOUT_MS", "100");
        QCOMPARE(sample.command, 160);
        QCOMPARE(sample.data.size(), 12);
        link.vp().stopStream();
        QTRY_COMPARE(ask(link, QByteArray()).result, qvlib::kExchangeTimeout);
    }

    void journalsEveryRequestForWaitingTests() {
        VirtualPositioner& vp = link.vp();
        QVERIFY(!vp.waitForRequests(1, 20));
        ask(link, link.longRequest(131, u16(50)));
        QVERIFY(vp.waitForRequests(1, 1000));
        const VpRequest r = vp.journal().constFirst();
        QCOMPARE(r.command, 131);
        QVERIFY(r.longFrame);
        QCOMPARE(r.shortAddress, -1);
        QCOMPARE(r.parameterNumber, 50);
        QCOMPARE(r.data, u16(50));
        QCOMPARE(r.frame, link.longRequest(131, u16(50)).chopped(2)); // without the trailing zeros
        vp.clearJournal();
        QCOMPARE(vp.journalCount(), 0);
    }
};

QTEST_GUILESS_MAIN(TestVirtualPositioner)
#include "tst_virtual_positioner.moc"
