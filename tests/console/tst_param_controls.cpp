// The main window's parameter check boxes and lists, "MONO" and the DP offset copy
// against the virtual positioner: a user's click writes once, code that fills the
// controls (download, upload, file load, login, firmware arrival) writes nothing, and
// the two copies write their twins in order and end as aborted when another operation
// begins.
#include "model/dsmodule_catalogue.h"
#include "console/dsmodule_lists.h"
#include "console/general_login.h"
#include "link/eventlist.h"
#include "link/interlock.h"
#include "model/program_state.h"
#include "mainroad_fixture.h"
#include "scripted_dialogs.h"
#include "test_env.h"
#include "tools/frmtable.h"
#include "wheel_input.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using MainRoad::Fixture;
using MainRoad::writes;

namespace {

QStringList writesOf(const VirtualPositioner& vp) {
    return writes(vp.journal());
}

bool eventListHas(const QString& text) {
    for (int row = 0; row < eventList().count(); ++row)
        if (eventList().line(row).endsWith(text)) return true;
    return false;
}

} // namespace

class TestParamControls : public QObject {
    Q_OBJECT
    std::unique_ptr<Fixture> f;

    // Started, downloaded from a device out of service, logged in at level 3: every
    // control the tests click is enabled.
    frmMain& start() {
        f = std::make_unique<Fixture>();
        QString error;
        if (!f->start(false, &error)) qFatal("start-up failed: %s", qPrintable(error));
        f->vp.setParameter(109, VpParameter::ofByte(0)); // Out Of Service
        frmMain& w = f->window();
        if (!w.DownloadParametri(false)) qFatal("download failed");
        programState().PasswordLevel = 3;
        General::ApplyPasswordLevel();
        f->vp.clearJournal();
        eventList().clear();
        return w;
    }

private slots:
    void initTestCase() { TestEnv::isolateSettings(); }
    void cleanup() { f.reset(); }

    void checkBoxClickWritesOnce_data();
    void checkBoxClickWritesOnce();
    void integralEnable();
    void listChoiceWritesOnce_data();
    void listChoiceWritesOnce();
    void wheelTurnsChangeNoList_data();
    void wheelTurnsChangeNoList();
    void nothingFromCodeOrWhileControlsAreUpdated();
    void codeFillingTheControlsWritesNothing();
    void transferFunctionOffLine();
    void monoCopiesTheOpeningValues();
    void monoStopsAtAFailedWrite();
    void copiesEndAsAbortedWhenAnotherOperationBegins_data();
    void copiesEndAsAbortedWhenAnotherOperationBegins();
    void dpOffsetCopy();
    void dpOffsetCopyNeedsANumber();
};

void TestParamControls::checkBoxClickWritesOnce_data() {
    QTest::addColumn<int>("index");
    for (int i : {23, 24, 25, 45, 91})
        QTest::newRow(qPrintable(QStringLiteral("box %1").arg(i))) << i;
}

// The reply sets the box to what the device took; that must not write again.
void TestParamControls::checkBoxClickWritesOnce() {
    QFETCH(int, index);
    frmMain& w = start();
    QCheckBox* box = w.CckCfg_Param(index);
    QVERIFY(box->isEnabled());
    QCOMPARE(box->checkState(), Qt::Unchecked);
    const int par = DSModule::GetHARTParNum(int16_t(index));

    box->click();
    QCOMPARE(writesOf(f->vp), QStringList{QStringLiteral("132/%1=1").arg(par)});
    QCOMPARE(box->checkState(), Qt::Checked);
    QCOMPARE(f->vp.parameter(par)->b, uint8_t(1));
    f->vp.clearJournal();
    box->click();
    QCOMPARE(writesOf(f->vp), QStringList{QStringLiteral("132/%1=0").arg(par)});
}

// Unticking " Enabled" of the opening integral time writes 0 to the time and locks its
// box; ticking it sends nothing and opens the box for an entry.
void TestParamControls::integralEnable() {
    frmMain& w = start();
    QCheckBox* enable = w.CckCfg_Param(2);
    QCOMPARE(enable->checkState(), Qt::Checked); // Ti 800 ms
    QVERIFY(w.TCfg_Param(2)->isEnabled());

    enable->click();
    QCOMPARE(writesOf(f->vp), QStringList{QStringLiteral("128/19=0")});
    QCOMPARE(w.TCfg_Param(2)->text(), QStringLiteral("0"));
    QCOMPARE(enable->checkState(), Qt::Unchecked);
    QVERIFY(!w.TCfg_Param(2)->isEnabled());

    f->vp.clearJournal();
    enable->click();
    QCOMPARE(f->vp.journalCount(), 0);
    QVERIFY(w.TCfg_Param(2)->isEnabled());
}

void TestParamControls::listChoiceWritesOnce_data() {
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("code"); // of the entry below the downloaded one
    QTest::newRow("service mode") << 18 << 1;
    QTest::newRow("transfer function") << 26 << 1;
    QTest::newRow("analog feedback") << 67 << 1;
    QTest::newRow("digital input 1") << 70 << 1;
    QTest::newRow("digital input 2") << 71 << 1;
    QTest::newRow("close cutoff") << 79 << 2;
    QTest::newRow("open cutoff") << 80 << 1;
}

void TestParamControls::listChoiceWritesOnce() {
    QFETCH(int, index);
    QFETCH(int, code);
    frmMain& w = start();
    QComboBox* list = w.CmbCfg_Param(index);
    QVERIFY(list->isEnabled());
    const int par = DSModule::GetHARTParNum(int16_t(index));

    QTest::keyClick(list, Qt::Key_Down); // the user picks the next entry
    QCOMPARE(writesOf(f->vp), QStringList{QStringLiteral("132/%1=%2").arg(par).arg(code)});
    QCOMPARE(DSModule::GetData_CmbCfg_Param(int16_t(index)), code);
    QCOMPARE(f->vp.parameter(par)->b, uint8_t(code));
}

void TestParamControls::wheelTurnsChangeNoList_data() {
    QTest::addColumn<int>("index");
    QTest::addColumn<bool>("focused");
    for (int index : {18, 26, 67, 70, 71, 79, 80})
        for (bool focused : {false, true})
            QTest::newRow(
                qPrintable(QStringLiteral("list %1, %2").arg(index).arg(focused ? "focused" : "not focused")))
                << index << focused;
}

// A wheel turn over a list, with the focus or without, is no choice: the selection stays
// and nothing is written. An entry picked from the pop-up is, and writes once.
void TestParamControls::wheelTurnsChangeNoList() {
    QFETCH(int, index);
    QFETCH(bool, focused);
    frmMain& w = start();
    QComboBox* list = w.CmbCfg_Param(index);
    QVERIFY(list->isEnabled());
    QVERIFY(list->count() >= 2);
    if (focused) {
        w.show();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        list->setFocus();
        QTRY_VERIFY(list->hasFocus());
    }
    const int before = list->currentIndex();
    for (bool up : {false, false, true, true, true})
        WheelInput::turn(list, up);
    QCOMPARE(list->currentIndex(), before);
    QCOMPARE(f->vp.journalCount(), 0);
    QCOMPARE(list->hasFocus(), focused);

    const int picked = (before + 1) % list->count();
    const int code = list->itemData(picked).toInt();
    list->showPopup();
    QAbstractItemView* popup = list->view();
    QTRY_VERIFY(popup->isVisible());
    QTest::mouseClick(popup->viewport(), Qt::LeftButton, {},
                      popup->visualRect(popup->model()->index(picked, 0)).center());
    QTRY_VERIFY(!popup->isVisible());
    const int par = DSModule::GetHARTParNum(int16_t(index));
    QCOMPARE(writesOf(f->vp), QStringList{QStringLiteral("132/%1=%2").arg(par).arg(code)});
    QCOMPARE(DSModule::GetData_CmbCfg_Param(int16_t(index)), code);
}

void TestParamControls::nothingFromCodeOrWhileControlsAreUpdated() {
    frmMain& w = start();
    // Code that sets a box or a list, even without the guard, is no user's click.
    w.CckCfg_Param(25)->setCheckState(Qt::Checked);
    w.CckCfg_Param(3)->setCheckState(Qt::Unchecked);
    w.CmbCfg_Param(18)->setCurrentIndex(w.CmbCfg_Param(18)->findData(3)); // In Service
    w.CmbCfg_Param(80)->setCurrentIndex(2);
    {
        const UpdatingControlsGuard decoding;
        w.CckCfg_Param(23)->click();
        w.CckCfg_Param(2)->click();
        QTest::keyClick(w.CmbCfg_Param(26), Qt::Key_Down);
    }
    // The travel-control enables follow the cutoffs: a click on one writes nothing.
    for (int i = 19; i <= 22; ++i)
        w.CckCfg_Param_Click(i);
    QCOMPARE(f->vp.journalCount(), 0);
}

// Filling the controls from code runs no handler: a download, an upload (each
// parameter written once, by the upload), a file load, a login at each level (which
// rebuilds the service-mode list) and a firmware version arriving (which refills the
// transfer-function list).
void TestParamControls::codeFillingTheControlsWritesNothing() {
    frmMain& w = start();
    QVERIFY(w.DownloadParametri(false));
    QCOMPARE(writesOf(f->vp), QStringList());

    f->vp.clearJournal();
    w.MnuUpload_Click();
    QStringList written = writesOf(f->vp);
    for (QString& line : written)
        line = line.section(u'=', 0, 0);
    QCOMPARE(QSet<QString>(written.begin(), written.end()).size(), written.size());
    QVERIFY(written.contains(QStringLiteral("132/44"))); // the check boxes and lists are among them
    QVERIFY(written.contains(QStringLiteral("132/47")));

    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("c.zwp"));
    ScriptedDialogs& dialogs = ScriptedDialogs::install();
    dialogs.saveAnswers.push_back(file);
    w.MnuSave_Click();
    dialogs.openAnswers.push_back(file);
    f->vp.clearJournal();
    w.MnuLoad_Click();
    ScriptedDialogs::uninstall();
    QCOMPARE(programState().ConfigFromFile, 1);
    QCOMPARE(f->vp.journalCount(), 0);

    for (int16_t level : {0, 1, 2, 3, 1, 0}) {
        programState().PasswordLevel = level;
        General::ApplyPasswordLevel();
    }
    QVERIFY(w.HARTRunRequest(135, DSModule::GetHARTParNum(83)));
    QCOMPARE(writesOf(f->vp), QStringList());
}

// Off-line a list write fails at once: the transfer function's dependants follow the
// new choice through the access rules right away.
void TestParamControls::transferFunctionOffLine() {
    frmMain& w = start();
    programState().ComPortNumber = -1;
    QPushButton* send = FrmTable::instance().CmdInvia;
    QVERIFY(!send->isEnabled()); // linear: no curve to send
    QComboBox* list = w.CmbCfg_Param(26);
    const int userCurve = list->findData(3);
    list->setCurrentIndex(userCurve);
    emit list->activated(userCurve);
    QVERIFY(send->isEnabled());
    QCOMPARE(f->vp.journalCount(), 0);
}

void TestParamControls::monoCopiesTheOpeningValues() {
    frmMain& w = start();
    w.TCfg_Param(32)->setText(QStringLiteral("1.25")); // open velocity limit as shown
    w.CckCfg_Param(24)->setCheckState(Qt::Checked);
    QVERIFY(w.CckTuningMONO->isEnabled());

    w.CckTuningMONO->click();
    // Kp, Ti, Td, velocity limit, damping factor, velocity limit enable: each twin.
    QCOMPARE(writesOf(f->vp),
             QStringList({"128/18=2.5", "128/20=800", "128/22=50", "130/64=125", "132/131=5", "132/44=1"}));
    QCOMPARE(w.TCfg_Param(1)->text(), QStringLiteral("2.5"));
    QCOMPARE(w.CckCfg_Param(23)->checkState(), Qt::Checked);
    QVERIFY(!General::OperationBusy(OpTuningMono));
    QVERIFY(!eventListHas(QStringLiteral("MONO Setup aborted")));
    // The closing controls follow the box: locked while MONO holds, open again after.
    for (int i : {1, 3, 5, 31, 46})
        QVERIFY(!w.TCfg_Param(i)->isEnabled());
    QVERIFY(!w.CckCfg_Param(23)->isEnabled());

    f->vp.clearJournal();
    w.CckTuningMONO->click();
    QCOMPARE(f->vp.journalCount(), 0);
    for (int i : {1, 5, 31, 46})
        QVERIFY(w.TCfg_Param(i)->isEnabled());
}

// A failed step ends the copy silently: the opening gain is copied, the rest skipped.
void TestParamControls::monoStopsAtAFailedWrite() {
    frmMain& w = start();
    MainRoad::AtRequest refuse(f->vp, 1, [this] { f->vp.setFault(VpFault::ResponseCode, -1, 7); });
    w.CckTuningMONO->click();
    f->vp.clearFaults();
    QCOMPARE(MainRoad::requests(f->vp), QStringList({"128/18", "128/20"}));
    QVERIFY(!eventListHas(QStringLiteral("MONO Setup aborted")));
    QVERIFY(!General::OperationBusy(OpTuningMono));
}

void TestParamControls::copiesEndAsAbortedWhenAnotherOperationBegins_data() {
    QTest::addColumn<bool>("mono");
    QTest::addColumn<QString>("line");
    QTest::newRow("MONO") << true << "War: MONO Setup aborted";
    QTest::newRow("DP map") << false << "War: DP Map Copy aborted";
}

void TestParamControls::copiesEndAsAbortedWhenAnotherOperationBegins() {
    QFETCH(bool, mono);
    QFETCH(QString, line);
    frmMain& w = start();
    const QString before = w.TCfg_Param(17)->text();
    // Between the second and the third write another operation begins.
    MainRoad::AtRequest other(f->vp, 2, [] { General::BeginOperation(OpPoll); });
    mono ? w.CckTuningMONO->click() : w.CmdDPOffsetMap->click();
    General::EndOperation(OpPoll);
    QCOMPARE(writesOf(f->vp).size(), 3);
    QCOMPARE(eventList().count(), 1);
    const QString shown = eventList().line(0);
    QCOMPARE(shown.left(5) + shown.mid(25), line);
    QVERIFY(!General::OperationBusy(mono ? OpTuningMono : OpDPOffsetMap));
    if (!mono) QCOMPARE(w.TCfg_Param(17)->text(), before); // never reached
}

// The offset at 10 % into 20 % .. 90 %: each box shows it and each is written x 20.
void TestParamControls::dpOffsetCopy() {
    frmMain& w = start();
    w.TCfg_Param(9)->setText(QStringLiteral("0.25"));
    QVERIFY(w.CmdDPOffsetMap->isEnabled());
    w.CmdDPOffsetMap->click();
    QStringList expected;
    for (int par = 69; par <= 76; ++par)
        expected << QStringLiteral("130/%1=5").arg(par);
    QCOMPARE(writesOf(f->vp), expected);
    for (int i = 10; i <= 17; ++i)
        QCOMPARE(w.TCfg_Param(i)->text(), QStringLiteral("0.25"));
    QVERIFY(!General::OperationBusy(OpDPOffsetMap));
    QCOMPARE(eventList().count(), 0);
}

void TestParamControls::dpOffsetCopyNeedsANumber() {
    frmMain& w = start();
    const QString shown = w.TCfg_Param(10)->text();
    for (const char* text : {"", "abc"}) {
        w.TCfg_Param(9)->setText(QLatin1String(text));
        w.CmdDPOffsetMap->click();
    }
    QCOMPARE(f->vp.journalCount(), 0);
    QCOMPARE(w.TCfg_Param(10)->text(), shown);
}

QTEST_MAIN(TestParamControls)
#include "tst_param_controls.moc"
