// The parameter editor and a confirmation in the running tool: the main window loaded
// (Form Load) against the virtual positioner without the automatic refresh, a user
// logged in, a double-click on a box, Enter in the editor, and the factory restore
// confirmed. Nothing is replaced but the communication dialog's answer.
#include "model/dsmodule_catalogue.h"
#include "console/dsmodule_lists.h"
#include "console/access_apply.h"
#include "console/frmalertact.h"
#include "console/frmalertcal.h"
#include "console/frmmain.h"
#include "console/frmok.h"
#include "console/frmsendpar.h"
#include "console/general_login.h"
#include "console/startup_seams.h"
#include "console_fixture.h"
#include "link/eventlist.h"
#include "model/program_state.h"
#include "link_fixture.h"
#include "mainroad_fixture.h"
#include "test_env.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// The positioner is started on this port and the replaced dialog answers with it; the two must
// agree or Form_Load finds no device.
constexpr int VpCom = 7;
}

class TestE2eEditor : public QObject {
    Q_OBJECT
    VirtualPositioner vp;
    QTemporaryDir dir;
    std::unique_ptr<frmMain> window;

    // Puts the test's environment into a new window and only then runs Form_Load, which uses it.
    // The reference returned is good until cleanup() destroys the window.
    frmMain& load() {
        window = std::make_unique<frmMain>();
        frmMain::StartupEnvironment env = frmMain::DefaultStartupEnvironment();
        env.logFilePath = [this] { return dir.filePath(QStringLiteral("Tarlix.log")); };
        // A warning during start-up counts as a test failure, and its text becomes the failure
        // message.
        env.showWarning = [](QWidget*, const QString&, const QString& text) { QFAIL(qPrintable(text)); };
        // Keeps start-up from ending the test program along with the tool.
        env.endProcess = [] {};
        env.showCommDialog = [](QWidget*) {
            ProgramState& s = programState();
            s.ComMode = ComModeRS232;
            s.ComPortNumber = VpCom;
            // With the automatic refresh off, the journal holds only requests that the test itself
            // brings about, which the exact counts below need.
            s.AutoCommEnabled = false;
        };
        window->setStartupEnvironment(env);
        window->Form_Load();
        return *window;
    }

private slots:
    void initTestCase() {
        TestEnv::isolateSettings();
        QVERIFY(dir.isValid());
        QString error;
        QVERIFY2(MainRoad::startOnCom(vp, VpCom, &error), qPrintable(error));
    }
    // Form_Load writes the port and the options into the shared program state, so each test begins
    // by resetting it.
    void init() {
        resetProgramState();
        StartupSeams::reset();
    }
    void cleanup() {
        FrmSendPar::instance().hide();
        FrmAlertAct::instance().hide();
        FrmAlertCal::instance().hide();
        frmOK::instance().hide();
        window.reset();
        StartupSeams::reset();
    }

    void editsABoxAndConfirmsARestoreInTheRunningTool() {
        frmMain& w = load();
        QVERIFY(programState().ComPortHandle >= 0);
        // Both steps are needed: the level is stored in the program state, and the call then
        // applies it to the controls.
        programState().PasswordLevel = 3;
        General::ApplyAccessRules(0, 3);
        // Drops the requests made during start-up, so the counting begins at the double-click.
        vp.clearJournal();

        // The box holds no number yet: the device is identified and the value read first.
        QLineEdit* deadBand = w.TCfg_Param(6);
        QVERIFY(deadBand->isEnabled());
        QTest::mouseDClick(deadBand, Qt::LeftButton);
        FrmSendPar& editor = FrmSendPar::instance();
        QVERIFY(editor.isVisible());
        QList<VpRequest> sent = vp.journal();
        QCOMPARE(sent.size(), 2);
        QCOMPARE(sent[0].command, 0);
        QCOMPARE(sent[1].command, 131);
        QCOMPARE(sent[1].data, ConsoleFixture::readData(50));
        QCOMPARE(deadBand->text(), QStringLiteral("0.50")); // the reply wrote the box
        QCOMPARE(editor.TParGen->text(), QStringLiteral("0.50"));

        vp.clearJournal();
        editor.TParGen->setText(QStringLiteral("1.25"));
        QTest::keyPress(editor.TParGen, Qt::Key_Return);
        QTest::keyRelease(editor.TParGen, Qt::Key_Return);
        QVERIFY(!editor.isVisible());
        sent = vp.journal();
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent[0].command, 130);
        // The box shows hundredths of the stored integer: the device's 50 appeared as "0.50", and
        // 1.25 goes out as 125.
        QCOMPARE(sent[0].data, ConsoleFixture::intData(50, 125));
        QCOMPARE(deadBand->text(), QStringLiteral("1.25")); // as the device echoed it

        vp.clearJournal();
        w.CmdRestore->click();
        FrmAlertAct::instance().CmdYes->click();
        sent = vp.journal();
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent[0].data, ConsoleFixture::intData(110, 12336));
        QVERIFY(frmOK::instance().isVisible());
        QVERIFY(!programState().DownloadPending); // the automatic option is off

        // The calibration list as start-up filled it: the entry shown gives its code.
        vp.clearJournal();
        // Chosen by its text, so the test covers the whole way from the displayed entry to the
        // code. This is the fourth entry, hence 4176 + 16 * 3 = 4224.
        w.CmbPressSensCalib->setCurrentText(QStringLiteral("Supply Pressure Sensor 6bar"));
        w.CmdCalib(3)->click();
        QCOMPARE(FrmAlertCal::instance().LbCalibration2->text(),
                 QStringLiteral("the 6bar supply pressure calibration point ?"));
        FrmAlertCal::instance().CmdCalibration->click();
        sent = vp.journal();
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent[0].data, ConsoleFixture::intData(110, 4224));
    }

    void refusedSendSaysWhy() {
        // The editor and a confirmation are open when the user logs out: their Send and
        // Yes send nothing, and say so.
        frmMain& w = load();
        // The positioner is shared and another test writes 125 here, so the value is put back
        // before this one opens the editor.
        vp.setParameter(50, VpParameter::ofInt32(50));
        programState().PasswordLevel = 3;
        General::ApplyAccessRules(0, 3);
        QTest::mouseDClick(w.TCfg_Param(6), Qt::LeftButton);
        FrmSendPar& editor = FrmSendPar::instance();
        QVERIFY(editor.isVisible());
        w.CmdRestore->click();
        FrmAlertAct& confirm = FrmAlertAct::instance();
        QVERIFY(confirm.isVisible());

        // Cleared once both windows are open, so that only the effects of the two refused sends
        // are left to check.
        eventList().clear();
        vp.clearJournal();
        // Logs the user out under the open windows; neither is closed by it, so both still hold a
        // request that was allowed when they opened.
        programState().PasswordLevel = 0;
        General::ApplyAccessRules(0, 0);
        editor.TParGen->setText(QStringLiteral("1.25"));
        editor.CmdInvia_Click();
        confirm.CmdYes->click();

        QVERIFY(vp.journal().isEmpty());
        // The two differ when refused: the editor stays open and shows the reason beside the typed
        // value, while the confirmation closes and leaves the reason in the event list.
        QVERIFY(editor.isVisible());
        QVERIFY(!editor.LbErr->isHidden());
        const QString reason =
            QStringLiteral("no longer allowed (the login level, the service mode or a self-tune changed)");
        QCOMPARE(editor.LbErr->text(), QStringLiteral("Not sent: ") + reason);
        QVERIFY(!confirm.isVisible());
        QCOMPARE(LinkFixture::eventTexts(),
                 (QStringList{QStringLiteral("War: Parameter Send Dead band (%): not sent, ") + reason,
                              QStringLiteral("War: Alert: Restore all to factory settings: not sent, ") +
                                  reason}));
    }

    void confirmationsOpenOverTheMainWindow() {
        frmMain& w = load();
        programState().PasswordLevel = 3;
        General::ApplyAccessRules(0, 3);
        // The window is moved, shown and waited for, because its frame geometry is reliable only
        // once it is on the screen.
        w.move(120, 90);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        w.CmdRestore->click();
        w.CmdCalib(2)->click();
        for (QWidget* confirm : {static_cast<QWidget*>(&FrmAlertAct::instance()),
                                 static_cast<QWidget*>(&FrmAlertCal::instance())}) {
            QVERIFY(confirm->isVisible());
            QCOMPARE(confirm->parentWidget(), &w);
            // Having the main window as parent must not embed the confirmation in it; it stays a
            // window of its own.
            QVERIFY(confirm->isWindow());
            const QPoint off = confirm->frameGeometry().center() - w.frameGeometry().center();
            // Allows for rounding when centring: an offset of (2, -2) adds up to 4 and passes, (3,
            // 2) adds up to 5 and fails.
            QVERIFY2(off.manhattanLength() <= 4,
                     qPrintable(QStringLiteral("%1,%2").arg(off.x()).arg(off.y())));
        }
    }

    void fixedDpRowAtLevelOne() {
        // At level 1 the service-mode list offers no fixed-DP entry; the device runs in
        // mode 2 all the same, and box 47 edits DP in mbar.
        vp.setParameter(109, VpParameter::ofByte(2));
        vp.setParameter(128, VpParameter::ofInt32(-2500));
        frmMain& w = load();
        programState().PasswordLevel = 1;
        General::ApplyPasswordLevel();
        // Reads the service mode from the device into the window. The list can't show mode 2 at
        // this level and stays at -1, so the row for box 47 has to follow the mode read and not
        // the list.
        QVERIFY(w.HARTRunRequest(133, 109));
        QCOMPARE(DSModule::GetData_CmbCfg_Param(18), -1);
        QLineEdit* box = w.TCfg_Param(47);
        QVERIFY(!box->isHidden() && box->isEnabled());
        QCOMPARE(w.LCfg_Param(47)->text(), QStringLiteral("DP Fixed Out (mbar)"));

        vp.clearJournal();
        QTest::mouseDClick(box, Qt::LeftButton);
        FrmSendPar& editor = FrmSendPar::instance();
        QVERIFY(editor.isVisible());
        // The limits are in mbar and the value isn't scaled: -2500 is shown as stored and -4000 is
        // sent as -4000, unlike the dead band with its factor of 100.
        QCOMPARE(editor.vars().LimInf, -10000.0);
        QCOMPARE(editor.vars().LimSup, 10000.0);
        QCOMPARE(editor.TParGen->text(), QStringLiteral("-2500"));
        editor.TParGen->setText(QStringLiteral("-4000"));
        editor.CmdInvia_Click();
        QVERIFY(!editor.isVisible());
        const QList<VpRequest> sent = vp.journal();
        QCOMPARE(sent.size(), 2); // the read first (the box held no number), then the write
        QCOMPARE(sent[1].command, 130);
        QCOMPARE(sent[1].data, ConsoleFixture::intData(128, -4000));
        QCOMPARE(box->text(), QStringLiteral("-4000"));
    }

    void fixedDpBoxAtEveryLevel_data() {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("level");
        QTest::addColumn<QString>("after");
        for (int mode : {2, 1})
            for (int level = 0; level <= 3; ++level)
                for (const char* after : {"download", "login from level 0", "list replies"})
                    QTest::newRow(qPrintable(QStringLiteral("mode %1, level %2, %3")
                                                 .arg(mode)
                                                 .arg(level)
                                                 .arg(QLatin1String(after))))
                        << mode << level << QString::fromLatin1(after);
    }

    // The device runs in fixed DP (or fixed PWM); below level 2 the service-mode list
    // offers no entry for it. Box 47 shows (editable from level 1) whatever re-applied
    // the rules last: the end of a download, a login, the replies for the lists the
    // rules follow. The refresh is off, so no later reply of the service mode puts it
    // back.
    void fixedDpBoxAtEveryLevel() {
        QFETCH(int, mode);
        QFETCH(int, level);
        QFETCH(QString, after);
        vp.setParameter(109, VpParameter::ofByte(uint8_t(mode)));
        frmMain& w = load();
        const auto login = [](int to) {
            programState().PasswordLevel = int16_t(to);
            General::ApplyPasswordLevel();
        };
        login(after == QLatin1String("login from level 0") ? 0 : level);
        QVERIFY(w.DownloadParametri(false));
        if (after == QLatin1String("login from level 0")) login(level);
        if (after == QLatin1String("list replies"))
            for (int index : {26, 79, 80, 48})
                QVERIFY(w.HARTRunRequest(133, DSModule::GetHARTParNum(int16_t(index))));
        QCOMPARE(DSModule::GetData_CmbCfg_Param(18), level >= 2 ? mode : -1);
        QLineEdit* box = w.TCfg_Param(47);
        QVERIFY(!box->isHidden());
        QCOMPARE(box->isEnabled(), level >= 1);
        QVERIFY(!w.LCfg_Param(47)->isHidden());
        QCOMPARE(w.LCfg_Param(47)->text(),
                 mode == 2 ? QStringLiteral("DP Fixed Out (mbar)") : QStringLiteral("PWM Fixed Out (bits)"));
        QVERIFY(w.TCfg_Param(38)->isHidden());
    }
};

// Real windows are shown and clicked here, so a full QApplication is needed.
QTEST_MAIN(TestE2eEditor)
#include "tst_e2e_editor.moc"
