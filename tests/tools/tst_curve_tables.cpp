// The user curve store, the curve tables and the curve editor's point rules.
#include "model/curve_tables.h"
#include "model/frmtable_points.h"

#include <QtTest>
#include <cmath>
#include <limits>

using namespace DSModule;
using FrmTablePoints::CurvePoints;
using FrmTablePoints::LineResult;

namespace {

double gridX(int i) {
    return (i - 1) * 100.0 / 15.0;
}
double round2(double v) {
    return std::round(v * 100.0) / 100.0;
}
// A value as the editor's box holds it: written as "0.00", read back in single
// precision.
float viaBox(float v) {
    return float(QString::number(double(v), 'f', 2).toDouble());
}

// The editor's boxes as they are after activation: the X grid in two-decimal
// text, every point automatic.
CurvePoints gridPoints() {
    CurvePoints p;
    for (int16_t i = 1; i <= 16; ++i) {
        p.X(i) = round2(gridX(i));
        p.Y(i) = round2(gridX(i));
        p.IsSet(i) = false;
    }
    return p;
}

constexpr float kRefused = std::numeric_limits<float>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// The rule's answer; kRefused where it cannot work with the value.
float ruled(const CurvePoints& p, int16_t ip, float y, int16_t curveType) {
    return FrmTablePoints::PuntoYVerificato(p, ip, y, curveType).value_or(kRefused);
}

CurveTable filled(float v) {
    CurveTable t;
    t.fill(v);
    return t;
}

} // namespace

class TstCurveTables : public QObject {
    Q_OBJECT

private slots:
    void init() { ClearUserCurve(); }

    void storeBounds();
    void userCurveTable();
    void feedbackLinearizationTable();
    void unknownCodeTableIsZeros_data();
    void unknownCodeTableIsZeros();
    void builtInConstants_data();
    void builtInConstants();

    void validityRule_data();
    void validityRule();
    void validityRuleAcceptsWhatItProduced();
    void validityRuleReturnsUncorrectedValueAsGiven();

    void straightLine();
    void straightLineEdgeCases();
    void interpolateStretch();
    void interpolateAutoPoints();
};

// Asked for point 0 the store answers 0, for point 17 it answers 100; storing
// there changes nothing.
void TstCurveTables::storeBounds() {
    QCOMPARE(GetUserCurvePoint(0), 0.0f);
    QCOMPARE(GetUserCurvePoint(-5), 0.0f);
    QCOMPARE(GetUserCurvePoint(17), 100.0f);
    QCOMPARE(GetUserCurvePoint(1000), 100.0f);
    SetUserCurvePoint(0, 5);
    SetUserCurvePoint(17, 5);
    QCOMPARE(GetUserCurvePoint(0), 0.0f);
    QCOMPARE(GetUserCurvePoint(17), 100.0f);
    for (int16_t i = 1; i <= 16; ++i)
        QCOMPARE(GetUserCurvePoint(i), 0.0f);

    SetUserCurvePoint(1, 12.345678901234);
    SetUserCurvePoint(16, 99.5);
    QCOMPARE(GetUserCurvePoint(1), float(12.345678901234));
    QCOMPARE(GetUserCurvePoint(16), 99.5f);
    ClearUserCurve();
    QCOMPARE(GetUserCurvePoint(1), 0.0f);
    QCOMPARE(GetUserCurvePoint(16), 0.0f);
}

void TstCurveTables::userCurveTable() {
    CurveTable t = filled(7.0f);
    GetCurveTable(3, t);
    for (int k = 0; k <= 16; ++k)
        QCOMPARE(t[k], 0.0f);
    QCOMPARE(t[17], 100.0f);

    for (int16_t i = 1; i <= 16; ++i)
        SetUserCurvePoint(i, i * 6.25);
    GetCurveTable(3, t);
    QCOMPARE(t[0], 0.0f);
    for (int16_t i = 1; i <= 16; ++i)
        QCOMPARE(t[i], float(i * 6.25));
    QCOMPARE(t[17], 100.0f);
}

// The store holding 50 everywhere: 0, fourteen 50s, 100, and the guard
// entries as they were.
void TstCurveTables::feedbackLinearizationTable() {
    for (int16_t i = 1; i <= 16; ++i)
        SetUserCurvePoint(i, 50);
    CurveTable t = filled(-3.0f);
    GetCurveTable(15, t);
    QCOMPARE(t[0], -3.0f);
    QCOMPARE(t[1], 0.0f);
    for (int k = 2; k <= 15; ++k)
        QCOMPARE(t[k], 50.0f);
    QCOMPARE(t[16], 100.0f);
    QCOMPARE(t[17], -3.0f);
}

void TstCurveTables::unknownCodeTableIsZeros_data() {
    QTest::addColumn<int>("code");
    for (int code : {-1, 6, 7, 8, 11, 14, 16, 255})
        QTest::addRow("%d", code) << code;
}

void TstCurveTables::unknownCodeTableIsZeros() {
    QFETCH(int, code);
    CurveTable t = filled(42.0f);
    GetCurveTable(int16_t(code), t);
    QCOMPARE(t, filled(0.0f));
}

void TstCurveTables::builtInConstants_data() {
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("point");
    QTest::addColumn<double>("expected");
    struct Curve {
        int code;
        double k;
        bool exponential;
    };
    const Curve curves[] = {{1, 2, true},  {2, 2, false},       {4, 4, true},
                            {5, 4, false}, {9, 10.0 / 3, true}, {10, 10.0 / 3, false}};
    for (int i = 1; i <= 16; ++i) {
        const double x = gridX(i);
        QTest::addRow("code 0 point %d", i) << 0 << i << round2(x);
        for (const Curve& c : curves) {
            double y = 0;
            if (c.exponential) {
                y = 100 * std::exp(c.k * (x / 100 - 1));
            } else if (x > 0) {
                y = std::max(0.0, 100 * (1 + std::log(x / 100) / c.k));
            }
            QTest::addRow("code %d point %d", c.code, i) << c.code << i << round2(y);
        }
    }
}

// Every built-in entry equals its formula at the exact grid X, rounded to two
// decimals; the guards sit one grid step beyond the ends.
void TstCurveTables::builtInConstants() {
    QFETCH(int, code);
    QFETCH(int, point);
    QFETCH(double, expected);
    CurveTable t = filled(1.0f);
    GetCurveTable(int16_t(code), t);
    QCOMPARE(t[std::size_t(point)], float(expected));
    QCOMPARE(t[0], -6.67f);
    QCOMPARE(t[17], 106.67f);
    if (point == 16) QCOMPARE(t[16], 100.0f);
}

void TstCurveTables::validityRule_data() {
    QTest::addColumn<int>("curveType");
    QTest::addColumn<int>("ip");
    QTest::addColumn<double>("prev"); // Y of ip-1 (unused for point 1)
    QTest::addColumn<double>("next"); // Y of ip+1 (unused for point 16)
    QTest::addColumn<float>("y");
    QTest::addColumn<float>("expected");
    QTest::newRow("below lower neighbour") << 3 << 5 << 20.0 << 40.0 << 10.0f << 20.5f;
    QTest::newRow("too close to upper") << 3 << 5 << 20.0 << 30.0 << 29.8f << 29.5f;
    QTest::newRow("between") << 3 << 5 << 20.0 << 30.0 << 25.0f << 25.0f;
    QTest::newRow("exactly 0.5 above prev") << 3 << 5 << 20.0 << 30.0 << 20.5f << 20.5f;
    QTest::newRow("exactly 0.5 below next") << 3 << 5 << 20.0 << 30.0 << 29.5f << 29.5f;
    QTest::newRow("neighbours close: upper wins") << 3 << 5 << 50.0 << 50.8 << 50.6f << 50.3f;
    QTest::newRow("neighbours close: lower first") << 3 << 5 << 50.0 << 50.8 << 50.2f << 50.5f;
    QTest::newRow("point 1 floor") << 3 << 1 << 0.0 << 50.0 << -20.0f << -6.17f;
    QTest::newRow("point 16 ceiling") << 3 << 16 << 90.0 << 0.0 << 120.0f << 106.17f;
    QTest::newRow("point 16 at 100") << 3 << 16 << 90.0 << 0.0 << 100.0f << 100.0f;
    QTest::newRow("feedback lin. held to X+10") << 15 << 8 << 40.0 << 80.0 << 70.0f << 56.67f;
    QTest::newRow("feedback lin. held to X-10") << 15 << 8 << 20.0 << 80.0 << 30.0f << 36.67f;
    QTest::newRow("feedback lin. inside band") << 15 << 8 << 40.0 << 80.0 << 50.0f << 50.0f;
    QTest::newRow("user curve has no band") << 3 << 8 << 40.0 << 80.0 << 70.0f << 70.0f;
    QTest::newRow("feedback lin. band after neighbours") << 15 << 8 << 60.0 << 80.0 << 50.0f << 56.67f;
    // Values beyond what the rule can work with.
    QTest::newRow("typed 1e20") << 3 << 5 << 20.0 << 40.0 << 1e20f << kRefused;
    QTest::newRow("typed -1e20") << 3 << 5 << 20.0 << 40.0 << -1e20f << kRefused;
    QTest::newRow("1e30") << 3 << 5 << 20.0 << 40.0 << 1e30f << kRefused;
    QTest::newRow("just beyond the largest") << 3 << 5 << 20.0 << 40.0 << 1.001e9f << kRefused;
    QTest::newRow("the largest, above next") << 3 << 5 << 20.0 << 40.0 << 1e9f << 39.5f;
    QTest::newRow("minus the largest, below prev") << 3 << 5 << 20.0 << 40.0 << -1e9f << 20.5f;
    QTest::newRow("infinity") << 3 << 5 << 20.0 << 40.0 << float(kInf) << kRefused;
    QTest::newRow("not a number") << 3 << 5 << 20.0 << 40.0 << kRefused << kRefused;
    QTest::newRow("next 1e30 bounds nothing") << 3 << 5 << 20.0 << 1e30 << 50.0f << 50.0f;
    QTest::newRow("prev -1e30 bounds nothing") << 3 << 5 << -1e30 << 40.0 << 10.0f << 10.0f;
    QTest::newRow("prev 1e30: no value can rise above it") << 3 << 5 << 1e30 << 40.0 << 10.0f << kRefused;
    QTest::newRow("next -infinity: no value can stay below it") << 3 << 5 << 20.0 << -kInf << 30.0f << kRefused;
    QTest::newRow("prev not a number") << 3 << 5 << double(kRefused) << 40.0 << 30.0f << kRefused;
    QTest::newRow("point 16 after 1e300") << 3 << 16 << 1e300 << 0.0 << 100.0f << kRefused;
    QTest::newRow("feedback lin. prev 1e30: held to X+10") << 15 << 8 << 1e30 << 80.0 << 50.0f << 56.67f;
}

void TstCurveTables::validityRule() {
    QFETCH(int, curveType);
    QFETCH(int, ip);
    QFETCH(double, prev);
    QFETCH(double, next);
    QFETCH(float, y);
    QFETCH(float, expected);
    CurvePoints p = gridPoints();
    if (ip > 1) p.Y(int16_t(ip - 1)) = prev;
    if (ip < 16) p.Y(int16_t(ip + 1)) = next;
    const CurvePoints before = p;
    const float r = ruled(p, int16_t(ip), y, int16_t(curveType));
    if (std::isnan(expected))
        QVERIFY2(std::isnan(r), qPrintable(QString::number(double(r))));
    else
        QCOMPARE(r, expected);
    for (int16_t i = 1; i <= 16; ++i) // nothing written (a NaN neighbour stays NaN)
        QVERIFY(p.Y(i) == before.Y(i) || (std::isnan(p.Y(i)) && std::isnan(before.Y(i))));
}

// A corrected value is accepted unchanged when checked again: 63.52 then
// 64.02, and so for every lower neighbour in hundredths (Data Check checks the
// stored points this way).
void TstCurveTables::validityRuleAcceptsWhatItProduced() {
    CurvePoints p = gridPoints();
    p.Y(4) = 63.52;
    p.Y(6) = 90.0;
    const float r = ruled(p, 5, 63.6f, 3);
    QCOMPARE(r, 64.02f);
    QCOMPARE(ruled(p, 5, viaBox(r), 3), viaBox(r));

    int refused = 0;
    for (int h = -600; h <= 10500; ++h) {
        p.Y(4) = h / 100.0;
        p.Y(6) = 200.0;
        const float low = viaBox(ruled(p, 5, float(h / 100.0), 3));
        if (ruled(p, 5, low, 3) != low) ++refused;
        p.Y(4) = -100.0;
        p.Y(6) = h / 100.0;
        const float high = viaBox(ruled(p, 5, float(h / 100.0), 3));
        if (ruled(p, 5, high, 3) != high) ++refused;
    }
    QCOMPARE(refused, 0);
}

void TstCurveTables::validityRuleReturnsUncorrectedValueAsGiven() {
    CurvePoints p = gridPoints();
    p.Y(4) = 20.0;
    p.Y(6) = 40.0;
    QCOMPARE(ruled(p, 5, 25.004f, 3), 25.004f);
}

// Shift-picks 3 and 9 put 4..8 on the straight line between them and mark them
// automatic; the ends and the other points stay.
void TstCurveTables::straightLine() {
    CurvePoints p = gridPoints();
    for (int16_t i = 1; i <= 16; ++i)
        p.IsSet(i) = true;
    p.Y(3) = 20.0;
    p.Y(9) = 80.0;
    p.X(6) = 0.0; // the line uses evenly spaced X, not the inner X boxes
    int16_t a = 3, b = 9;
    QCOMPARE(FrmTablePoints::GeneraRetta(p, a, b), LineResult::Drawn);
    const double expected[] = {30, 40, 50, 60, 70};
    for (int16_t i = 4; i <= 8; ++i) {
        QCOMPARE(p.Y(i), expected[i - 4]);
        QVERIFY(!p.IsSet(i));
    }
    QCOMPARE(p.Y(3), 20.0);
    QCOMPARE(p.Y(9), 80.0);
    QVERIFY(p.IsSet(3) && p.IsSet(9) && p.IsSet(2) && p.IsSet(10));
    QCOMPARE(p.Y(2), round2(gridX(2)));

    // A line of uneven values gives two-decimal results.
    p = gridPoints();
    p.Y(1) = 0.0;
    p.Y(4) = 10.0;
    a = 1;
    b = 4;
    FrmTablePoints::GeneraRetta(p, a, b);
    QCOMPARE(p.Y(2), 3.33);
    QCOMPARE(p.Y(3), 6.67);
}

void TstCurveTables::straightLineEdgeCases() {
    const CurvePoints base = gridPoints();
    CurvePoints p = base;

    int16_t a = 3, b = 3;
    QCOMPARE(FrmTablePoints::GeneraRetta(p, a, b), LineResult::SamePoint);
    QCOMPARE(a, int16_t(3));
    QCOMPARE(b, int16_t(3));
    QCOMPARE(p.y, base.y);

    a = 9;
    b = 4;
    QCOMPARE(FrmTablePoints::GeneraRetta(p, a, b), LineResult::Drawn);
    QCOMPARE(p.y, base.y);
    QCOMPARE(p.isSet, base.isSet);

    p.Y(1) = 10.0;
    p.Y(16) = 40.0;
    for (int16_t i = 1; i <= 16; ++i)
        p.IsSet(i) = true;
    a = 0;
    b = 20;
    QCOMPARE(FrmTablePoints::GeneraRetta(p, a, b), LineResult::Drawn);
    QCOMPARE(a, int16_t(1));
    QCOMPARE(b, int16_t(16));
    for (int16_t i = 2; i <= 15; ++i) {
        QCOMPARE(p.Y(i), round2(10.0 + 2.0 * (i - 1)));
        QVERIFY(!p.IsSet(i));
    }
    QVERIFY(p.IsSet(1) && p.IsSet(16));

    // Two ends with the same X (a curve file can load such X values) have no
    // slope: nothing changes.
    p = base;
    p.X(9) = p.X(3);
    a = 3;
    b = 9;
    QCOMPARE(FrmTablePoints::GeneraRetta(p, a, b), LineResult::Refused);
    QCOMPARE(p.y, base.y);
    QCOMPARE(p.isSet, base.isSet);

    // An end beyond the largest value the rules work with: nothing changes.
    for (const double hostile : {1e30, -1e20, kInf, double(kRefused)}) {
        p = base;
        p.Y(9) = hostile;
        const CurvePoints held = p;
        a = 3;
        b = 9;
        QCOMPARE(FrmTablePoints::GeneraRetta(p, a, b), LineResult::Refused);
        QVERIFY(!FrmTablePoints::InterpolaTratto(p, 3, 9));
        for (int16_t i = 4; i <= 8; ++i)
            QCOMPARE(p.Y(i), held.Y(i));
    }
    QCOMPARE(FrmTablePoints::RoundToHundredths(1e30), 1e30);
    QCOMPARE(FrmTablePoints::RoundToHundredths(-1e20), -1e20);
}

void TstCurveTables::interpolateStretch() {
    CurvePoints p = gridPoints();
    for (int16_t i = 1; i <= 16; ++i)
        p.Y(i) = 55.5;
    const CurvePoints base = p;
    QVERIFY(FrmTablePoints::InterpolaTratto(p, 4, 5));
    QCOMPARE(p.y, base.y);

    // 1..16 with the ends at 0 and 100 puts every Y on its X; the end point is
    // rewritten in two-decimal form.
    p.Y(1) = 0.0;
    p.Y(16) = 99.996;
    p.IsSet(8) = true;
    QVERIFY(FrmTablePoints::InterpolaTratto(p, 1, 16));
    for (int16_t i = 1; i <= 15; ++i)
        QCOMPARE(p.Y(i), p.X(i));
    QCOMPARE(p.Y(16), 100.0);
    QVERIFY(p.IsSet(8));
    QVERIFY(!p.IsSet(9));

    // The stretch uses each point's own X.
    p = gridPoints();
    p.Y(2) = 0.0;
    p.Y(4) = 100.0;
    p.X(2) = 0.0;
    p.X(3) = 25.0;
    p.X(4) = 100.0;
    QVERIFY(FrmTablePoints::InterpolaTratto(p, 2, 4));
    QCOMPARE(p.Y(3), 25.0);

    p = gridPoints();
    p.X(6) = p.X(2);
    const CurvePoints same = p;
    QVERIFY(!FrmTablePoints::InterpolaTratto(p, 2, 6));
    QCOMPARE(p.y, same.y);
    QVERIFY(!FrmTablePoints::InterpolaTratto(p, 0, 6));
    QVERIFY(!FrmTablePoints::InterpolaTratto(p, 2, 17));
    QCOMPARE(p.y, same.y);
}

// Feedback linearisation: the automatic points follow the user-set ones, point
// 1 and point 16 anchoring the ends whatever their flags. Other curve types
// are left alone.
void TstCurveTables::interpolateAutoPoints() {
    CurvePoints p = gridPoints();
    for (int16_t i = 1; i <= 16; ++i)
        p.Y(i) = 1.0 * i;
    p.Y(1) = 0.0;
    p.Y(7) = 60.0;
    p.Y(16) = 100.0;
    p.IsSet(7) = true;
    const CurvePoints base = p;

    FrmTablePoints::InterpolaPuntiAuto(p, 3);
    QCOMPARE(p.y, base.y);

    FrmTablePoints::InterpolaPuntiAuto(p, 15);
    // The inner X boxes are read in single precision: point 2 (X 6.67) gets
    // 10.01 on the stretch 0..40 -> 0..60.
    auto boxX = [&p](int16_t i) { return double(float(p.X(i))); };
    QCOMPARE(p.Y(2), 10.01);
    for (int16_t i = 2; i <= 6; ++i)
        QCOMPARE(p.Y(i), round2(60.0 * boxX(i) / p.X(7)));
    for (int16_t i = 8; i <= 15; ++i)
        QCOMPARE(p.Y(i), round2(60.0 + (boxX(i) - p.X(7)) * 40.0 / (100.0 - p.X(7))));
    QCOMPARE(p.Y(7), 60.0);
    QCOMPARE(p.Y(16), 100.0);
    QCOMPARE(p.isSet, base.isSet);

    // Every point automatic: one stretch 1..16.
    p = gridPoints();
    p.Y(1) = 0.0;
    p.Y(16) = 100.0;
    for (int16_t i = 2; i <= 15; ++i)
        p.Y(i) = 3.0;
    FrmTablePoints::InterpolaPuntiAuto(p, 15);
    for (int16_t i = 1; i <= 16; ++i)
        QCOMPARE(p.Y(i), p.X(i));
}

QTEST_MAIN(TstCurveTables)
#include "tst_curve_tables.moc"
