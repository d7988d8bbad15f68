// The set-up wizard in the running tool against the virtual positioner: the main window
// loaded (Form Load), a user logged in, the pages walked with their own buttons and
// controls, and what reached the device read from the positioner's journal. Each test
// starts a fresh positioner (out of service, manual, unless a test says otherwise).
//
// With TARLIX_SCREENSHOT_DIR set, screenshots() writes one picture per page.
#include "console/dsmodule_binding.h"
#include "model/dsmodule_catalogue.h"
#include "console/dsmodule_lists.h"
#include "model/gestgen.h"
#include "console/access_apply.h"
#include "console/calib_seams.h"
#include "console/frmalertcal.h"
#include "console/frmmain.h"
#include "console/frmmsgbox.h"
#include "link/interlock.h"
#include "model/program_state.h"
#include "mainroad_fixture.h"
#include "test_env.h"
#include "tools/caption_slider.h"
#include "tools/frmsetup_pages.h"
#include "tools/frmsetupend.h"
#include "tools/setup_wizard.h"
#include "wheel_input.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

using MainRoad::Fixture;

namespace {

constexpr int kManual = 4;
constexpr int kInService = 3;

QString par(int index) {
    return QString::number(DSModule::GetHARTParNum(int16_t(index)));
}
QString read(int command, int index) {
    return QStringLiteral("%1/%2").arg(command).arg(par(index));
}
QString write(int command, int index, int value) {
    return QStringLiteral("%1/%2=%3").arg(command).arg(par(index)).arg(value);
}

QList<QWidget*> allPages() {
    return {&FrmSetupIni::instance(),     &FrmSetupPosSens::instance(),   &FrmSetupActSize::instance(),
            &FrmSetupActType::instance(), &FrmSetupBoostType::instance(), &FrmSetupTune::instance(),
            &FrmSetupEnd::instance()};
}

} // namespace

class TestE2eWizard : public QObject {
    Q_OBJECT
    std::unique_ptr<Fixture> f;

    frmMain& start(int mode = kManual, int level = 1, bool download = false) {
        f = std::make_unique<Fixture>();
        f->vp.setParameter(109, VpParameter::ofByte(uint8_t(mode)));
        f->vp.setDeviceVariable(3, 7, 5.3f); // PI 5.3 bar
        QString error;
        if (!f->start(false, &error)) qFatal("start-up failed: %s", qPrintable(error));
        if (download && !f->window().DownloadParametri(false)) qFatal("download failed");
        if (!f->window().HARTRunRequest(0, 0)) qFatal("the device was not identified");
        login(level);
        f->vp.clearJournal();
        return f->window();
    }
    static void login(int level) {
        programState().PasswordLevel = int16_t(level);
        General::ApplyAccessRulesCurrent();
    }
    // What reached the device since the last call: reads "cmd/par", writes "cmd/par=value".
    QStringList sent() {
        QStringList out;
        for (const VpRequest& r : f->vp.journal()) {
            const QStringList w = MainRoad::writes({r});
            out << (w.isEmpty() ? MainRoad::requests({r}).constFirst() : w.constFirst());
        }
        f->vp.clearJournal();
        return out;
    }
    // The page is the active window: its activation (with its reads) has run.
    static bool active(QWidget& page) { return QTest::qWaitForWindowActive(&page); }
    QPoint wizardPlace() { return SetupWizard::PagePlace(f->window().frameGeometry()); }
    // Opens the wizard and shows the page as Next would.
    bool openAt(QWidget& page) {
        f->window().CmdCalib_Click(1);
        if (&page != &FrmSetupIni::instance()) SetupWizard::ShowPage(page, &FrmSetupIni::instance());
        const bool ok = active(page);
        sent();
        return ok;
    }
    // The self-tune confirmed from the self-tune page with the option.
    bool startTune(int option) {
        FrmSetupTune& tune = FrmSetupTune::instance();
        if (!openAt(tune)) return false;
        tune.OptSetupTune(option)->setChecked(true);
        tune.CmdStart->click();
        FrmAlertCal::instance().CmdCalibration->click();
        return General::OperationBusy(OpSelfTune);
    }
    void tickUntilTheTuneEnds() {
        for (int k = 0; k < 30 && General::OperationBusy(OpSelfTune); ++k)
            f->window().TimerRefresh_Timer();
    }

private slots:
    void initTestCase() { TestEnv::isolateSettings(); }
    void cleanup() {
        for (QWidget* page : allPages())
            page->hide();
        FrmAlertCal::instance().hide();
        FrmMsgBox::instance().hide();
        if (General::OperationBusy(OpSelfTune)) General::EndSetupTune(0);
        // The window system keeps the focus on a page that was hidden last, and showing
        // it again would not activate it: a window of the test's own takes the focus.
        static QWidget* parking = new QWidget;
        parking->show();
        QVERIFY(QTest::qWaitForWindowActive(parking));
        parking->hide();
        f.reset();
        Fixture::useReplyTimeout(0);
        Seams::SetShowPressurizeAB({});
    }

    void walksEveryPageWithItsReadsAndWrites_data();
    void walksEveryPageWithItsReadsAndWrites();
    void aFailedWriteKeepsThePageOnlyWithAPort_data();
    void aFailedWriteKeepsThePageOnlyWithAPort();
    void goingBackAndForthWritesAChangeAgain();
    void dontKnowWritesSizeZero();
    void wheelTurnsChangeNoPageValue_data();
    void wheelTurnsChangeNoPageValue();
    void sensorPageReadsWhatTheMainWindowLacks_data();
    void sensorPageReadsWhatTheMainWindowLacks();
    void supplyPressureOnlyFromAFreshReadingInRange_data();
    void supplyPressureOnlyFromAFreshReadingInRange();
    void selfTuneThroughThePage_data();
    void selfTuneThroughThePage();
    void startWithoutAKindAsksNothing();
    void abortWithTheLinkDownEndsTheTuneAsTheUsersAbort();
    void aRunningTuneStaysInViewAndKeepsOtherOperations();
    void finish_data();
    void finish();
    void accessRulesOfThePages_data();
    void accessRulesOfThePages();
    void screenshots();
};

// ---- Pages 1 to 5 ------------------------------------------------------------------

void TestE2eWizard::walksEveryPageWithItsReadsAndWrites_data() {
    QTest::addColumn<bool>("fromFile");
    QTest::addColumn<bool>("change");
    QTest::newRow("device, every value changed") << false << true;
    QTest::newRow("device, nothing changed") << false << false;
    QTest::newRow("configuration from a file") << true << true;
}

// Page by page from "Start System Calibration" to the self-tune page: each page opens
// at the wizard's place with the one before hidden, reads what it does not know, and
// Next writes only what the user changed. From a file only the service mode is read,
// and a value that the input makes valid enables Next.
void TestE2eWizard::walksEveryPageWithItsReadsAndWrites() {
    QFETCH(bool, fromFile);
    QFETCH(bool, change);
    frmMain& w = start();
    if (fromFile) programState().ConfigFromFile = 1;
    const auto shownAlone = [&](QWidget& page) {
        QVERIFY(active(page));
        QCOMPARE(page.pos(), wizardPlace());
        for (QWidget* other : allPages())
            if (other != &page) QVERIFY2(!other->isVisible(), qPrintable(other->objectName()));
    };

    FrmSetupIni& ini = FrmSetupIni::instance();
    w.CmdCalib(1)->click();
    shownAlone(ini);
    QCOMPARE(sent(), fromFile ? QStringList{read(133, 18)} : QStringList({read(133, 18), read(133, 48)}));
    if (change) {
        const int other = 1 - int(DSModule::GetData_CmbCfg_Param(48));
        ini.CmbCfg_Param_48->setCurrentIndex(ini.CmbCfg_Param_48->findData(other));
    }
    const int failPosition = int(DSModule::GetData_CmbCfg_Param(48));
    ini.CmdNext->click();
    QStringList expected;
    if (change) expected << write(132, 48, failPosition);
    if (!fromFile) expected << read(133, 81) << read(133, 84) << read(133, 85);
    QCOMPARE(sent(), expected);

    FrmSetupPosSens& sensor = FrmSetupPosSens::instance();
    shownAlone(sensor);
    QCOMPARE(sent(), fromFile ? QStringList{} : QStringList({read(131, 7), read(131, 8), read(131, 35)}));
    sensor.CmdNext->click();

    FrmSetupActSize& size = FrmSetupActSize::instance();
    shownAlone(size);
    QCOMPARE(sent(), QStringList{}); // known from page 1, or not to be read
    QCOMPARE(size.CmdNext->isEnabled(), !fromFile);
    if (change) {
        size.SliCfg_Param_84->triggerAction(QAbstractSlider::SliderToMaximum);
        QCOMPARE(size.CckCfg_Param_84->checkState(), Qt::Unchecked);
        QCOMPARE(size.SliCfg_Param_84->captionText(), QStringLiteral("LARGE"));
        QVERIFY(size.CmdNext->isEnabled());
    }
    size.CmdNext->click();
    QCOMPARE(sent(), change ? QStringList{write(132, 84, 10)} : QStringList{});

    FrmSetupActType& type = FrmSetupActType::instance();
    shownAlone(type);
    QCOMPARE(sent(), QStringList{});
    QCOMPARE(type.CmdNext->isEnabled(), !fromFile);
    if (!fromFile) { // the device's double-acting actuator
        QCOMPARE(type.LabelHelp(1)->text(), QStringLiteral("  to read 'DOUBLE'"));
        QVERIFY(type.ImageDoubleHelp->isVisible());
    }
    if (change) {
        type.OptCfg_Param_81(1)->click();
        QCOMPARE(type.LabelHelp(1)->text(), QStringLiteral("  to read 'SINGLE'"));
        QCOMPARE(type.LabelHelp(3)->text(), QStringLiteral("- Connect the actuator to PORT 'A'"));
        QVERIFY(type.ImageSingleHelp->isVisible() && !type.ImageDoubleHelp->isVisible());
        QVERIFY(type.CmdNext->isEnabled());
    }
    type.CmdNext->click();
    QCOMPARE(sent(), change ? QStringList{write(132, 81, 1)} : QStringList{});

    FrmSetupBoostType& boost = FrmSetupBoostType::instance();
    shownAlone(boost);
    QCOMPARE(sent(), QStringList{});
    QVERIFY(!boost.PictureHelp->isVisible());
    if (change) {
        boost.OptCfg_Param_85(1)->click();
        QVERIFY(boost.PictureHelp->isVisible() && boost.LabelHelp(1)->isVisible());
    }
    boost.CmdNext->click();
    expected.clear();
    if (change) expected << write(132, 85, 1);
    if (!fromFile) expected << QStringLiteral("33") << write(132, 82, 53);
    QCOMPARE(sent(), expected);
    QCOMPARE(FrmSetupNSupplyPress::instance().TCfg_Param_82->text(),
             fromFile ? QString() : QStringLiteral("5.3"));
    FrmSetupTune& tune = FrmSetupTune::instance();
    shownAlone(tune);
    QCOMPARE(tune.CmdStart->isEnabled(), !fromFile);
    if (fromFile || !change) return;

    // On to the end: the self-tune from its page, then Finish.
    tune.CmdStart->click();
    FrmAlertCal::instance().CmdCalibration->click();
    QCOMPARE(sent(), QStringList({write(132, 18, 0), write(130, 50, RequestSelfTuneFull)}));
    tickUntilTheTuneEnds();
    QVERIFY(sent().contains(read(131, 37))); // the refresh watched the progress
    FrmSetupEnd& end = FrmSetupEnd::instance();
    shownAlone(end);
    end.CmdFinish->click();
    QCOMPARE(sent(), QStringList({write(130, 50, 12304), write(132, 18, 3)}));
    QVERIFY(!end.isVisible());
}

void TestE2eWizard::aFailedWriteKeepsThePageOnlyWithAPort_data() {
    QTest::addColumn<bool>("portChosen");
    QTest::newRow("port chosen: stays") << true;
    QTest::newRow("no port: goes on") << false;
}

void TestE2eWizard::aFailedWriteKeepsThePageOnlyWithAPort() {
    QFETCH(bool, portChosen);
    start();
    FrmSetupActType& type = FrmSetupActType::instance();
    QVERIFY(openAt(type));
    f->vp.configureDeviceRules([](VpDeviceRules& r) { r.refuseWrites(161); });
    if (!portChosen) programState().ComPortNumber = -1;
    type.OptCfg_Param_81(3)->click();
    type.CmdNext->click();
    // Without a port nothing can reach the device, and the wizard goes on.
    QCOMPARE(sent(), portChosen ? QStringList{write(132, 81, 3)} : QStringList{});
    QCOMPARE(type.isVisible(), portChosen);
    QCOMPARE(FrmSetupBoostType::instance().isVisible(), !portChosen);
}

// DatiModificati stays set: every Next of the page writes the value again. Page 1's
// Previous and a page's close box only hide the page.
void TestE2eWizard::goingBackAndForthWritesAChangeAgain() {
    start();
    FrmSetupActType& type = FrmSetupActType::instance();
    FrmSetupBoostType& boost = FrmSetupBoostType::instance();
    QVERIFY(openAt(type));
    type.OptCfg_Param_81(3)->click();
    type.CmdNext->click();
    QVERIFY(active(boost));
    boost.CmdPrev->click();
    QVERIFY(active(type));
    QVERIFY(!boost.isVisible());
    type.CmdNext->click();
    QVERIFY(active(boost));
    QCOMPARE(sent(), QStringList({write(132, 81, 3), read(133, 85), write(132, 81, 3)}));

    boost.close();
    QVERIFY(!boost.isVisible());
    FrmSetupIni& ini = FrmSetupIni::instance();
    QVERIFY(openAt(ini));
    ini.CmdPrev->click();
    QVERIFY(!ini.isVisible());
    QCOMPARE(sent(), QStringList{});
}

// "Don't know" sends size code 0; a click only ticks or clears the box, never grays it.
void TestE2eWizard::dontKnowWritesSizeZero() {
    start();
    FrmSetupActSize& size = FrmSetupActSize::instance();
    QVERIFY(openAt(size));
    size.CckCfg_Param_84->click();
    QCOMPARE(size.CckCfg_Param_84->checkState(), Qt::Checked);
    size.CmdNext->click();
    QCOMPARE(sent(), QStringList{write(132, 84, 0)});
    size.CckCfg_Param_84->click();
    QCOMPARE(size.CckCfg_Param_84->checkState(), Qt::Unchecked);
}

void TestE2eWizard::wheelTurnsChangeNoPageValue_data() {
    QTest::addColumn<int>("page"); // 1: the fail position list, 3: the actuator size slider
    QTest::addColumn<bool>("focused");
    for (int page : {1, 3})
        for (bool focused : {false, true})
            QTest::newRow(
                qPrintable(QStringLiteral("page %1, %2").arg(page).arg(focused ? "focused" : "not focused")))
                << page << focused;
}

// Next writes what the page holds: a wheel turn over its control, with the focus or
// without, leaves the value as the device gave it and marks nothing changed; a key press
// on the focused control is the user's choice, and Next writes just that.
void TestE2eWizard::wheelTurnsChangeNoPageValue() {
    QFETCH(int, page);
    QFETCH(bool, focused);
    start();
    FrmSetupIni& ini = FrmSetupIni::instance();
    FrmSetupActSize& size = FrmSetupActSize::instance();
    FrmSetupPage& shown = page == 1 ? static_cast<FrmSetupPage&>(ini) : size;
    QWidget* control = page == 1 ? static_cast<QWidget*>(ini.CmbCfg_Param_48) : size.SliCfg_Param_84;
    const bool& changed = page == 1 ? ini.DatiModificati : size.DatiModificati;
    const auto value = [&] {
        return page == 1 ? int(DSModule::GetData_CmbCfg_Param(48)) : int(DSModule::GetData_SliCfg_Param_84());
    };
    if (page == 3) f->vp.setParameter(DSModule::GetHARTParNum(84), VpParameter::ofByte(3)); // SMALL
    QVERIFY(openAt(shown));
    QVERIFY(control->isEnabled());
    const int before = value();
    QVERIFY(before > 0 || (page == 1 && before == 0));
    if (focused) control->setFocus();
    QTRY_COMPARE(control->hasFocus(), focused); // the page's activation focused Next
    for (bool up : {false, false, true, true, true})
        WheelInput::turn(control, up);
    QCOMPARE(value(), before);
    QVERIFY(!changed);

    control->setFocus();
    QTRY_VERIFY(control->hasFocus());
    QTest::keyClick(control, page == 1 ? (before == 0 ? Qt::Key_Down : Qt::Key_Up) : Qt::Key_Right);
    const int chosen = value();
    QCOMPARE_NE(chosen, before);
    shown.CmdNext->click();
    const QString written = write(132, page == 1 ? 48 : 84, chosen);
    const QString ofThisPage = written.section(u'=', 0, 0) + u'=';
    QStringList writes;
    for (const QString& line : sent())
        if (line.startsWith(ofThisPage)) writes << line;
    QCOMPARE(writes, QStringList{written});
}

void TestE2eWizard::sensorPageReadsWhatTheMainWindowLacks_data() {
    QTest::addColumn<QString>("lowerBox"); // TCfg_Param(7) before the page opens
    QTest::addColumn<bool>("lowerReadFails");
    QTest::addColumn<QStringList>("reads");
    QTest::newRow("nothing shown") << QString() << false
                                   << QStringList{read(131, 7), read(131, 8), read(131, 35)};
    QTest::newRow("lower limit shown")
        << QStringLiteral("150") << false << QStringList{read(131, 8), read(131, 35)};
    QTest::newRow("lower limit read fails") << QString() << true << QStringList{read(131, 7)};
}

// Only the values the main window does not show yet, each after a good read; the
// sensor adjustment opens beside the page, which stays.
void TestE2eWizard::sensorPageReadsWhatTheMainWindowLacks() {
    QFETCH(QString, lowerBox);
    QFETCH(bool, lowerReadFails);
    QFETCH(QStringList, reads);
    frmMain& w = start();
    w.TCfg_Param(7)->setText(lowerBox);
    if (lowerReadFails) f->vp.removeParameter(DSModule::GetHARTParNum(7));
    FrmSetupPosSens& sensor = FrmSetupPosSens::instance();
    w.CmdCalib_Click(1);
    SetupWizard::ShowPage(sensor, &FrmSetupIni::instance());
    QVERIFY(active(sensor));
    QCOMPARE(sent().filter(QStringLiteral("131/")), reads); // page 1 read its own values

    std::optional<QPoint> opened;
    Seams::SetShowPressurizeAB([&](QPoint topLeft) { opened = topLeft; });
    sensor.CmdPosSensorAdjust->click();
    QCOMPARE(opened, std::optional<QPoint>(SetupWizard::SensorAdjustPlace(sensor.frameGeometry())));
    QVERIFY(sensor.isVisible());
    QCOMPARE(sent(), QStringList{});
}

void TestE2eWizard::supplyPressureOnlyFromAFreshReadingInRange_data() {
    QTest::addColumn<int>("unit"); // of PI in the reply; 7 bar, 6 PSI; -1 no reply at all
    QTest::addColumn<double>("pi");
    QTest::addColumn<QString>("written"); // the write of Cfg_Param 82; "" none
    QTest::addColumn<QString>("notice");  // "" none
    QTest::addColumn<bool>("goesOn");
    const QString notWritten = QStringLiteral(": the normal supply pressure was not written.");
    QTest::newRow("10 bar") << 7 << 10.0 << write(132, 82, 100) << QString() << true;
    QTest::newRow("12 bar")
        << 7 << 12.0 << QString()
        << "The supply pressure read from the positioner (12.0 bar) is not within 0..10 bar" + notWritten
        << true;
    QTest::newRow("below 0")
        << 7 << -0.5 << QString()
        << "The supply pressure read from the positioner (-0.5 bar) is not within 0..10 bar" + notWritten
        << true;
    QTest::newRow("reading in PSI, an older one in the box")
        << 6 << 70.0 << QString() << "The positioner sent no supply pressure reading" + notWritten << true;
    QTest::newRow("no reply") << -1 << 5.0 << QString() << QString() << false;
}

// Page 5 writes the normal supply pressure only from the reading its own request
// brought, and only within 0..10 bar; otherwise it says so, writes nothing and goes on.
// A read that fails with a port chosen keeps the page.
void TestE2eWizard::supplyPressureOnlyFromAFreshReadingInRange() {
    QFETCH(int, unit);
    QFETCH(double, pi);
    QFETCH(QString, written);
    QFETCH(QString, notice);
    QFETCH(bool, goesOn);
    start();
    FrmSetupBoostType& boost = FrmSetupBoostType::instance();
    QVERIFY(openAt(boost)); // reads the booster code
    FrmSetupNSupplyPress& supply = FrmSetupNSupplyPress::instance();
    QCOMPARE(supply.findChild<QLabel*>(QStringLiteral("LCfg_Param_82"))->text(),
             QStringLiteral(" Normal Supply Pressure")); // the report reads it
    supply.TELABVAR(1)->setText(QStringLiteral("4.0"));  // a reading of earlier
    supply.TCfg_Param_82->setText(QStringLiteral("4.0"));
    FrmMsgBox::instance().hide();
    f->vp.setDeviceVariable(3, uint8_t(unit < 0 ? 7 : unit), float(pi));
    if (unit < 0) {
        Fixture::useReplyTimeout(40);
        f->vp.setFault(VpFault::Silence, -1);
    }
    boost.CmdNext->click();
    f->vp.clearFaults();
    const QStringList requests = sent();
    QCOMPARE(requests.first(), QStringLiteral("33"));
    QCOMPARE(requests.filter(QStringLiteral("132/")).join(QString()), written);
    QCOMPARE(FrmMsgBox::instance().isVisible(), !notice.isEmpty());
    if (!notice.isEmpty()) QCOMPARE(FrmMsgBox::instance().TxtMessage->toPlainText().trimmed(), notice);
    QCOMPARE(supply.TCfg_Param_82->text(),
             written.isEmpty() ? QStringLiteral("4.0") : QStringLiteral("10.0"));
    QCOMPARE(supply.TELABVAR(1)->text(),
             unit == 7 ? GestGen::Format(pi, QStringLiteral("0.0")) : QStringLiteral("4.0"));
    QCOMPARE(FrmSetupTune::instance().isVisible(), goesOn);
    QCOMPARE(boost.isVisible(), !goesOn);
}

// ---- Self-tune page ----------------------------------------------------------------

void TestE2eWizard::selfTuneThroughThePage_data() {
    QTest::addColumn<int>("option");
    QTest::addColumn<int>("deviceEnd"); // the device's final status; 0: the user aborts
    QTest::addColumn<QString>("error"); // first line of the error text
    QTest::addColumn<bool>("startAgain");
    QTest::newRow("completed") << 0 << 1000 << QString() << true;
    QTest::newRow("stroke tune fails") << 1 << -5 << "Self Tune (Only stroke) failed: " << false;
    QTest::newRow("aborted with ABORT") << 0 << 0 << "Self Tune aborted: " << true;
}

// Start asks the confirmation, which takes the device out of service and writes the
// code; ABORT is enabled and Cancel disabled while the refresh watches the progress;
// the end follows the device's status.
void TestE2eWizard::selfTuneThroughThePage() {
    QFETCH(int, option);
    QFETCH(int, deviceEnd);
    QFETCH(QString, error);
    QFETCH(bool, startAgain);
    frmMain& w = start();
    f->vp.withActions([&](VpActions& a) {
        a.tuneReads = 3;
        a.tuneEnd = deviceEnd == 0 ? 1000 : deviceEnd;
    });
    FrmSetupTune& tune = FrmSetupTune::instance();
    QVERIFY(openAt(tune));
    tune.OptSetupTune(option)->click();
    tune.CmdStart->click();
    FrmAlertCal& confirm = FrmAlertCal::instance();
    QVERIFY(confirm.isVisible());
    const QString name =
        option == 1 ? QStringLiteral("Self Tune (Only stroke) ") : QStringLiteral("Self Tune ");
    QCOMPARE(tune.LabelTipoCalib->text(), name);
    QCOMPARE(confirm.LbCalibration2->text(), QStringLiteral("the ") + name + QStringLiteral("?"));
    QCOMPARE(confirm.LbWarning->text(), QStringLiteral("Warning: Valve will move !"));
    confirm.CmdCalibration->click();
    const int code = option == 1 ? RequestSelfTuneStroke : RequestSelfTuneFull;
    QCOMPARE(sent(), QStringList({write(132, 18, 0), write(130, 50, code)}));
    QVERIFY(General::OperationBusy(OpSelfTune));
    QVERIFY(tune.CmdAbort->isEnabled());
    QVERIFY(!tune.CmdCancel->isEnabled() && !tune.CmdStart->isEnabled() && !tune.CmdPrev->isEnabled());
    QVERIFY(w.TimerRefresh->isActive()); // the refresh watches the tune

    w.TimerRefresh_Timer();
    QCOMPARE(tune.ProgBarSetupTune->value(), 333);
    if (deviceEnd == 0) {
        tune.CmdAbort->click();
        QVERIFY(sent().contains(write(130, 50, 0)));
    }
    tickUntilTheTuneEnds();
    QVERIFY(!General::OperationBusy(OpSelfTune));
    QVERIFY(!tune.CmdAbort->isEnabled());
    QVERIFY(tune.CmdCancel->isEnabled());
    FrmSetupEnd& end = FrmSetupEnd::instance();
    if (error.isEmpty()) {
        QVERIFY(active(end));
        QCOMPARE(end.LabelTipoTune->text(), QStringLiteral("Self Tune completed."));
        QVERIFY(!tune.isVisible());
        QVERIFY(!end.CmdPrev->isEnabled() && !end.CmdCancel->isEnabled());
    } else {
        QVERIFY(!end.isVisible());
        const QString text = tune.TxtSetupTuneError->toPlainText();
        QCOMPARE(text.section(QLatin1Char('\n'), 0, 0).remove(QLatin1Char('\r')), error);
        QVERIFY(tune.PictureExc->isVisible());
    }
    QCOMPARE(tune.CmdStart->isEnabled(), startAgain);
    QCOMPARE(tune.CmdPrev->isEnabled(), startAgain);
}

// "Only control parameters" on a firmware without it: the heading goes blank and no
// confirmation opens; one left open from an earlier Start is withdrawn.
void TestE2eWizard::startWithoutAKindAsksNothing() {
    start();
    f->vp.setFirmware(VpFirmware::V1_2);
    QVERIFY(f->window().HARTRunRequest(135, DSModule::GetHARTParNum(83))); // the firmware text
    FrmSetupTune& tune = FrmSetupTune::instance();
    QVERIFY(openAt(tune));
    QVERIFY(!tune.OptSetupTune(2)->isEnabled());
    tune.CmdStart->click();
    QVERIFY(FrmAlertCal::instance().isVisible());
    tune.OptSetupTune(2)->setChecked(true);
    tune.CmdStart->click();
    QCOMPARE(tune.LabelTipoCalib->text(), QString());
    QVERIFY(!FrmAlertCal::instance().isVisible());
    QCOMPARE(sent(), QStringList{});
}

// ABORT while the device cannot be reached ends the self-tune at once as the user's
// abort: the page is usable again and the result counts as good.
void TestE2eWizard::abortWithTheLinkDownEndsTheTuneAsTheUsersAbort() {
    frmMain& w = start();
    QVERIFY(startTune(0));
    w.TimerRefresh->stop();
    Fixture::useReplyTimeout(40);
    f->vp.setFault(VpFault::Silence, -1);
    FrmSetupTune& tune = FrmSetupTune::instance();
    tune.CmdAbort->click();
    f->vp.clearFaults();
    QVERIFY(!General::OperationBusy(OpSelfTune));
    QVERIFY(General::GetTuneResultOk());
    QVERIFY(!tune.CmdAbort->isEnabled());
    QVERIFY(tune.CmdCancel->isEnabled());
}

// While a self-tune runs: the wizard's entry brings the self-tune page back without
// resetting it, a confirmation given after the page was left brings it back too, and
// the page's activation keeps a running download instead of ending it.
void TestE2eWizard::aRunningTuneStaysInViewAndKeepsOtherOperations() {
    frmMain& w = start();
    FrmSetupTune& tune = FrmSetupTune::instance();
    QVERIFY(openAt(tune));
    tune.OptSetupTune(1)->click();
    tune.CmdStart->click();
    tune.CmdPrev->click(); // the confirmation is modeless: the user goes back first
    QVERIFY(active(FrmSetupBoostType::instance()));
    FrmAlertCal::instance().CmdCalibration->click();
    QVERIFY(General::OperationBusy(OpSelfTune));
    QVERIFY(active(tune));
    QVERIFY(!FrmSetupBoostType::instance().isVisible());
    w.TimerRefresh_Timer();
    QCOMPARE(tune.ProgBarSetupTune->value(), 333);

    w.CmdCalib_Click(1);
    QVERIFY(active(tune));
    QVERIFY(!FrmSetupIni::instance().isVisible());
    QCOMPARE(tune.ProgBarSetupTune->value(), 333);
    QVERIFY(tune.OptSetupTune(1)->isChecked());
    QVERIFY(tune.CmdAbort->isEnabled());

    General::BeginOperation(OpDownload);
    tune.Form_Activate();
    QVERIFY(General::OperationBusy(OpDownload));
    QVERIFY(General::OperationBusy(OpSelfTune));
    QVERIFY(!w.TimerRefresh->isActive());
    General::EndOperation(OpDownload);
    QVERIFY(w.TimerRefresh->isActive());
    tune.Form_Activate();
    QVERIFY(w.TimerRefresh->isActive());
    tickUntilTheTuneEnds();
    QVERIFY(active(FrmSetupEnd::instance()));
    QCOMPARE(FrmSetupEnd::instance().LabelTipoTune->text(),
             QStringLiteral("Self Tune (Only stroke) completed."));
}

// ---- End page ----------------------------------------------------------------------

void TestE2eWizard::finish_data() {
    QTest::addColumn<bool>("inService");
    QTest::addColumn<bool>("autoComm");
    QTest::addColumn<QString>("refused"); // "", "store", "mode"
    QTest::addColumn<QStringList>("writes");
    QTest::addColumn<QString>("error");
    const QString again = QStringLiteral("\nClick Finish to try again.");
    QTest::newRow("in service, automatic download")
        << true << true << "" << QStringList{write(130, 50, 12304), write(132, 18, 3)} << QString();
    QTest::newRow("manual, no automatic download")
        << false << false << "" << QStringList{write(130, 50, 12304), write(132, 18, 4)} << QString();
    QTest::newRow("store refused") << true << true << "store" << QStringList{write(130, 50, 12304)}
                                   << "Storing the settings in the positioner failed." + again;
    QTest::newRow("mode refused") << true << true << "mode"
                                  << QStringList{write(130, 50, 12304), write(132, 18, 3)}
                                  << "Setting the service mode to \"In Service\" failed." + again;
}

// Finish stores the settings and sets the service mode, checking both: a failed step
// keeps the page and says which, Finish can be tried again, and only a good mode write
// schedules the download. After Finish the page is back in its design state.
void TestE2eWizard::finish() {
    QFETCH(bool, inService);
    QFETCH(bool, autoComm);
    QFETCH(QString, refused);
    QFETCH(QStringList, writes);
    QFETCH(QString, error);
    frmMain& w = start();
    programState().AutoCommEnabled = autoComm;
    FrmSetupEnd& end = FrmSetupEnd::instance();
    SetupWizard::ShowEndPage(QStringLiteral("Self Tune (Only stroke) completed."));
    QVERIFY(active(end));
    QCOMPARE(end.pos(), wizardPlace());
    end.CckInService->setChecked(inService);
    if (refused == QLatin1String("store"))
        f->vp.configureDeviceRules([](VpDeviceRules& r) { r.refuseWrites(110, 1, 12304.0); });
    if (refused == QLatin1String("mode"))
        f->vp.configureDeviceRules([](VpDeviceRules& r) { r.refuseWrites(109, 1, 3.0); });
    end.CmdFinish->click();
    QCOMPARE(sent(), writes);
    QCOMPARE(w.TCfg_Param(50)->text(), QStringLiteral("12304"));
    if (!error.isEmpty()) {
        QVERIFY(end.isVisible());
        QCOMPARE(end.LbFinishError->text(), error);
        QVERIFY(end.LbFinishError->isVisible());
        QVERIFY(!programState().DownloadPending);
        QVERIFY(end.CmdCancel->isEnabled()); // the page can be left without more writes
        end.CmdFinish->click();              // the refusal was for once: the retry passes
        QCOMPARE(sent(), QStringList({write(130, 50, 12304), write(132, 18, 3)}));
    }
    QVERIFY(!end.isVisible());
    QCOMPARE(programState().DownloadPending, autoComm);
    QCOMPARE(end.LabelTipoTune->text(), QStringLiteral("Self Tune completed."));
    QVERIFY(end.CckInService->isChecked());
    QVERIFY(!end.LbFinishError->isVisible());
}

// ---- Access rules ------------------------------------------------------------------

void TestE2eWizard::accessRulesOfThePages_data() {
    QTest::addColumn<int>("level");
    QTest::addColumn<int>("mode");
    for (int level = 0; level <= 3; ++level) {
        QTest::addRow("level %d, manual", level) << level << kManual;
        QTest::addRow("level %d, in service", level) << level << kInService;
    }
}

// With every value downloaded, each page's inputs and Next follow ChangeAllowed: a
// login and a device out of service; the self-tune's third kind also needs the newer
// firmware, which the positioner has.
void TestE2eWizard::accessRulesOfThePages() {
    QFETCH(int, level);
    QFETCH(int, mode);
    start(mode, level, true);
    FrmSetupIni& ini = FrmSetupIni::instance();
    QVERIFY(openAt(ini)); // the service mode is read again
    const bool allowed = level >= 1 && mode != kInService;
    FrmSetupActSize& size = FrmSetupActSize::instance();
    FrmSetupActType& type = FrmSetupActType::instance();
    FrmSetupBoostType& boost = FrmSetupBoostType::instance();
    FrmSetupTune& tune = FrmSetupTune::instance();
    const QList<QWidget*> controls = {ini.CmdNext,
                                      ini.CmbCfg_Param_48,
                                      FrmSetupPosSens::instance().CmdNext,
                                      FrmSetupPosSens::instance().CmdPosSensorAdjust,
                                      size.CmdNext,
                                      size.SliCfg_Param_84,
                                      size.CckCfg_Param_84,
                                      type.CmdNext,
                                      type.OptCfg_Param_81(1),
                                      type.OptCfg_Param_81(3),
                                      boost.CmdNext,
                                      boost.OptCfg_Param_85(0),
                                      tune.CmdStart,
                                      tune.CmdPrev,
                                      tune.OptSetupTune(0),
                                      tune.OptSetupTune(2)};
    for (QWidget* c : controls)
        QVERIFY2(c->isEnabled() == allowed,
                 qPrintable(c->window()->objectName() + QLatin1Char('/') + c->objectName()));
    QVERIFY(tune.CmdCancel->isEnabled());
    QVERIFY(!tune.CmdAbort->isEnabled());
}

// ---- Pictures ----------------------------------------------------------------------

void TestE2eWizard::screenshots() {
    const QString given = qEnvironmentVariable("TARLIX_SCREENSHOT_DIR");
    if (given.isEmpty()) QSKIP("set TARLIX_SCREENSHOT_DIR to write the pictures of the wizard pages");
    const QString dir = QDir(given).absolutePath(); // before start-up moves the current folder
    QVERIFY(QDir().mkpath(dir));
    start(kManual, 1, true);
    // Each page after its activation with its reads; the self-tune page stays in view
    // while the closed confirmation keeps the focus.
    const auto save = [&](QWidget& page, const QString& name) {
        QVERIFY(&page == &FrmSetupTune::instance() ? QTest::qWaitForWindowExposed(&page) : active(page));
        const QString file = QDir(dir).filePath(name + QStringLiteral(".png"));
        QVERIFY2(page.grab().save(file), qPrintable(file));
    };
    f->window().CmdCalib_Click(1);
    save(FrmSetupIni::instance(), QStringLiteral("wizard-1-FrmSetupIni"));
    const QList<std::pair<QWidget*, QString>> pages = {
        {&FrmSetupPosSens::instance(), QStringLiteral("wizard-2-FrmSetupPosSens")},
        {&FrmSetupActSize::instance(), QStringLiteral("wizard-3-FrmSetupActSize")},
        {&FrmSetupActType::instance(), QStringLiteral("wizard-4-FrmSetupActType")},
        {&FrmSetupBoostType::instance(), QStringLiteral("wizard-5-FrmSetupBoostType")}};
    QWidget* leaving = &FrmSetupIni::instance();
    for (const auto& [page, name] : pages) {
        SetupWizard::ShowPage(*page, leaving);
        save(*page, name);
        leaving = page;
    }
    FrmSetupBoostType::instance().OptCfg_Param_85(1)->click(); // with its help
    save(FrmSetupBoostType::instance(), QStringLiteral("wizard-5-FrmSetupBoostType-boosters"));
    f->vp.withActions([](VpActions& a) { a.tuneReads = 5; });
    QVERIFY(startTune(1));
    f->window().TimerRefresh_Timer();
    f->window().TimerRefresh_Timer();
    save(FrmSetupTune::instance(), QStringLiteral("wizard-6-FrmSetupTune-running"));
    tickUntilTheTuneEnds();
    save(FrmSetupEnd::instance(), QStringLiteral("wizard-7-FrmSetupEnd"));
}

QTEST_MAIN(TestE2eWizard)
#include "tst_e2e_wizard.moc"
