// The curve editor window: activation and deactivation with the store, the view of each
// code (axis end values, locks, helpers), the drawing (recorded and in pixels), mouse
// picking and dragging under the validity rule, typed entry, straight lines, the point
// pop-up, the gauge wizard, the manual-setpoint editor, the close box.
#include "model/dsmodule_catalogue.h"
#include "console/dsmodule_lists.h"
#include "model/gestgen.h"
#include "console/access_apply.h"
#include "console/access_rules.h"
#include "console/frmmain.h"
#include "console/frmsendpar.h"
#include "model/program_state.h"
#include "recording_canvas.h"
#include "test_env.h"
#include "model/curve_tables.h"
#include "tools/frmtable.h"
#include "tools/frmtable_plot.h"
#include "trend/clogo.h"
#include "trend_windows/picturebox.h"

#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QtTest>
#include <deque>
#include <optional>

namespace {

constexpr int16_t Linear = 0, Exponential = 1, UserCurve = 3, FeedbackLin = 15;

QRgb rgbOf(uint32_t bgr) {
    return qRgb(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF);
}

double gridX(int i) {
    return std::round((i - 1) * 100.0 / 15.0 * 100.0) / 100.0;
}

QString ys(const FrmTable& t) {
    QStringList out;
    for (int i = 1; i <= 16; ++i)
        out << t.TY(i)->text();
    return out.join(' ');
}

QString flags(const FrmTable& t) {
    QString out;
    for (int i = 1; i <= 16; ++i)
        out += t.PointIsSet(i) ? 'S' : 'a';
    return out;
}

// Answers the parameter editor each time it is shown modal: the text, then Send (true)
// or Cancel (false).
class EditorScript : public QObject {
public:
    explicit EditorScript(std::deque<std::pair<QString, bool>> answers) : m_answers(std::move(answers)) {
        m_timer.setInterval(5);
        connect(&m_timer, &QTimer::timeout, this, [this] {
            FrmSendPar& e = FrmSendPar::instance();
            if (!e.isVisible() || !e.isModal() || m_answers.empty()) return;
            const auto [text, send] = m_answers.front();
            m_answers.pop_front();
            ++asked;
            e.TParGen->setText(text);
            (send ? e.CmdInvia : e.CmdAnnulla)->click();
        });
        m_timer.start();
    }
    int asked = 0;

private:
    std::deque<std::pair<QString, bool>> m_answers;
    QTimer m_timer;
};

} // namespace

class TstFrmTable : public QObject {
    Q_OBJECT
    std::unique_ptr<frmMain> main;
    FrmTable& t = FrmTable::instance();

    // The main window's selections and boxes the editor reads.
    void select(int16_t code, int closeCode = 0, const QString& closeLevel = {}, int openCode = 0,
                const QString& openLevel = {}) {
        DSModule::SetData_CmbCfg_Param(26, code);
        DSModule::SetData_CmbCfg_Param(79, closeCode);
        DSModule::SetData_CmbCfg_Param(80, openCode);
        main->TCfg_Param(77)->setText(closeLevel);
        main->TCfg_Param(78)->setText(openLevel);
    }
    void storeCurve(const QList<double>& y) {
        for (int16_t i = 1; i <= 16; ++i)
            DSModule::SetUserCurvePoint(i, y.value(i - 1));
    }
    void activate(int16_t code) {
        select(code);
        t.Form_Activate();
    }
    // The user curve on the X grid but for points 3 and 5, shown active, for typing.
    void typingOnUserCurve(double y3, double y5) {
        QList<double> y;
        for (int i = 1; i <= 16; ++i)
            y << gridX(i);
        y[2] = y3;
        y[4] = y5;
        storeCurve(y);
        activate(UserCurve);
        showActive();
    }
    // The editor shown as the active window (the window system reports it late).
    void showActive() {
        t.show();
        t.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&t));
        QTRY_COMPARE(QGuiApplication::focusWindow(), t.windowHandle());
        // The offscreen platform keeps a hidden window as its focus window, so showing it
        // again reports no activation to the widgets.
        if (!t.isActiveWindow()) QApplication::setActiveWindow(&t);
        QVERIFY(t.isActiveWindow());
    }
    // The editor shown with its plot at its real size.
    void showPlot() {
        t.show();
        QVERIFY(QTest::qWaitForWindowExposed(&t));
        QCoreApplication::processEvents();
        QCOMPARE(t.PicCrv->Canvas().PixelWidth(), t.PicCrv->width());
        t.DisegnaTabella();
    }

private slots:
    void initTestCase() {
        TestEnv::isolateSettings();
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    }
    void init() {
        resetProgramState();
        main = std::make_unique<frmMain>();
        for (int16_t i : {26, 79, 80})
            DSModule::InitData_CmbCfg_Param(i);
        DSModule::ClearUserCurve();
        t.hide();
        QCoreApplication::processEvents();
        t.Form_Load();
        t.setProperty("MfyPoint", true);
        for (int i = 1; i <= 16; ++i)
            t.TY(i)->setEnabled(true);
    }
    void cleanup() {
        t.hide();
        main.reset();
    }

    void viewOfEachCode_data();
    void viewOfEachCode();
    void activationReloadsAndDeactivationStores();
    void ownDialogsKeepTheSetMarks();
    void drawingOfTheScene();
    void pixelsOfTheRedraw();
    void draggingFollowsTheValidityRule_data();
    void draggingFollowsTheValidityRule();
    void dragWithTheMouseOnThePicture();
    void pickingFollowsTheAccessRules();
    void typedValuesAreChecked();
    void typedValuesBeyondTheRules_data();
    void typedValuesBeyondTheRules();
    void aHostileStoredPoint();
    void straightLineThroughShiftPicks();
    void pointPopUp();
    void gaugeWizard_data();
    void gaugeWizard();
    void gaugeWizardTakesNumbersAsWritten();
    void manualSetpointEditor();
    void closeBoxStartsAfresh();
    void screenshot();
};

void TstFrmTable::viewOfEachCode_data() {
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("lower");
    QTest::addColumn<QString>("upper");
    QTest::addColumn<float>("start");
    QTest::addColumn<float>("end");
    QTest::addColumn<QString>("unit");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("last");
    QTest::addColumn<bool>("editable");
    QTest::addColumn<bool>("helpers");
    QTest::newRow("code 1, range boxes empty") << 1 << ""
                                               << "" << 4.0f << 20.0f << "mA"
                                               << "13.53"
                                               << "100.00" << false << false;
    QTest::newRow("code 1, range 10..90") << 1 << "10"
                                          << "90" << 5.6f << 18.4f << "mA"
                                          << "13.53"
                                          << "100.00" << false << false;
    QTest::newRow("user curve, range not numeric") << 3 << "x"
                                                   << "-" << 4.0f << 20.0f << "mA"
                                                   << "0.00"
                                                   << "0.00" << true << false;
    QTest::newRow("feedback linearisation") << 15 << "10"
                                            << "90" << 0.0f << 100.0f << "%"
                                            << "0.0"
                                            << "100.0" << true << true;
}

// Activation shows the code's table with the view of that code.
void TstFrmTable::viewOfEachCode() {
    QFETCH(int, code);
    QFETCH(QString, lower);
    QFETCH(QString, upper);
    QFETCH(float, start);
    QFETCH(float, end);
    QFETCH(QString, unit);
    QFETCH(QString, first);
    QFETCH(QString, last);
    QFETCH(bool, editable);
    QFETCH(bool, helpers);
    main->TCfg_Param(33)->setText(lower);
    main->TCfg_Param(34)->setText(upper);
    t.show();
    activate(int16_t(code));
    QCOMPARE(int(t.CurveType()), code);
    QCOMPARE(t.AxisStartValue(), start);
    QCOMPARE(t.AxisEndValue(), end);
    QCOMPARE(t.AxisUnit(), unit);
    QCOMPARE(t.TY(1)->text(), first);
    QCOMPARE(t.TY(16)->text(), last);
    QCOMPARE(t.TY(8)->isReadOnly(), !editable);
    QCOMPARE(t.TY(8)->hasFrame(), editable);
    QVERIFY(t.TY(16)->isReadOnly() == (code != UserCurve));
    QCOMPARE(t.CmdFbLWz->isVisible(), helpers);
    QCOMPARE(t.TXUsr(5)->isVisible(), helpers);
    QCOMPARE(t.FrameTranFuncCurve->height(), helpers ? 100 : 80);
    QCOMPARE(t.LogoX().Caption(), helpers ? QStringLiteral("     Ext Reference Position (%)")
                                          : QStringLiteral("     Signal Position (%)"));
    QCOMPARE(t.LogoY().Caption(),
             helpers ? QStringLiteral("Actual Position (%)") : QStringLiteral("Requested Position (%)"));
    QCOMPARE(t.PicAsseX->Canvas().ForeColor(), helpers ? 0x00FFFFu : 0xFFFFFFu);
    QCOMPARE(flags(t), QString(16, 'a'));     // activation marks every point automatic
    QCOMPARE(t.EffCurve().count, int16_t(0)); // both functions off
}

// The boxes are the store's for codes 3 and 15 and the built-in table for the others,
// read at each activation; deactivation stores only codes 3 and 15.
void TstFrmTable::activationReloadsAndDeactivationStores() {
    QList<double> y;
    for (int i = 1; i <= 16; ++i)
        y << (i - 1) * 2.5;
    storeCurve(y);
    activate(UserCurve);
    QCOMPARE(t.TY(3)->text(), QStringLiteral("5.00"));
    t.SetY(3, 7.5);
    t.Form_Deactivate();
    QCOMPARE(DSModule::GetUserCurvePoint(3), 7.5f);

    // Another code: its table, and nothing stored.
    activate(Exponential);
    QCOMPARE(t.TY(3)->text(), QStringLiteral("17.67"));
    t.Form_Deactivate();
    QCOMPARE(DSModule::GetUserCurvePoint(3), 7.5f);

    // A download changed the store meanwhile: the next activation shows it.
    DSModule::SetUserCurvePoint(3, 8.25);
    activate(UserCurve);
    QCOMPARE(t.TY(3)->text(), QStringLiteral("8.25"));

    // Code 15 keeps its ends at 0 and 100.
    t.Form_Deactivate();
    activate(FeedbackLin);
    t.Form_Deactivate();
    QCOMPARE(DSModule::GetUserCurvePoint(1), 0.0f);
    QCOMPARE(DSModule::GetUserCurvePoint(16), 100.0f);
    QCOMPARE(DSModule::GetUserCurvePoint(3), 8.25f);
}

// A point the user set stays set across an activation that returns from the editor's
// own dialogs (the gauge wizard here, a file dialog, the manual-setpoint editor); an
// activation from any other window marks every point automatic again.
void TstFrmTable::ownDialogsKeepTheSetMarks() {
    activate(FeedbackLin);
    showActive();
    t.SetPointIsSet(7, true);
    t.SetY(7, 45);
    {
        EditorScript script({{"4", true}, {"20", true}});
        t.CmdFbLWz_Click();
        QCOMPARE(script.asked, 2);
    }
    // However the window system reports the return (at once, later, or not at all).
    if (!t.isActiveWindow()) {
        t.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&t));
    }
    QCoreApplication::processEvents();
    QVERIFY(t.PointIsSet(7));
    QCOMPARE(t.TY(7)->text(), QStringLiteral("45.00"));

    // Boxes changed while the own dialog was open (a curve file loaded) stay too.
    FrmSendPar::instance().show();
    FrmSendPar::instance().activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&FrmSendPar::instance()));
    t.SetY(9, 50);
    FrmSendPar::instance().hide();
    t.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&t));
    QCOMPARE(t.TY(9)->text(), QStringLiteral("50.00"));
    QVERIFY(t.PointIsSet(7));

    // From the main window: the points are read again and all automatic.
    main->show();
    main->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(main.get()));
    QCOMPARE(DSModule::GetUserCurvePoint(9), 50.0f); // stored on the way out
    t.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&t));
    QCOMPARE(flags(t), QString(16, 'a'));
    QCOMPARE(t.TY(9)->text(), QStringLiteral("50.00"));

    // Away in an own dialog while the store changed (a download): read again.
    t.SetPointIsSet(7, true);
    FrmSendPar::instance().show();
    FrmSendPar::instance().activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&FrmSendPar::instance()));
    DSModule::SetUserCurvePoint(9, 52);
    FrmSendPar::instance().hide();
    t.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&t));
    QCOMPARE(t.TY(9)->text(), QStringLiteral("52.00"));
    QVERIFY(!t.PointIsSet(7));
    main->hide();
}

// What one redraw draws, on a surface with fixed text sizes.
void TstFrmTable::drawingOfTheScene() {
    RecordingCanvas c(565, 560, 5, 10); // 5 pixels per unit across and down
    FrmTablePlot::SetScale(c);
    FrmTablePlot::Scene s;
    for (int16_t i = 1; i <= 16; ++i) {
        s.points.X(i) = gridX(i);
        s.points.Y(i) = gridX(i);
    }
    s.points.IsSet(4) = true;
    s.reference = {{0, 35}, {50, 35}, {100, 35}};
    s.axisUnit = QStringLiteral("mA");
    s.limit = FrmTableLimit::Compute(s.points, FrmTableLimit::CloseSide(1, QStringLiteral("25")),
                                     FrmTableLimit::OpenSide(0, QString()));
    FrmTablePlot::DisegnaTabella(c, s);

    QCOMPARE(c.of(RecordingCanvas::ClsOp).size(), 1);
    QCOMPARE(c.linesIn(FrmTablePlot::kGridColour).size(), 22);
    QCOMPARE(c.linesIn(FrmTablePlot::kReferenceColour).size(), 2);
    const auto curve = c.linesIn(0x000000);
    QCOMPARE(curve.size(), 15);
    QCOMPARE(curve[3].x2, gridX(5));
    const auto circles = c.of(RecordingCanvas::CircleOp, [](const auto& op) { return op.color == 0; });
    QCOMPARE(circles.size(), 16);
    QCOMPARE(circles[3].width, int16_t(2)); // the point the user set
    QCOMPARE(circles[4].width, int16_t(1));
    QCOMPARE(circles[0].x2, 0.4);

    // The level line dotted in blue with its caption across it, then the thick curve and
    // its marks on the points it keeps.
    const auto blue = c.linesIn(FrmTablePlot::kLimitColour);
    QCOMPARE(blue.first().style, int16_t(Trend::DrawStyleDot));
    QCOMPARE(blue.first().y1, 25.0);
    QCOMPARE(blue.first().x2, 100.0);
    QCOMPARE(blue.size(), 1 + s.limit.curve.count - 1);
    QCOMPARE(blue.last().width, int16_t(2));
    QCOMPARE(blue.last().style, int16_t(Trend::DrawStyleSolid));
    QCOMPARE(c.of(RecordingCanvas::CircleOp, [](const auto& op) { return op.color == 0xFF0000; }).size(),
             12); // points 5..16

    QStringList texts;
    for (const auto& op : c.texts())
        texts << QStringLiteral("%1@%2,%3").arg(op.text).arg(op.x1).arg(op.y1);
    // Centred on X by half the width of "1.00" (4 characters of 1 unit each); the X labels
    // hang below the axis, the Y labels' top one line (2 units) above their line.
    QVERIFY2(texts.contains("0.0%@-2,0"), qPrintable(texts.join(' ')));
    QVERIFY(texts.contains("100.0%@98,0"));
    QVERIFY(texts.contains("4.0mA@-2,-4"));
    QVERIFY(texts.contains("20.0mA@98,-4"));
    QVERIFY(texts.contains("50.0%@-5,52"));
    QVERIFY(texts.contains("Limit@101,26.5"));

    // Feedback linearisation: the dotted band, no effective curve.
    c.clearOps();
    s.curveType = FeedbackLin;
    FrmTablePlot::DisegnaTabella(c, s);
    const auto band =
        c.of(RecordingCanvas::LineOp, [](const auto& op) { return op.style == Trend::DrawStyleDot; });
    QCOMPARE(band.size(), 2);
    QCOMPARE(band[0].y1, 10.0);
    QCOMPARE(band[1].x1, 10.0);
    QVERIFY(c.linesIn(FrmTablePlot::kLimitColour).isEmpty());
}

// The redraw on the window's own picture: grid, curve, reference curve and limit line
// in their colours.
void TstFrmTable::pixelsOfTheRedraw() {
    select(Linear, 1, QStringLiteral("20"));
    t.Form_Activate();
    t.SetTheoCurve({{0, 35}, {100, 35}});
    showPlot();
    Trend::ImageCanvas& c = t.PicCrv->Canvas();
    const QImage img = c.Image();
    const auto near = [&](double x, double y, uint32_t bgr) {
        const int px = int(std::lround(c.PixelX(x))), py = int(std::lround(c.PixelY(y)));
        for (int dx = -1; dx <= 1; ++dx)
            for (int dy = -1; dy <= 1; ++dy)
                if (img.pixel(px + dx, py + dy) == rgbOf(bgr)) return true;
        return false;
    };
    QVERIFY(near(60, 45, FrmTablePlot::kGridColour));
    QVERIFY(near(10, 85, FrmTablePlot::kGridColour));
    QVERIFY(near(3.33, 3.33, 0x000000)); // the curve where the limit holds it
    QVERIFY(near(75, 35, FrmTablePlot::kReferenceColour));
    QVERIFY(near(60, 60, FrmTablePlot::kLimitColour)); // the effective curve over the points
    QVERIFY(near(5, 20, FrmTablePlot::kLimitColour));  // and along the limit
    QVERIFY(!near(35, 75, FrmTablePlot::kLimitColour));
    QCOMPARE(img.pixel(int(c.PixelX(35)), int(c.PixelY(75))), qRgb(255, 255, 255));
}

void TstFrmTable::draggingFollowsTheValidityRule_data() {
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("point");
    QTest::addColumn<double>("toY");
    QTest::addColumn<bool>("mfy");
    QTest::addColumn<int>("button");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("readout");
    // Linear user curve: point 5 at 26.67 between 20.00 and 33.33.
    QTest::newRow("within the neighbours") << 3 << 5 << 30.0 << true << 1 << "30.00"
                                           << "Y30.00";
    QTest::newRow("above the upper neighbour") << 3 << 5 << 60.0 << true << 1 << "32.83"
                                               << "Y32.83";
    QTest::newRow("below the lower neighbour") << 3 << 5 << 2.0 << true << 1 << "20.50"
                                               << "Y20.50";
    QTest::newRow("last point held at 100 by the mouse") << 3 << 16 << 130.0 << true << 1 << "100.00"
                                                         << "Y100.00";
    QTest::newRow("not allowed to pick") << 3 << 5 << 30.0 << false << 1 << "26.67"
                                         << "Y30.00";
    QTest::newRow("right button does not drag") << 3 << 5 << 30.0 << true << 2 << "26.67"
                                                << "Y30.00";
    QTest::newRow("locked box of a built-in curve") << 0 << 5 << 30.0 << true << 1 << "26.67"
                                                    << "Y30.00";
    QTest::newRow("end of a feedback curve is locked") << 15 << 16 << 95.0 << true << 1 << "100.0"
                                                       << "Y95.00";
    QTest::newRow("feedback curve within 10 % of X") << 15 << 8 << 70.0 << true << 1 << "56.67"
                                                     << "Y56.67";
}

void TstFrmTable::draggingFollowsTheValidityRule() {
    QFETCH(int, code);
    QFETCH(int, point);
    QFETCH(double, toY);
    QFETCH(bool, mfy);
    QFETCH(int, button);
    QFETCH(QString, shown);
    QFETCH(QString, readout);
    QList<double> lin;
    for (int i = 1; i <= 16; ++i)
        lin << gridX(i);
    if (code == FeedbackLin) lin[8] = 80; // point 9 above, so point 8 may rise
    storeCurve(lin);
    activate(int16_t(code));
    t.setProperty("MfyPoint", mfy);
    t.PicCrv_MouseDown(button, 0, gridX(point) + 0.5, t.Points().Y(int16_t(point)) - 0.5);
    QCOMPARE(int(t.SelPoint()), mfy ? point : -1);
    t.PicCrv_MouseMove(button, 0, gridX(point), toY);
    QCOMPARE(t.TY(point)->text(), shown);
    QCOMPARE(t.LbY->text(), readout);
    QCOMPARE(t.PointIsSet(point), false); // dragging does not mark
}

// The same through real mouse events on the picture.
void TstFrmTable::dragWithTheMouseOnThePicture() {
    activate(UserCurve);
    for (int i = 1; i <= 16; ++i)
        t.SetY(i, gridX(i));
    showPlot();
    const Trend::ImageCanvas& c = t.PicCrv->Canvas();
    const auto px = [&](double x, double y) { return QPoint(int(c.PixelX(x)), int(c.PixelY(y))); };
    QTest::mousePress(t.PicCrv, Qt::LeftButton, {}, px(gridX(6), gridX(6)));
    QCOMPARE(int(t.SelPoint()), 6);
    QMouseEvent move(QEvent::MouseMove, px(gridX(6), 50), t.PicCrv->mapToGlobal(px(gridX(6), 50)),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(t.PicCrv, &move);
    QCOMPARE(t.TY(6)->text(), QStringLiteral("39.50")); // point 7 at 40.00 minus 0.5
    QVERIFY2(t.LbX->text().startsWith(QStringLiteral("X33.")), qPrintable(t.LbX->text()));
    QCOMPARE(t.LbY->text(), QStringLiteral("Y39.50"));
    QTest::mouseRelease(t.PicCrv, Qt::LeftButton, {}, px(gridX(6), 50));
}

// The rules' property decides whether a press picks a point; unset counts as no.
void TstFrmTable::pickingFollowsTheAccessRules() {
    activate(UserCurve);
    t.setProperty("MfyPoint", QVariant());
    t.PicCrv_MouseDown(1, 0, gridX(5), gridX(5));
    QCOMPARE(int(t.SelPoint()), -1);
    for (const auto& [code, level, picks] :
         {std::tuple{UserCurve, LoginUser, true}, std::tuple{FeedbackLin, LoginUser, true},
          std::tuple{Exponential, LoginUser, false}, std::tuple{UserCurve, LoginNone, false}}) {
        select(code);
        General::ApplyAccessRules(ServiceModeOutOfService, level);
        QCOMPARE(t.MfyPoint(), picks);
        t.PicCrv_MouseDown(1, 0, gridX(5), t.Points().Y(5));
        QCOMPARE(int(t.SelPoint()), picks ? 5 : -1);
    }
}

// Typed values go through the same rule when the box is left, with Enter, and when the
// window loses activation; only typing marks the point Set.
void TstFrmTable::typedValuesAreChecked() {
    typingOnUserCurve(20, 40);
    if (QTest::currentTestFailed()) return;

    t.TY(4)->setFocus();
    t.TY(4)->selectAll();
    QTest::keyClicks(t.TY(4), QStringLiteral("50"));
    QTest::keyClick(t.TY(4), Qt::Key_Return);
    QCOMPARE(t.TY(4)->text(), QStringLiteral("39.50"));
    QVERIFY(t.PointIsSet(4));

    // Text that gives no number as written is kept and named, and the point is not
    // taken, in the box or in the store; mended, the note goes.
    for (const QString& text : {QStringLiteral("abc"), QStringLiteral("1,000.5"), QStringLiteral("1.000,0"),
                                QStringLiteral("1,000"), QStringLiteral("-1e400"), QString()}) {
        t.TY(5)->setFocus();
        t.TY(5)->setText(text);
        t.TY(6)->setFocus();
        QCOMPARE(t.TY(5)->text(), text);
        QCOMPARE(t.LbDialog->text(), QStringLiteral("Point 5: \"%1\" is not a number").arg(text));
        QVERIFY(!t.PointIsSet(5));
        t.Form_Deactivate();
        QCOMPARE(DSModule::GetUserCurvePoint(5), 40.0f);
    }
    t.TY(5)->setFocus();
    t.TY(5)->setText(QStringLiteral("40,5"));
    t.TY(6)->setFocus();
    QCOMPARE(t.TY(5)->text(), QStringLiteral("32.83")); // 40.5 taken, held under point 6 as any value
    QVERIFY(t.PointIsSet(5));
    QVERIFY(t.LbDialog->text().isEmpty());

    // Leaving a box untouched marks nothing.
    t.TY(6)->setFocus();
    t.TY(7)->setFocus();
    QVERIFY(!t.PointIsSet(6));

    // A value typed and not confirmed when the window loses activation is checked first.
    t.TY(8)->setFocus();
    t.TY(8)->setText(QStringLiteral("99"));
    t.Form_Deactivate();
    QCOMPARE(DSModule::GetUserCurvePoint(8), 52.83f); // point 9 at 53.33 minus 0.5
    QCOMPARE(t.TY(8)->text(), QStringLiteral("52.83"));

    // A table being sent leaves the boxes alone.
    General::BeginOperation(OpTableSend);
    t.TY(9)->setText(QStringLiteral("1"));
    t.TY_LostFocus(9);
    QCOMPARE(t.TY(9)->text(), QStringLiteral("1"));
    General::EndOperation(OpTableSend);
}

void TstFrmTable::typedValuesBeyondTheRules_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown"); // "" = refused: the box keeps what it held
    QTest::newRow("1e20") << "1e20" << "";
    QTest::newRow("-1e20") << "-1e20" << "";
    QTest::newRow("1e30") << "1e30" << "";
    QTest::newRow("too large for a single") << "1e39" << "";
    QTest::newRow("the largest the rules take") << "1e9" << "39.50";
    QTest::newRow("minus the largest") << "-1e9" << "10.50";
}

void TstFrmTable::typedValuesBeyondTheRules() {
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    typingOnUserCurve(10, 40);
    if (QTest::currentTestFailed()) return;

    t.TY(4)->setFocus();
    const QString before = t.TY(4)->text();
    t.TY(4)->selectAll();
    QTest::keyClicks(t.TY(4), typed);
    QTest::keyClick(t.TY(4), Qt::Key_Return);
    if (shown.isEmpty()) {
        QCOMPARE(t.TY(4)->text(), before);
        QVERIFY(!t.PointIsSet(4));
        QCOMPARE(t.LbDialog->text(),
                 QStringLiteral("Point 4: \"%1\" is no value a curve point can take").arg(typed));
    } else {
        QCOMPARE(t.TY(4)->text(), shown);
        QVERIFY(t.PointIsSet(4));
    }
    t.Form_Deactivate();
    QCOMPARE(DSModule::GetUserCurvePoint(4), shown.isEmpty() ? before.toFloat() : shown.toFloat());
}

// A stored point far beyond any curve (a parameter file can hold one): the editor
// shows and draws it, its neighbours still follow the rule, and Send refuses it.
void TstFrmTable::aHostileStoredPoint() {
    typingOnUserCurve(20, 1e30);
    if (QTest::currentTestFailed()) return;
    t.DisegnaTabella();
    QCOMPARE(t.TY(5)->text(), GestGen::Format(double(1e30f), QStringLiteral("0.00")));

    t.TY(4)->setFocus();
    t.TY(4)->selectAll();
    QTest::keyClicks(t.TY(4), QStringLiteral("70"));
    QTest::keyClick(t.TY(4), Qt::Key_Return);
    QCOMPARE(t.TY(4)->text(), QStringLiteral("70.00")); // a neighbour that far bounds nothing

    t.CmdInvia_Click();
    QVERIFY2(t.LbDialog->text().startsWith(QStringLiteral("Not sent: Point 5: ")), qPrintable(t.LbDialog->text()));
    QVERIFY(t.LbDialog->text().endsWith(QStringLiteral("is outside 0..100 %")));
}

void TstFrmTable::straightLineThroughShiftPicks() {
    QList<double> y;
    for (int i = 1; i <= 16; ++i)
        y << gridX(i);
    y[2] = 10; // point 3
    y[8] = 70; // point 9
    storeCurve(y);
    activate(UserCurve);
    for (int i = 1; i <= 16; ++i)
        t.SetPointIsSet(i, true);
    t.PicCrv_MouseDown(1, 1, gridX(3), 10);
    QCOMPARE(int(t.LineStart()), 3);
    t.PicCrv_MouseDown(1, 1, gridX(9), 70);
    QCOMPARE(int(t.LineStart()), -1);
    QCOMPARE(int(t.LineEnd()), -1);
    QCOMPARE(ys(t), QStringLiteral("0.00 6.67 10.00 20.00 30.00 40.00 50.00 60.00 70.00 60.00 66.67 73.33 "
                                   "80.00 86.67 93.33 100.00"));
    QCOMPARE(flags(t), QStringLiteral("SSSaaaaaSSSSSSSS"));

    // A pick without Shift drops the first Shift pick.
    t.PicCrv_MouseDown(1, 1, gridX(3), 10);
    t.PicCrv_MouseDown(1, 0, gridX(12), 73.33);
    QCOMPARE(int(t.LineStart()), -1);
    QCOMPARE(int(t.SelPoint()), 12);
}

// Right-clicking a point of a feedback curve sets or clears its mark and interpolates
// the automatic points between the set ones; the ends have no pop-up.
void TstFrmTable::pointPopUp() {
    QList<double> y;
    for (int i = 1; i <= 16; ++i)
        y << gridX(i) + (i % 3);
    storeCurve(y);
    activate(FeedbackLin);
    int shown = 0;
    connect(t.MnuPoint, &QMenu::aboutToShow, this, [&] {
        ++shown;
        QTimer::singleShot(0, this, [this] {
            t.MnuSetPoint->trigger();
            t.MnuPoint->close();
        });
    });
    for (int end : {1, 16}) {
        t.PicCrv_MouseDown(2, 0, gridX(end), t.Points().Y(int16_t(end)));
        t.PicCrv_MouseUp(2, 0, gridX(end), t.Points().Y(int16_t(end)), QPoint(10, 10));
    }
    QCOMPARE(shown, 0);
    t.SetY(7, 45);
    t.PicCrv_MouseDown(2, 0, gridX(7), 45);
    t.PicCrv_MouseUp(2, 0, gridX(7), 45, QPoint(10, 10));
    QCOMPARE(shown, 1);
    QVERIFY(t.PointIsSet(7));
    QVERIFY(t.MnuSetPoint->isChecked() && !t.MnuAutoPoint->isChecked());
    // 1..7 on the line from (0, 0) to (40, 45), 7..16 on the line to (100, 100).
    QCOMPARE(ys(t), QStringLiteral("0.0 7.50 15.00 22.50 30.00 37.50 45.00 51.11 57.22 63.33 69.45 75.55 "
                                   "81.67 87.78 93.89 100.0"));

    // Dismissing the pop-up keeps the mark as it was.
    disconnect(t.MnuPoint, &QMenu::aboutToShow, this, nullptr);
    connect(t.MnuPoint, &QMenu::aboutToShow, this,
            [this] { QTimer::singleShot(0, this, [this] { t.MnuPoint->close(); }); });
    t.PicCrv_MouseDown(2, 0, gridX(7), 45);
    t.PicCrv_MouseUp(2, 0, gridX(7), 45, QPoint(10, 10));
    QVERIFY(t.PointIsSet(7));
    disconnect(t.MnuPoint, &QMenu::aboutToShow, this, nullptr);
}

void TstFrmTable::gaugeWizard_data() {
    QTest::addColumn<QString>("a");
    QTest::addColumn<bool>("sendA");
    QTest::addColumn<QString>("b");
    QTest::addColumn<bool>("sendB");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::addColumn<QString>("last");
    QTest::newRow("4 to 20") << "4" << true << "20" << true << "4.00"
                             << "5.07"
                             << "20.00";
    QTest::newRow("0 to 500") << "0" << true << "500" << true << "0.0"
                              << "33.3"
                              << "500.0";
    QTest::newRow("falling, 1000 to -500") << "1000" << true << "-500" << true << "1000"
                                           << "900"
                                           << "-500";
    QTest::newRow("span below 1") << "3" << true << "3.5" << true << ""
                                  << ""
                                  << "";
    QTest::newRow("first cancelled") << "4" << false << "20" << true << ""
                                     << ""
                                     << "";
    QTest::newRow("second cancelled") << "4" << true << "20" << false << ""
                                      << ""
                                      << "";
}

void TstFrmTable::gaugeWizard() {
    QFETCH(QString, a);
    QFETCH(bool, sendA);
    QFETCH(QString, b);
    QFETCH(bool, sendB);
    QFETCH(QString, first);
    QFETCH(QString, second);
    QFETCH(QString, last);
    activate(FeedbackLin);
    for (int i = 1; i <= 16; ++i)
        t.TXUsr(i)->clear();
    EditorScript script({{a, sendA}, {b, sendB}});
    t.CmdFbLWz_Click();
    QCOMPARE(script.asked, sendA ? 2 : 1);
    QCOMPARE(FrmSendPar::instance().vars().HARTsetcmd, int16_t(-1)); // nothing written
    QCOMPARE(t.TXUsr(1)->text(), first);
    QCOMPARE(t.TXUsr(2)->text(), second);
    QCOMPARE(t.TXUsr(16)->text(), last);
}

// A gauge value typed with groups is refused by the editor, which stays open for
// another answer; the wizard goes on with the numbers as written.
void TstFrmTable::gaugeWizardTakesNumbersAsWritten() {
    activate(FeedbackLin);
    EditorScript script({{"1.000,0", true}, {"1,000.5", true}, {"4", true}, {"1,000", true}, {"20", true}});
    t.CmdFbLWz_Click();
    QCOMPARE(script.asked, 5);
    QCOMPARE(FrmSendPar::instance().LbErr->text(), QStringLiteral("Value is not a Number"));
    QCOMPARE(t.TXUsr(1)->text(), QStringLiteral("4.00"));
    QCOMPARE(t.TXUsr(16)->text(), QStringLiteral("20.00"));
}

// The manual setpoint opens the parameter editor for parameter 38, under the rule of
// the main window's own setpoint box.
void TstFrmTable::manualSetpointEditor() {
    activate(FeedbackLin);
    t.show();
    t.TReqPos->setText(QStringLiteral("12.50"));
    FrmSendPar& e = FrmSendPar::instance();
    e.hide();

    General::ApplyAccessRules(ServiceModeInService, LoginUser);
    QTest::mouseDClick(t.TReqPos, Qt::LeftButton);
    QVERIFY(!e.isVisible());

    General::ApplyAccessRules(ServiceModeManual, LoginUser);
    QVERIFY(AccessRules::isAllowed(QStringLiteral("TCfg_Param_38")));
    QTest::mouseDClick(t.TReqPos, Qt::LeftButton);
    QVERIFY(e.isVisible());
    QVERIFY(!e.isModal());
    QCOMPARE(e.vars().LimInf, -20.0);
    QCOMPARE(e.vars().LimSup, 120.0);
    QCOMPARE(e.vars().FatMolt, 100.0);
    QCOMPARE(e.vars().FormatStr, QStringLiteral("0.00"));
    QCOMPARE(e.vars().HARTsetcmd, int16_t(130));
    QCOMPARE(e.vars().HARTparcmd, DSModule::GetHARTParNum(38));
    QCOMPARE(e.TParGen->text(), QStringLiteral("12.50"));
    QCOMPARE(e.LbNomePar->text(), main->LCfg_Param(38)->text());
    QVERIFY(e.source() && e.source()->control == QStringLiteral("TCfg_Param_38"));
    const QRect r = t.frameGeometry();
    QCOMPARE(e.pos(), QPoint(r.left() + int(std::lround(r.width() / 3.0)),
                             r.top() + int(std::lround(r.height() * 3.0 / 7.0))));
    e.hide();
}

// Close hides and keeps; the title bar's close box starts the next showing afresh.
void TstFrmTable::closeBoxStartsAfresh() {
    activate(UserCurve);
    t.show();
    t.TX(2)->setText(QStringLiteral("9.99"));
    t.SetPosLimitInf(100);
    t.SetTheoCurve({{0, 0}, {100, 100}});
    t.SetPointIsSet(3, false);
    t.CmdEsc->click();
    QVERIFY(!t.isVisible());
    t.show();
    QCOMPARE(t.TX(2)->text(), QStringLiteral("9.99"));
    QCOMPARE(t.PosLimInf, 100.0);

    QVERIFY(t.close());
    QVERIFY(!t.isVisible());
    QCOMPARE(t.TX(2)->text(), QStringLiteral("9.99")); // reset only when shown again
    t.ShowEditor();
    QCOMPARE(t.TX(2)->text(), QStringLiteral("6.67"));
    QCOMPARE(t.PosLimInf, -1.0);
    QCOMPARE(t.PosLimSup, -1.0);
    QVERIFY(t.TheoCurve().empty());

    // The main window's button opens it.
    t.hide();
    main->CmdTranFuncCurve_Click();
    QVERIFY(t.isVisible());
}

// With TARLIX_SCREENSHOT_DIR set, writes the editor on a user curve with a close limit
// and a reference curve.
void TstFrmTable::screenshot() {
    const QString dir = qEnvironmentVariable("TARLIX_SCREENSHOT_DIR");
    if (dir.isEmpty()) QSKIP("set TARLIX_SCREENSHOT_DIR to write the picture of the curve editor");
    storeCurve({0, 4, 9, 15, 22, 30, 38, 46, 54, 62, 70, 77, 84, 90, 95, 100});
    select(UserCurve, 2, QStringLiteral("8"), 1, QStringLiteral("92"));
    t.Form_Activate();
    t.SetPointIsSet(6, true);
    t.SetPointIsSet(11, true);
    std::vector<QPointF> ref;
    for (int x = 0; x <= 100; x += 5)
        ref.emplace_back(x, 100.0 * x * x / 10000.0);
    t.SetTheoCurve(ref);
    General::ApplyAccessRules(ServiceModeOutOfService, LoginUser);
    showPlot();
    const QString file = dir + QStringLiteral("/FrmTable.png");
    QVERIFY2(t.grab().save(file), qPrintable(file));
}

QTEST_MAIN(TstFrmTable)
#include "tst_frmtable.moc"
