// The curve sending without the window: the check of the whole curve before any
// write, and the sequence of writes with its stop at a failed write and at the end of
// its operation (an aborted sending never reads as completed).
#include "model/dsmodule_catalogue.h"
#include "tools/curve_send.h"
#include "model/curve_tables.h"

#include <QtTest>

using CurveSend::BoxTexts;

namespace {

// The linear curve as the boxes show it, with two decimals: 0.00, 6.67, 13.33 up to 100.00. Point
// i is stored at index i - 1. The tests use it for X and, with single boxes changed, for Y.
BoxTexts gridTexts() {
    BoxTexts t;
    for (int i = 1; i <= 16; ++i)
        t[size_t(i - 1)] = QString::number((i - 1) * 100.0 / 15.0, 'f', 2);
    return t;
}

// Takes the place of the device and the window: it notes each focus and write and can fail a write
// or end the operation at a chosen one.
struct Recorder {
    QStringList writes;  // "parameter=data"
    QList<int> focused;
    int failAt = 0;      // 1-based write that fails; 0 none
    int endAfter = 0;    // the operation ends during this write; 0 never
    bool running = true;

    // The callbacks hold a pointer to this recorder, so it has to outlive the Io it returns.
    CurveSend::Io io() {
        return {[this](int point) { focused << point; },
                [this](int32_t parameter, const QString& data) {
                    writes << QStringLiteral("%1=%2").arg(parameter).arg(data.trimmed());
                    // The write is already in the list, so the size is its number counted from 1,
                    // and 0 never matches. A write during which the operation ends still reports
                    // success.
                    if (writes.size() == endAfter) running = false;
                    return writes.size() != failAt;
                },
                [this] { return running; }};
    }
};

} // namespace

class TestCurveSend : public QObject {
    Q_OBJECT

private slots:
    void init() {
        QLocale::setDefault(QLocale::c());
        // Empties the stored curve before each row, so a point that was not sent reads 0.
        DSModule::ClearUserCurve();
    }

    void checkOfTheWholeCurve_data() {
        QTest::addColumn<int>("curveType");
        QTest::addColumn<QString>("changes"); // "point:text" of the Y boxes changed from the linear curve
        QTest::addColumn<QString>("error");
        QTest::newRow("linear user curve") << 3 << "" << "";
        QTest::newRow("code 15 with its fixed ends") << 15 << "1:0.0 16:100.0" << "";
        QTest::newRow("not a number") << 3 << "5:abc" << "Point 5: \"abc\" is not a number";
        QTest::newRow("empty box") << 3 << "9:" << "Point 9: \"\" is not a number";
        QTest::newRow("group separator") << 3 << "16:1,000.0" << "Point 16: \"1,000.0\" is not a number";
        QTest::newRow("below 0") << 3 << "1:-0.5" << "Point 1: -0.50 is outside 0..100 %";
        QTest::newRow("above 100") << 3 << "16:100.01" << "Point 16: 100.01 is outside 0..100 %";
        // A point too close above its lower neighbour is found at that neighbour.
        QTest::newRow("falls below its neighbour")
            << 3 << "5:19.00" << "Point 4: 20.00 breaks the rising curve (allowed 18.50)";
        // Point 6 stays at 33.33, so with the minimum rise of 0.5 point 5 may reach 32.83 at most.
        QTest::newRow("rises less than 0.5 %")
            << 3 << "5:33.00" << "Point 5: 33.00 breaks the rising curve (allowed 32.83)";
        // X of point 8 is 46.67, and 10 more gives the allowed 56.67.
        QTest::newRow("code 15 beyond 10 % of X")
            << 15 << "8:70.00 9:80.00" << "Point 8: 70.00 breaks the rising curve (allowed 56.67)";
        // The same boxes under curve type 3: point 8 passes, as 70.00 is below 80.00 - 0.5. Point
        // 9 fails against point 10, which stays at 60.00 and allows 59.50.
        QTest::newRow("the first failing point is named")
            << 3 << "8:70.00 9:80.00" << "Point 9: 80.00 breaks the rising curve (allowed 59.50)";
    }
    void checkOfTheWholeCurve() {
        QFETCH(int, curveType);
        QFETCH(QString, changes);
        QFETCH(QString, error);
        BoxTexts y = gridTexts();
        // The number before the colon is the point and the rest its text. "9:" therefore empties
        // box 9, and an empty string changes nothing.
        for (const QString& change : changes.split(u' ', Qt::SkipEmptyParts))
            y[size_t(change.section(u':', 0, 0).toInt() - 1)] = change.section(u':', 1);
        QCOMPARE(CurveSend::CheckCurve(gridTexts(), y, int16_t(curveType)), error);
    }

    void sendsEachPointAfterStoringIt() {
        Recorder rec;
        const CurveSend::Result r = CurveSend::Send(gridTexts(), rec.io());
        QVERIFY(r.ok);
        QVERIFY(!r.aborted);
        QCOMPARE(r.sent, 16);
        QCOMPARE(CurveSend::ResultText(r), QStringLiteral("Sending completed successfully"));
        QStringList expected;
        // Point i goes to parameter 22 + i in hundredths of a percent: point 2 is 10000 / 15 =
        // 666.67, rounded to 667.
        for (int i = 1; i <= 16; ++i)
            expected << QStringLiteral("%1=%2").arg(22 + i).arg(qRound((i - 1) * 10000 / 15.0));
        QCOMPARE(rec.writes, expected); // 23=0, 24=667, 25=1333, ... 38=10000
        QCOMPARE(rec.focused, QList<int>({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}));
        // The store keeps the value of the box text, 6.67, not the exact fifteenth.
        QCOMPARE(DSModule::GetUserCurvePoint(2), 6.67f);
    }

    void stopsAtTheFirstFailedWrite() {
        Recorder rec;
        rec.failAt = 5;
        const CurveSend::Result r = CurveSend::Send(gridTexts(), rec.io());
        QVERIFY(!r.ok);
        // Counts the writes that succeeded, while the recorder also lists the fifth, which failed.
        QCOMPARE(r.sent, 4);
        QCOMPARE(rec.writes.size(), 5);
        QCOMPARE(CurveSend::ResultText(r), QStringLiteral("Sending failed"));
        // The failed point is in the store; the points after it are not touched.
        QCOMPARE(DSModule::GetUserCurvePoint(5), 26.67f);
        QCOMPARE(DSModule::GetUserCurvePoint(6), 0.0f);
    }

    void endsBeforeTheNextPointOnceItsOperationEnded_data() {
        QTest::addColumn<int>("endAfter");
        QTest::addColumn<int>("writes");
        // Write 3 itself succeeds; the end is noticed before point 4, so no fourth write follows.
        QTest::newRow("during write 3") << 3 << 3;
        // No point is left to stop at, yet the result must still read as aborted.
        QTest::newRow("during the last write") << 16 << 16;
    }
    void endsBeforeTheNextPointOnceItsOperationEnded() {
        QFETCH(int, endAfter);
        QFETCH(int, writes);
        Recorder rec;
        rec.endAfter = endAfter;
        const CurveSend::Result r = CurveSend::Send(gridTexts(), rec.io());
        QCOMPARE(rec.writes.size(), writes);
        // No write failed, so ok stays true. Only the aborted flag separates this from a completed
        // sending, and the result text has to follow it.
        QVERIFY(r.ok);
        QVERIFY(r.aborted);
        QCOMPARE(CurveSend::ResultText(r), QStringLiteral("Table Sending aborted"));
    }
};

QTEST_MAIN(TestCurveSend)
#include "tst_curve_send.moc"
