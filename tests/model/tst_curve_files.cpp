// The curve table file (".tbl") writer and reader and the reference curve reader: the
// exact lines written, the round trip, the partial loads, and files that must change
// nothing (bad lines named by number, unreadable files, a failed save that keeps the
// file it would have replaced).
#include "model/curve_files.h"
#include "model/curve_tables.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using CurveFiles::ReadResult;

namespace {

// Points count from 1, so 100 is split into 15 steps between 16 points: i = 1 gives "0.00", i = 2
// gives 100/15 = 6.666..., written "6.67", and i = 16 gives "100.00".
QString gridText(int i) {
    return QString::number((i - 1) * 100.0 / 15.0, 'f', 2);
}

// n table lines "x y" with the grid's X and Y = X + 1.
QByteArray gridLines(int n, const char* end = "\r\n") {
    // The Y written is i * 6, so point 2 carries 12, the value the load rows expect in y2. With n
    // = 2 the result is "0.00 6" and "6.67 12", both closed by end, so a row can append a further
    // line directly.
    QByteArray out;
    for (int i = 1; i <= n; ++i)
        out += gridText(i).toLatin1() + ' ' + QByteArray::number(i * 6) + end;
    return out;
}

} // namespace

// Qt Test calls the private slots one by one, initTestCase first, and runs a slot once per row of
// the _data slot that shares its name. The slots share one temporary folder, which is deleted with
// its content when the object goes.
class TestCurveFiles : public QObject {
    Q_OBJECT
    QTemporaryDir dir;

    // Writes the bytes unchanged, without text mode, so the line ends under test reach the disk as
    // given. The default name is reused from row to row, and Truncate removes what a longer
    // earlier file left. The QFile closes as the function returns, so the content is flushed
    // before the caller hands the path to a reader. An empty path means the file could not be
    // opened.
    QString file(const QByteArray& content, const QString& name = QStringLiteral("curve.tbl")) {
        const QString path = dir.filePath(name);
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return QString();
        f.write(content);
        return path;
    }

private slots:
    void initTestCase() {
        // A failure here makes Qt Test skip the test functions, which could do nothing without the
        // folder.
        QVERIFY(dir.isValid());
        // Pins the default locale, so code that formats or parses through a default QLocale gives
        // the same result whatever the machine's regional settings are.
        QLocale::setDefault(QLocale::c());
    }

    // Zones are 14 columns wide and start at 1, 15, 29, 43. An X of n characters puts Y at column
    // (n / 14 + 1) * 14 + 1 in integer division: 13 characters give 15 with one blank between,
    // while 14 fill the zone and push Y on to 29, so the two numbers never touch.
    void tableLineStartsYAtTheNextPrintZone_data() {
        QTest::addColumn<QString>("x");
        QTest::addColumn<int>("yColumn"); // 1-based
        QTest::newRow("empty") << "" << 15;
        QTest::newRow("4 characters") << "0.00" << 15;
        QTest::newRow("13 characters") << "1234567890123" << 15;
        QTest::newRow("14 characters") << "12345678901234" << 29;
        QTest::newRow("27 characters") << QString(27, u'9') << 29;
        QTest::newRow("28 characters") << QString(28, u'9') << 43;
    }
    void tableLineStartsYAtTheNextPrintZone() {
        QFETCH(QString, x);
        QFETCH(int, yColumn);
        const QString line = CurveFiles::TableLine(x, QStringLiteral("13.53"));
        // indexOf counts from 0, hence the + 1. A line without the Y text gives -1 + 1 = 0, which
        // matches no row.
        QCOMPARE(line.indexOf(QStringLiteral("13.53")) + 1, yColumn);
        QCOMPARE(line.left(x.size()), x);
        // The gap must be made of blanks, not a tab: for "0.00" and column 15 it is 15 - 1 - 4 =
        // 10 of them.
        QCOMPARE(line.mid(x.size(), yColumn - 1 - x.size()), QString(yColumn - 1 - x.size(), u' '));
    }

    void savedTableReadsBack() {
        // A code-1 curve as the editor shows it.
        DSModule::CurveTable grid{}, curve{};
        // Table 0 supplies the X values and table 1 the Y values.
        DSModule::GetCurveTable(0, grid);
        DSModule::GetCurveTable(1, curve);
        std::array<QString, 16> xs, ys;
        for (int i = 1; i <= 16; ++i) {
            // The curve tables are read from index 1 to 16, while the arrays passed to the writer
            // run from 0 to 15.
            xs[size_t(i - 1)] = QString::number(double(grid[size_t(i)]), 'f', 2);
            ys[size_t(i - 1)] = QString::number(double(curve[size_t(i)]), 'f', 2);
        }
        const QString path = dir.filePath(QStringLiteral("code1.tbl"));
        // WriteTable returns an error that tests true when the save failed, so the negation means
        // success.
        QVERIFY(!CurveFiles::WriteTable(path, xs, ys));
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        // Opened without the Text flag, so CR bytes are still there to compare. "0.00" is followed
        // by 10 blanks and "100.00" by 8, both bringing Y to column 15.
        QVERIFY(bytes.startsWith("0.00          13.53\r\n6.67          15.46\r\n"));
        QVERIFY(bytes.endsWith("93.33         87.52\r\n100.00        100.00\r\n"));
        QCOMPARE(bytes.count("\r\n"), 16);
        // Together with the count of CR LF pairs this shows that no LF stands alone, and that the
        // last line is closed too.
        QCOMPARE(bytes.count('\n'), 16);

        const ReadResult r = CurveFiles::ReadTable(path);
        QVERIFY(r.ok());
        QCOMPARE(int(r.points.size()), 16);
        QStringList xShown;
        for (int i = 1; i <= 16; ++i) {
            QCOMPARE(r.points[size_t(i - 1)].y, ys[size_t(i - 1)].toFloat());
            // GeneralText drops trailing zeros: the file's "0.00" is shown as "0" and "100.00" as
            // "100", while "6.67" stays as it is.
            xShown << CurveFiles::GeneralText(r.points[size_t(i - 1)].x);
        }
        QCOMPARE(xShown.mid(0, 3), QStringList({"0", "6.67", "13.33"}));
        QCOMPARE(xShown.last(), QStringLiteral("100"));
    }

    void tableFilesThatLoad_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<int>("points");
        QTest::addColumn<float>("y2");
        // y2 is the Y of the second point. Blank lines after the sixteenth point, even with spaces
        // in them, do not count as a point too many.
        QTest::newRow("16 lines and blank ones after") << gridLines(16) + "\r\n  \r\n" << 16 << 12.0f;
        QTest::newRow("10 lines: points 1..10") << gridLines(10) << 10 << 12.0f;
        QTest::newRow("LF only") << gridLines(3, "\n") << 3 << 12.0f;
        // A comma between digits is taken as the decimal sign, and a tab separates the two numbers
        // as well as a blank does.
        QTest::newRow("decimal commas") << QByteArray("0,00 10,5\r\n6,67\t40,0\r\n") << 2 << 40.0f;
        // X need not be the two-decimal text: 6.666667 is accepted as point 2, which the grid
        // shows as 6.67.
        QTest::newRow("blanks and tabs around, blank lines between")
            << QByteArray("  0.00 \t 1  \r\n\r\n   \r\n6.666667   12\r\n") << 2 << 12.0f;
        QTest::newRow("Y outside 0..100 (Send checks it)") << QByteArray("0 -20\r\n6.67 250\r\n") << 2 << 250.0f;
        // Both limits belong to the accepted range; 1000.01 is refused in the rows of
        // filesThatChangeNothing.
        QTest::newRow("Y at the largest a file holds") << QByteArray("0 -1000\r\n6.67 1000\r\n") << 2 << 1000.0f;
    }
    void tableFilesThatLoad() {
        QFETCH(QByteArray, content);
        QFETCH(int, points);
        QFETCH(float, y2);
        const ReadResult r = CurveFiles::ReadTable(file(content));
        // On failure the reader's own message is printed, which tells more than a bare false.
        QVERIFY2(r.ok(), qPrintable(CurveFiles::ProblemText(r, QStringLiteral("curve.tbl"))));
        QCOMPARE(int(r.points.size()), points);
        if (points >= 2) QCOMPARE(r.points[1].y, y2);
    }

    void filesThatChangeNothing_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("table");
        QTest::addColumn<int>("badLine");
        QTest::addColumn<QString>("problem");
        const QByteArray two = gridLines(2);
        QTest::newRow("one word") << two + "13.33\r\n" << true << 3 << "two numbers X Y expected";
        QTest::newRow("three words") << two + "13.33 5 6\r\n" << true << 3 << "two numbers X Y expected";
        QTest::newRow("not a number") << two + "13.33 abc\r\n" << true << 3 << "\"abc\" is not a number";
        // The whole word must be a number; a valid start such as 12 is not enough.
        QTest::newRow("number prefix") << QByteArray("0 12abc\r\n") << true << 1 << "\"12abc\" is not a number";
        QTest::newRow("group separator") << QByteArray("0 1,234.5\r\n") << true << 1 << "\"1,234.5\" is not a number";
        QTest::newRow("inf") << QByteArray("0 inf\r\n") << true << 1 << "\"inf\" is not a number";
        QTest::newRow("-infinity") << QByteArray("0 -Infinity\r\n") << true << 1 << "\"-Infinity\" is not a number";
        QTest::newRow("nan") << two + "13.33 nan\r\n" << true << 3 << "\"nan\" is not a number";
        QTest::newRow("Y 1e30") << two + "13.33 1e30\r\n" << true << 3 << "Y 1e30 is outside -1000..1000 %";
        QTest::newRow("Y -1e30") << QByteArray("0 -1e30\r\n") << true << 1 << "Y -1e30 is outside -1000..1000 %";
        QTest::newRow("Y 1e20") << QByteArray("0 1e20\r\n") << true << 1 << "Y 1e20 is outside -1000..1000 %";
        QTest::newRow("Y just beyond the largest") << QByteArray("0 1000.01\r\n") << true << 1
                                                   << "Y 1000.01 is outside -1000..1000 %";
        QTest::newRow("Y too large for a single") << QByteArray("0 1e39\r\n") << true << 1 << "Y 1e39 is outside -1000..1000 %";
        // The value overflows even a double, yet it is reported as out of range. The words "inf"
        // and "nan" are reported as not a number instead.
        QTest::newRow("Y too large for a double") << QByteArray("0 -1e400\r\n") << true << 1
                                                  << "Y -1e400 is outside -1000..1000 %";
        QTest::newRow("reference: X 1e30") << QByteArray("1e30 5\r\n") << false << 1 << "X 1e30 is outside -1000..1000 %";
        QTest::newRow("reference: Y -1e20") << QByteArray("1 1\r\n5 -1e20\r\n") << false << 2
                                            << "Y -1e20 is outside -1000..1000 %";
        QTest::newRow("X off the grid") << two + "15 20\r\n" << true << 3 << "X 15 is not point 3 of the X grid (13.33)";
        // X is matched by position: 6.67 is on the grid, but as point 2, and here it is the first
        // point of the file.
        QTest::newRow("X of another point") << QByteArray("6.67 1\r\n") << true << 1
                                            << "X 6.67 is not point 1 of the X grid (0.00)";
        // The message shows the parsed value, so "12,5" appears as 12.5.
        QTest::newRow("decimal comma off the grid") << QByteArray("12,5 40,0\r\n") << true << 1
                                                    << "X 12.5 is not point 1 of the X grid (0.00)";
        QTest::newRow("control bytes") << QByteArray("0 1\x01\r\n", 6) << true << 1 << "\"1\x01\" is not a number";
        // The explicit length of 8 is needed: built from the pointer alone, the array would end at
        // the NUL and hold just "0 1", with no line end.
        QTest::newRow("NUL in a line") << QByteArray("0 1\0 2\r\n", 8) << true << 1 << "two numbers X Y expected";
        // This line also lacks an end, but its length is what gets reported.
        QTest::newRow("a line too long") << QByteArray("0 ") + QByteArray(10000, '1') << true << 1
                                         << "the line is too long";
        QTest::newRow("reference: bad line 90 of 150")
            << QByteArray("1 1\r\n").repeated(89) + "x y\r\n" + QByteArray("1 1\r\n").repeated(60) << false << 90
            << "\"x\" is not a number";
        // Files the readers used to take without a word.
        QTest::newRow("table: empty file") << QByteArray() << true << 1 << "the file holds no point";
        QTest::newRow("reference: empty file") << QByteArray() << false << 1 << "the file holds no point";
        QTest::newRow("reference: blank lines only") << QByteArray("\r\n  \r\n\t\r\n") << false << 1
                                                     << "the file holds no point";
        // "10" could be the start of "100.00" and parses well, so the missing line end is the one
        // sign that the number is incomplete.
        QTest::newRow("table: last number cut") << gridLines(15) + "100.00        10" << true << 16
                                                << "the line has no end: the file was cut short";
        QTest::newRow("reference: last number cut") << QByteArray("0 0\n50 2") << false << 2
                                                    << "the line has no end: the file was cut short";
        QTest::newRow("table: 17 points") << gridLines(16) + "\r\n100 100\r\n" << true << 18
                                          << "more than 16 points: the file holds more than a curve table can take";
        // Once 16 points are read, a further line with text is reported as one too many, whatever
        // it says; "junk" gets no complaint about its words.
        QTest::newRow("table: junk after 16 points") << gridLines(16) + "junk\r\n" << true << 17
                                                     << "more than 16 points: the file holds more than a curve table can take";
        QTest::newRow("reference: 102 points") << QByteArray("1 1\r\n").repeated(102) << false << 102
                                               << "more than 101 points: the file holds more than a reference curve can take";
    }
    void filesThatChangeNothing() {
        QFETCH(QByteArray, content);
        QFETCH(bool, table);
        QFETCH(int, badLine);
        QFETCH(QString, problem);
        const QString path = file(content, table ? QStringLiteral("bad.tbl") : QStringLiteral("bad.txt"));
        const ReadResult r = table ? CurveFiles::ReadTable(path) : CurveFiles::ReadReference(path);
        QVERIFY(!r.ok());
        // fileError is for files that cannot be read. Bad content leaves it unset and fills
        // badLine and problem instead.
        QVERIFY(!r.fileError);
        QVERIFY(r.points.empty());
        QCOMPARE(r.badLine, badLine);
        QCOMPARE(r.problem, problem);
        QVERIFY(CurveFiles::ProblemText(r, path).startsWith(
            QStringLiteral("%1, line %2: %3").arg(QFileInfo(path).fileName()).arg(badLine).arg(problem)));
    }

    // The same points whatever ends the lines; the reference file is over 20 KB.
    void lineEndsReadAlike_data() {
        QTest::addColumn<bool>("table");
        QTest::addColumn<QByteArray>("end");
        // Two readers times three line ends give six rows. Percent encoding keeps the row names
        // printable, for example "table %0D%0A".
        for (const bool table : {true, false})
            for (const char* end : {"\r\n", "\n", "\r"})
                QTest::addRow("%s %s", table ? "table" : "reference", QByteArray(end).toPercentEncoding().constData())
                    << table << QByteArray(end);
    }
    void lineEndsReadAlike() {
        QFETCH(bool, table);
        QFETCH(QByteArray, end);
        // Makes a line longer than 200 bytes, which must still be read as two words and not be
        // refused as too long.
        const QByteArray pad(200, ' ');
        QByteArray content;
        const int n = table ? 16 : 101;
        for (int i = 1; i <= n; ++i) {
            const QByteArray x = table ? gridText(i).toLatin1() : QByteArray::number(i - 1);
            content += x + pad + QByteArray::number(i * 0.5) + end;
            // With "\r" as the end this puts two CRs in a row, which must read as a blank line and
            // add no point.
            if (i == 5) content += end; // a blank line
        }
        const ReadResult r = table ? CurveFiles::ReadTable(file(content)) : CurveFiles::ReadReference(file(content, QStringLiteral("ref.txt")));
        QVERIFY2(r.ok(), qPrintable(CurveFiles::ProblemText(r, QStringLiteral("curve"))));
        QCOMPARE(int(r.points.size()), n);
        for (int i = 1; i <= n; ++i)
            QCOMPARE(r.points[size_t(i - 1)].y, float(i * 0.5));
        // Both readers end at X = 100: the table through "100.00", the reference curve through 101
        // - 1.
        QCOMPARE(r.points.back().x, table ? 100.0f : float(n - 1));
    }

    void referenceCurveHolds101Points() {
        QByteArray content;
        for (int i = 0; i < 101; ++i)
            content += QByteArray::number(i * 0.5) + ' ' + QByteArray::number(i * 0.25) + "\r\n";
        const ReadResult r = CurveFiles::ReadReference(file(content, QStringLiteral("ref.txt")));
        QVERIFY(r.ok());
        QCOMPARE(int(r.points.size()), 101);
        // The last line is i = 100, so X is 100 * 0.5 = 50 and Y is 100 * 0.25 = 25. One more line
        // would exceed the limit.
        QCOMPARE(r.points[100].x, 50.0f);
        QCOMPARE(r.points[100].y, 25.0f);
        // Any X is a reference point; the grid is the table's.
        const ReadResult free = CurveFiles::ReadReference(file("12,5 40\r\n3 -7\r\n", QStringLiteral("ref2.txt")));
        // X falls from 12.5 to 3 here, so reference points need not be in rising order either.
        QVERIFY(free.ok());
        QCOMPARE(free.points[0].x, 12.5f);
        QCOMPARE(free.points[1].y, -7.0f);
    }

    void unreadableAndUnwritableFiles() {
        const ReadResult missing = CurveFiles::ReadTable(dir.filePath(QStringLiteral("none.tbl")));
        QVERIFY(missing.fileError);
        QCOMPARE(missing.fileError->number, 53);
        QVERIFY(missing.points.empty());
        // A folder exists but cannot be read as a file. The test asks for an error without fixing
        // its number.
        const ReadResult folder = CurveFiles::ReadReference(dir.path());
        QVERIFY(folder.fileError);

        std::array<QString, 16> xs, ys;
        xs.fill(QStringLiteral("1"));
        ys.fill(QStringLiteral("2"));
        const auto noFolder = CurveFiles::WriteTable(dir.filePath(QStringLiteral("no/such/x.tbl")), xs, ys);
        QVERIFY(noFolder);
        // The writer does not create the missing folders, and it reports them under a different
        // number than the reader gives for a missing file.
        QCOMPARE(noFolder->number, 76);
    }
};

// Supplies main with an application object and runs the slots. The moc output is included below it
// because the Q_OBJECT class is defined in this .cpp file rather than in a header.
QTEST_MAIN(TestCurveFiles)
#include "tst_curve_files.moc"
