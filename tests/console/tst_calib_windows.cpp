// Calibration and action requests on the main window against the virtual positioner:
// each calibration button and list entry confirms exactly its code into the request
// register, the wizard's self-tune puts an in-service device out of service first,
// a confirmed DAC calibration disables its own button, the factory restore with the
// automatic option on and off, the request register and status-word buttons, and the
// access rule checked again when Start or Yes is pressed.
#include "model/dsmodule_catalogue.h"
#include "console/dsmodule_lists.h"
#include "console/general_linked.h"
#include "console/calib_requests.h"
#include "console/calib_seams.h"
#include "console/frmalertact.h"
#include "console/frmalertcal.h"
#include "console/frmok.h"
#include "console_fixture.h"
#include "link/clsrefresh.h"
#include "link/eventlist.h"
#include "link/hart_request_seam.h"
#include "link/interlock.h"
#include "model/program_state.h"
#include "link_fixture.h"
#include "test_env.h"
#include "tools/frmsetup_pages.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

namespace {

// Parameter number of the request register, as the tests expect it in the data of write command
// 130 and read command 131.
constexpr int kRegister = 110;

// Reduces a journal to its command numbers in sending order, for tests where the sequence matters
// more than the data.
QList<int> commandsOf(const QList<VpRequest>& requests) {
    QList<int> commands;
    for (const VpRequest& r : requests)
        commands.append(r.command);
    return commands;
}

// The refresh list's requests through the same engine as the fixture's user requests.
struct RefreshOverFixture : RefreshHost {
    // Keeps a reference only, so the fixture must outlive this host.
    explicit RefreshOverFixture(ConsoleFixture& fx) : fx(fx) {}
    RequestOutcome SendCmd(int16_t command, int32_t parameter, const QString& data,
                           int16_t maxretry) override {
        // The Refresh origin marks these requests as coming from the refresh list, while the host
        // is the fixture's own, so both kinds reach the same virtual positioner.
        return RequestEngine::RunFrontRequest(fx.host(), RequestOrigin::Refresh, command, parameter, data,
                                              maxretry);
    }
    // -1 reports that no self-tune option is selected; the setup page callbacks below can then
    // stay empty.
    int SelectedSetupTune() const override { return -1; }
    void ShowSetupTuneError(const QString&) override {}
    void SetSetupTuneBar(double) override {}
    // Reads the progress box of the main window live, so the refresh sees what is displayed there
    // at that moment.
    QString TuneStatusFieldText() const override { return fx.main().TCfg_Param(37)->text(); }
    void ShowSetupEnd(const QString&) override {}
    ConsoleFixture& fx;
};

} // namespace

// Each test starts the fixture with a fresh rule state, clicks buttons on the main window, answers
// the confirmation and then compares the requests the virtual positioner journalled. The
// confirmation windows, the event list and the General state are shared by all tests, so init()
// sets the starting point and cleanup() undoes what a test may have left behind, even after a
// failed check.
class TestCalibWindows : public QObject {
    Q_OBJECT
    ConsoleFixture fx;

    // The windows are single instances that survive from one test to the next, which is why
    // cleanup() hides them.
    FrmAlertCal& alertCal() { return FrmAlertCal::instance(); }
    FrmAlertAct& alertAct() { return FrmAlertAct::instance(); }
    QLineEdit* box(int index) { return fx.main().TCfg_Param(index); }

    // The service mode list with every entry, one code selected (-1: nothing).
    void selectServiceMode(int code) {
        // The list must be filled before a code can be selected in it. A failed check here returns
        // from this helper only; the calling test goes on but is still reported as failed.
        DSModule::SetServiceModeList(3);
        DSModule::SetData_CmbCfg_Param(18, code);
        QCOMPARE(DSModule::GetData_CmbCfg_Param(18), code);
    }

private slots:
    // Runs once before the first init(), so the isolated settings and the short timeouts are in
    // place before the fixture starts for the first time.
    void initTestCase() {
        TestEnv::isolateSettings();
        qputenv("TARLIX_REPLY_TIMEOUT_MS", "200");
        qputenv("TARLIX_GAP_TIMEOUT_MS", "30");
    }
    void init() {
        QString error;
        QVERIFY2(fx.start(&error), qPrintable(error));
        // Adding items to an empty combo box selects the first one. Tests that click button 2
        // without choosing an entry therefore confirm the 4 mA code, 4112.
        fx.main().CmbLCLimsCalib->addItems(CalibRequests::LoopCurrentListEntries());
        fx.main().CmbPressSensCalib->addItems(CalibRequests::PressureSensorListEntries());
        // A confirmed DAC calibration clears the availability of its limit, so both are set again
        // or buttons 4 and 5 could stay disabled for later tests.
        General::SetDacLimitAvailable(75, true);
        General::SetDacLimitAvailable(76, true);
        // The first argument is the service mode and the second the access level: (0, 3) is out of
        // service with access, while tests use (0, 0) for logged out and (3, 3) for in service.
        fx.applyRules(0, 3);
    }
    void cleanup() {
        alertCal().hide();
        alertAct().hide();
        frmOK::instance().hide();
        // A test may have installed a function that refers to its own local variables; it must be
        // gone before another test can trigger it.
        Seams::SetShowPressurizeAB({});
        // Ends a self-tune that a test left running, since a busy operation would carry over into
        // the next test.
        General::EndSetupTune(0);
        fx.stop();
    }

    void eachButtonAndEntryConfirmsItsCode_data() {
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("entry");
        QTest::addColumn<QString>("line2");
        QTest::addColumn<int>("code");
        QTest::newRow("2/0") << 2 << 0 << "the 4mA ?" << 4112;
        QTest::newRow("2/1") << 2 << 1 << "the 20mA ?" << 4128;
        const QStringList pressure = {"the 0bar differential pressure calibration point ?",
                                      "the 6bar differential pressure calibration point ?",
                                      "the 0bar supply pressure calibration point ?",
                                      "the 6bar supply pressure calibration point ?",
                                      "the 0bar Port A pressure calibration point ?",
                                      "the 6bar Port A pressure calibration point ?",
                                      "the 0bar Inner loop drive DAC point ?",
                                      "the 6bar Inner loop drive DAC point ?"};
        // The codes follow from the list position: entry 0 gives 4176 and entry 7 gives 4176 + 16
        // * 7 = 4288.
        for (int e = 0; e < 8; ++e)
            QTest::newRow(qPrintable(QStringLiteral("3/%1").arg(e)))
                << 3 << e << pressure[e] << 4176 + 16 * e;
        QTest::newRow("4") << 4 << -1 << "ANALOGOP_DAC_4MA ?" << 4336;
        QTest::newRow("5") << 5 << -1 << "ANALOGOP_DAC_20MA ?" << 4352;
    }
    void eachButtonAndEntryConfirmsItsCode() {
        QFETCH(int, index);
        QFETCH(int, entry);
        QFETCH(QString, line2);
        QFETCH(int, code);
        // Buttons 2 and 3 take their code from the list beside them, so the entry has to be
        // selected before the click. Buttons 4 and 5 have no list.
        if (index == 2) fx.main().CmbLCLimsCalib->setCurrentIndex(entry);
        if (index == 3) fx.main().CmbPressSensCalib->setCurrentIndex(entry);
        // Old texts are put in so that the empty boxes checked at the end prove that Start cleared
        // them.
        box(36)->setText(QStringLiteral("old status"));
        box(37)->setText(QStringLiteral("old progress"));
        QVERIFY(fx.main().CmdCalib(index)->isEnabled());
        fx.main().CmdCalib(index)->click();
        QVERIFY(alertCal().isVisible());
        QCOMPARE(alertCal().windowTitle(), QStringLiteral("Alert"));
        QCOMPARE(alertCal().LbCalibration1->text(), QStringLiteral("Are you sure you want to recalibrate"));
        QCOMPARE(alertCal().LbCalibration2->text(), line2);
        QCOMPARE(alertCal().LbWarning->text(),
                 index == 3 ? QStringLiteral("Overrides factory configuration, not recommended") : QString());
        QCOMPARE(alertCal().CmdCalibration->text(), QStringLiteral("Start Calibration"));
        QCOMPARE(int(alertCal().NumAlertCal()), index);
        QVERIFY(fx.requests().isEmpty()); // nothing before the confirmation

        alertCal().CmdCalibration->click();
        QVERIFY(!alertCal().isVisible());
        const QList<VpRequest> sent = fx.requests();
        // Exactly one write is expected: these calibrations send no service mode command first,
        // unlike the self-tune.
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent[0].command, 130);
        QCOMPARE(sent[0].data, ConsoleFixture::intData(kRegister, code));
        // Confirms that the device took the code as a calibration, not just that a request went
        // out.
        QCOMPARE(fx.vp().runningCalibration(), code);
        QCOMPARE(box(36)->text(), QString());
        QCOMPARE(box(37)->text(), QString());
        QCOMPARE(box(50)->text(), QString::number(code)); // until a reply rewrites it
    }

    // Three ways to send nothing: cancelling, having no entry selected, and clicking another
    // button while a confirmation is open.
    void cancelAndMissingSelectionSendNothing() {
        fx.main().CmdCalib(2)->click();
        alertCal().CmdCancel->click();
        QVERIFY(!alertCal().isVisible());
        fx.main().CmbPressSensCalib->setCurrentIndex(-1);
        fx.main().CmdCalib(3)->click();
        QVERIFY(!alertCal().isVisible()); // no code: no confirmation
        QVERIFY(fx.requests().isEmpty());
        // An open confirmation stays as it was.
        fx.main().CmdCalib(4)->click();
        // Button 3 still has no entry selected, and the open confirmation must keep button 4's
        // number, text and code: Start then sends 4336.
        fx.main().CmdCalib(3)->click();
        QCOMPARE(int(alertCal().NumAlertCal()), 4);
        QCOMPARE(alertCal().LbCalibration2->text(), QStringLiteral("ANALOGOP_DAC_4MA ?"));
        alertCal().CmdCalibration->click();
        QCOMPARE(fx.requests().size(), 1);
        QCOMPARE(fx.requests()[0].data, ConsoleFixture::intData(kRegister, 4336));
    }

    // The access rule is checked again on Start, because the confirmation is not modal and the
    // login can change while it is open.
    void startDoesNothingOnceTheRuleNoLongerAllows() {
        fx.main().CmdCalib(2)->click();
        fx.applyRules(0, 0); // logged out meanwhile
        // Emptied so that the refusal is the only event counted below.
        eventList().clear();
        alertCal().CmdCalibration->click();
        // Nothing sent; the confirmation goes and the event list says why.
        QVERIFY(!alertCal().isVisible());
        QVERIFY(fx.requests().isEmpty());
        QCOMPARE(LinkFixture::eventTexts().size(), 1);
        QVERIFY(
            LinkFixture::eventTexts()[0].startsWith(QStringLiteral("War: Alert: request 4112: not sent")));
        // With access back, the same path sends again, so a refused Start leaves nothing blocked.
        fx.applyRules(0, 3);
        fx.main().CmdCalib(2)->click();
        alertCal().CmdCalibration->click();
        QCOMPARE(fx.requests().size(), 1);
    }

    // Every mode but 0 expects command 132 before the code in command 130. That includes -1: with
    // nothing selected the device may be in service, so it is treated as if it were.
    void selfTuneInServiceGoesOutOfServiceFirst_data() {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QList<int>>("commands");
        QTest::newRow("in service") << 3 << QList<int>{132, 130};
        QTest::newRow("fixed PWM") << 1 << QList<int>{132, 130};
        QTest::newRow("nothing selected") << -1 << QList<int>{132, 130};
        QTest::newRow("out of service") << 0 << QList<int>{130};
    }
    void selfTuneInServiceGoesOutOfServiceFirst() {
        QFETCH(int, mode);
        QFETCH(QList<int>, commands);
        // The positioner refuses configuration writes while in service.
        fx.vp().configureDeviceRules([](VpDeviceRules& r) { r.setWriteProtectInService(true); });
        VpParameter serviceMode = *fx.vp().parameter(109);
        // The device's own mode has to match the list selection; for -1 it is set to in service,
        // the case where skipping the mode write would fail.
        serviceMode.b = uint8_t(mode < 0 ? VpDeviceRules::InService : mode);
        fx.vp().setParameter(109, serviceMode);
        selectServiceMode(mode);
        // The alert is built by hand because button 1 opens the wizard and gives no code of its
        // own.
        CalibAlert alert;
        alert.NumAlertCal = 1;
        alert.DataAlertCal = RequestSelfTuneFull;
        alertCal().setAlert(alert, std::nullopt);
        alertCal().ShowModeless();
        alertCal().CmdCalibration->click();
        const QList<VpRequest> sent = fx.requests();
        QCOMPARE(commandsOf(sent), commands);
        // The mode write carries parameter 109 with value 0, out of service.
        if (commands.size() == 2) QCOMPARE(sent[0].data, ConsoleFixture::byteData(109, 0));
        QCOMPARE(sent.last().data, ConsoleFixture::intData(kRegister, RequestSelfTuneFull));
        QVERIFY(General::OperationBusy(OpSelfTune));
        QVERIFY(!alertCal().isVisible());
    }

    // The mode write is a precondition: if it fails, the code must not follow and no self-tune may
    // be marked as running, or the tool would wait for one that never started.
    void aFailedOutOfServiceWriteSkipsTheCodeAndTheSelfTune() {
        selectServiceMode(3);
        // Makes the next request, here the mode write, answer with response code 32.
        fx.vp().setFault(VpFault::ResponseCode, 1, 32); // busy
        CalibAlert alert;
        alert.NumAlertCal = 1;
        alert.DataAlertCal = RequestSelfTuneStroke;
        alertCal().setAlert(alert, std::nullopt);
        alertCal().CmdCalibration->click();
        QCOMPARE(commandsOf(fx.requests()), QList<int>{132});
        QVERIFY(!General::OperationBusy(OpSelfTune));
        QVERIFY(!alertCal().isVisible()); // closed in every case
    }

    // Pairs each DAC button with the index of its limit: 4 with 75 and 5 with 76.
    void aConfirmedDacCalibrationDisablesItsButton_data() {
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("limit");
        QTest::newRow("4 mA") << 4 << 75;
        QTest::newRow("20 mA") << 5 << 76;
    }
    void aConfirmedDacCalibrationDisablesItsButton() {
        QFETCH(int, index);
        QFETCH(int, limit);
        // The other DAC button must stay enabled, which shows that availability is kept per limit.
        const int other = index == 4 ? 5 : 4;
        fx.main().CmdCalib(index)->click();
        alertCal().CmdCalibration->click();
        QVERIFY(!General::GetDacLimitAvailable(int16_t(limit)));
        QVERIFY(!fx.main().CmdCalib(index)->isEnabled());
        QVERIFY(fx.main().CmdCalib(other)->isEnabled());
    }

    // Only a successful write of the button's own limit brings it back. The steps go from a read
    // of that limit, through a write of the other one, to the write that counts, and the button is
    // checked after each.
    void theDacButtonComesBackWithTheNextWriteOfItsLimit() {
        fx.main().CmdCalib(4)->click();
        alertCal().CmdCalibration->click();
        QVERIFY(!fx.main().CmdCalib(4)->isEnabled());
        // A read of the limit does not make it available, a write does.
        QVERIFY(Seams::HARTRunRequest(131, 147, QString(), 5));
        QVERIFY(!fx.main().CmdCalib(4)->isEnabled());
        QVERIFY(Seams::HARTRunRequest(130, 148, QStringLiteral("1000"), 5)); // the other limit
        QVERIFY(!fx.main().CmdCalib(4)->isEnabled());
        QVERIFY(Seams::HARTRunRequest(130, 147, QStringLiteral("820"), 5));
        QVERIFY(General::GetDacLimitAvailable(75));
        QVERIFY(fx.main().CmdCalib(4)->isEnabled());
    }

    // Both rows show the same progress text and differ only in the final one, so the outcome must
    // come from the device's status and not from the confirmation.
    void theRefreshShowsTheStatusOfTheConfirmedCalibration_data() {
        QTest::addColumn<bool>("fails");
        QTest::addColumn<QString>("end");
        QTest::newRow("completed") << false << "Loop curr.ADC 20mA calib.completed";
        QTest::newRow("failed") << true << "Loop curr.ADC 20mA calib.failed";
    }
    void theRefreshShowsTheStatusOfTheConfirmedCalibration() {
        QFETCH(bool, fails);
        QFETCH(QString, end);
        fx.vp().configureDeviceRules([fails](VpDeviceRules& r) {
            // Two status reads report progress and the third the result, which is why three
            // refresh passes are made below.
            r.setProgressReads(2);
            if (fails) r.failNextCalibration();
        });
        fx.main().CmbLCLimsCalib->setCurrentIndex(1);
        fx.main().CmdCalib(2)->click();
        alertCal().CmdCalibration->click();
        // Empty after Start, so the texts collected below can only come from the refresh.
        QCOMPARE(box(36)->text(), QString());
        RefreshOverFixture refreshHost(fx);
        ClsRefresh refresh(refreshHost);
        QStringList shown;
        for (int k = 0; k < 3; ++k) {
            // One pass reads the status once, so each pass adds one text: in progress, in
            // progress, then the end.
            QCOMPARE(refresh.SendAllRefreshCmds(), RequestOutcome::Good);
            shown << box(36)->text();
        }
        QCOMPARE(shown, QStringList({"Loop curr.ADC 20mA calib.in progress",
                                     "Loop curr.ADC 20mA calib.in progress", end}));
    }

    // The limit becomes unavailable only after the code was written. A refused write calibrated
    // nothing, so the button must stay usable for another try.
    void aFailedDacCodeWriteKeepsTheButton() {
        fx.vp().setFault(VpFault::ResponseCode, 1, 32);
        fx.main().CmdCalib(4)->click();
        alertCal().CmdCalibration->click();
        QVERIFY(General::GetDacLimitAvailable(75));
        QVERIFY(fx.main().CmdCalib(4)->isEnabled());
    }

    // The third row keeps the automatic option on but refuses the write, to show that the option
    // alone does not request a download.
    void restoreWithTheAutomaticOptionOnAndOff_data() {
        QTest::addColumn<bool>("autoComm");
        QTest::addColumn<bool>("fails");
        QTest::newRow("automatic on") << true << false;
        QTest::newRow("automatic off") << false << false;
        QTest::newRow("automatic on, write refused") << true << true;
    }
    void restoreWithTheAutomaticOptionOnAndOff() {
        QFETCH(bool, autoComm);
        QFETCH(bool, fails);
        programState().AutoCommEnabled = autoComm;
        // The fault is set before the click; opening the confirmation sends nothing, so it hits
        // the restore write itself.
        if (fails) fx.vp().setFault(VpFault::ResponseCode, 1, 32);
        fx.main().CmdRestore->click();
        QVERIFY(alertAct().isVisible());
        QCOMPARE(alertAct().windowTitle(), QStringLiteral("Alert"));
        QCOMPARE(alertAct().LbActivity->text(), QStringLiteral("Restore all to factory settings :"));
        QCOMPARE(alertAct().LbSure->text(), QStringLiteral("Are you sure ?"));
        QCOMPARE(alertAct().LbWarning->text(), QString());
        QVERIFY(fx.requests().isEmpty());
        alertAct().CmdYes->click();
        QVERIFY(!alertAct().isVisible());
        const QList<VpRequest> sent = fx.requests();
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent[0].command, 130);
        QCOMPARE(sent[0].data, ConsoleFixture::intData(kRegister, 12336));
        // The success message appears only when the write was accepted, whatever the automatic
        // option says.
        QCOMPARE(frmOK::instance().isVisible(), !fails);
        if (!fails)
            QCOMPARE(frmOK::instance().LblStato->text(), QStringLiteral("Restore completed successfully"));
        // A download is left pending only with the option on and the write accepted: true and
        // accepted gives true, true and refused gives false.
        QCOMPARE(programState().DownloadPending, autoComm && !fails);
    }

    // Confirming this action opens a window at a given place and sends no request; answering No
    // does neither.
    void positionSensorAdjustmentOpensItsWindowOnly() {
        QList<QPoint> opened;
        // Replaces the real window with a recorder, so the test can check how often it would open
        // and where.
        Seams::SetShowPressurizeAB([&opened](QPoint p) { opened.append(p); });
        fx.main().CmdPosSensorAdjust->click();
        QCOMPARE(alertAct().LbActivity->text(), QStringLiteral("Position sensor adjustment :"));
        QCOMPARE(alertAct().LbWarning->text(), QStringLiteral("Valve will move !"));
        alertAct().CmdNo->click();
        QVERIFY(opened.isEmpty());
        fx.main().CmdPosSensorAdjust->click();
        alertAct().CmdYes->click();
        const QRect m = fx.main().frameGeometry();
        // The position is relative to the main window frame: with its corner at (0, 0) and a size
        // of 900 by 1000 it is (600, 530). Comparing the whole list also proves a single opening.
        QCOMPARE(opened, QList<QPoint>{QPoint(qRound(m.left() + m.width() * 2 / 3.0),
                                              qRound(m.top() + m.height() * 0.53))});
        QVERIFY(fx.requests().isEmpty());
    }

    // Yes checks the rule again just as Start does; here it is the service mode that changed while
    // the confirmation was open.
    void yesDoesNothingOnceTheRuleNoLongerAllows() {
        fx.main().CmdRestore->click();
        fx.applyRules(3, 3); // in service meanwhile
        eventList().clear();
        alertAct().CmdYes->click();
        QVERIFY(!alertAct().isVisible());
        QVERIFY(fx.requests().isEmpty());
        QCOMPARE(LinkFixture::eventTexts().size(), 1);
        QVERIFY(LinkFixture::eventTexts()[0].startsWith(
            QStringLiteral("War: Alert: Restore all to factory settings: not sent")));
    }

    void requestRegisterButtons() {
        // Button 0 writes zero to the request register and button 1 reads the register back, both
        // without a confirmation.
        fx.main().CmdREQ110(0)->click(); // even when nothing runs
        QCOMPARE(box(50)->text(), QStringLiteral("0"));
        fx.main().CmdREQ110(1)->click();
        const QList<VpRequest> sent = fx.requests();
        // The parentheses keep the comma inside the braces from splitting the macro's arguments.
        QCOMPARE(commandsOf(sent), (QList<int>{130, 131}));
        QCOMPARE(sent[0].data, ConsoleFixture::intData(kRegister, 0));
        QCOMPARE(sent[1].data, ConsoleFixture::readData(kRegister));
    }

    // Clearing takes two writes, parameter 173 and then 175. If the first is refused, the second
    // must not be sent.
    void clearLatchedErrorsStopsAtTheFirstFailure() {
        fx.main().CmdClear_uiStatus0and2->click();
        QList<VpRequest> sent = fx.requests();
        QCOMPARE(sent.size(), 2);
        QCOMPARE(sent[0].data, ConsoleFixture::intData(173, 0));
        QCOMPARE(sent[1].data, ConsoleFixture::intData(175, 0));
        // The journal accumulates, so it is emptied before the second run is counted.
        fx.clearJournal();
        fx.vp().setFault(VpFault::ResponseCode, 1, 32);
        fx.main().CmdClear_uiStatus0and2->click();
        sent = fx.requests();
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent[0].data, ConsoleFixture::intData(173, 0));
    }

    void refreshStatusWordsStopsAtTheFirstFailure() {
        fx.main().CmdRefresh_uiStatus03->click();
        QList<VpRequest> sent = fx.requests();
        QCOMPARE(sent.size(), 4);
        for (int k = 0; k < 4; ++k) {
            QCOMPARE(sent[k].command, 131);
            // The four reads go in ascending order, parameters 173 to 176.
            QCOMPARE(sent[k].data, ConsoleFixture::readData(173 + k));
        }
        fx.clearJournal();
        // With 174 missing the second read fails: 173 and 174 are in the journal, 175 and 176 are
        // not.
        fx.vp().removeParameter(174); // ST1 answers with response code 64
        fx.main().CmdRefresh_uiStatus03->click();
        sent = fx.requests();
        QCOMPARE(sent.size(), 2);
        QCOMPARE(sent[1].data, ConsoleFixture::readData(174));
    }

    // Button 1 sends nothing and opens the wizard. Each state is first set to the opposite of what
    // is expected, so the checks prove a reset and not just a default.
    void systemCalibrationOpensTheWizardWithItsSelfTunePageReset() {
        FrmSetupIni::instance().DatiModificati = true;
        FrmSetupActType::instance().DatiModificati = true;
        FrmSetupNSupplyPress::instance().FormDaSaltare = false;
        FrmSetupTune& tune = FrmSetupTune::instance();
        tune.PictureExc->show();
        tune.TxtSetupTuneError->setPlainText(QStringLiteral("old error"));
        tune.OptSetupTune(2)->setChecked(true);
        General::SetTuneResultOk(false);

        fx.main().CmdCalib(1)->click();
        QVERIFY(!alertCal().isVisible());
        QVERIFY(fx.requests().isEmpty());
        QVERIFY(FrmSetupIni::instance().isVisible());
        QVERIFY(!FrmSetupIni::instance().DatiModificati);
        QVERIFY(!FrmSetupActType::instance().DatiModificati);
        // The supply pressure page starts with this flag set, unlike the two change flags, which
        // are cleared.
        QVERIFY(FrmSetupNSupplyPress::instance().FormDaSaltare);
        // isHidden tells the picture's own state; isVisible would also be false merely because its
        // page is not shown.
        QVERIFY(tune.PictureExc->isHidden());
        QCOMPARE(tune.TxtSetupTuneError->toPlainText(), QString());
        QVERIFY(tune.OptSetupTune(0)->isChecked());
        QCOMPARE(tune.ProgBarSetupTune->value(), 0);
        QVERIFY(General::GetTuneResultOk());
        const QRect m = fx.main().frameGeometry();
        // The wizard is placed relative to the main window frame: at (0, 0) with a size of 1000 by
        // 800 it opens at (110, 264).
        QCOMPARE(FrmSetupIni::instance().pos(),
                 QPoint(qRound(m.left() + 0.11 * m.width()), qRound(m.top() + 0.33 * m.height())));
        // cleanup() does not hide the wizard, so the test does it itself.
        FrmSetupIni::instance().hide();
    }
};

// Real widgets are shown and clicked, so this test needs the full application object, unlike the
// tests of the codes and texts.
QTEST_MAIN(TestCalibWindows)
#include "tst_calib_windows.moc"
