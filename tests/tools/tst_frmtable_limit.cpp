// The effective curve of the close and open functions: level lines, vertices and marks.
#include "model/curve_tables.h"
#include "tools/frmtable_limit.h"

#include <QtTest>

using FrmTableLimit::CloseSide;
using FrmTableLimit::Compute;
using FrmTableLimit::NoCurve;
using FrmTableLimit::OpenSide;
using FrmTablePoints::CurvePoints;

namespace {

using Ys = QList<double>;
using Vertices = QList<QPointF>;

// The X grid as the boxes show it (two decimals).
double gridX(int i) {
    return std::round((i - 1) * 100.0 / 15.0 * 100.0) / 100.0;
}

CurvePoints curve(const Ys& y) {
    CurvePoints p;
    for (int16_t i = 1; i <= 16; ++i) {
        p.X(i) = gridX(i);
        p.Y(i) = y.value(i - 1);
    }
    return p;
}

Ys linear() {
    Ys y;
    for (int i = 1; i <= 16; ++i)
        y << gridX(i);
    return y;
}

Ys builtIn(int16_t code) {
    DSModule::CurveTable t{};
    DSModule::GetCurveTable(code, t);
    Ys y;
    for (int i = 1; i <= 16; ++i)
        y << double(t[size_t(i)]);
    return y;
}

// The points first..last of a curve as vertices of their own.
Vertices along(const Ys& y, int first, int last) {
    Vertices v;
    for (int i = first; i <= last; ++i)
        v << QPointF(gridX(i), y[i - 1]);
    return v;
}

QList<int> range(int first, int last) {
    QList<int> r;
    for (int i = first; i <= last; ++i)
        r << i;
    return r;
}

// The crossing of the segment from point i - 1 to point i with a level, as the editor
// computes it.
double crossingX(const Ys& y, int i, double level) {
    const double m = (y[i - 1] - y[i - 2]) / (gridX(i) - gridX(i - 1));
    return gridX(i - 1) + (level - y[i - 2]) / m;
}

} // namespace

class TstFrmTableLimit : public QObject {
    Q_OBJECT
private slots:
    void sides_data();
    void sides();
    void effectiveCurve_data();
    void effectiveCurve();
    void noCurve_data();
    void noCurve();
    void vertexBound();
};

void TstFrmTableLimit::sides_data() {
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("active");
    QTest::addColumn<float>("closeLevel");
    QTest::addColumn<float>("openLevel");
    QTest::newRow("limit") << 1 << "10" << true << 10.0f << 10.0f;
    QTest::newRow("cut off, decimals") << 2 << "12.5" << true << 12.5f << 12.5f;
    QTest::newRow("off keeps the ends") << 0 << "10" << false << 0.0f << 100.0f;
    QTest::newRow("no list code") << -1 << "10" << false << 0.0f << 100.0f;
    QTest::newRow("unknown code") << 3 << "10" << false << 0.0f << 100.0f;
    QTest::newRow("empty level") << 1 << "" << false << 0.0f << 100.0f;
    QTest::newRow("level not a number") << 2 << "1x" << false << 0.0f << 100.0f;
}

void TstFrmTableLimit::sides() {
    QFETCH(int, code);
    QFETCH(QString, text);
    QFETCH(bool, active);
    QFETCH(float, closeLevel);
    QFETCH(float, openLevel);
    QLocale::setDefault(QLocale::c());
    QCOMPARE(CloseSide(code, text).active, active);
    QCOMPARE(CloseSide(code, text).level, closeLevel);
    QCOMPARE(OpenSide(code, text).active, active);
    QCOMPARE(OpenSide(code, text).level, openLevel);
}

void TstFrmTableLimit::effectiveCurve_data() {
    QTest::addColumn<Ys>("y");
    QTest::addColumn<int>("closeCode");
    QTest::addColumn<QString>("closeLevel");
    QTest::addColumn<int>("openCode");
    QTest::addColumn<QString>("openLevel");
    QTest::addColumn<QStringList>("levels");
    QTest::addColumn<Vertices>("vertices");
    QTest::addColumn<QList<int>>("marks");

    const Ys lin = linear();
    QTest::newRow("close limit 10, linear")
        << lin << 1 << "10" << 0 << "" << QStringList{"10 Limit"}
        << (Vertices{{0, 10}, {6.67, 10}, {10, 10}} + along(lin, 3, 16)) << range(3, 16);
    QTest::newRow("close cut off 10, linear")
        << lin << 2 << "10" << 0 << "" << QStringList{"10 CutOff"}
        << (Vertices{{0, 0}, {6.67, 0}, {10, 0}, {10, 10}} + along(lin, 3, 16)) << range(3, 16);
    QTest::newRow("open limit 90, linear")
        << lin << 0 << "" << 1 << "90" << QStringList{"90 Limit"}
        << (along(lin, 1, 14) + Vertices{{90, 90}, {93.33, 90}, {100, 90}}) << range(1, 14);
    QTest::newRow("open cut off 90, linear")
        << lin << 0 << "" << 2 << "90" << QStringList{"90 CutOff"}
        << (along(lin, 1, 14) + Vertices{{90, 90}, {90, 100}, {93.33, 100}, {100, 100}}) << range(1, 14);

    // Point 1 (13.53) is already above 10 and has no crossing; the open pass takes 2..16.
    const Ys exp1 = builtIn(1);
    QTest::newRow("both active on code 1")
        << exp1 << 2 << "10" << 1 << "90" << QStringList{"10 CutOff", "90 Limit"}
        << (along(exp1, 1, 15) + Vertices{{crossingX(exp1, 16, 90), 90}, {100, 90}}) << range(1, 15);

    Ys to106 = lin;
    to106[15] = 106;
    QTest::newRow("user curve ending at 106")
        << to106 << 1 << "10" << 0 << "" << QStringList{"10 Limit"}
        << (Vertices{{0, 10}, {6.67, 10}, {10, 10}} + along(to106, 3, 16)) << range(3, 15);

    Ys low;
    Vertices atLevel, atZero;
    for (int i = 1; i <= 16; ++i) {
        low << 2.0 * (i - 1);
        atLevel << QPointF(gridX(i), 40);
        atZero << QPointF(gridX(i), 0);
    }
    QTest::newRow("all below the close limit")
        << low << 1 << "40" << 1 << "90" << QStringList{"40 Limit", "90 Limit"} << atLevel << QList<int>{};
    QTest::newRow("all below the close cut off")
        << low << 2 << "40" << 2 << "90" << QStringList{"40 CutOff", "90 CutOff"} << atZero << QList<int>{};

    // A point exactly at the level after one below it: the crossing is at its own X.
    Ys touch = lin;
    touch[1] = 5;
    touch[2] = 10;
    QTest::newRow("point exactly at the level")
        << touch << 1 << "10" << 0 << "" << QStringList{"10 Limit"}
        << (Vertices{{0, 10}, {6.67, 10}, {13.33, 10}} + along(touch, 3, 16)) << range(3, 16);

    // A curve from a file may enter the open pass above the open level straight from
    // below the close level: both crossings, then the substitute.
    Ys jump = lin;
    jump[1] = 5;
    for (int i = 3; i <= 16; ++i)
        jump[i - 1] = 95 + (i - 3) * 0.25;
    Vertices through{{0, 10},
                     {6.67, 10},
                     {crossingX(jump, 3, 10), 10},
                     {crossingX(jump, 3, 90), 90},
                     {crossingX(jump, 3, 90), 100}};
    for (int i = 3; i <= 16; ++i)
        through << QPointF(gridX(i), 100);
    QTest::newRow("one segment through both levels")
        << jump << 1 << "10" << 2 << "90" << QStringList{"10 Limit", "90 CutOff"} << through << QList<int>{};
}

void TstFrmTableLimit::effectiveCurve() {
    QFETCH(Ys, y);
    QFETCH(int, closeCode);
    QFETCH(QString, closeLevel);
    QFETCH(int, openCode);
    QFETCH(QString, openLevel);
    QFETCH(QStringList, levels);
    QFETCH(Vertices, vertices);
    QFETCH(QList<int>, marks);
    QLocale::setDefault(QLocale::c());

    const FrmTableLimit::Result r =
        Compute(curve(y), CloseSide(closeCode, closeLevel), OpenSide(openCode, openLevel));
    QStringList gotLevels;
    for (const auto& l : r.levels)
        gotLevels << QString::number(double(l.level)) + " " + l.caption;
    QCOMPARE(gotLevels, levels);
    QCOMPARE(r.noCurve, NoCurve::None);
    Vertices got;
    for (int v = 0; v < r.curve.count; ++v)
        got << QPointF(double(r.curve.X[size_t(v)]), double(r.curve.Y[size_t(v)]));
    QCOMPARE(got.size(), vertices.size());
    for (int v = 0; v < got.size(); ++v) {
        QVERIFY2(std::abs(got[v].x() - vertices[v].x()) < 1e-4 &&
                     std::abs(got[v].y() - vertices[v].y()) < 1e-4,
                 qPrintable(QString("vertex %1: %2,%3").arg(v).arg(got[v].x()).arg(got[v].y())));
    }
    // A crossing that lands exactly on a point marks that point once more; the set of
    // marked points is what shows.
    QList<int> gotMarks(r.marks.begin(), r.marks.end());
    gotMarks.erase(std::unique(gotMarks.begin(), gotMarks.end()), gotMarks.end());
    QCOMPARE(gotMarks, marks);
}

void TstFrmTableLimit::noCurve_data() {
    QTest::addColumn<Ys>("y");
    QTest::addColumn<int>("closeCode");
    QTest::addColumn<QString>("closeLevel");
    QTest::addColumn<int>("openCode");
    QTest::addColumn<QString>("openLevel");
    QTest::addColumn<int>("levels");
    QTest::addColumn<NoCurve>("why");

    const Ys lin = linear();
    QTest::newRow("both off") << lin << 0 << "10" << 0 << "90" << 0 << NoCurve::BothOff;
    QTest::newRow("both levels not numeric") << lin << 1 << "" << 2 << "x" << 0 << NoCurve::BothOff;
    QTest::newRow("close level above open level") << lin << 1 << "60" << 2 << "40" << 2 << NoCurve::Reversed;
    Ys equal = lin;
    equal[2] = 13.33; // point 3 at the X of point 2 below
    QTest::newRow("equal X at a close crossing") << equal << 1 << "10" << 0 << "" << 1 << NoCurve::EqualX;
    QTest::newRow("equal X at an open crossing") << equal << 0 << "" << 2 << "10" << 1 << NoCurve::EqualX;
}

void TstFrmTableLimit::noCurve() {
    QFETCH(Ys, y);
    QFETCH(int, closeCode);
    QFETCH(QString, closeLevel);
    QFETCH(int, openCode);
    QFETCH(QString, openLevel);
    QFETCH(int, levels);
    QFETCH(NoCurve, why);
    QLocale::setDefault(QLocale::c());
    CurvePoints p = curve(y);
    if (why == NoCurve::EqualX) p.X(3) = p.X(2);
    const FrmTableLimit::Result r =
        Compute(p, CloseSide(closeCode, closeLevel), OpenSide(openCode, openLevel));
    QCOMPARE(r.noCurve, why);
    QCOMPARE(int(r.levels.size()), levels); // the level lines stay
    QCOMPARE(int(r.curve.count), 0);
    QVERIFY(r.marks.empty());

    // Equal X away from any crossing breaks nothing.
    if (why == NoCurve::EqualX) {
        CurvePoints q = curve(linear());
        q.X(12) = q.X(11);
        const auto ok = Compute(q, CloseSide(closeCode, closeLevel), OpenSide(openCode, openLevel));
        QCOMPARE(ok.noCurve, NoCurve::None);
        QVERIFY(ok.curve.count > 16);
    }
}

// A curve that does not rise (loaded from a file) crosses the cut-off level again and
// again: the vertices stop at 22, the first 22 of the sequence.
void TstFrmTableLimit::vertexBound() {
    Ys saw;
    for (int i = 1; i <= 16; ++i)
        saw << (i % 2 ? 0.0 : 50.0);
    const auto r = Compute(curve(saw), CloseSide(2, QStringLiteral("10")), OpenSide(0, QString()));
    QCOMPARE(r.noCurve, NoCurve::None);
    QCOMPARE(int(r.curve.count), 22);
    // Each rise gives (crossing, 0), (crossing, 10) and the point; point 11 is vertex 21.
    QCOMPARE(r.curve.X[20], float(gridX(11)));
    QCOMPARE(r.curve.Y[20], 0.0f);
    QVERIFY(std::abs(double(r.curve.X[21]) - crossingX(saw, 12, 10)) < 1e-4);
    QCOMPARE(r.curve.Y[21], 0.0f);

    // Past the bound the curve takes nothing more, and says so.
    FrmTableLimit::EffCurve c = r.curve;
    QVERIFY(!c.Add(1, 1));
    QCOMPARE(int(c.count), 22);
    QCOMPARE(c.X[21], r.curve.X[21]);
}

QTEST_MAIN(TstFrmTableLimit)
#include "tst_frmtable_limit.moc"
