// The virtual positioner's request register: the store and restore actions and the
// self-tunes, step by step as the tool's reads of their status see them.
#include "vp_actions.h"
#include "vp_parameters.h"

#include <QTest>

namespace {

// Copies the whole entry first, so that whatever else it carries goes back into the table
// unchanged and only its integer value differs. afterWrite runs once the value is stored. The
// entry is dereferenced without a check, so number must be one the table has.
void write(VpParameters& p, VpActions& a, uint16_t number, int32_t value) {
    VpParameter v = *p.get(number);
    v.i = value;
    p.set(number, v);
    a.afterWrite(p, number);
}

// beforeRead has to come first, because it can change the value about to be returned. That is how
// a status moves on from one read to the next without a clock in the test.
int32_t read(VpParameters& p, VpActions& a, uint16_t number) {
    a.beforeRead(p, number);
    return p.get(number)->i;
}

QList<int32_t> reads(VpParameters& p, VpActions& a, uint16_t number, int count) {
    QList<int32_t> seen;
    for (int k = 0; k < count; ++k)
        seen << read(p, a, number);
    return seen;
}

} // namespace

class TestVpActions : public QObject {
    Q_OBJECT
private slots:
    void storeAndRestore_data();
    void storeAndRestore();
    void selfTune_data();
    void selfTune();
    void abortDuringSelfTune();
};

void TestVpActions::storeAndRestore_data() {
    QTest::addColumn<int>("code");
    QTest::addColumn<bool>("fail");
    QTest::addColumn<QList<int32_t>>("statuses");
    // While the action runs the status is the code plus 2, here for three reads. It then settles
    // at the code plus 1 for success (12304 gives 12305) or plus 15 for failure (12319), and a
    // further read leaves it there.
    QTest::newRow("store") << 12304 << false << QList<int32_t>{12306, 12306, 12306, 12305, 12305};
    QTest::newRow("store fails") << 12304 << true << QList<int32_t>{12306, 12306, 12306, 12319, 12319};
    QTest::newRow("restore") << 12336 << false << QList<int32_t>{12338, 12338, 12338, 12337, 12337};
}

void TestVpActions::storeAndRestore() {
    QFETCH(int, code);
    QFETCH(bool, fail);
    QFETCH(QList<int32_t>, statuses);
    VpParameters p;
    VpActions a;
    a.failNextAction = fail;
    write(p, a, 110, code);
    QCOMPARE(reads(p, a, 111, 5), statuses);
    // A failed action adds to neither counter, so the sum tells whether one action was carried
    // out.
    QCOMPARE(a.storesDone + a.restoresDone, fail ? 0 : 1);
    QVERIFY(!a.failNextAction); // only the next one fails
}

void TestVpActions::selfTune_data() {
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("end");
    QTest::addColumn<int>("calibrationStatus");
    QTest::newRow("full") << 8192 << 1000 << 8193;
    QTest::newRow("stroke fails") << 8208 << -5 << 8223;
    QTest::newRow("control parameters") << 8240 << 1000 << 8241;
}

void TestVpActions::selfTune() {
    QFETCH(int, code);
    QFETCH(int, end);
    QFETCH(int, calibrationStatus);
    VpParameters p;
    VpActions a;
    a.tuneEnd = end;
    write(p, a, 110, code);
    // Reading the status on 111 does not move the progress on 162, which still starts at 333
    // below.
    QCOMPARE(read(p, a, 111), code + 2);
    // The fourth read gives the end value, 1000 or the error -5, and the fifth shows that it
    // stays.
    QCOMPARE(reads(p, a, 162, 5), (QList<int32_t>{333, 666, 999, end, end}));
    QVERIFY(!a.tuneRunning());
    QCOMPARE(read(p, a, 111), calibrationStatus);
}

void TestVpActions::abortDuringSelfTune() {
    VpParameters p;
    VpActions a;
    write(p, a, 110, 8192);
    QCOMPARE(read(p, a, 162), 333);
    write(p, a, 110, 0);
    // The abort takes effect at once: the next read gives -998 and not the 666 that would have
    // followed 333.
    QCOMPARE(reads(p, a, 162, 2), (QList<int32_t>{-998, -998}));
    // A zero written while nothing runs changes nothing.
    write(p, a, 110, 0);
    QCOMPARE(read(p, a, 162), -998);
}

QTEST_GUILESS_MAIN(TestVpActions)
#include "tst_vp_actions.moc"
