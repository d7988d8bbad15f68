// The position sensor adjustment in the running tool against the virtual positioner,
// when the tool ends or a self-tune begins while the window is open: the exit leaves
// the device as closing the window does (DP 0, then the manual mode) before the port
// closes, whichever way the tool ends, and tells a refused write in the event list and
// the log; a self-tune begun meanwhile owns the device, so neither closing the window
// nor the exit writes to it.
#include "console/access_apply.h"
#include "console/frmalertact.h"
#include "console/frmalertcal.h"
#include "console/frmmain.h"
#include "link/eventlist.h"
#include "console/frmmsgbox.h"
#include "link/interlock.h"
#include "model/program_state.h"
#include "mainroad_fixture.h"
#include "test_env.h"
#include "tools/frmpressurizeab.h"
#include "tools/frmsetup_pages.h"
#include "tools/frmsetupend.h"
#include "tools/setup_wizard.h"

#include <QAction>
#include <QFile>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QtTest>

using MainRoad::Fixture;

namespace {

constexpr int kMode = 109;     // device number of the service mode
constexpr int kDp = 128;       // device number of "DP Fixed Out (mbar)"
constexpr int kFixedDp = 2;
constexpr int kInService = 3;
constexpr int kManual = 4;

const QStringList kLeave = {"130/128=0", "132/109=4"};

enum class Exit { Menu, CloseBox, ExitOperation };

} // namespace

Q_DECLARE_METATYPE(Exit)

class TestE2eSensorExit : public QObject {
    Q_OBJECT
    std::unique_ptr<Fixture> f;

    frmMain& start(int mode) {
        f = std::make_unique<Fixture>();
        f->vp.setParameter(kMode, VpParameter::ofByte(uint8_t(mode)));
        QString error;
        if (!f->start(false, &error)) qFatal("start-up failed: %s", qPrintable(error));
        if (!f->window().HARTRunRequest(0, 0)) qFatal("the device was not identified");
        programState().PasswordLevel = 1;
        General::ApplyAccessRulesCurrent();
        eventList().clear();
        return f->window();
    }
    QStringList sent() { return MainRoad::exchanges(f->vp.journal()); }
    int deviceMode() { return f->vp.parameter(kMode)->b; }
    int deviceDp() { return f->vp.parameter(kDp)->i; }
    void refuse(int parameter, double value) {
        f->vp.configureDeviceRules([&](VpDeviceRules& r) { r.refuseWrites(uint16_t(parameter), 1000, value); });
    }
    bool eventListHas(const QString& text) {
        for (int i = 0; i < eventList().count(); ++i)
            if (eventList().line(i).endsWith(text)) return true;
        return false;
    }
    bool logHas(const QString& text) {
        QFile log(programState().LogFilePath);
        return log.open(QIODevice::ReadOnly) && QString::fromLocal8Bit(log.readAll()).contains(text);
    }
    // The adjustment as the user starts it on the main window, the valve driven with a
    // differential pressure.
    FrmPressurizeAB* adjust(frmMain& w, int mbar) {
        w.CmdPosSensorAdjust->click();
        FrmAlertAct::instance().CmdYes->click();
        FrmPressurizeAB* adjustment = FrmPressurizeAB::current();
        if (!adjustment) return nullptr;
        adjustment->SliderPressurizeAB->setValue(mbar);
        adjustment->CmdInvia->click();
        return adjustment;
    }
    static void end(frmMain& w, Exit how) {
        switch (how) {
        case Exit::Menu:
            w.MnuExit->trigger();
            break;
        case Exit::CloseBox:
            w.close();
            break;
        case Exit::ExitOperation: // as the versions window's Run and a start-up failure begin it
            General::BeginOperation(OpExit);
            break;
        }
    }
    // The adjustment opened from the wizard's sensor page, as the wizard leads there
    // before its self-tune; the device's tune ends well after the given status reads.
    FrmPressurizeAB* adjustFromTheWizard(int tuneReads) {
        f->vp.withActions([tuneReads](VpActions& a) {
            a.tuneReads = tuneReads;
            a.tuneEnd = 1000;
        });
        FrmSetupPosSens& page = FrmSetupPosSens::instance();
        page.CmdPosSensorAdjust->setEnabled(true);
        page.CmdPosSensorAdjust->click();
        return FrmPressurizeAB::current();
    }
    // The self-tune confirmed from the wizard's self-tune page.
    bool startTune() {
        FrmSetupTune& tune = FrmSetupTune::instance();
        f->window().CmdCalib_Click(1);
        SetupWizard::ShowPage(tune, &FrmSetupIni::instance());
        if (!QTest::qWaitForWindowActive(&tune)) return false;
        tune.OptSetupTune(0)->setChecked(true);
        tune.CmdStart->click();
        FrmAlertCal::instance().CmdCalibration->click();
        return General::OperationBusy(OpSelfTune);
    }

private slots:
    void initTestCase() {
        TestEnv::isolateSettings();
        Fixture::useReplyTimeout(200);
    }
    void cleanupTestCase() { Fixture::useReplyTimeout(0); }
    void cleanup() {
        delete FrmPressurizeAB::current();
        for (QWidget* page : std::initializer_list<QWidget*>{&FrmSetupIni::instance(), &FrmSetupTune::instance(),
                                                             &FrmSetupEnd::instance()})
            page->hide();
        FrmAlertCal::instance().hide();
        FrmAlertAct::instance().hide();
        FrmMsgBox::instance().hide();
        if (General::OperationBusy(OpSelfTune)) General::EndSetupTune(0);
        f.reset();
    }

    void exitLeavesTheAdjustment_data() {
        QTest::addColumn<Exit>("how");
        QTest::addColumn<int>("refused"); // device number whose leaving write is refused, -1 none
        QTest::addColumn<int>("value");
        QTest::newRow("File > Exit") << Exit::Menu << -1 << 0;
        QTest::newRow("close box") << Exit::CloseBox << -1 << 0;
        QTest::newRow("exit operation") << Exit::ExitOperation << -1 << 0;
        QTest::newRow("File > Exit, DP 0 refused") << Exit::Menu << kDp << 0;
        QTest::newRow("close box, manual mode refused") << Exit::CloseBox << kMode << kManual;
        QTest::newRow("exit operation, manual mode refused") << Exit::ExitOperation << kMode << kManual;
    }
    void exitLeavesTheAdjustment() {
        QFETCH(Exit, how);
        QFETCH(int, refused);
        QFETCH(int, value);
        frmMain& w = start(kManual);
        QVERIFY(adjust(w, 8000));
        QCOMPARE(deviceMode(), kFixedDp);
        QCOMPARE(deviceDp(), 8000);
        if (refused >= 0) refuse(refused, value);
        f->vp.clearJournal();

        end(w, how);
        QTRY_VERIFY(w.ProcessEnded());
        // Both writes reached the device while the port was open; nothing came after.
        QCOMPARE(sent(), kLeave);
        QCOMPARE(programState().ComPortHandle, -1);
        QCOMPARE(deviceDp(), refused == kDp ? 8000 : 0);
        QCOMPARE(deviceMode(), refused == kMode ? kFixedDp : kManual);

        const QString dpText = PressurizeAB::DpZeroRefusedText();
        const QString modeText = PressurizeAB::ManualModeRefusedText();
        QCOMPARE(eventListHas(dpText), refused == kDp);
        QCOMPARE(eventListHas(modeText), refused == kMode);
        if (refused >= 0) QVERIFY(logHas(refused == kDp ? dpText : modeText));
    }

    // Closed by the user first, the window has left the device already: the exit
    // writes nothing more.
    void aClosedAdjustmentLeavesNothingToTheExit() {
        frmMain& w = start(kManual);
        QPointer<FrmPressurizeAB> adjustment = adjust(w, -4000);
        QVERIFY(adjustment);
        adjustment->CmdEsc->click();
        QTRY_VERIFY(!adjustment);
        f->vp.clearJournal();
        w.MnuExit->trigger();
        QTRY_VERIFY(w.ProcessEnded());
        QCOMPARE(sent(), QStringList{});
        QCOMPARE(deviceMode(), kManual);
    }

    // A self-tune begun while the adjustment is open: closing the window or the exit
    // leaves the tune's service mode alone, and Send writes no DP into the tune.
    void aSelfTuneOwnsTheDevice_data() {
        QTest::addColumn<bool>("byExit");
        QTest::newRow("Close") << false;
        QTest::newRow("File > Exit") << true;
    }
    void aSelfTuneOwnsTheDevice() {
        QFETCH(bool, byExit);
        frmMain& w = start(kManual);
        QPointer<FrmPressurizeAB> adjustment = adjustFromTheWizard(3);
        QVERIFY(adjustment);
        adjustment->SliderPressurizeAB->setValue(3000);
        adjustment->CmdInvia->click();
        QVERIFY(startTune());
        QCOMPARE(deviceMode(), 0); // the confirmation took the device out of service for the tune
        f->vp.clearJournal();

        adjustment->Form_Activate();
        QVERIFY(!adjustment->CmdInvia->isEnabled());
        adjustment->CmdInvia_Click();
        if (byExit) {
            w.MnuExit->trigger();
            QTRY_VERIFY(w.ProcessEnded());
        } else {
            adjustment->CmdEsc->click();
            QTRY_VERIFY(!adjustment);
            QVERIFY(General::OperationBusy(OpSelfTune)); // the tune goes on and is still watched
        }
        QCOMPARE(MainRoad::writes(f->vp.journal()), QStringList{});
        QCOMPARE(deviceMode(), 0);
        QVERIFY(!eventListHas(PressurizeAB::ManualModeRefusedText()));
    }

    // After the tune, the end page's Finish returned the positioner to service: the
    // adjustment still open does not take it out again when it closes.
    void theModeTheTuneLeftStays() {
        frmMain& w = start(kManual);
        QPointer<FrmPressurizeAB> adjustment = adjustFromTheWizard(1);
        QVERIFY(adjustment);
        QVERIFY(startTune());
        for (int k = 0; k < 30 && General::OperationBusy(OpSelfTune); ++k)
            w.TimerRefresh_Timer();
        QVERIFY(!General::OperationBusy(OpSelfTune));
        FrmSetupEnd::instance().CmdFinish->click();
        QCOMPARE(deviceMode(), kInService);
        f->vp.clearJournal();

        adjustment->CmdEsc->click();
        QTRY_VERIFY(!adjustment);
        QCOMPARE(MainRoad::writes(f->vp.journal()), QStringList{});
        QCOMPARE(deviceMode(), kInService);
    }
};

QTEST_MAIN(TestE2eSensorExit)
#include "tst_e2e_sensor_exit.moc"
