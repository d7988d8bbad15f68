// The trend values file and the File menu's work on the trend view: the exact header and
// point lines, the round trip through the view, the checks that refuse hostile files
// before anything is touched, the loads into the live and the comparison set, the
// comparison's preparation, and the image saved as a bitmap.
#include "trend/trend_files.h"

#include "link/eventlist.h"
#include "recording_canvas.h"
#include "trend/imagecanvas.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

using ValuesFile::Sample;

namespace {

// The window's design boxes: curves 1 and 2 ticked, the design colours.
struct FakeBoxes : Trend::TrendBoxes {
    std::array<int16_t, 8> state{0, 1, 1, 0, 0, 0, 0, 0};
    std::array<uint32_t, 8> color{0, 0xFF0000, 0xFF, 0x80FFFF, 0x80C0FF, 0xFFC0C0, 0xC0C0, 0x8080FF};
    std::array<bool, 8> hidden{};
    int clicks = 0;
    int reconfigures = 0;
    int16_t BoxState(int n) const override { return state[size_t(n)]; }
    uint32_t BoxColor(int n) const override { return color[size_t(n)]; }
    void SetBoxState(int n, int16_t s) override {
        if (state[size_t(n)] == s) return;
        state[size_t(n)] = s;
        ++clicks;
    }
    void SetBoxColor(int n, uint32_t c) override { color[size_t(n)] = c; }
    void CheckCkDraw() override {
        for (int n = 1; n <= 7; ++n)
            if (state[size_t(n)] == 2) {
                state[size_t(n)] = 0;
                hidden[size_t(n)] = true;
            }
    }
    void RiconfiguraGrafico() override { ++reconfigures; }
};

// A trend view as the window sets it up: curves 1..7 stored in both sets.
struct Trend7 {
    RecordingCanvas pic{800, 450, 6, 12};
    clsGraph g;
    Trend7() {
        pic.SetScale(0, 10500, 10000, -11000);
        g.SetPicture(&pic);
        g.SetNumCurve(7, 0);
        g.SetNumCurve(7, 1);
        for (int n = 1; n <= 7; ++n) {
            g.SetCurveScale(n, 1, 0);
            g.SetCurveEnabled(n, n <= 5, 0);
        }
        g.CurveSet(0)->SetTimeType(0);
    }
    void add(const Sample& s) { g.AddPoint(s, 0); }
};

Sample sample(int32_t t, int32_t k = 0) {
    return {t, 5000 + k, 4987 - k, 4000, 2500, -120 + k, 0, 0};
}

QString lastEvent() {
    return eventList().count() ? eventList().line(eventList().count() - 1) : QString();
}

} // namespace

class TstValuesFile : public QObject {
    Q_OBJECT
    QTemporaryDir dir;

    QString file(const QByteArray& content, const QString& name = QStringLiteral("trend.txt")) {
        const QString path = dir.filePath(name);
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return QString();
        f.write(content);
        return path;
    }

private slots:
    void initTestCase() {
        QVERIFY(dir.isValid());
        QLocale::setDefault(QLocale::c());
    }

    // The design boxes with a dead band of 50, and one point, written exactly.
    void exactLines() {
        FakeBoxes boxes;
        QCOMPARE(
            ValuesFile::HeaderLine(Trend::HeaderOf(boxes, 50)),
            QByteArray(
                " 50  1  255  1  16711680  0  49344  0  8438015  0  16761024  0  8454143  0  8421631 \r\n"));
        // time 1560, requested 5000, actual 4987, PA 2500, DP -120, PI 4000
        const Sample s{1560, 4987, 5000, 4000, 2500, -120, 0, 0};
        QCOMPARE(ValuesFile::PointLine(s), QByteArray(" 1560  5000  4987  0  2500 -120  4000  0 \r\n"));
        // A dead band with a fraction: the decimal comma of the system, else a point; read
        // back the same whatever the locale.
        const std::pair<const char*, QByteArray> locales[] = {
            {"C", " 12.5 "}, {"de_DE", " 12,5 "}, {"ar_EG", " 12.5 "}, {"fa_IR", " 12.5 "}};
        for (const auto& [name, text] : locales) {
            QLocale::setDefault(QLocale(QString::fromLatin1(name)));
            QCOMPARE(ValuesFile::NumberText(12.5), text);
            QCOMPARE(ValuesFile::Parse(text + "\r\n").contents.header.deadBand, 12.5);
        }
        QLocale::setDefault(QLocale::c());
        QCOMPARE(ValuesFile::NumberText(-2147483648.0), QByteArray("-2147483648 "));
    }

    // Save Values of the live set and Load Values into another view give back the same
    // points, boxes and dead band; an empty live set writes the header alone.
    void roundTrip() {
        Trend7 a;
        FakeBoxes boxesA;
        boxesA.state = {0, 1, 0, 1, 2, 1, 0, 0};
        boxesA.color[4] = 0x123456;
        const QString empty = dir.filePath(QStringLiteral("empty.txt"));
        QVERIFY(!Trend::SalvaValoriSonda(empty, a.g, boxesA, 30));
        QFile f(empty);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), ValuesFile::HeaderLine(Trend::HeaderOf(boxesA, 30)));

        std::vector<Sample> written;
        for (int i = 0; i < 50; ++i)
            written.push_back({i * 64, 100 * i, -i, 7 * i, 2147483647, -2147483647 - 1, 0, 0});
        for (const Sample& s : written)
            a.add(s);
        const QString path = dir.filePath(QStringLiteral("round.txt"));
        QVERIFY(!Trend::SalvaValoriSonda(path, a.g, boxesA, 1234));

        Trend7 b;
        FakeBoxes boxesB;
        double deadBand = 0;
        QVERIFY(Trend::CaricaValoriSonda(path, 0, b.g, boxesB, deadBand));
        QCOMPARE(Trend::PointsOf(b.g, 0), written);
        QCOMPARE(deadBand, 1234.0);
        QCOMPARE(b.g.CurveSet(0)->CurveDeadBand(2), 1234.0);
        QCOMPARE(boxesB.color, boxesA.color);
        // The grayed PA box came back grayed, then CheckCkDraw unticked and hid it.
        QCOMPARE(boxesB.state, (std::array<int16_t, 8>{0, 1, 0, 1, 0, 1, 0, 0}));
        QVERIFY(boxesB.hidden[4]);
        QVERIFY(boxesB.reconfigures > 0);
        // The file's own times were kept, the live time base is back, the view fits them.
        QCOMPARE(b.g.CurveSet(0)->TimeType(), 2);
        QCOMPARE(b.g.XMax(), int64_t(49 * 64));
        QCOMPARE(b.pic.ScaleTop(), clsGraph::kFullTop);
        QVERIFY(b.pic.ScaleWidth() > 4000 && b.pic.ScaleWidth() < 5000);
    }

    // The dead band goes through Save Values and Load Values unchanged, in plain decimal
    // digits (never an exponent) with the system's separator.
    void deadBandRoundTrip_data() {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<double>("deadBand");
        for (const char* locale : {"C", "de_DE"}) {
            const auto row = [&](const char* name, double v) {
                QTest::addRow("%s %s", locale, name) << QString::fromLatin1(locale) << v;
            };
            row("0.00001", 0.00001);
            row("0.5", 0.5);
            row("a single's 0.1", double(0.1f));
            row("1e-10", 1e-10);
            row("-0.25", -0.25);
            row("1234567.891", 1234567.891);
            row("largest with a fraction", 2147483646.75);
            row("32-bit extreme", 2147483647.0);
        }
    }
    void deadBandRoundTrip() {
        QFETCH(QString, locale);
        QFETCH(double, deadBand);
        QLocale::setDefault(QLocale(locale));
        const QByteArray text = ValuesFile::NumberText(deadBand);
        QVERIFY2(!text.contains('e') && !text.contains('E'), text.constData());
        Trend7 a;
        FakeBoxes boxes;
        const QString path = dir.filePath(QStringLiteral("deadband.txt"));
        QVERIFY(!Trend::SalvaValoriSonda(path, a.g, boxes, deadBand));
        Trend7 b;
        double loaded = 0;
        QVERIFY(Trend::CaricaValoriSonda(path, 0, b.g, boxes, loaded));
        QLocale::setDefault(QLocale::c());
        // Exactly (QCOMPARE of doubles would forgive the last digits).
        QVERIFY2(loaded == deadBand, qPrintable(QString::number(loaded, 'g', 17)));
        QVERIFY(b.g.CurveSet(0)->CurveDeadBand(2) == deadBand);
    }

    // Files that are no values file: nothing is read, and the bad line is named.
    void hostileFiles_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("badLine");
        const QByteArray header =
            " 50  1  255  1  16711680  0  49344  0  8438015  0  16761024  0  8454143  0  8421631 \r\n";
        const QByteArray point = " 1560  5000  4987  0  2500 -120  4000  0 \r\n";
        QTest::newRow("parameter file") << QByteArray("[Config]\r\nCfg_Param-0=12\r\n") << 1;
        QTest::newRow("truncated point") << header + point + " 1620  5000  49" << 3;
        QTest::newRow("header of 13")
            << QByteArray(" 50  1  255  1  16711680  0  49344  0  8438015  0  16761024  0  8454143 \r\n")
            << 1;
        QTest::newRow("header of 16") << header.left(header.size() - 2) + " 7 \r\n" << 1;
        QTest::newRow("7 numbers") << header + point + " 1  2  3  4  5  6  7 \r\n" << 3;
        QTest::newRow("9 numbers") << header + point + point + " 1  2  3  4  5  6  7  8  9 \r\n" << 4;
        QTest::newRow("state 3")
            << QByteArray(
                   " 50  1  255  3  16711680  0  49344  0  8438015  0  16761024  0  8454143  0  8421631 \r\n")
            << 1;
        QTest::newRow("colour past 24 bits")
            << QByteArray(" 50  1  16777216  1  0  0  0  0  0  0  0  0  0  0  0 \r\n") << 1;
        QTest::newRow("negative colour")
            << QByteArray(" 50  1 -1  1  0  0  0  0  0  0  0  0  0  0  0 \r\n") << 1;
        QTest::newRow("32 bits passed") << header + " 2147483648  0  0  0  0  0  0  0 \r\n" << 2;
        QTest::newRow("huge number") << header + " 1  99999999999999999999999  0  0  0  0  0  0 \r\n" << 2;
        QTest::newRow("fraction in a point") << header + " 1.5  0  0  0  0  0  0  0 \r\n" << 2;
        QTest::newRow("huge dead band") << QByteArray(" 1e300 \r\n") << 1;
        QTest::newRow("dead band without digits") << QByteArray(" .e5 \r\n") << 1;
        QTest::newRow("dead band 1e") << QByteArray(" 1e \r\n") << 1;
        QTest::newRow("dead band 1e5000") << QByteArray(" 1e-5000 \r\n") << 1;
        QTest::newRow("dead band 1.2.3") << QByteArray(" 1.2.3 \r\n") << 1;
        QTest::newRow("tab between numbers") << header + " 1\t2  3  4  5  6  7  8 \r\n" << 2;
        QTest::newRow("binary") << QByteArray("\x00\x01\x02\xff\xfe BM\x00\x00", 11) << 1;
        QTest::newRow("a long line") << header + QByteArray(5000, '1') << 2;
        QTest::newRow("bad line after good ones") << header + point + point + "\r\n" + point + "x\r\n" << 6;
        QByteArray garbage(10 * 1024 * 1024, '\0');
        QRandomGenerator rng(20);
        for (char& c : garbage)
            c = char(rng.bounded(256));
        garbage[0] = 'x';
        QTest::newRow("10 MB of garbage") << garbage << 1;
    }
    void hostileFiles() {
        QFETCH(QByteArray, bytes);
        QFETCH(int, badLine);
        const ValuesFile::ReadResult r = ValuesFile::Parse(bytes);
        QVERIFY(!r.ok());
        QCOMPARE(r.badLine, badLine);
        QVERIFY(!r.problem.isEmpty());
        QVERIFY(r.contents.samples.empty());
        QVERIFY(!r.contents.hasHeader);
    }

    // Files the reader takes: the Part's short header and empty file, line ends of other
    // systems, blank lines, the 32-bit extremes, a dead band with a fraction.
    void goodFiles_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("hasHeader");
        QTest::addColumn<bool>("hasBoxes");
        QTest::addColumn<int>("points");
        QTest::addColumn<double>("deadBand");
        const QByteArray header =
            " 50  1  255  1  16711680  0  49344  0  8438015  0  16761024  0  8454143  0  8421631 ";
        QTest::newRow("empty") << QByteArray() << false << false << 0 << 0.0;
        QTest::newRow("blank lines") << QByteArray("\r\n  \r\n") << false << false << 0 << 0.0;
        QTest::newRow("header alone") << header + "\r\n" << true << true << 0 << 50.0;
        QTest::newRow("short header: dead band only")
            << QByteArray(" 70  1  2 \r\n 1  2  3  4  5  6  7  8 \r\n") << true << false << 1 << 70.0;
        QTest::newRow("LF and CR ends, blank lines")
            << header + "\n\n 1  2  3  4  5  6  7  8\r 9  2  3  4  5  6  7  8 \n"
            << true << true << 2 << 50.0;
        QTest::newRow("no leading blanks")
            << QByteArray("50 1 255 1 0 0 0 0 0 0 0 0 0 0 0\r\n1 2 3 4 5 6 7 8\r\n") << true << true << 1
            << 50.0;
        QTest::newRow("32-bit extremes") << header + "\r\n 2147483647 -2147483648  0  0  0  0  0  0 \r\n"
                                         << true << true << 1 << 50.0;
        QTest::newRow("dead band with a comma") << QByteArray(" 12,5 \r\n") << true << false << 0 << 12.5;
        // What older files hold: an exponent, a fraction without its leading zero.
        QTest::newRow("dead band 1e-05") << QByteArray(" 1e-05 \r\n") << true << false << 0 << 0.00001;
        QTest::newRow("dead band 1E-05") << QByteArray(" 1E-05 \r\n") << true << false << 0 << 0.00001;
        QTest::newRow("dead band 1,5E+02") << QByteArray(" 1,5E+02 \r\n") << true << false << 0 << 150.0;
        QTest::newRow("dead band .5") << QByteArray(" .5 \r\n") << true << false << 0 << 0.5;
        QTest::newRow("dead band -,25") << QByteArray("-,25 \r\n") << true << false << 0 << -0.25;
    }
    void goodFiles() {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, hasHeader);
        QFETCH(bool, hasBoxes);
        QFETCH(int, points);
        QFETCH(double, deadBand);
        const ValuesFile::ReadResult r = ValuesFile::Parse(bytes);
        QVERIFY2(r.ok(), qPrintable(r.problem));
        QCOMPARE(r.contents.hasHeader, hasHeader);
        QCOMPARE(r.contents.hasBoxes, hasBoxes);
        QCOMPARE(int(r.contents.samples.size()), points);
        QCOMPARE(r.contents.header.deadBand, deadBand);
    }

    // A refused file touches nothing: the live points, the boxes and the dead band stay,
    // and the event list names the sub and the line. A file that cannot be opened the same.
    void refusedLoadChangesNothing() {
        Trend7 t;
        for (int i = 0; i < 5; ++i)
            t.add(sample(i * 100, i));
        t.g.RefreshView();
        const auto pointsBefore = Trend::PointsOf(t.g, 0);
        const QList<double> viewBefore{t.pic.ScaleLeft(), t.pic.ScaleTop(), t.pic.ScaleWidth(),
                                       t.pic.ScaleHeight()};
        FakeBoxes boxes;
        const FakeBoxes boxesBefore = boxes;
        double deadBand = 40;
        const QString bad =
            file(" 50  1  255  1  16711680  0  49344  0  8438015  0  16761024  0  8454143  0  8421631 \r\n"
                 " 1  2  3  4  5  6  7 \r\n",
                 QStringLiteral("bad.txt"));
        for (const QString& path : {bad, dir.filePath(QStringLiteral("missing.txt"))}) {
            for (int set : {0, 1}) {
                t.pic.clearOps();
                QVERIFY(!Trend::CaricaValoriSonda(path, set, t.g, boxes, deadBand));
                QCOMPARE(Trend::PointsOf(t.g, 0), pointsBefore);
                QCOMPARE(t.g.CurveSet(1)->NumPunti(), int16_t(0));
                QCOMPARE(boxes.state, boxesBefore.state);
                QCOMPARE(boxes.color, boxesBefore.color);
                QCOMPARE(boxes.reconfigures, 0);
                QCOMPARE(deadBand, 40.0);
                QCOMPARE(QList<double>(
                             {t.pic.ScaleLeft(), t.pic.ScaleTop(), t.pic.ScaleWidth(), t.pic.ScaleHeight()}),
                         viewBefore);
                QVERIFY(t.pic.ops.isEmpty());
                QVERIFY2(lastEvent().contains(QStringLiteral("in Sub 'CaricaValoriSonda'")),
                         qPrintable(lastEvent()));
            }
        }
        QVERIFY(lastEvent().contains(QStringLiteral("missing.txt")));
        Trend::CaricaValoriSonda(bad, 0, t.g, boxes, deadBand);
        QVERIFY2(lastEvent().contains(QStringLiteral("bad.txt, line 2")), qPrintable(lastEvent()));
    }

    // Load Values: an empty file still empties the live set and zooms to all; a short
    // header sets only the dead band; more points than the ring holds keep the newest.
    void loadIntoTheLiveSet() {
        {
            Trend7 t;
            t.add(sample(0));
            t.pic.SetScale(123, 456, 789, -1000);
            FakeBoxes boxes;
            double deadBand = 40;
            QVERIFY(Trend::CaricaValoriSonda(file(QByteArray()), 0, t.g, boxes, deadBand));
            QCOMPARE(t.g.NumPunti(), int16_t(0));
            QCOMPARE(deadBand, 40.0);
            QCOMPARE(t.pic.ScaleTop(), clsGraph::kFullTop);
        }
        {
            Trend7 t;
            FakeBoxes boxes;
            const FakeBoxes before = boxes;
            double deadBand = 0;
            QVERIFY(Trend::CaricaValoriSonda(file(" 80  0  0  0 \r\n"), 0, t.g, boxes, deadBand));
            QCOMPARE(deadBand, 80.0);
            QCOMPARE(boxes.state, before.state);
            QCOMPARE(boxes.color, before.color);
            QCOMPARE(boxes.clicks, 0);
        }
        {
            Trend7 t;
            FakeBoxes boxes;
            double deadBand = 0;
            QByteArray bytes = ValuesFile::HeaderLine(Trend::HeaderOf(boxes, 0));
            for (int i = 0; i < 2500; ++i)
                bytes += ValuesFile::PointLine(sample(i * 10, i));
            QVERIFY(Trend::CaricaValoriSonda(file(bytes), 0, t.g, boxes, deadBand));
            const auto points = Trend::PointsOf(t.g, 0);
            QCOMPARE(int(points.size()), 2000);
            QCOMPARE(points.front(), sample(500 * 10, 500));
            QCOMPARE(points.back(), sample(2499 * 10, 2499));
        }
    }

    // Graph Compare: before its dialog the comparison set is emptied and takes the live
    // settings with a time offset of 100 ms (a cancel leaves it so); the load puts the
    // file into set 1 with its own times; the live set, its dead band and the window's
    // boxes stay as they were, and the file's dead band goes onto set 1 only.
    void graphCompare() {
        Trend7 t;
        t.g.SetCurveColor(1, 0xABCDEF, 0);
        t.g.CurveSet(0)->SetMaxPunti(500);
        t.g.SetNumCurve(7, 0);
        t.g.SetCurveScale(1, 1, 0);
        t.g.SetCurveEnabled(1, true, 0);
        for (int i = 0; i < 3; ++i)
            t.add(sample(i * 100, i));
        t.g.AddPoint(sample(7), 1);
        const auto live = Trend::PointsOf(t.g, 0);

        Trend::PrepareComparison(t.g); // what a cancelled dialog leaves
        clsDataGraph& cmp = *t.g.CurveSet(1);
        QCOMPARE(cmp.NumPunti(), int16_t(0));
        QCOMPARE(cmp.MaxPunti(), int16_t(500));
        QCOMPARE(cmp.CurveColor(1), 0xABCDEFu);
        QVERIFY(cmp.CurveEnabled(1));
        QCOMPARE(cmp.TimeOffset(), int64_t(100));
        QCOMPARE(cmp.m_Spes, int16_t(1));
        QCOMPARE(t.g.CurveSet(0)->m_Spes, int16_t(2));

        FakeBoxes other;
        other.state = {0, 0, 1, 1, 1, 2, 0, 0};
        other.color[1] = 0x111111;
        QByteArray bytes = ValuesFile::HeaderLine(Trend::HeaderOf(other, 90));
        for (int i = 0; i < 4; ++i)
            bytes += ValuesFile::PointLine(sample(100000 + i * 64, 10 * i));
        FakeBoxes boxes;
        const FakeBoxes before = boxes;
        double deadBand = 40;
        t.g.SetCurveDeadBand(2, 40, 0);
        QVERIFY(Trend::CaricaValoriSonda(file(bytes), 1, t.g, boxes, deadBand));
        QCOMPARE(Trend::PointsOf(t.g, 0), live);
        const auto compared = Trend::PointsOf(t.g, 1);
        QCOMPARE(int(compared.size()), 4);
        QCOMPARE(compared.front(), sample(100000, 0));
        QCOMPARE(compared.back(), sample(100000 + 3 * 64, 30));
        QCOMPARE(cmp.TimeOffset(), int64_t(100));
        QCOMPARE(cmp.TimeType(), 2);
        QCOMPARE(cmp.CurveDeadBand(2), 90.0);
        QCOMPARE(t.g.CurveSet(0)->CurveDeadBand(2), 40.0);
        QCOMPARE(deadBand, 40.0);
        QCOMPARE(boxes.state, before.state);
        QCOMPARE(boxes.color, before.color);
        QCOMPARE(t.g.XMax(), int64_t(100000 + 3 * 64 + 100)); // the view was zoomed to both sets
    }

    // Save Image writes the backing image as a bitmap, pixel for pixel; a save that
    // cannot be made names the file error and leaves an existing file as it was.
    void saveImage() {
        Trend::ImageCanvas pic(320, 200);
        clsGraph g;
        pic.SetScale(0, 10500, 10000, -11000);
        g.SetPicture(&pic);
        g.RefreshView();
        pic.Line(0, 0, 10000, 10000, 0x0000FF);
        const QString path = dir.filePath(QStringLiteral("plot.bmp"));
        QVERIFY(!Trend::SaveImage(pic.Image(), path));
        QImage back(path, "BMP");
        QCOMPARE(back.size(), pic.Image().size());
        QCOMPARE(back.convertToFormat(QImage::Format_RGB32),
                 pic.Image().convertToFormat(QImage::Format_RGB32));
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.read(2), QByteArray("BM"));

        const auto failed =
            Trend::SaveImage(pic.Image(), dir.filePath(QStringLiteral("no/such/dir/plot.bmp")));
        QVERIFY(failed);
        QCOMPARE(failed->number, 76);
        QVERIFY(Trend::SaveImage(QImage(), path)); // a null image cannot be written
        QCOMPARE(QImage(path, "BMP").convertToFormat(QImage::Format_RGB32),
                 pic.Image().convertToFormat(QImage::Format_RGB32));
    }
};

QTEST_MAIN(TstValuesFile)
#include "tst_valuesfile.moc"
