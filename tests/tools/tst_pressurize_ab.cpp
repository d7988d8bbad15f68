// The position sensor adjustment against the virtual positioner: what reaches the
// device on entering (DP 0 before the fixed-DP mode, the read of DP that the mode's echo
// brings), on Send and Enter, and on leaving (DP 0, then the manual mode, the window
// kept with a warning while the device refuses that mode); the operation that follows
// the window's activation; both ways in.
#include "model/dsmodule_catalogue.h"
#include "console/dsmodule_lists.h"
#include "console/calib_seams.h"
#include "console/frmalertact.h"
#include "console_fixture.h"
#include "link/eventlist.h"
#include "link/hart_request_seam.h"
#include "link/interlock.h"
#include "model/program_state.h"
#include "mainroad_fixture.h"
#include "test_env.h"
#include "tools/frmpressurizeab.h"
#include "tools/frmsetup_pages.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QtTest>

namespace {

constexpr int kMode = 109;
constexpr int kDp = 128;
constexpr int kSensor = 1;

const QStringList kEnterFromOtherMode = {"130/128=0", "132/109=2", "131/128"};
const QStringList kLeave = {"130/128=0", "132/109=4"};

} // namespace

class TestPressurizeAB : public QObject {
    Q_OBJECT
    ConsoleFixture fx;

    QStringList sent() { return MainRoad::exchanges(fx.requests()); }
    int deviceMode() { return fx.vp().parameter(kMode)->b; }

    // The service mode the main window shows, and the device in the same mode.
    void showMode(int code) {
        DSModule::SetServiceModeList(3);
        DSModule::SetData_CmbCfg_Param(18, code);
        fx.vp().setParameter(kMode, VpParameter::ofByte(uint8_t(code)));
    }
    FrmPressurizeAB* open(QPoint at = QPoint(40, 50)) {
        Seams::ShowPressurizeAB(at);
        return FrmPressurizeAB::current();
    }
    // The device refuses the writes of the value to the parameter until allowed again.
    void refuse(int parameter, double value) {
        fx.vp().configureDeviceRules([&](VpDeviceRules& r) { r.refuseWrites(uint16_t(parameter), 1000, value); });
    }
    void allow(int parameter) {
        fx.vp().configureDeviceRules([&](VpDeviceRules& r) { r.refuseWrites(uint16_t(parameter), 0); });
    }

private slots:
    void initTestCase() {
        TestEnv::isolateSettings();
        qputenv("TARLIX_REPLY_TIMEOUT_MS", "200");
        qputenv("TARLIX_GAP_TIMEOUT_MS", "30");
    }
    void init() {
        QString error;
        QVERIFY2(fx.start(&error), qPrintable(error));
        fx.applyRules(0, 3);
        showMode(3);
        fx.clearJournal();
        eventList().clear();
    }
    void cleanup() {
        delete FrmPressurizeAB::current();
        FrmAlertAct::instance().hide();
        General::EndOperation(OpPressurizeAB);
        fx.stop();
    }

    void entering_data() {
        QTest::addColumn<int>("shownMode");
        QTest::addColumn<int>("refused"); // parameter whose write the device refuses, -1 none
        QTest::addColumn<int>("refusedValue");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<bool>("sendEnabled");
        QTest::addColumn<int>("modeAfter");
        QTest::newRow("in service") << 3 << -1 << 0 << kEnterFromOtherMode << true << 2;
        QTest::newRow("manual") << 4 << -1 << 0 << kEnterFromOtherMode << true << 2;
        QTest::newRow("already fixed DP: no mode write") << 2 << -1 << 0 << QStringList{"130/128=0"} << true << 2;
        // Without DP 0 in the device the fixed-DP mode would apply whatever it held.
        QTest::newRow("DP 0 refused: mode left alone") << 3 << kDp << 0 << QStringList{"130/128=0"} << false << 3;
        QTest::newRow("fixed-DP mode refused")
            << 3 << kMode << 2 << QStringList{"130/128=0", "132/109=2"} << false << 3;
    }
    void entering() {
        QFETCH(int, shownMode);
        QFETCH(int, refused);
        QFETCH(int, refusedValue);
        QFETCH(QStringList, expected);
        QFETCH(bool, sendEnabled);
        QFETCH(int, modeAfter);
        showMode(shownMode);
        fx.vp().setParameter(kDp, VpParameter::ofInt32(7000)); // left over from an earlier use
        if (refused >= 0) refuse(refused, refusedValue);
        fx.clearJournal();

        FrmPressurizeAB* w = open(QPoint(40, 50));
        QVERIFY(w);
        QVERIFY(w->isVisible());
        QCOMPARE(w->windowTitle(), QStringLiteral("Position Sensor Adjustement"));
        QCOMPARE(w->LbWarning->text(), QStringLiteral("Valve will move !"));
        QCOMPARE(w->LPressurize(1)->text(), QStringLiteral(" PORT 'B'"));
        QCOMPARE(w->LPressurize(0)->text(), QStringLiteral(" PORT 'A'"));
        QCOMPARE(w->pos(), QPoint(40, 50));
        QCOMPARE(w->SliderPressurizeAB->minimum(), -10000);
        QCOMPARE(w->SliderPressurizeAB->maximum(), 10000);
        QCOMPARE(w->SliderPressurizeAB->tickInterval(), 1000);
        QCOMPARE(w->SliderPressurizeAB->value(), 0);
        QCOMPARE(sent(), expected);
        QCOMPARE(w->CmdInvia->isEnabled(), sendEnabled);
        QVERIFY(General::OperationBusy(OpPressurizeAB));
        QCOMPARE(deviceMode(), modeAfter);
        QCOMPARE(fx.vp().parameter(kDp)->i, refused == kDp ? 7000 : 0);

        // Enter presses Send only when Send is enabled.
        fx.clearJournal();
        w->Form_KeyUp(13);
        QCOMPARE(sent(), sendEnabled ? QStringList{"130/128=0"} : QStringList{});
    }

    void sendWritesTheSliderValueOnly() {
        FrmPressurizeAB* w = open();
        fx.clearJournal();
        w->SliderPressurizeAB->setValue(-10000);
        QVERIFY(fx.requests().isEmpty()); // moving the slider alone sends nothing
        w->CmdInvia->click();
        QCOMPARE(sent(), QStringList{"130/128=-10000"});
        QCOMPARE(fx.main().TCfg_Param(47)->text(), QStringLiteral("-10000")); // the device's echo

        // The keys reach the window before the focused control.
        fx.clearJournal();
        w->SliderPressurizeAB->setValue(2500);
        w->CmdEsc->setFocus();
        QTest::keyClick(w->CmdEsc, Qt::Key_Return);
        QCOMPARE(sent(), QStringList{"130/128=2500"});
        QVERIFY(FrmPressurizeAB::current());

        // The valve moves with the differential pressure: the sensor reading shown on
        // the main window and on the wizard's sensor page follows it.
        fx.clearJournal();
        w->SliderPressurizeAB->setValue(5000);
        w->CmdInvia->click();
        fx.vp().setParameter(kSensor, VpParameter::ofInt32(2000));
        const int32_t sensor = DSModule::GetHARTParNum(35);
        QVERIFY(Seams::HARTRunRequest(131, sensor, QString(), 5));
        QVERIFY(Seams::HARTRunRequest(131, sensor, QString(), 5));
        QCOMPARE(fx.main().TCfg_Param(35)->text(), QStringLiteral("2100"));
        QCOMPARE(FrmSetupPosSens::instance().TCurrPosADCReading->text(), QStringLiteral("2100"));
    }

    void leaving_data() {
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("enteringFailed");
        QTest::newRow("Close") << "close" << false;
        QTest::newRow("Escape") << "escape" << false;
        QTest::newRow("the window system's close") << "system" << false;
        QTest::newRow("after the fixed-DP mode was refused") << "close" << true;
    }
    void leaving() {
        QFETCH(QString, how);
        QFETCH(bool, enteringFailed);
        if (enteringFailed) refuse(kMode, 2);
        QPointer<FrmPressurizeAB> w = open();
        w->SliderPressurizeAB->setValue(8000);
        if (!enteringFailed) w->CmdInvia->click();
        allow(kMode);
        fx.clearJournal();

        if (how == "close")
            w->CmdEsc->click();
        else if (how == "escape")
            QTest::keyClick(w->SliderPressurizeAB, Qt::Key_Escape);
        else
            w->close();
        QCOMPARE(sent(), kLeave);
        QCOMPARE(deviceMode(), 4);
        QCOMPARE(fx.vp().parameter(kDp)->i, 0);
        QVERIFY(!General::OperationBusy(OpPressurizeAB));
        QTRY_VERIFY(!w); // discarded, not hidden
        QVERIFY(!FrmPressurizeAB::current());
    }

    void aRefusedManualModeKeepsTheWindow() {
        QPointer<FrmPressurizeAB> w = open();
        w->SliderPressurizeAB->setValue(-6000);
        w->CmdInvia->click();
        refuse(kMode, 4);
        fx.clearJournal();
        w->CmdEsc->click();
        QCOMPARE(sent(), kLeave); // DP 0 went through, the mode did not
        QCOMPARE(deviceMode(), 2);
        QCoreApplication::processEvents();
        QVERIFY(w && w->isVisible());
        QCOMPARE(w->LbWarning->text(), FrmPressurizeAB::ManualModeNotRestoredText());
        QVERIFY(eventList().count() >= 1);
        const QString last = eventList().line(eventList().count() - 1);
        QVERIFY(last.startsWith(QStringLiteral("War: ")));
        QVERIFY(last.endsWith(PressurizeAB::ManualModeRefusedText()));
        QVERIFY(General::OperationBusy(OpPressurizeAB));
        w->close(); // the window system's close asks the device again
        QVERIFY(w && w->isVisible());

        allow(kMode);
        fx.clearJournal();
        w->CmdEsc->click();
        QCOMPARE(sent(), kLeave);
        QCOMPARE(deviceMode(), 4);
        QTRY_VERIFY(!w);
    }

    // The manual mode alone ends the fixed DP: a refused DP 0 is told, and the window goes.
    void aRefusedDpZeroIsTold() {
        QPointer<FrmPressurizeAB> w = open();
        w->SliderPressurizeAB->setValue(6000);
        w->CmdInvia->click();
        refuse(kDp, 0);
        fx.clearJournal();
        w->CmdEsc->click();
        QCOMPARE(sent(), kLeave);
        QCOMPARE(deviceMode(), 4);
        QTRY_VERIFY(!w);
        QVERIFY(eventList().count() >= 1);
        QVERIFY(eventList().line(eventList().count() - 1).endsWith(PressurizeAB::DpZeroRefusedText()));
    }

    void offlineTheWindowStillCloses() {
        // No link: nothing reaches a device, so there is no mode to set back.
        Seams::SetHARTRunRequest({});
        programState().ComPortNumber = -1;
        QPointer<FrmPressurizeAB> w = open();
        QVERIFY(!w->CmdInvia->isEnabled());
        w->CmdEsc->click();
        QTRY_VERIFY(!w);
        QVERIFY(fx.requests().isEmpty());
    }

    void eachShowingStartsAgain() {
        QPointer<FrmPressurizeAB> first = open(QPoint(40, 50));
        // Showing it again while it is open only moves it.
        fx.clearJournal();
        QCOMPARE(open(QPoint(70, 80)), first.data());
        QCOMPARE(first->pos(), QPoint(70, 80));
        QVERIFY(fx.requests().isEmpty());

        first->SliderPressurizeAB->setValue(3000);
        first->CmdInvia->click();
        first->CmdEsc->click();
        QTRY_VERIFY(!first);
        fx.clearJournal();
        FrmPressurizeAB* again = open();
        QVERIFY(again);
        QCOMPARE(again->SliderPressurizeAB->value(), 0);
        QCOMPARE(sent(), kEnterFromOtherMode); // the device is in the manual mode now
    }

    void theOperationFollowsTheActivation() {
        FrmPressurizeAB* w = open();
        QVERIFY(General::OperationBusy(OpPressurizeAB));
        w->Form_Deactivate(); // the user looks at the main window or the wizard page
        QVERIFY(!General::OperationBusy(OpPressurizeAB));
        General::BeginOperation(OpDownload);
        w->Form_Activate();
        QVERIFY(General::OperationBusy(OpPressurizeAB));
        QVERIFY(!General::OperationBusy(OpDownload));
        fx.clearJournal();
        w->Form_Activate(); // already running: nothing again
        QVERIFY(General::OperationBusy(OpPressurizeAB));
        QVERIFY(fx.requests().isEmpty());
    }

    void bothWaysIn_data() {
        QTest::addColumn<bool>("fromWizard");
        QTest::newRow("main window, confirmed") << false;
        QTest::newRow("wizard's sensor page, without a confirmation") << true;
    }
    void bothWaysIn() {
        QFETCH(bool, fromWizard);
        if (fromWizard) {
            FrmSetupPosSens& page = FrmSetupPosSens::instance();
            page.CmdPosSensorAdjust->setEnabled(true);
            page.CmdPosSensorAdjust->click();
            QVERIFY(!FrmAlertAct::instance().isVisible()); // the wizard's step asks no confirmation
            const QRect p = page.frameGeometry();
            QVERIFY(FrmPressurizeAB::current());
            QCOMPARE(FrmPressurizeAB::current()->pos(),
                     QPoint(qRound(p.left() + 0.65 * p.width()), qRound(p.top() + 0.24 * p.height())));
        } else {
            fx.main().CmdPosSensorAdjust->click();
            QVERIFY(!FrmPressurizeAB::current());
            QVERIFY(fx.requests().isEmpty()); // nothing before the confirmation
            FrmAlertAct::instance().CmdYes->click();
            const QRect m = fx.main().frameGeometry();
            QVERIFY(FrmPressurizeAB::current());
            QCOMPARE(FrmPressurizeAB::current()->pos(),
                     QPoint(qRound(m.left() + m.width() * 2 / 3.0), qRound(m.top() + m.height() * 0.53)));
        }
        QCOMPARE(sent(), kEnterFromOtherMode);
        QVERIFY(FrmPressurizeAB::current()->CmdInvia->isEnabled());
    }
};

QTEST_MAIN(TestPressurizeAB)
#include "tst_pressurize_ab.moc"
