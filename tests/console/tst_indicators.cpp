// The main window's indicators, the sensor strip on any window that has its
// controls, the wait and result windows, and the navigation buttons.
#include "console/status_boxes.h"
#include "console/access_apply.h"
#include "console/access_rules.h"
#include "console/frmmain.h"
#include "console/frmok.h"
#include "console/frmwait.h"
#include "console/general_indicators.h"
#include "console/pos_sensor_strip.h"
#include "console/shapes.h"
#include "model/program_state.h"
#include "test_env.h"

#include <QAction>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSlider>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <QtTest>
#include <memory>

namespace {

// A stand-in for a wizard page: only the controls the operations look for by name.
std::unique_ptr<QWidget> makePage(const QString& name) {
    auto page = std::make_unique<QWidget>();
    page->setObjectName(name);
    auto* v = new QVBoxLayout(page.get());
    if (name == QLatin1String("FrmSetupTune")) {
        auto* bar = new QProgressBar(page.get());
        bar->setObjectName(QStringLiteral("ProgBarSetupTune"));
        v->addWidget(bar);
    } else {
        v->addWidget(new PosSensorStrip(page.get()));
    }
    return page;
}

QRect stripOf(QWidget* form) {
    return form->findChild<QWidget*>(QStringLiteral("PicturePosADC"))->geometry();
}
QWidget* marker(QWidget* form, int i) {
    return form->findChild<QWidget*>(QStringLiteral("PictureLimitPosADC_%1").arg(i));
}
QWidget* zone(QWidget* form, int i) {
    return form->findChild<QWidget*>(QStringLiteral("PictureValidLimitPosADC_%1").arg(i));
}

// Every page of the main window available, as at login level 3.
void allPagesAvailable(frmMain& w) {
    AccessInputs in;
    in.mode = 4;
    in.level = 3;
    AccessApply::applyToWindow(&w, AccessRules::compute(in));
}

// The colour of every paint that reaches a lamp.
class LampPaints : public QObject {
public:
    explicit LampPaints(ShapeLamp* lamp) : m_lamp(lamp) { lamp->installEventFilter(this); }
    QList<uint32_t> colours;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) colours.append(m_lamp->fillColor());
        return false;
    }

private:
    ShapeLamp* m_lamp;
};

// The posted events and those they post in turn: a lamp's colour taken at the next
// pass of the event loop, then the window's paint.
void deliverPosted() {
    for (int i = 0; i < 4; ++i)
        QCoreApplication::sendPostedEvents();
}

constexpr uint32_t LampGreen = 0x0000FF00, LampRed = 0x000000FF, LampYellow = 0x0000FFFF;

} // namespace

class TstIndicators : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { TestEnv::isolateSettings(); }
    void init() { resetProgramState(); }

    void positionBarsClamp_data();
    void positionBarsClamp();
    void setupTuneBarOnItsPage();
    void lampPollButtonAndColdStart();
    void lampPaintsTheColourItEndsWith_data();
    void lampPaintsTheColourItEndsWith();
    void withoutWindowsNothingHappens();
    void sliderOnBothWindows_data();
    void sliderOnBothWindows();
    void validZonesAtTheEdges();
    void limitMarkersCentred();
    void waitAbortClearsTheAbortableFlags();
    void waitAbortWithNothingRunningOnlyHides();
    void resultWindowHidesAndStays();
    void navigationStaysDisabledWithoutTarget();
    void entriesWaitForTheirOwner_data();
    void entriesWaitForTheirOwner();
    void tabClickOnlySwitchesPage();
};

void TstIndicators::positionBarsClamp_data() {
    QTest::addColumn<double>("x");
    QTest::addColumn<int>("shown");
    QTest::newRow("above max") << 12000.0 << 10000;
    QTest::newRow("below min") << -50.0 << 0;
    QTest::newRow("max") << 10000.0 << 10000;
    QTest::newRow("inside") << 4321.0 << 4321;
    QTest::newRow("half to even down") << 2500.5 << 2500;
    QTest::newRow("half to even up") << 2501.5 << 2502;
}

void TstIndicators::positionBarsClamp() {
    QFETCH(double, x);
    QFETCH(int, shown);
    frmMain w;
    w.ProgBarActPos->setRange(3, 7); // Init puts the range back
    General::InitActPosBar();
    General::InitReqPosBar();
    QCOMPARE(w.ProgBarActPos->minimum(), 0);
    QCOMPARE(w.ProgBarActPos->maximum(), 10000);
    QCOMPARE(w.ProgBarReqPos->maximum(), 10000);
    General::SetActPosBar(x);
    General::SetReqPosBar(x);
    QCOMPARE(w.ProgBarActPos->value(), shown);
    QCOMPARE(w.ProgBarReqPos->value(), shown);
}

void TstIndicators::setupTuneBarOnItsPage() {
    auto page = makePage(QStringLiteral("FrmSetupTune"));
    auto* bar = page->findChild<QProgressBar*>(QStringLiteral("ProgBarSetupTune"));
    General::InitSetupTuneBar();
    QCOMPARE(bar->maximum(), 1000);
    QCOMPARE(bar->value(), 0);
    General::SetSetupTuneBar(1500);
    QCOMPARE(bar->value(), 1000);
    General::SetSetupTuneBar(-1);
    QCOMPARE(bar->value(), 0);
    General::SetSetupTuneBar(640);
    QCOMPARE(bar->value(), 640);
}

void TstIndicators::lampPollButtonAndColdStart() {
    frmMain w;
    allPagesAvailable(w);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    General::SetCommLed(kCommLedExchanging);
    QCOMPARE(w.ShLedComm->fillColor(), kCommLedExchanging);
    QCOMPARE(w.ShLedComm->grab().toImage().pixelColor(w.ShLedComm->rect().center()), QColor(255, 255, 0));
    General::SetCommLed(kCommLedFailed);
    QCOMPARE(w.ShLedComm->grab().toImage().pixelColor(w.ShLedComm->rect().center()), QColor(255, 0, 0));

    // The button's own state (its holder waits for the polling to be there).
    General::EnablePollButton(false);
    QVERIFY(!w.CmdPoll->isEnabledTo(w.CmdPoll->parentWidget()));
    General::EnablePollButton(true);
    QVERIFY(w.CmdPoll->isEnabledTo(w.CmdPoll->parentWidget()));

    // A lamp coloured through its palette (the status words) paints its circle only.
    w.SSTabMain->setCurrentIndex(0);
    DSModule::SetLampWidgetColour(w.ShDigIn(1), QColor(0, 255, 0));
    QWidget* frame = w.ShDigIn(1)->parentWidget();
    const QImage shot = frame->grab().toImage();
    const QRect r = w.ShDigIn(1)->geometry();
    QCOMPARE(shot.pixelColor(r.center()), QColor(0, 255, 0));
    QVERIFY(shot.pixelColor(r.topLeft()) != QColor(0, 255, 0));
    QCOMPARE(DSModule::LampWidgetColour(w.ShDigIn(1)), QColor(0, 255, 0));

    General::ShowColdStart(false);
    QVERIFY(!w.LbColdStart->isVisible() && !w.PictureColdStart->isVisible());
    General::ShowColdStart(true);
    QVERIFY(w.LbColdStart->isVisible() && w.PictureColdStart->isVisible());

    // On the modem the lamp shows an exchange at once: the exchange that follows blocks.
    programState().ComMode = ComModeHartModem;
    General::SetCommLed(kCommLedReplied);
    deliverPosted();
    LampPaints paints(w.ShLedComm);
    General::SetCommLed(kCommLedExchanging);
    QCOMPARE(paints.colours, QList<uint32_t>{kCommLedExchanging});
}

// A lamp is painted at the next pass of the event loop with the colour it has then,
// and not at all when that is the colour it shows (turned and turned back within one
// request); a paint that came before (a region painted for a neighbour) is followed by
// one of the colour it ends with, and a colour set through the palette is the lamp's.
void TstIndicators::lampPaintsTheColourItEndsWith_data() {
    QTest::addColumn<QList<uint32_t>>("given");
    QTest::addColumn<bool>("paintedBetween");
    QTest::addColumn<QList<uint32_t>>("painted");
    QTest::newRow("the colour it has") << QList<uint32_t>{LampGreen} << false << QList<uint32_t>{};
    QTest::newRow("turned and back") << QList<uint32_t>{LampYellow, LampGreen} << false << QList<uint32_t>{};
    QTest::newRow("turned") << QList<uint32_t>{LampRed} << false << QList<uint32_t>{LampRed};
    QTest::newRow("turned twice") << QList<uint32_t>{LampYellow, LampRed} << false << QList<uint32_t>{LampRed};
    QTest::newRow("painted between, back") << QList<uint32_t>{LampYellow, LampGreen} << true
                                           << QList<uint32_t>{LampYellow, LampGreen};
}

void TstIndicators::lampPaintsTheColourItEndsWith() {
    QFETCH(QList<uint32_t>, given);
    QFETCH(bool, paintedBetween);
    QFETCH(QList<uint32_t>, painted);
    QWidget window;
    auto* lamp = new ShapeLamp(&window);
    lamp->setFillColor(LampGreen);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    deliverPosted();
    LampPaints paints(lamp);
    for (int i = 0; i < given.size(); ++i) {
        lamp->setFillColor(given[i]);
        QCOMPARE(lamp->fillColor(), given[i]);
        if (paintedBetween && i == 0) lamp->repaint();
    }
    deliverPosted();
    QCOMPARE(paints.colours, painted);
    QCOMPARE(VbColor::fromQColor(lamp->palette().color(QPalette::Window)), given.last());

    // A colour set through the palette is the lamp's, over one still waiting.
    lamp->setFillColor(LampRed == given.last() ? LampGreen : LampRed);
    QPalette palette = lamp->palette();
    palette.setColor(QPalette::Window, VbColor::toQColor(LampYellow));
    lamp->setPalette(palette);
    QCOMPARE(lamp->fillColor(), LampYellow);
    deliverPosted();
    QCOMPARE(paints.colours.last(), LampYellow);
    QCOMPARE(lamp->fillColor(), LampYellow);
}

void TstIndicators::withoutWindowsNothingHappens() {
    QVERIFY(!frmMain::instance());
    General::SetCommLed(kCommLedReplied);
    General::EnablePollButton(true);
    General::InitActPosBar();
    General::SetReqPosBar(50);
    General::InitSetupTuneBar();
    General::SetSetupTuneBar(10);
    General::ShowColdStart(true);
    General::InitPosAdcSlider(nullptr);
    General::SetPosAdcSlider(nullptr, 1);
    General::SetPosAdcValidZone(nullptr, 0, 100);
    // The marker alone reports a missing window or control to its caller.
    QVERIFY(!General::PlacePosAdcLimitMarker(nullptr, 0, 0));
    QWidget bare;
    QVERIFY(!General::PlacePosAdcLimitMarker(&bare, 0, 0));
    auto page = makePage(QStringLiteral("FrmSetupPosSens"));
    QVERIFY(!General::PlacePosAdcLimitMarker(page.get(), 2, 0));
    QVERIFY(General::PlacePosAdcLimitMarker(page.get(), 1, 0));
}

void TstIndicators::sliderOnBothWindows_data() {
    QTest::addColumn<bool>("mainWindow");
    QTest::newRow("frmMain") << true;
    QTest::newRow("FrmSetupPosSens") << false;
}

void TstIndicators::sliderOnBothWindows() {
    QFETCH(bool, mainWindow);
    std::unique_ptr<QWidget> form =
        mainWindow ? std::unique_ptr<QWidget>(new frmMain) : makePage(QStringLiteral("FrmSetupPosSens"));
    auto* slider = form->findChild<QSlider*>(QStringLiteral("SliderPosADC"));
    slider->setRange(10, 20);
    General::InitPosAdcSlider(form.get());
    QCOMPARE(slider->minimum(), 0);
    QCOMPARE(slider->maximum(), 4095);
    QCOMPARE(slider->value(), 0);
    QCOMPARE(slider->tickInterval(), 128); // 4095 / 32 held as a whole number
    General::SetPosAdcSlider(form.get(), 5000);
    QCOMPARE(slider->value(), 4095);
    General::SetPosAdcSlider(form.get(), -3);
    QCOMPARE(slider->value(), 0);
    General::SetPosAdcSlider(form.get(), 2047.5);
    QCOMPARE(slider->value(), 2048);
    General::SetPosAdcSlider(form.get(), 1234);
    QCOMPARE(slider->value(), 1234);
}

void TstIndicators::validZonesAtTheEdges() {
    frmMain w;
    QWidget* f = &w;
    const QRect s = stripOf(f);

    General::SetPosAdcValidZone(f, 0, 0);
    QCOMPARE(zone(f, 0)->geometry(), QRect(s.x(), s.y(), 1, zone(f, 0)->height()));
    General::SetPosAdcValidZone(f, 1, 4095);
    QCOMPARE(zone(f, 1)->x(), s.x() + s.width()); // one unit wide at the right edge
    QCOMPARE(zone(f, 1)->width(), 1);

    // Start-up's zones 0..100 and 4000..4095 on the 400-unit strip.
    General::SetPosAdcValidZone(f, 0, 100);
    QCOMPARE(zone(f, 0)->width(), 10); // 9.77 rounded
    General::SetPosAdcValidZone(f, 1, 4000);
    QCOMPARE(zone(f, 1)->x(), s.x() + 391); // 390.72 rounded
    QCOMPARE(zone(f, 1)->width(), 9);       // 9.28 rounded
    QCOMPARE(zone(f, 1)->x() + zone(f, 1)->width(), s.x() + s.width());
    QCOMPARE(zone(f, 1)->y(), s.y());
    // Another index is ignored.
    const QRect before = zone(f, 1)->geometry();
    General::SetPosAdcValidZone(f, 2, 0);
    QCOMPARE(zone(f, 1)->geometry(), before);
}

void TstIndicators::limitMarkersCentred() {
    auto page = makePage(QStringLiteral("FrmSetupPosSens"));
    QWidget* f = page.get();
    const QRect s = stripOf(f);
    QVERIFY(General::PlacePosAdcLimitMarker(f, 1, 4095));
    const QWidget* m1 = marker(f, 1);
    QVERIFY(qAbs(m1->x() + m1->width() / 2.0 - (s.x() + s.width())) <= 0.5);
    QCOMPARE(m1->y(), s.y() + s.height()); // under the strip
    QVERIFY(General::PlacePosAdcLimitMarker(f, 0, 0));
    const QWidget* m0 = marker(f, 0);
    QVERIFY(qAbs(m0->x() + m0->width() / 2.0 - s.x()) <= 0.5);
    QVERIFY(General::PlacePosAdcLimitMarker(f, 0, 2047.5));
    QVERIFY(qAbs(m0->x() + m0->width() / 2.0 - (s.x() + s.width() / 2.0)) <= 0.5);
    // Within the strip's own widget, so both edges keep the whole marker in view.
    QVERIFY(m0->parentWidget()->rect().contains(m1->geometry()));
}

void TstIndicators::waitAbortClearsTheAbortableFlags() {
    ProgramState& s = programState();
    s.OperationBusy[OpDownload] = true;
    s.OperationBusy[OpUpload] = true;
    s.OperationBusy[OpPoll] = true;
    s.OperationBusy[OpSelfTune] = true;
    s.OperationBusy[OpTrend] = true;
    s.UserRequestActive = true;
    s.RefreshRequestActive = true;
    FrmWait& wait = FrmWait::instance();
    QCOMPARE(wait.windowTitle(), QStringLiteral("Waiting"));
    QCOMPARE(wait.CmdAbort->text(), QStringLiteral("Abort"));
    QCOMPARE(wait.ProgressBarWait->maximum(), 100);
    wait.show();
    QVERIFY(QTest::qWaitForWindowExposed(&wait));

    QTest::mouseClick(wait.CmdAbort, Qt::LeftButton);
    QVERIFY(!wait.isVisible());
    QVERIFY(!s.OperationBusy[OpDownload] && !s.OperationBusy[OpUpload] && !s.OperationBusy[OpPoll]);
    QVERIFY(!s.UserRequestActive && !s.RefreshRequestActive);
    // Operations that the wait window does not serve keep running.
    QVERIFY(s.OperationBusy[OpSelfTune] && s.OperationBusy[OpTrend]);
    QCOMPARE(&FrmWait::instance(), &wait); // one window for the run
}

void TstIndicators::waitAbortWithNothingRunningOnlyHides() {
    FrmWait& wait = FrmWait::instance();
    wait.show();
    QVERIFY(QTest::qWaitForWindowExposed(&wait));
    const ProgramState before = programState();
    wait.CmdAbort->click();
    QVERIFY(!wait.isVisible());
    QCOMPARE(programState().OperationBusy, before.OperationBusy);
    QCOMPARE(programState().UserRequestActive, false);
    QCOMPARE(programState().RefreshRequestActive, false);
}

void TstIndicators::resultWindowHidesAndStays() {
    frmOK& ok = frmOK::instance();
    ok.LblStato->setText(QStringLiteral("Download ok"));
    ok.show();
    QVERIFY(QTest::qWaitForWindowExposed(&ok));
    QCOMPARE(ok.CmdOK->text(), QStringLiteral("OK"));
    QTest::mouseClick(ok.CmdOK, Qt::LeftButton);
    QVERIFY(!ok.isVisible());
    QCOMPARE(&frmOK::instance(), &ok);
    QCOMPARE(ok.LblStato->text(), QStringLiteral("Download ok"));
}

void TstIndicators::navigationStaysDisabledWithoutTarget() {
    frmMain w;
    using Nav = frmMain::Navigation;
    // The trend window is part of the tool from the start; without it the gate holds.
    QVERIFY(w.hasNavigationTarget(Nav::TrendWindow));
    w.setNavigationTarget(Nav::TrendWindow, {});
    QVERIFY(!w.hasNavigationTarget(Nav::TrendWindow));
    // The access rules switch the trend entries on: no window yet, they stay off; a rule
    // that switched one off again before its window arrived is kept.
    w.MnuGraph->setEnabled(true);
    w.CmdGraph->setEnabled(true);
    QVERIFY(!w.MnuGraph->isEnabled());
    QVERIFY(!w.CmdGraph->isEnabled());
    w.CmdGraph->setEnabled(false);
    w.MnuGraph_Click(); // nothing to open, nothing happens

    int opened = 0;
    w.setNavigationTarget(Nav::TrendWindow, [&opened] { ++opened; });
    QVERIFY(w.MnuGraph->isEnabled()); // the state the rules asked for last
    QVERIFY(!w.CmdGraph->isEnabled());
    // From now on the rules decide.
    w.CmdGraph->setEnabled(true);
    QVERIFY(w.CmdGraph->isEnabled());
    w.MnuGraph->trigger();
    w.CmdGraph->click();
    QCOMPARE(opened, 2);
    w.CmdGraph->setEnabled(false);
    QVERIFY(!w.CmdGraph->isEnabled());

    // The login button runs the menu entry's handler.
    int logins = 0;
    w.setNavigationTarget(Nav::Login, [&logins] { ++logins; });
    w.CmdLogin->click();
    w.MnuLogin->trigger();
    QCOMPARE(logins, 2);

    // The event list and the curve editor are part of the tool from the start.
    QVERIFY(w.hasNavigationTarget(Nav::EventList));
    QVERIFY(w.CmdDiag->isEnabled());
    QVERIFY(w.hasNavigationTarget(Nav::CurveEditor));
    QVERIFY(w.hasNavigationTarget(Nav::DigitalOutputs));
    // Its holder is not held off (the tab page and the rules decide).
    QVERIFY(!w.CmdTranFuncCurve->parentWidget()->testAttribute(Qt::WA_ForceDisabled));
}

void TstIndicators::entriesWaitForTheirOwner_data() {
    QTest::addColumn<int>("which");
    QTest::addColumn<QString>("control");
    using Nav = frmMain::Navigation;
    QTest::newRow("save") << int(Nav::ParameterFileSave) << "MnuSave";
    QTest::newRow("load") << int(Nav::ParameterFileLoad) << "MnuLoad";
    QTest::newRow("report") << int(Nav::Report) << "MnuReport";
    QTest::newRow("versions") << int(Nav::VersionsWindow) << "MnuInfo";
    QTest::newRow("recorder status") << int(Nav::RecorderStatus) << "MnuStatusRec";
    QTest::newRow("recorder start") << int(Nav::RecorderStartStop) << "MnuStartStopRec";
    QTest::newRow("polling") << int(Nav::DevicePolling) << "CmdPoll";
    QTest::newRow("DP offset map") << int(Nav::DPOffsetMapCopy) << "CmdDPOffsetMap";
}

void TstIndicators::entriesWaitForTheirOwner() {
    // An entry whose work is not there yet cannot be used, whatever the rules say;
    // once its owner registers, a click runs the owner's handler once.
    QFETCH(int, which);
    QFETCH(QString, control);
    frmMain w;
    for (int tab = 0; tab < w.SSTabMain->count(); ++tab)
        w.SSTabMain->setTabEnabled(tab, true); // as a login at level 3 leaves them
    const auto nav = frmMain::Navigation(which);
    auto* action = w.findChild<QAction*>(control);
    auto* button = w.findChild<QPushButton*>(control);
    QVERIFY(action || button);
    const auto setEnabled = [&](bool on) { action ? action->setEnabled(on) : button->setEnabled(on); };
    const auto enabled = [&] { return action ? action->isEnabled() : button->isEnabled(); };
    const auto click = [&] { action ? action->trigger() : button->click(); };
    setEnabled(true); // as the rules may ask
    if (!w.hasNavigationTarget(nav)) {
        QVERIFY(!enabled());
        click();
    }
    int runs = 0;
    w.setNavigationTarget(nav, [&runs] { ++runs; });
    QVERIFY(enabled());
    click();
    QCOMPARE(runs, 1);
    setEnabled(false); // from now on the rules decide
    QVERIFY(!enabled());
}

void TstIndicators::tabClickOnlySwitchesPage() {
    frmMain w;
    allPagesAvailable(w);
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    const ProgramState before = programState();
    QTabBar* bar = w.SSTabMain->findChild<QTabBar*>();
    for (int tab : {2, 3, 1, 0}) {
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(tab).center());
        QCOMPARE(w.SSTabMain->currentIndex(), tab);
    }
    QCOMPARE(programState().OperationBusy, before.OperationBusy);
    QCOMPARE(programState().UserRequestActive, before.UserRequestActive);
    QCOMPARE(programState().DownloadPending, before.DownloadPending);
    for (QTimer* t : {w.TimerRefresh, w.TimerGraf, w.TimerEnd})
        QVERIFY(!t->isActive());
}

QTEST_MAIN(TstIndicators)
#include "tst_indicators.moc"
