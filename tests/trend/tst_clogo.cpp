// The axis caption band: strips and gradient colours of both directions (read back from
// the painted image), the end colour from the palette, the caption's place, turn and
// font height at a set DPI, the colour setters, the scale mode and the error path.
#include "trend/clogo.h"
#include "trend/imagecanvas.h"

#include "link/eventlist.h"
#include "model/program_state.h"
#include "recording_canvas.h"
#include "test_env.h"

#include <QGuiApplication>
#include <QFile>
#include <QPalette>
#include <QTemporaryDir>
#include <QTest>

namespace {
uint32_t bgrAt(Trend::ImageCanvas& c, int x, int y) {
    const QRgb p = c.Image().pixel(x, y);
    return uint32_t(qRed(p)) | (uint32_t(qGreen(p)) << 8) | (uint32_t(qBlue(p)) << 16);
}
constexpr uint32_t kFace = 0xD0C8B0; // the palette's button colour in these tests (r B0, g C8, b D0)
} // namespace

class TstCLogo : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        TestEnv::isolateSettings();
        QPalette pal = QGuiApplication::palette();
        pal.setColor(QPalette::Button, QColor(0xB0, 0xC8, 0xD0));
        QGuiApplication::setPalette(pal);
    }

    void endColourIsTheButtonFace() {
        cLogo logo;
        QCOMPARE(logo.StartRGB(), 0u);
        QCOMPARE(logo.EndRGB(), kFace);
        QCOMPARE(logo.Direction(), cLogo::DirVertical);
    }

    void gradientArithmetic_data() {
        QTest::addColumn<uint32_t>("start");
        QTest::addColumn<uint32_t>("end");
        QTest::addColumn<int>("q");
        QTest::addColumn<int>("l");
        QTest::addColumn<uint32_t>("colour");
        QTest::newRow("start") << 0u << kFace << 0 << 500 << 0u;
        // 0xB0 x 250 / 500 = 88 exactly; 0xC8 / 2 = 100; 0xD0 / 2 = 104
        QTest::newRow("half") << 0u << kFace << 250 << 500 << 0x686458u;
        // 1 x 1 / 2 = 0.5 rounds to 0, 3 x 1 / 2 = 1.5 to 2, 5 / 2 = 2.5 to 2: halves to even
        QTest::newRow("halves to even") << 0u << 0x050301u << 1 << 2 << 0x020200u;
        QTest::newRow("falling") << 0xFFFFFFu << 0u << 1 << 3 << 0xAAAAAAu;
    }
    void gradientArithmetic() {
        QFETCH(uint32_t, start);
        QFETCH(uint32_t, end);
        QFETCH(int, q);
        QFETCH(int, l);
        QFETCH(uint32_t, colour);
        QCOMPARE(cLogo::GradientColor(start, end, q, l), colour);
    }

    // Strips of a horizontal band: width / 255 pixels (1 below 510), the last one cut at
    // the right edge.
    void horizontalStrips_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("strip");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("lastWidth");
        QTest::newRow("200") << 200 << 1 << 200 << 1;
        QTest::newRow("500") << 500 << 1 << 500 << 1;
        QTest::newRow("1000") << 1000 << 3 << 334 << 1;
    }
    void horizontalStrips() {
        QFETCH(int, width);
        QFETCH(int, strip);
        QFETCH(int, count);
        QFETCH(int, lastWidth);
        RecordingCanvas c(width, 20);
        cLogo logo;
        logo.SetDrawingObject(&c);
        logo.SetDirHor();
        logo.Draw();
        const auto fills = c.of(RecordingCanvas::FillOp);
        QCOMPARE(fills.size(), count);
        QCOMPARE(fills[1].rect, QRect(strip, 0, strip, 20));
        QCOMPARE(fills.last().rect.width(), lastWidth);
        QCOMPARE(fills.last().rect.right(), width - 1);
        QCOMPARE(c.refreshes, 1);
        QCOMPARE(c.of(RecordingCanvas::TextOutOp).size(), 0); // empty caption: gradient only
    }

    void horizontalColoursAtPixels() {
        Trend::ImageCanvas c(1000, 20);
        cLogo logo;
        logo.SetDrawingObject(&c);
        logo.SetDirHor();
        logo.Draw();
        QCOMPARE(bgrAt(c, 0, 5), 0u);
        QCOMPARE(bgrAt(c, 2, 5), 0u);                                       // strip 0 covers 0..2
        QCOMPARE(bgrAt(c, 3, 5), cLogo::GradientColor(0, kFace, 3, 1000)); // strip 1 from q = 3
        QCOMPARE(bgrAt(c, 500, 19), cLogo::GradientColor(0, kFace, 498, 1000));
        QCOMPARE(bgrAt(c, 999, 0), cLogo::GradientColor(0, kFace, 999, 1000));
    }

    // Vertical: from the bottom up; strips 0 and 1 both show the start colour, strip k the
    // colour at (k - 1) x s; H / s + 1 strips, the last reaching above the top edge.
    void verticalColoursAtPixels() {
        Trend::ImageCanvas c(20, 600); // s = 2
        cLogo logo;
        logo.SetDrawingObject(&c);
        logo.Draw();
        QCOMPARE(bgrAt(c, 5, 599), 0u); // strip 0
        QCOMPARE(bgrAt(c, 5, 596), 0u); // strip 1
        QCOMPARE(bgrAt(c, 5, 595), cLogo::GradientColor(0, kFace, 2, 600)); // strip 2
        QCOMPARE(bgrAt(c, 5, 0), cLogo::GradientColor(0, kFace, 596, 600)); // strip 299

        RecordingCanvas r(20, 600);
        logo.SetDrawingObject(&r);
        logo.Draw();
        const auto fills = r.of(RecordingCanvas::FillOp);
        QCOMPARE(fills.size(), 301);
        QCOMPARE(fills.last().rect, QRect(0, -2, 20, 2));
    }

    // The caption at (0, H - 16), turned for the vertical band, its pixel height from the
    // rounded point size and the picture's DPI.
    void captionPlaceTurnAndHeight_data() {
        QTest::addColumn<bool>("vertical");
        QTest::addColumn<double>("points");
        QTest::addColumn<int>("dpi");
        QTest::addColumn<int>("pixels");
        QTest::newRow("horizontal 9.75 pt at 96") << false << 9.75 << 96 << 13;  // 10 x 96 / 72 = 13.3
        QTest::newRow("vertical 9.75 pt at 120") << true << 9.75 << 120 << 17;   // 16.7
        QTest::newRow("8.5 pt rounds to 8 at 96") << false << 8.5 << 96 << 11;   // 10.7
        QTest::newRow("9 pt at 144 (exact)") << true << 9.0 << 144 << 18;
    }
    void captionPlaceTurnAndHeight() {
        QFETCH(bool, vertical);
        QFETCH(double, points);
        QFETCH(int, dpi);
        QFETCH(int, pixels);
        RecordingCanvas c(vertical ? 40 : 300, vertical ? 300 : 40);
        c.SetLogicalDpiY(dpi);
        QFont f(QStringLiteral("Arial"));
        f.setPointSizeF(points);
        f.setBold(true);
        c.SetFont(f);
        c.SetForeColor(0x00FFFF);
        cLogo logo;
        logo.SetDrawingObject(&c);
        vertical ? logo.SetDirVer() : logo.SetDirHor();
        logo.SetCaption(QStringLiteral(" Time (s)"));
        logo.Draw();
        const auto texts = c.of(RecordingCanvas::TextOutOp);
        QCOMPARE(texts.size(), 1);
        QCOMPARE(texts[0].x1, 0.0);
        QCOMPARE(texts[0].y1, double(c.PixelHeight() - 16));
        QVERIFY(texts[0].rect.isNull()); // yellow reads on the dark part it covers
        QCOMPARE(texts[0].escapement, vertical ? 900 : 0);
        QCOMPARE(texts[0].fontPixelSize, pixels);
        QCOMPARE(texts[0].color, 0x00FFFFu);
        QVERIFY(cLogo::CaptionFont(f, dpi).bold());
        QCOMPARE(texts[0].text, QStringLiteral(" Time (s)"));
    }

    // A caption longer than the band is drawn whole: its runs of blanks shortened in
    // proportion (the words stay at the ends), and a smaller font only when the words
    // alone are too long; one that fits stays as it is. Characters are 6 pixels at 12.
    void captionFitsTheBand_data() {
        QTest::addColumn<bool>("vertical");
        QTest::addColumn<int>("length");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("drawn");
        QTest::addColumn<int>("pixels");
        const QString padded = QStringLiteral(" Close") + QString(36, u' ') + QStringLiteral("Position") +
                               QString(39, u' ') + QStringLiteral("Open ");
        QTest::newRow("fits") << true << 400 << QStringLiteral("Opening (%)") << QStringLiteral("Opening (%)") << 12;
        // the words with a blank each are 21 characters; 73 more blanks pad them. In 384
        // pixels (64 characters) 43 of those fit: 43 / 73 of each run of 35 and 38 more
        QTest::newRow("padding shortened") << true << 400 << padded
                                           << QStringLiteral(" Close") + QString(21, u' ') + QStringLiteral("Position") +
                                                  QString(23, u' ') + QStringLiteral("Open ")
                                           << 12;
        QTest::newRow("horizontal") << false << 300 << padded
                                    << QStringLiteral(" Close") + QString(14, u' ') + QStringLiteral("Position") +
                                           QString(16, u' ') + QStringLiteral("Open ")
                                    << 12;
        // the words alone are 126 pixels at 12; 104 pixels take them at 9 (94.5)
        QTest::newRow("smaller font") << true << 120 << padded << QStringLiteral(" Close Position Open ") << 9;
        QTest::newRow("smallest font") << true << 40 << padded << QStringLiteral(" Close Position Open ")
                                       << int(cLogo::kMinCaptionPixels);
    }
    void captionFitsTheBand() {
        QFETCH(bool, vertical);
        QFETCH(int, length);
        QFETCH(QString, caption);
        QFETCH(QString, drawn);
        QFETCH(int, pixels);
        RecordingCanvas c(vertical ? 28 : length, vertical ? length : 28);
        c.SetLogicalDpiY(72); // 12 pt: 12 pixels
        QFont f(QStringLiteral("Arial"));
        f.setPointSize(12);
        c.SetFont(f);
        c.SetForeColor(0xFFFFFF);
        cLogo logo;
        logo.SetDrawingObject(&c);
        vertical ? logo.SetDirVer() : logo.SetDirHor();
        logo.SetCaption(caption);
        logo.Draw();
        const auto texts = c.of(RecordingCanvas::TextOutOp);
        QVERIFY(!texts.isEmpty());
        QCOMPARE(texts[0].text, drawn);
        QCOMPARE(texts[0].fontPixelSize, pixels);
        QCOMPARE(logo.Caption(), caption);
    }

    // White on the band's light end is hard to read: from where the gradient is lighter
    // than half, the caption goes on in black (clipped at the split), and a dark fore
    // colour the other way round; a caption that ends before the split is one text.
    void captionStandsOutFromTheBand() {
        QCOMPARE(cLogo::ContrastColor(0xFFFFFF), 0x000000u);
        QCOMPARE(cLogo::ContrastColor(0x800000), 0xFFFFFFu); // dark blue
        // black to kFace (lightness 193.7): white stops reading above 127.5, at 263 of 400
        QCOMPARE(cLogo::ContrastSplit(0, kFace, 0xFFFFFF, 400), 263);
        QCOMPARE(cLogo::ContrastSplit(0, 0x404040, 0xFFFFFF, 400), 400); // a dark palette
        RecordingCanvas c(28, 400);
        c.SetLogicalDpiY(72);
        QFont f(QStringLiteral("Arial"));
        f.setPointSize(12);
        c.SetFont(f);
        c.SetForeColor(0xFFFFFF);
        cLogo logo;
        logo.SetDrawingObject(&c);
        logo.SetCaption(QString(60, u'x'));
        logo.Draw();
        auto texts = c.of(RecordingCanvas::TextOutOp);
        QCOMPARE(texts.size(), 2);
        QCOMPARE(texts[0].color, 0xFFFFFFu);
        QCOMPARE(texts[0].rect, QRect(0, 400 - 263, 28, 263));
        QCOMPARE(texts[1].color, 0x000000u);
        QCOMPARE(texts[1].rect, QRect(0, 0, 28, 400 - 263));
        QCOMPARE(c.ForeColor(), 0xFFFFFFu);
        c.clearOps();
        logo.SetCaption(QStringLiteral("Short"));
        logo.Draw();
        texts = c.of(RecordingCanvas::TextOutOp);
        QCOMPARE(texts.size(), 1);
        QVERIFY(texts[0].rect.isNull());
    }

    void colourSettersRepaintOnlyOnChange() {
        RecordingCanvas c(100, 10);
        cLogo logo;
        logo.SetStartColor(0x0000FF); // no picture: stored, nothing painted, no error
        QCOMPARE(logo.StartRGB(), 0x0000FFu);
        logo.SetDrawingObject(&c);
        logo.SetDirHor();
        logo.SetStartColor(0x0000FF);
        QCOMPARE(c.refreshes, 0);
        logo.SetEndColor(0x00FF00);
        QCOMPARE(c.refreshes, 1);
        QCOMPARE(c.of(RecordingCanvas::FillOp).first().color, 0x0000FFu);
        logo.SetEndColor(0x00FF00);
        QCOMPARE(c.refreshes, 1);
        logo.SetEndColor(cLogo::SystemButtonFace); // a system colour resolves through the palette
        QCOMPARE(logo.EndRGB(), kFace);
        QCOMPARE(c.refreshes, 2);
    }

    void scaleModeTwips() {
        cLogo logo;
        logo.SetFormScaleMode(1);
        QCOMPARE(logo.TwipsPerPixelX(), int16_t(15)); // offscreen screen: 96 dpi
        QCOMPARE(logo.TwipsPerPixelY(), int16_t(15));
        RecordingCanvas c(510, 10);
        logo.SetDrawingObject(&c);
        logo.SetDirHor();
        logo.Draw(); // the size stays in pixels: 510 / 255 = 2 pixel strips
        QCOMPARE(c.of(RecordingCanvas::FillOp)[1].rect.x(), 2);
        logo.SetFormScaleMode(3);
        QCOMPARE(logo.TwipsPerPixelX(), int16_t(1));
    }

    void drawWithoutPictureReports_data() {
        QTest::addColumn<bool>("horizontal");
        QTest::addColumn<QString>("sub");
        QTest::newRow("horizontal") << true << QStringLiteral("DrawHor");
        QTest::newRow("vertical") << false << QStringLiteral("DrawVert");
    }
    void drawWithoutPictureReports() {
        QFETCH(bool, horizontal);
        QFETCH(QString, sub);
        QTemporaryDir dir;
        programState().LogFilePath = dir.filePath(QStringLiteral("Tarlix.log"));
        eventList().clear();
        cLogo logo;
        horizontal ? logo.SetDirHor() : logo.SetDirVer();
        logo.Draw();
        const QString text =
            QStringLiteral("Error 91 in Sub '%1'\r\nObject variable or With block variable not set").arg(sub);
        QCOMPARE(eventList().count(), 1);
        QVERIFY2(eventList().line(0).endsWith(text), qPrintable(eventList().line(0)));
        QFile log(programState().LogFilePath);
        QVERIFY(log.open(QIODevice::ReadOnly));
        QVERIFY(QString::fromUtf8(log.readAll()).contains(text));
        programState().LogFilePath.clear();
    }

    void faceNameTooLongStopsThePainting() {
        eventList().clear();
        RecordingCanvas c(100, 10);
        c.SetFont(QFont(QStringLiteral("A font family name far longer than thirty-one")));
        cLogo logo;
        logo.SetDrawingObject(&c);
        logo.SetDirHor();
        logo.SetCaption(QStringLiteral("x"));
        logo.Draw();
        QCOMPARE(c.of(RecordingCanvas::TextOutOp).size(), 0);
        QCOMPARE(c.refreshes, 0);
        QVERIFY(eventList().line(0).endsWith(QStringLiteral("Error 9 in Sub 'DrawHor'\r\nSubscript out of range")));
    }
};

QTEST_MAIN(TstCLogo)
#include "tst_clogo.moc"
