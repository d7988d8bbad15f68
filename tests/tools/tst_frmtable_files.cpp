// The curve editor's Send and file menu against the virtual positioner: the writes of
// the 16 points as the device receives them, a failed point, a sending ended by another
// operation, a curve refused before any write; Save, Load and Load Theoric Curve with
// their dialogs, a bad file that changes nothing, a cancelled dialog, a second file
// action while a dialog is open.
#include "console/dsmodule_lists.h"
#include "console_fixture.h"
#include "failed_write.h"
#include "link/eventlist.h"
#include "console/frmmsgbox.h"
#include "link/interlock.h"
#include "model/program_state.h"
#include "mainroad_fixture.h"
#include "scripted_dialogs.h"
#include "test_env.h"
#include "model/curve_tables.h"
#include "tools/frmtable.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Values for parameter 26, handed to activate(); both codes lead to the same sixteen writes.
constexpr int16_t UserCurve = 3, FeedbackLin = 15;

// The writes expected for the straight line from 0 to 100 %: point i goes to parameter 22 + i in
// hundredths of a percent, rounded. Point 1 gives "130/23=0", point 2 gives 666.67 and so
// "130/24=667", point 16 gives "130/38=10000". Tests that expect fewer writes take the head of
// this list.
QStringList linearWrites() {
    QStringList out;
    for (int i = 1; i <= 16; ++i)
        out << QStringLiteral("130/%1=%2").arg(22 + i).arg(qRound((i - 1) * 10000 / 15.0));
    return out;
}

} // namespace

class TestFrmTableFiles : public QObject {
    Q_OBJECT
    ConsoleFixture fx;
    // One directory for the whole run: a file written by one row is still there for the next, so
    // file() truncates what it finds.
    QTemporaryDir dir;
    FrmTable* t = nullptr;
    ScriptedDialogs* dialogs = nullptr;

    // Requests since the last clearJournal(), in the order they reached the device.
    QStringList sent() { return MainRoad::exchanges(fx.requests()); }
    // The texts of the fields rather than their values: "80.00" and "80" differ here, which shows
    // whether a load rewrote a field.
    QString ys() const {
        QStringList out;
        for (int i = 1; i <= 16; ++i)
            out << t->TY(i)->text();
        return out.join(u' ');
    }
    QString xs() const {
        QStringList out;
        for (int i = 1; i <= 16; ++i)
            out << t->TX(i)->text();
        return out.join(u' ');
    }
    // The editor activated on a code with the linear user curve in the store.
    void activate(int16_t code) {
        for (int16_t i = 1; i <= 16; ++i)
            DSModule::SetUserCurvePoint(i, (i - 1) * 100.0 / 15.0);
        // The store and the code must be in place before Form_Activate(), so that the editor opens
        // on them.
        DSModule::SetData_CmbCfg_Param(26, code);
        fx.applyRules(0, 3);
        t->Form_Activate();
        // Traffic caused by the activation is dropped, so sent() holds only what the test itself
        // provokes.
        fx.clearJournal();
    }
    // Written in binary mode, so the line ends in content reach the disk unchanged on every
    // platform.
    QString file(const QString& name, const QByteArray& content) {
        const QString path = dir.filePath(name);
        QFile f(path);
        if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) f.write(content);
        return path;
    }

private slots:
    void initTestCase() {
        TestEnv::isolateSettings();
        // The expected texts have a decimal point whatever the language of the machine.
        QLocale::setDefault(QLocale::c());
        QVERIFY(dir.isValid());
        // Set in the process environment before init() starts the fixture for the first time.
        qputenv("TARLIX_REPLY_TIMEOUT_MS", "200");
        qputenv("TARLIX_GAP_TIMEOUT_MS", "30");
    }
    void init() {
        QString error;
        QVERIFY2(fx.start(&error), qPrintable(error));
        DSModule::InitData_CmbCfg_Param(26);
        t = &FrmTable::instance();
        t->Form_Load();
        // Lines logged while the form loads are removed, so the last line of the list comes from
        // the test.
        eventList().clear();
        dialogs = &ScriptedDialogs::install();
        activate(UserCurve);
    }
    void cleanup() {
        ScriptedDialogs::uninstall();
        // A box left open by one row would satisfy the isVisible() check of the next.
        FrmMsgBox::instance().hide();
        fx.stop();
    }

    void sendWritesTheSixteenPoints_data() {
        QTest::addColumn<int>("code");
        QTest::newRow("user curve") << int(UserCurve);
        QTest::newRow("feedback linearisation: its ends 0 and 100") << int(FeedbackLin);
    }
    void sendWritesTheSixteenPoints() {
        QFETCH(int, code);
        activate(int16_t(code));
        QVERIFY(t->CmdInvia->isEnabled());
        t->CmdInvia->click();
        QCOMPARE(sent(), linearWrites());
        QCOMPARE(t->LbDialog->text(), QStringLiteral("Sending completed successfully"));
        QVERIFY(!General::OperationBusy(OpTableSend));
        // Parameter 27 is point 5: 4 * 10000 / 15 = 2666.67, rounded to 2667.
        QCOMPARE(fx.vp().parameter(27)->i, 2667);
        QCOMPARE(DSModule::GetUserCurvePoint(16), 100.0f);
    }

    void aFailedPointStopsTheSending() {
        // 10 % keeps the curve rising (0, 10, 13.33) and makes the write of point 2 differ from
        // the linear 667.
        t->SetY(2, 10);
        // Parameter 27 belongs to point 5, so four points go through before the refusal.
        fx.vp().configureDeviceRules([](VpDeviceRules& r) { r.refuseWrites(27, 1); });
        t->CmdInvia->click();
        // The refused write was sent too, hence five requests; nothing follows it.
        QCOMPARE(sent(), linearWrites().mid(0, 5).replaceInStrings(QStringLiteral("24=667"), QStringLiteral("24=1000")));
        QCOMPARE(t->LbDialog->text(), QStringLiteral("Sending failed"));
        QCOMPARE(fx.vp().parameter(24)->i, 1000);    // points 1..4 reached the device
        QCOMPARE(fx.vp().parameter(27)->i, 2667);    // point 5 did not (the device kept its own)
        // The program's own store holds the new point even though the sending failed.
        QCOMPARE(DSModule::GetUserCurvePoint(2), 10.0f);
    }

    void anotherOperationEndsTheSending() {
        // The poll begins at the yield of the fourth write, which was on its way already;
        // no point after it is sent.
        MainRoad::AtRequest other(fx.vp(), 3, [] { General::BeginOperation(OpPoll); });
        t->CmdInvia->click();
        QCOMPARE(sent(), linearWrites().mid(0, 4));
        QCOMPARE(t->LbDialog->text(), QStringLiteral("Table Sending aborted"));
        QVERIFY(eventList().count() >= 1);
        const QString last = eventList().line(eventList().count() - 1);
        QVERIFY2(last.startsWith(QStringLiteral("War: ")) && last.endsWith(QStringLiteral("Table Sending aborted")),
                 qPrintable(last));
        QVERIFY(!General::OperationBusy(OpTableSend));
        // The poll was begun by this test, and no one else ends it; left busy, it would reach into
        // the next test.
        General::EndOperation(OpPoll);
    }

    // The user types into a Y box and drags a point while the fourth point is on its
    // way: nothing changes, the device and the store hold what the boxes show, and the
    // boxes are editable again afterwards.
    void anEditDuringTheSendingChangesNothing() {
        t->show();
        QVERIFY(QTest::qWaitForWindowExposed(t));
        const QString before = ys();
        QString during;
        bool lockedDuring = false;
        MainRoad::AtRequest edit(fx.vp(), 3, [&] {
            lockedDuring = t->TY(10)->isReadOnly() && t->TY(2)->isReadOnly();
            t->TY(10)->setFocus();
            t->TY(10)->selectAll();
            QTest::keyClicks(t->TY(10), QStringLiteral("55"));
            QTest::keyClick(t->TY(10), Qt::Key_Return);
            t->PicCrv_MouseDown(1, 0, 73.33, 73.33);
            t->PicCrv_MouseMove(1, 0, 73.33, 90);
            t->PicCrv_MouseDown(1, 1, 20, 20); // Shift-picks for a straight line
            t->PicCrv_MouseDown(1, 1, 80, 80);
            during = ys();
        });
        t->CmdInvia->click();
        QVERIFY(lockedDuring);
        QCOMPARE(during, before);
        QCOMPARE(ys(), before);
        QCOMPARE(sent(), linearWrites());
        QCOMPARE(t->LbDialog->text(), QStringLiteral("Sending completed successfully"));
        QCOMPARE(fx.vp().parameter(32)->i, 6000);
        QCOMPARE(DSModule::GetUserCurvePoint(10), 60.0f);

        // Afterwards the boxes take typing again, each with its own lock.
        QVERIFY(!t->TY(10)->isReadOnly());
        t->TY(10)->setFocus();
        t->TY(10)->selectAll();
        QTest::keyClicks(t->TY(10), QStringLiteral("61"));
        QTest::keyClick(t->TY(10), Qt::Key_Return);
        QCOMPARE(t->TY(10)->text(), QStringLiteral("61.00"));
        t->hide();
    }

    // The access rules run while the points are sent (they unlock the boxes of a user
    // curve): the boxes stay locked until the sending ends.
    void theRulesDoNotUnlockTheBoxesDuringTheSending() {
        bool lockedAfterRules = false;
        MainRoad::AtRequest rules(fx.vp(), 3, [&] {
            fx.applyRules(0, 3);
            lockedAfterRules = true;
            for (int i = 1; i <= 16; ++i)
                lockedAfterRules = lockedAfterRules && t->TY(i)->isReadOnly();
        });
        t->CmdInvia->click();
        QCOMPARE(sent(), linearWrites());
        QVERIFY(lockedAfterRules);
        for (int i = 1; i <= 16; ++i)
            QVERIFY(!t->TY(i)->isReadOnly());
    }

    // The rules lock the boxes while the points are sent (the main window's curve became
    // a built-in one): the lock holds once the sending ends.
    void aLockGivenDuringTheSendingHoldsAfterIt() {
        MainRoad::AtRequest rules(fx.vp(), 3, [&] {
            DSModule::SetData_CmbCfg_Param(26, 1);
            fx.applyRules(0, 3);
        });
        t->CmdInvia->click();
        QCOMPARE(sent(), linearWrites());
        for (int i = 1; i <= 16; ++i)
            QVERIFY(t->TY(i)->isReadOnly());
    }

    void anInvalidCurveIsNotSent_data() {
        QTest::addColumn<int>("point");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");
        QTest::newRow("not a number") << 6 << "abc" << "Not sent: Point 6: \"abc\" is not a number";
        QTest::newRow("above 100") << 16 << "101.00" << "Not sent: Point 16: 101.00 is outside 0..100 %";
        // Lowering point 9 to 40.10 puts point 8 (46.67) above it, and the message names point 8,
        // the first that no longer fits. Its limit is 0.50 below the next point: 40.10 - 0.50 =
        // 39.60.
        QTest::newRow("not rising") << 9 << "40.10" << "Not sent: Point 8: 46.67 breaks the rising curve (allowed 39.60)";
    }
    void anInvalidCurveIsNotSent() {
        QFETCH(int, point);
        QFETCH(QString, text);
        QFETCH(QString, shown);
        // The text goes straight into the field, not through SetY(), so the click has to judge it.
        t->TY(point)->setText(text);
        General::BeginOperation(OpDownload); // a running operation is left alone
        t->CmdInvia->click();
        QVERIFY(fx.requests().isEmpty());
        QCOMPARE(t->LbDialog->text(), shown);
        QVERIFY(General::OperationBusy(OpDownload));
        General::EndOperation(OpDownload);
    }

    // A Y typed and the box left by a click on Send: a text that gives no number as
    // written stays in its box and nothing is sent; a number is taken as written.
    void aTypedPointIsSentOnlyAsWritten_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("sixth");
        QTest::addColumn<QString>("shown");
        const QString refused = QStringLiteral("Not sent: Point 6: \"%1\" is not a number");
        QTest::newRow("group comma, decimal point") << "1,000.5" << "" << refused.arg("1,000.5");
        QTest::newRow("group point, decimal comma") << "1.000,0" << "" << refused.arg("1.000,0");
        QTest::newRow("a lone comma where groups stand") << "35,500" << "" << refused.arg("35,500");
        QTest::newRow("letters") << "abc" << "" << refused.arg("abc");
        QTest::newRow("decimal comma") << "35,5" << "130/28=3550" << "Sending completed successfully";
        QTest::newRow("decimal point") << "35.25" << "130/28=3525" << "Sending completed successfully";
        // Leaving the box applies the point rule first: 40 is held under point 7.
        QTest::newRow("corrected on leaving") << "40" << "130/28=3950" << "Sending completed successfully";
    }
    void aTypedPointIsSentOnlyAsWritten() {
        QFETCH(QString, typed);
        QFETCH(QString, sixth);
        QFETCH(QString, shown);
        t->show();
        t->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(t));
        // The offscreen platform keeps a hidden window as its focus window: shown again,
        // it reports no activation to the widgets.
        if (!t->isActiveWindow()) QApplication::setActiveWindow(t);
        t->TY(6)->setFocus();
        QTRY_VERIFY(t->TY(6)->hasFocus());
        t->TY(6)->selectAll();
        QTest::keyClicks(t->TY(6), typed);
        QTest::mouseClick(t->CmdInvia, Qt::LeftButton);
        QCOMPARE(t->LbDialog->text(), shown);
        if (sixth.isEmpty()) {
            QVERIFY(fx.requests().isEmpty());
            QCOMPARE(t->TY(6)->text(), typed);
            QCOMPARE(DSModule::GetUserCurvePoint(6), float(5 * 100.0 / 15.0));
        } else {
            QStringList writes = linearWrites();
            writes[5] = sixth;
            QCOMPARE(sent(), writes);
        }
        t->hide();
    }

    void saveAndLoadTable() {
        t->SetPointIsSet(3, true);
        // A selection to lose: the callback below expects -1, so Save must drop it before the
        // dialog opens.
        t->SetSelPoint(4);
        const QString path = dir.filePath(QStringLiteral("saved.tbl"));
        dialogs->saveAnswers.push_back(path);
        bool duringDialog = false;
        dialogs->onAsk = [&](const ScriptedDialogs::Asked&) {
            duringDialog = General::OperationBusy(OpFileDialog) && t->SelPoint() == -1;
            t->MnuLoad->trigger(); // a second file action while the dialog is open: ignored
        };
        t->MnuSave->trigger();
        QVERIFY(duringDialog);
        // One question in all: the Load triggered inside the dialog never got as far as asking.
        QCOMPARE(dialogs->asked.size(), 1);
        QCOMPARE(dialogs->asked[0].kind, QStringLiteral("save"));
        QCOMPARE(dialogs->asked[0].filter, QStringLiteral("Formato TBL (*.tbl)"));
        QVERIFY(!General::OperationBusy(OpFileDialog));
        QFile saved(path);
        QVERIFY(saved.open(QIODevice::ReadOnly));
        const QByteArray bytes = saved.readAll();
        // X is padded to 14 characters, then Y follows, both with two decimals: "0.00" takes ten
        // blanks, "13.33" nine.
        QVERIFY(bytes.startsWith("0.00          0.00\r\n6.67          6.67\r\n13.33         13.33\r\n"));
        QCOMPARE(bytes.count("\r\n"), 16);
        QVERIFY(fx.requests().isEmpty());
        // Otherwise the loads below would each trigger another Load from within their own dialog.
        dialogs->onAsk = nullptr;

        // A file of 10 points changes points 1..10 only; the store is not written.
        QByteArray ten;
        // X must sit on the editor's grid (0.00, 6.67, 13.33 ...), while Y is 2, 4 ... 20. Two
        // blanks separate them here, not the padding that Save writes.
        for (int i = 1; i <= 10; ++i)
            ten += QString::number((i - 1) * 100.0 / 15.0, 'f', 2).toLatin1() + "  " + QByteArray::number(i * 2) + "\r\n";
        dialogs->openAnswers.push_back(file(QStringLiteral("ten.tbl"), ten));
        t->MnuLoad->trigger();
        // Loaded fields lose their trailing zeros ("20"), untouched ones keep two decimals
        // ("80.00"), so the text also shows where the file stopped.
        QCOMPARE(ys(), QStringLiteral("2 4 6 8 10 12 14 16 18 20 66.67 73.33 80.00 86.67 93.33 100.00"));
        QVERIFY(xs().startsWith(QStringLiteral("0 6.67 13.33 20 26.67")));
        QVERIFY(xs().endsWith(QStringLiteral("60 66.67 73.33 80.00 86.67 93.33 100.00")));
        QCOMPARE(DSModule::GetUserCurvePoint(2), float(100.0 / 15.0));
        QVERIFY(t->PointIsSet(3)); // the marks are not the file's

        // The saved file gives back the points it was saved with.
        dialogs->openAnswers.push_back(path);
        t->MnuLoad->trigger();
        // Every field now has the short form, "80" and "100", so all 16 were rewritten.
        QCOMPARE(ys(), QStringLiteral("0 6.67 13.33 20 26.67 33.33 40 46.67 53.33 60 66.67 73.33 80 86.67 93.33 100"));
    }

    // Save Table that cannot write: the message window names the file and the cause, a
    // table there before stays as it was.
    void failedSaveIsTold_data() { FailedWrite::addRows(); }
    void failedSaveIsTold() {
        QFETCH(FailedWrite::Fault, fault);
        const QByteArray old("0.00          1\r\n");
        const QString path = FailedWrite::target(fault, dir, QStringLiteral("told.tbl"), old);
        dialogs->saveAnswers.push_back(path);
        eventList().clear();
        FrmMsgBox::instance().hide();
        FailedWrite::run(fault, [&] { t->MnuSave->trigger(); });
        const QString told = FailedWrite::toldFailure(fault, path, QStringLiteral("SalvaCurvaZW"));
        QVERIFY2(told.isEmpty(), qPrintable(told));
        QVERIFY(!General::OperationBusy(OpFileDialog));
        if (fault == FailedWrite::Fault::SizeLimit) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::ReadOnly));
            QCOMPARE(f.readAll(), old);
        }
    }

    void aBadFileChangesNothing_data() {
        QTest::addColumn<bool>("table");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("message");
        QTest::newRow("table: line 3") << true << QByteArray("0 10\r\n6.67 20\r\n13.33\r\n") << "bad.tbl, line 3: ";
        QTest::newRow("table: X off the grid") << true << QByteArray("0 10\r\n7 20\r\n") << "bad.tbl, line 2: X 7";
        QTest::newRow("reference: line 2") << false << QByteArray("1 1\r\nx 2\r\n") << "bad.txt, line 2: ";
        QTest::newRow("table: Y 1e30") << true << QByteArray("0 10\r\n6.67 1e30\r\n")
                                       << "bad.tbl, line 2: Y 1e30 is outside -1000..1000 %";
        QByteArray seventeen;
        for (int i = 1; i <= 16; ++i)
            seventeen += QString::number((i - 1) * 100.0 / 15.0, 'f', 2).toLatin1() + " 50\r\n";
        QTest::newRow("table: 17 points") << true << seventeen + "100 100\r\n"
                                          << "bad.tbl, line 17: more than 16 points";
        QTest::newRow("table: last number cut") << true << QByteArray("0 10\r\n6.67 2")
                                                << "bad.tbl, line 2: the line has no end";
        QTest::newRow("reference: empty file") << false << QByteArray() << "bad.txt, line 1: the file holds no point";
        QTest::newRow("reference: 102 points") << false << QByteArray("1 1\r\n").repeated(102)
                                               << "bad.txt, line 102: more than 101 points";
        QTest::newRow("missing file") << true << QByteArray() << "missing.tbl: File not found";
    }
    void aBadFileChangesNothing() {
        QFETCH(bool, table);
        QFETCH(QByteArray, content);
        QFETCH(QString, message);
        t->SetTheoCurve({QPointF(0, 0), QPointF(100, 100)});
        const QString before = ys() + xs();
        const QString name = message.section(u',', 0, 0).section(u':', 0, 0);
        const bool missing = name.startsWith(QStringLiteral("missing"));
        const QString path = missing ? dir.filePath(name) : file(name, content);
        dialogs->openAnswers.push_back(path);
        (table ? t->MnuLoad : t->MnuTCurve)->trigger();
        QCOMPARE(ys() + xs(), before);
        QCOMPARE(int(t->TheoCurve().size()), 2);
        QVERIFY(FrmMsgBox::instance().isVisible());
        const QString shown = FrmMsgBox::instance().TxtMessage->toPlainText();
        QVERIFY2(shown.contains(message), qPrintable(shown));
        QVERIFY(!General::OperationBusy(OpFileDialog));
        if (missing) // a file error also goes to the event list
            QVERIFY(eventList().line(eventList().count() - 1).contains(QStringLiteral("Error 53 in Sub 'CaricaCurvaZW'")));
    }

    void referenceCurveAndCancelledDialogs() {
        QByteArray content;
        for (int i = 0; i < 101; ++i)
            content += QByteArray::number(i * 0.5) + ' ' + QByteArray::number(i) + "\r\n";
        dialogs->openAnswers.push_back(file(QStringLiteral("ref.txt"), content));
        t->MnuTCurve->trigger();
        QCOMPARE(dialogs->asked.last().filter, QStringLiteral("Formato TXT (*.txt)"));
        QCOMPARE(int(t->TheoCurve().size()), 101);
        QCOMPARE(t->TheoCurve().back(), QPointF(50, 100));

        // Cancelled (an empty name): nothing changes, nothing stays busy.
        const QString before = ys() + xs();
        t->MnuTCurve->trigger();
        t->MnuLoad->trigger();
        t->MnuSave->trigger();
        QCOMPARE(dialogs->asked.size(), 4);
        QCOMPARE(ys() + xs(), before);
        QCOMPARE(int(t->TheoCurve().size()), 101);
        QVERIFY(!General::OperationBusy(OpFileDialog));
    }
};

// The form is made of widgets, so the tests need the application object that this macro creates.
QTEST_MAIN(TestFrmTableFiles)
#include "tst_frmtable_files.moc"
