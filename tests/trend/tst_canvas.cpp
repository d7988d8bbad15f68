// The plot surface: user scale and text sizes in user units, lines continued from the
// current point, and the backing image: colours from Windows colour values, the not-XOR
// pen restoring the picture, dotted and wide pens, one repaint per pass, huge
// coordinates, and the picture box that shows the image and reports the mouse in user
// units.
#include "trend/imagecanvas.h"
#include "trend_windows/picturebox.h"

#include "recording_canvas.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>

using namespace Trend;

namespace {
QRgb rgbOf(uint32_t bgr) { return qRgb(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF); }
} // namespace

class TstCanvas : public QObject {
    Q_OBJECT
private slots:
    void userScaleAndTextSizes() {
        RecordingCanvas c(800, 450, 6, 12);
        c.SetScale(0, 10500, 10000, -11000);
        QCOMPARE(c.PixelX(5000), 400.0);
        QCOMPARE(c.PixelY(-500), 450.0);
        QCOMPARE(c.UserY(0), 10500.0);
        QCOMPARE(c.TextWidth(QStringLiteral("1.00")), 4 * 6 * 10000.0 / 800);
        QCOMPARE(c.TextHeight(QStringLiteral("1")), 12 * 11000.0 / 450); // positive with Y upward
        c.SetScaleWidth(0); // refused: the span stays
        QCOMPARE(c.ScaleWidth(), 10000.0);

        c.SetCurrentX(100);
        c.SetCurrentY(200);
        c.Print(QStringLiteral("ab"));
        QCOMPARE(c.CurrentX(), 100 + 2 * 6 * 10000.0 / 800);
        c.SetDrawWidth(2);
        c.SetDrawStyle(DrawStyleDot);
        c.Line(0, 0, 10, 20, 0xFF);
        c.LineTo(30, 40); // continued, in the fore colour
        const auto lines = c.of(RecordingCanvas::LineOp);
        QCOMPARE(lines.size(), 2);
        QCOMPARE(lines[1].x1, 10.0);
        QCOMPARE(lines[1].y1, 20.0);
        QCOMPARE(lines[1].color, c.ForeColor());
        QCOMPARE(lines[1].width, int16_t(2));
        QCOMPARE(lines[1].style, int16_t(DrawStyleDot));
        QCOMPARE(c.texts().first().x1, 100.0);
    }

    void linesInTheImage() {
        ImageCanvas c(100, 50);
        c.SetScale(0, 100, 1000, -100); // Y upward
        c.Line(0, 50, 1000, 50, 0x0000FF);   // red in Windows colour order
        c.SetDrawWidth(3);
        c.Line(500, 0, 500, 100, 0xFF0000); // blue, 3 pixels wide
        const QImage& img = c.Image();
        QCOMPARE(img.pixel(20, 25), rgbOf(0x0000FF));
        QCOMPARE(img.pixel(50, 10), rgbOf(0xFF0000));
        QCOMPARE(img.pixel(51, 10), rgbOf(0xFF0000));
        QCOMPARE(img.pixel(20, 10), qRgb(255, 255, 255));

        // A dotted pen of one pixel leaves gaps; a wider one draws solid.
        ImageCanvas d(100, 20);
        d.SetDrawStyle(DrawStyleDot);
        d.Line(0, 5, 100, 5, 0);
        d.SetDrawWidth(2);
        d.Line(0, 15, 100, 15, 0);
        int dotted = 0, wide = 0;
        for (int x = 10; x < 90; ++x) {
            dotted += d.Image().pixel(x, 5) == qRgb(0, 0, 0);
            wide += d.Image().pixel(x, 15) == qRgb(0, 0, 0) || d.Image().pixel(x, 14) == qRgb(0, 0, 0);
        }
        QVERIFY(dotted > 10 && dotted < 70);
        QCOMPARE(wide, 80);
    }

    // The rubber band: a rectangle drawn with the not-XOR pen over a drawing and drawn
    // again leaves the picture exactly as it was.
    void notXorTwiceRestores() {
        ImageCanvas c(120, 80);
        c.SetScale(0, 0, 120, 80);
        c.SetDrawWidth(2);
        for (int i = 0; i < 12; ++i) c.Line(0, i * 7, 120, 80 - i * 5, uint32_t(0x102030 * (i + 1)));
        c.SetDrawWidth(1);
        const QImage before = c.Image().copy();
        for (int round = 0; round < 2; ++round) {
            c.SetDrawMode(DrawModeNotXorPen);
            c.Line(10, 10, 100, 10);
            c.LineTo(100, 70);
            c.LineTo(10, 70);
            c.LineTo(10, 10);
            c.SetDrawMode(DrawModeCopyPen);
            if (round == 0) QVERIFY(c.Image() != before);
        }
        QCOMPARE(c.Image(), before);
    }

    void onePaintPerPass() {
        ImageCanvas c(50, 50);
        int changes = 0;
        c.SetChangedHandler([&] { ++changes; });
        {
            CanvasPass pass(&c);
            c.Cls();
            for (int i = 0; i < 100; ++i) c.Line(0, i * 0.5, 50, 50 - i * 0.5, 0x00FF00);
            CanvasPass inner(&c);
            c.Print(QStringLiteral("x"));
        }
        QCOMPARE(changes, 1);
        QCOMPARE(c.Image().pixel(0, 0), rgbOf(0x00FF00));
        c.Line(0, 49, 49, 49, 0); // outside a pass: shown at once
        QCOMPARE(changes, 2);
    }

    // A view of huge times (a loaded file with wild values) neither stalls nor loses the
    // visible part of a line.
    void hugeCoordinates() {
        ImageCanvas c(800, 450);
        c.SetScale(1e15, 10500, 1e4, -11000);
        QElapsedTimer t;
        t.start();
        {
            CanvasPass pass(&c);
            for (int i = 0; i < 2000; ++i) c.Line(-1e300, 5000, 1e300, 5000, 0xFF);
            c.Line(1e15 + 5000, -1e18, 1e15 + 5000, 1e18, 0xFF0000);
        }
        QVERIFY(t.elapsed() < 2000);
        QCOMPARE(c.Image().pixel(10, int(c.PixelY(5000))), rgbOf(0xFF));
        QCOMPARE(c.Image().pixel(400, 100), rgbOf(0xFF0000));
    }

    void pictureBoxShowsImageAndMapsMouse() {
        PictureBox box;
        box.resize(200, 100);
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        QCOMPARE(box.Canvas().PixelWidth(), 200);
        box.Canvas().SetScale(0, 10500, 10000, -11000);
        box.Canvas().SetDrawWidth(4);
        box.Canvas().Line(0, 5000, 10000, 5000, 0x0000FF);
        QCOMPARE(box.grab().toImage().pixel(100, int(box.Canvas().PixelY(5000))), rgbOf(0x0000FF));

        QSignalSpy down(&box, &PictureBox::MouseDown);
        QSignalSpy up(&box, &PictureBox::MouseUp);
        QTest::mousePress(&box, Qt::RightButton, Qt::ShiftModifier | Qt::ControlModifier, QPoint(50, 50));
        QTest::mouseRelease(&box, Qt::RightButton, Qt::NoModifier, QPoint(100, 25));
        QCOMPARE(down.size(), 1);
        QCOMPARE(down[0][0].toInt(), 2);
        QCOMPARE(down[0][1].toInt(), 3);
        QCOMPARE(down[0][2].toDouble(), 2500.0);
        QCOMPARE(down[0][3].toDouble(), 10500 - 50 * 110.0);
        QCOMPARE(up[0][2].toDouble(), 5000.0);

        // A larger box keeps the drawing at the top-left and the user scale.
        box.resize(300, 100);
        QCOMPARE(box.Canvas().PixelWidth(), 300);
        QCOMPARE(box.Canvas().Image().pixel(100, int(box.Canvas().PixelY(5000)) - 0), rgbOf(0x0000FF));
        QCOMPARE(box.Canvas().ScaleWidth(), 10000.0);
    }
};

QTEST_MAIN(TstCanvas)
#include "tst_canvas.moc"
