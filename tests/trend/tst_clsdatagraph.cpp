// The curve set: the X values of the three time kinds, the auto-scroll rule on a set
// clock, the ring and its walk after a wrap, full and incremental drawing passes with
// clipping, dead-band lines and the segment budget, the point iterator, the extents, and
// the setters that empty or re-create the data.
#include "trend/clsdatagraph.h"

#include "trend/vbcolor.h"
#include "recording_canvas.h"

#include <QTest>
#include <vector>

namespace {

using Op = RecordingCanvas::Op;
constexpr uint32_t kGreen = VbColor::Rgb(0, 255, 0);

void add(clsDataGraph& set, std::initializer_list<int32_t> values) {
    const std::vector<int32_t> v(values);
    set.AddPoint(v);
}

// Every point the iterator gives, as (time, first value).
std::vector<std::pair<int32_t, int32_t>> walk(clsDataGraph& set) {
    std::vector<std::pair<int32_t, int32_t>> out;
    std::vector<int32_t> v(3);
    bool more = set.GetNextPoint(true, v);
    while (more) {
        out.emplace_back(v[0], v[1]);
        more = set.GetNextPoint(false, v);
    }
    return out;
}

// A set with n value curves drawn into canvas, curves enabled with scale 1 and offset 0.
void setUp(clsDataGraph& set, RecordingCanvas& canvas, int16_t n) {
    set.SetPicture(&canvas);
    set.SetNumCurve(n);
    for (int i = 1; i <= n; ++i) {
        set.SetCurveEnabled(i, true);
        set.SetCurveScale(i, 1);
        set.SetCurveColor(i, uint32_t(i));
    }
}

} // namespace

class TstClsDataGraph : public QObject {
    Q_OBJECT
private slots:
    void addPointTimes_data() {
        QTest::addColumn<int>("timeType");
        QTest::addColumn<double>("startDate");
        QTest::addColumn<int>("delta");
        QTest::addColumn<QList<int>>("times");
        QTest::addColumn<QList<int>>("xs");
        QTest::newRow("kind 0 from the start date") << 0 << 1000.0 << 0 << QList<int>{1000, 1500, 900}
                                                    << QList<int>{0, 500, -100};
        QTest::newRow("kind 1 increments") << 1 << 0.0 << 0 << QList<int>{10, 20, 30} << QList<int>{10, 30, 60};
        QTest::newRow("kind 2 restart with the fixed gap")
            << 2 << 0.0 << 64 << QList<int>{0, 60, 120, 0, 60} << QList<int>{0, 60, 120, 184, 244};
        QTest::newRow("kind 2 restart twice") << 2 << 0.0 << 64 << QList<int>{100, 200, 50, 10}
                                              << QList<int>{100, 200, 314, 388};
        QTest::newRow("kind 2 without gap") << 2 << 0.0 << 0 << QList<int>{500, 100} << QList<int>{500, 600};
        // Above 2^24 ms a single-precision store would lose the last millisecond.
        QTest::newRow("large times keep their milliseconds")
            << 0 << 0.0 << 0 << QList<int>{16777217, 2000000001} << QList<int>{16777217, 2000000001};
    }
    void addPointTimes() {
        QFETCH(int, timeType);
        QFETCH(double, startDate);
        QFETCH(int, delta);
        QFETCH(QList<int>, times);
        QFETCH(QList<int>, xs);
        clsDataGraph set;
        set.SetNumCurve(1);
        set.SetTimeType(timeType);
        set.SetStartDate(startDate);
        set.SetDeltaTFisso(delta);
        for (int t : times) add(set, {t, 7});
        const auto points = walk(set);
        QCOMPARE(int(points.size()), xs.size());
        for (int i = 0; i < xs.size(); ++i) {
            QCOMPARE(points[i].first, xs[i]);
            QCOMPARE(points[i].second, 7);
        }
    }

    // Checked at most every 500 ms of the set clock; the newest X lands at two thirds of the
    // width, which is kept; a check with the newest X in view scrolls nothing but restarts
    // the period.
    void autoScrollOnTheSetClock() {
        Trend::ManualTickClock clock(0);
        RecordingCanvas pic(800, 450);
        pic.SetScale(0, 10500, 9000, -11000);
        clsDataGraph set;
        set.SetTickClock(&clock);
        setUp(set, pic, 1);
        set.SetTimeType(0); // times as given
        set.SetScorrimento(true);
        set.DisegnaCurve();
        QVERIFY(!set.Refresh());

        add(set, {12000, 1}); // 0 ms since the last check: none
        QCOMPARE(pic.ScaleLeft(), 0.0);
        clock.Set(501);
        add(set, {12000, 1});
        QCOMPARE(pic.ScaleLeft(), 12000 - 9000 + 3000.0);
        QCOMPARE(pic.ScaleWidth(), 9000.0);
        QVERIFY(set.Refresh());
        set.DisegnaCurve();

        clock.Set(1000); // 499 ms after the last check
        add(set, {30000, 1});
        QCOMPARE(pic.ScaleLeft(), 6000.0);
        clock.Set(1002);
        add(set, {14000, 1}); // XMax 30000 is past the right edge 15000
        QCOMPARE(pic.ScaleLeft(), 30000 - 6000.0);

        clock.Set(1600); // in view: no scroll, but the period restarts here
        add(set, {31000, 1});
        QCOMPARE(pic.ScaleLeft(), 24000.0);
        clock.Set(2000);
        add(set, {50000, 1});
        QCOMPARE(pic.ScaleLeft(), 24000.0);
        clock.Set(2101);
        add(set, {50000, 1});
        QCOMPARE(pic.ScaleLeft(), 50000 - 6000.0);

        set.SetScorrimento(false);
        clock.Set(10000);
        add(set, {90000, 1});
        QCOMPARE(pic.ScaleLeft(), 44000.0);
    }

    // After a wrap the walk starts at the oldest held sample (the write slot), so every
    // held sample is drawn and returned: a full ring saves and reloads whole.
    void ringWrapKeepsEveryHeldSample() {
        RecordingCanvas pic(800, 450);
        clsDataGraph set;
        setUp(set, pic, 1);
        set.SetMaxPunti(5);
        for (int i = 0; i < 7; ++i) add(set, {i * 10, i});
        QVERIFY(set.Wrapped());
        QCOMPARE(set.NumPunti(), int16_t(5));
        QCOMPARE(set.ActualPointIndex(), int16_t(2));
        const auto points = walk(set);
        QCOMPARE(int(points.size()), 5);
        QCOMPARE(points.front().first, 20);
        QCOMPARE(points.back().first, 60);
        set.RefreshView();
        const auto lines = pic.linesIn(1);
        QCOMPARE(lines.size(), 4);
        QCOMPARE(lines.first().x1, 20.0);
        QCOMPARE(lines.last().x2, 60.0);
        QCOMPARE(set.GetXMin(), 20.0);
        QCOMPARE(set.GetXMax(), 60.0);

        clsDataGraph full; // the trend's capacity: sample 2001 overwrites slot 0
        full.SetNumCurve(1);
        for (int i = 0; i < 2001; ++i) add(full, {i, i});
        QCOMPARE(full.ActualPointIndex(), int16_t(1));
        const auto held = walk(full);
        QCOMPARE(int(held.size()), 2000);
        QCOMPARE(held.front().first, 1);
        QCOMPARE(held.back().first, 2000);
    }

    // A full pass: segments per point for all enabled curves in curve order, with scale and
    // offset, clipped to -300..10300; dotted green dead-band lines around the clipped values;
    // a disabled curve draws neither.
    void fullPassSegmentsClippingAndDeadBand() {
        RecordingCanvas pic(800, 450);
        clsDataGraph set;
        setUp(set, pic, 3);
        set.SetCurveScale(2, 2);
        set.SetCurveOffset(2, 100);
        set.SetCurveDeadBand(2, 50);
        set.SetCurveEnabled(3, false);
        set.SetCurveDeadBand(3, 50);
        add(set, {0, 1000, 1000, 5});
        add(set, {60, 20000, 6000, 5});
        add(set, {120, -5000, -400, 5});
        set.DisegnaCurve();

        const auto lines = pic.of(RecordingCanvas::LineOp);
        QCOMPARE(lines.size(), 2 * (1 + 3)); // two segments: curve 1, curve 2 and its two bands
        QCOMPARE(lines[0].color, 1u);
        QCOMPARE(lines[0].width, int16_t(2));
        QCOMPARE(lines[0].style, int16_t(Trend::DrawStyleSolid));
        QCOMPARE(QList<double>({lines[0].x1, lines[0].y1, lines[0].x2, lines[0].y2}),
                 QList<double>({0, 1000, 60, 10300}));
        QCOMPARE(QList<double>({lines[1].x1, lines[1].y1, lines[1].x2, lines[1].y2}),
                 QList<double>({0, 2100, 60, 10300})); // 6000 x 2 + 100 clipped
        QCOMPARE(lines[2].color, kGreen);
        QCOMPARE(lines[2].width, int16_t(1));
        QCOMPARE(lines[2].style, int16_t(Trend::DrawStyleDot));
        QCOMPARE(QList<double>({lines[2].y1, lines[2].y2, lines[3].y1, lines[3].y2}),
                 QList<double>({2150, 10350, 2050, 10250}));
        QCOMPARE(QList<double>({lines[4].x1, lines[4].y1, lines[4].x2, lines[4].y2}),
                 QList<double>({60, 10300, 120, -300}));
        QCOMPARE(lines[5].y2, -300.0); // -400 x 2 + 100 = -700 clipped
        QCOMPARE(lines[7].y2, -350.0);
        QCOMPARE(pic.DrawWidth(), int16_t(1));
    }

    void incrementalPasses() {
        RecordingCanvas pic(800, 450);
        clsDataGraph set;
        setUp(set, pic, 2);
        set.DisegnaCurve(); // nothing held
        add(set, {0, 1, 2});
        set.DisegnaCurve(); // one sample: no segment yet
        QCOMPARE(pic.of(RecordingCanvas::LineOp).size(), 0);
        add(set, {60, 3, 4});
        add(set, {120, 5, 6});
        set.DisegnaCurve();
        QCOMPARE(pic.of(RecordingCanvas::LineOp).size(), 4);

        pic.clearOps();
        set.DisegnaCurve(); // nothing new: nothing drawn
        QCOMPARE(pic.ops.size(), 0);
        add(set, {180, 7, 8});
        set.DisegnaCurve();
        const auto lines = pic.of(RecordingCanvas::LineOp);
        QCOMPARE(lines.size(), 2);
        QCOMPARE(QList<double>({lines[0].x1, lines[0].y1, lines[0].x2, lines[0].y2}),
                 QList<double>({120, 5, 180, 7}));
        QCOMPARE(lines[1].color, 2u);

        // The iterator's first call makes the next pass draw every segment again.
        pic.clearOps();
        std::vector<int32_t> v(3);
        set.GetNextPoint(true, v);
        add(set, {240, 9, 10});
        set.DisegnaCurve();
        QCOMPARE(pic.linesIn(1).size(), 4);

        pic.clearOps();
        set.RefreshView(); // a full pass from the oldest sample
        QCOMPARE(pic.linesIn(1).size(), 4);
        QCOMPARE(pic.linesIn(1).first().x1, 0.0);
    }

    // One pass draws at most 12001 points' segments; the next pass goes on from where it
    // stopped.
    void segmentBudget() {
        RecordingCanvas pic(800, 450);
        clsDataGraph set;
        setUp(set, pic, 1);
        set.SetMaxPunti(15000);
        for (int i = 0; i < 13000; ++i) add(set, {i, i % 100});
        set.DisegnaCurve();
        QCOMPARE(pic.linesIn(1).size(), 12001);
        pic.clearOps();
        set.DisegnaCurve();
        const auto rest = pic.linesIn(1);
        QCOMPARE(rest.size(), 999);
        QCOMPARE(rest.first().x1, 12000.0);
        QCOMPARE(rest.last().x2, 12999.0);
    }

    void pointIteratorOnAnEmptySet() {
        clsDataGraph set;
        set.SetNumCurve(1);
        std::vector<int32_t> v(2, -1);
        QVERIFY(set.GetNextPoint(true, v)); // true once, with the first slot's contents
        QCOMPARE(v[0], 0);
        QVERIFY(!set.GetNextPoint(false, v));
    }

    // The extents of a pass come from the held samples: from the first walked point to the
    // newest one, with the time offset, not from 0.
    void extentsOfTheHeldSamples() {
        RecordingCanvas pic(800, 450);
        clsDataGraph set;
        setUp(set, pic, 1);
        set.SetTimeType(0);
        for (int t : {100000, 100060, 100120}) add(set, {t, 1});
        set.SetTimeOffset(100);
        set.RefreshView();
        QCOMPARE(set.GetXMin(), 100100.0);
        QCOMPARE(set.GetXMax(), 100220.0);
        add(set, {100180, 1});
        set.DisegnaCurve(); // incremental: the newest point joins
        QCOMPARE(set.GetXMax(), 100280.0);

        set.AddTimeOffset(50);
        QCOMPARE(set.TimeOffset(), int64_t(150));
        set.SetBaseCurve(1); // against a value curve: no shift, extents from its values
        set.AddTimeOffset(50);
        QCOMPARE(set.TimeOffset(), int64_t(150));
        QCOMPARE(set.GetXMin(), 1.0);
        QCOMPARE(set.GetXMax(), 1.0);
    }

    void settersThatEmptyOrRecreate() {
        RecordingCanvas pic(800, 450);
        clsDataGraph set;
        setUp(set, pic, 2);
        for (int i = 0; i < 2000; ++i) add(set, {i, i, -i});
        set.SetMaxPunti(2000); // the same capacity: samples stay
        QCOMPARE(set.NumPunti(), int16_t(2000));

        set.SetTimeOffset(300);
        set.Clear();
        QCOMPARE(set.NumPunti(), int16_t(0));
        QCOMPARE(set.ActualPointIndex(), int16_t(0));
        QVERIFY(!set.Wrapped());
        QCOMPARE(set.TimeOffset(), int64_t(300));
        QCOMPARE(set.Curve(1).MinValue, 100000.0);
        QCOMPARE(set.MaxTime(), int64_t(0));
        add(set, {5, 1, 1}); // kind 2 starts over from time 0 after Clear
        QCOMPARE(walk(set).front().first, 5);

        add(set, {10, 2, 2});
        set.SetNumCurve(3); // data re-created, indexes kept
        QCOMPARE(set.NumPunti(), int16_t(2));
        QCOMPARE(set.ActualPointIndex(), int16_t(2));
        QCOMPARE(walk(set).front().first, 0);

        set.SetMaxPunti(100); // another capacity: emptied
        QCOMPARE(set.NumPunti(), int16_t(0));
        QCOMPARE(set.MaxPunti(), int16_t(100));
        set.SetMaxQuality(3);
        set.Clear();
        QCOMPARE(set.MaxQuality(), int16_t(0));

        clsDataGraph bare; // never given NumCurve: holds nothing, draws nothing
        bare.SetPicture(&pic);
        pic.clearOps();
        add(bare, {1, 2});
        bare.RefreshView();
        QCOMPARE(bare.NumPunti(), int16_t(0));
        QCOMPARE(pic.ops.size(), 0);
    }
};

QTEST_MAIN(TstClsDataGraph)
#include "tst_clsdatagraph.moc"
