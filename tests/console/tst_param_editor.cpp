// The parameter editor on the main window: a double-click on a box opens FrmSendPar
// with the box's row (reading the value first when the box has no number), Send
// writes exactly the request of the row as the positioner's journal shows it, in the
// C locale and in a locale with a decimal comma; validation errors keep the window
// open; Enter and Esc; one window re-targeted; the access rule checked again on Send;
// the local actions and the modal use with its accepted flag.
#include "console/dsmodule_binding.h"
#include "model/dsmodule_catalogue.h"
#include "console/frmsendpar.h"
#include "console_fixture.h"
#include "test_env.h"

#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QSlider>
#include <QTimer>
#include <QtTest>

namespace {

using TestEnv::LocaleScope;

} // namespace

// One fixture serves the whole run: Qt Test calls init before and cleanup after each data row, so
// a row starts with a freshly started fixture and a hidden editor. The editor itself is a single
// shared instance that outlives the rows, so a test sets the box text and opens the editor before
// it relies on what the editor shows.
class TestParamEditor : public QObject {
    Q_OBJECT
    ConsoleFixture fx;

    FrmSendPar& editor() { return FrmSendPar::instance(); }
    // Tests put text straight into these boxes to choose the starting case, since a box holding a
    // number opens without a read and a box without one causes a read.
    QLineEdit* box(int index) { return fx.main().TCfg_Param(index); }

private slots:
    void initTestCase() {
        TestEnv::isolateSettings();
        // Both timeouts go into the environment here, once, because init starts the fixture later
        // and for each row.
        qputenv("TARLIX_REPLY_TIMEOUT_MS", "200");
        qputenv("TARLIX_GAP_TIMEOUT_MS", "30");
    }
    void init() {
        // Rows that want a decimal comma install their own locale after this, so the fixture
        // starts in the C locale every time.
        QLocale::setDefault(QLocale::c());
        QString error;
        QVERIFY2(fx.start(&error), qPrintable(error));
        // The second argument is the access level. At level 3 with 0 as the first argument the
        // boxes used here can be edited; tests that need another state call this again.
        fx.applyRules(0, 3);
    }
    // This also runs after a failed check, which returns early from the test, so an editor left
    // open does not reach the next row.
    void cleanup() {
        editor().hide();
        fx.stop();
    }

    void sendsTheExactRequestOfTheRow_data() {
        QTest::addColumn<bool>("comma");
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("command");
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QString>("echo"); // what the box shows after the device's reply
        // The seven rows run twice. The command and the request bytes are the same in both passes;
        // just the texts change their decimal sign, so a comma that leaked into the scaling would
        // show as different data.
        for (const bool comma : {false, true}) {
            const auto dec = [comma](const char* text) {
                QString t = QString::fromLatin1(text);
                if (comma) t.replace(u'.', u',');
                return t;
            };
            const QByteArray locale = comma ? " (comma)" : " (C)";
            QTest::newRow("0 gain 1.5, float" + locale) << comma << 0 << dec("2.5") << dec("1.5") << 128
                                                        << ConsoleFixture::floatData(17, 1.5f) << dec("1.5");
            // The typed value is scaled to an integer: -2.5 x 20 = -50. The reply is turned back
            // with two decimals, so the box ends at -2.50 and not at the text as typed.
            QTest::newRow("9 DP offset -2.5, x20" + locale)
                << comma << 9 << dec("0.10") << dec("-2.5") << 130 << ConsoleFixture::intData(68, -50)
                << dec("-2.50");
            QTest::newRow("77 cutoff 12.34, x100" + locale)
                << comma << 77 << dec("1.0") << dec("12.34") << 130 << ConsoleFixture::intData(157, 1234)
                << dec("12.34");
            // Scaled into a single byte: 2.5 x 10 = 25.
            QTest::newRow("44 sweep 2.5, byte x10" + locale)
                << comma << 44 << dec("2.0") << dec("2.5") << 132 << ConsoleFixture::byteData(119, 25)
                << dec("2.5");
            QTest::newRow("46 damping 7, byte" + locale)
                << comma << 46 << "5"
                << "7" << 132 << ConsoleFixture::byteData(131, 7) << "7";
            QTest::newRow("50 request register 4112" + locale)
                << comma << 50 << "0"
                << "4112" << 130 << ConsoleFixture::intData(110, 4112) << "4112";
            // The lower limit itself is accepted: -20 x 100 = -2000 is sent, and the box then
            // shows it with two decimals.
            QTest::newRow("38 setpoint -20, lower limit" + locale)
                << comma << 38 << dec("50.00") << "-20" << 130 << ConsoleFixture::intData(129, -2000)
                << dec("-20.00");
        }
    }
    void sendsTheExactRequestOfTheRow() {
        QFETCH(bool, comma);
        QFETCH(int, index);
        QFETCH(QString, shown);
        QFETCH(QString, typed);
        QFETCH(int, command);
        QFETCH(QByteArray, data);
        QFETCH(QString, echo);
        // Held in an optional so that the C rows install nothing, while in the comma rows the
        // locale stays in force to the end of the function, covering the opening, the parsing of
        // the typed text and the echo.
        std::optional<LocaleScope> locale;
        if (comma) locale.emplace(QLocale(QLocale::German, QLocale::Germany));
        if (index == 38) fx.applyRules(4, 3); // the manual setpoint is shown in manual mode only
        box(index)->setText(shown);
        fx.main().TCfg_Param_DblClick(index);
        QVERIFY(editor().isVisible());
        QVERIFY(fx.requests().isEmpty()); // a box with a number is not read first
        QCOMPARE(editor().TParGen->text(), shown);
        QCOMPARE(editor().LbNomePar->text(), fx.main().LCfg_Param(index)->text());
        editor().TParGen->setText(typed);
        editor().CmdInvia->click();
        QVERIFY(!editor().isVisible());
        QVERIFY(editor().LbErr->isHidden());
        const QList<VpRequest> sent = fx.requests();
        // A mismatch returns from the test here, so the indexing below is not reached with an
        // empty list.
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent[0].command, command);
        QVERIFY(sent[0].longFrame);
        QCOMPARE(sent[0].data, data);
        QCOMPARE(box(index)->text(), echo);
        QCOMPARE(FrmSendPar::SendParLastText(), typed);
        QVERIFY(FrmSendPar::SendParLastAccepted());
    }

    // The slider counts whole steps while the box shows decimals. For the gain one step is 0.1, so
    // the limits 0.1 and 25.0 become 1 and 250, and 2.5 sits at 25.
    void opensWithTheSliderOfTheRow() {
        box(0)->setText(QStringLiteral("2.5"));
        fx.main().TCfg_Param_DblClick(0);
        QSlider* s = editor().SliderSendPar;
        QVERIFY(s->isEnabled());
        QCOMPARE(s->minimum(), 1);
        QCOMPARE(s->maximum(), 250);
        QCOMPARE(s->tickInterval(), 12);
        QCOMPARE(s->value(), 25);
        QCOMPARE(editor().LbMin->text(), QStringLiteral("0.1"));
        QCOMPARE(editor().LbMax->text(), QStringLiteral("25.0"));
        // Typing and leaving the box moves the slider; moving the slider writes the box.
        editor().TParGen->setText(QStringLiteral("1.5"));
        // Setting the text moves no focus, so the handler is called directly; it takes 1.5 to
        // slider position 15.
        editor().TParGen_LostFocus();
        QCOMPARE(s->value(), 15);
        // The other direction: 123 steps give 12.3, in the box and in the tool tip alike.
        s->setValue(123);
        QCOMPARE(editor().TParGen->text(), QStringLiteral("12.3"));
        QCOMPARE(s->toolTip(), QStringLiteral("12.3"));
        // The place: main top + 2/6 of its height, left + 1/3 of its width.
        const QRect m = fx.main().frameGeometry();
        // The divisors are floating point, so rounding happens once, at the end. A main window at
        // left 100 and 1000 wide gives 100 + 333.3, thus 433.
        QCOMPARE(editor().pos(),
                 QPoint(qRound(m.left() + m.width() / 3.0), qRound(m.top() + 2 * m.height() / 6.0)));
    }

    // The read command follows the type of the row: 129 for a float, 131 for an integer, 133 for a
    // byte, each one above the matching write command. The dashes in one row show that text which
    // is no number counts like an empty box.
    void readsABoxWithoutANumberFirst_data() {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<int>("command");
        QTest::addColumn<int>("parameter");
        QTest::newRow("0 empty: float read") << 0 << "" << 129 << 17;
        QTest::newRow("42 empty: byte read") << 42 << "" << 133 << 132;
        QTest::newRow("44 text: byte read") << 44 << "- - -" << 133 << 119;
        QTest::newRow("6 empty: integer read") << 6 << "" << 131 << 50;
        QTest::newRow("75 empty: integer read") << 75 << "" << 131 << 147;
    }
    void readsABoxWithoutANumberFirst() {
        QFETCH(int, index);
        QFETCH(QString, shown);
        QFETCH(int, command);
        QFETCH(int, parameter);
        box(index)->setText(shown);
        fx.main().TCfg_Param_DblClick(index);
        const QList<VpRequest> sent = fx.requests();
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent[0].command, command);
        QCOMPARE(sent[0].data, ConsoleFixture::readData(parameter));
        QVERIFY(editor().isVisible());
        // Compared with the box and not with a constant, so the test does not depend on the value
        // the virtual device holds.
        QCOMPARE(editor().TParGen->text(), box(index)->text()); // whatever the reply wrote
    }

    void readOnlyBoxesOpenNothing_data() {
        QTest::addColumn<int>("index");
        for (int index : {27, 30, 35, 36, 37, 49, 86, 89})
            QTest::newRow(QByteArray::number(index)) << index;
    }
    void readOnlyBoxesOpenNothing() {
        QFETCH(int, index);
        // An empty text would make an editable box send a read, so the empty journal below shows
        // that these boxes are turned away before the read step.
        box(index)->setText(QString());
        fx.main().TCfg_Param_DblClick(index);
        QVERIFY(!editor().isVisible());
        QVERIFY(fx.requests().isEmpty());
    }

    void aDoubleClickOnAnEnabledBoxOpensTheEditor() {
        box(6)->setText(QStringLiteral("0.50"));
        // A real mouse event, unlike the direct handler calls in the other tests, so this also
        // covers the connection from the box to the handler.
        QTest::mouseDClick(box(6), Qt::LeftButton);
        QVERIFY(editor().isVisible());
        QCOMPARE(editor().vars().HARTparcmd, 50);
        // The editor has to be closed first, or the last check would find it still open from the
        // first double-click.
        editor().CmdAnnulla->click();
        // At level 0 the rules disable the box: the double-click does not reach it.
        fx.applyRules(0, 0);
        QTest::mouseDClick(box(6), Qt::LeftButton);
        QVERIFY(!editor().isVisible());
    }

    void validationErrorsKeepTheWindowOpen_data() {
        QTest::addColumn<bool>("comma");
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("error");
        QTest::newRow("not a number") << false << 6 << "1.2x"
                                      << "Value is not a Number";
        QTest::newRow("empty") << false << 6 << ""
                               << "Value is not a Number";
        // Scaled by 20, 5.01 gives 100.2, which rounds to the same 100 as the permitted 5. The
        // error therefore depends on comparing the typed value before it is rounded.
        QTest::newRow("DP offset 5.01") << false << 9 << "5.01"
                                        << "Value out of range -5 5";
        QTest::newRow("gain 30") << false << 0 << "30"
                                 << "Value out of range 0.1 25";
        // The limits in the message follow the locale and drop trailing zeros: 0,1 and 25, where
        // the slider's label has 25.0.
        QTest::newRow("gain 30 (comma)") << true << 0 << "30"
                                         << "Value out of range 0,1 25";
        QTest::newRow("velocity 400 (comma)") << true << 31 << "400"
                                              << "Value out of range 0 327,67";
    }
    void validationErrorsKeepTheWindowOpen() {
        QFETCH(bool, comma);
        QFETCH(int, index);
        QFETCH(QString, typed);
        QFETCH(QString, error);
        std::optional<LocaleScope> locale;
        if (comma) locale.emplace(QLocale(QLocale::French, QLocale::France));
        // A number, so that opening sends no read and the empty journal below speaks for the
        // refused Send alone.
        box(index)->setText(QStringLiteral("1"));
        fx.main().TCfg_Param_DblClick(index);
        editor().TParGen->setText(typed);
        editor().CmdInvia->click();
        QVERIFY(editor().isVisible());
        QVERIFY(!editor().LbErr->isHidden());
        QCOMPARE(editor().LbErr->text(), error);
        QVERIFY(fx.requests().isEmpty());
        // Opening again hides the error line.
        fx.main().TCfg_Param_DblClick(index);
        QVERIFY(editor().LbErr->isHidden());
    }

    // The limits of boxes 33 and 34 are worked out on opening from the other box's text, keeping
    // 20 between them: 60 - 20 = 40 is the upper limit of 33, and 10 + 20 = 30 the lower limit of
    // 34.
    void rangeRowsFollowTheirPartner() {
        box(34)->setText(QStringLiteral("60.00"));
        box(33)->setText(QStringLiteral("10.00"));
        fx.main().TCfg_Param_DblClick(33);
        QCOMPARE(editor().vars().LimSup, 40.0);
        editor().TParGen->setText(QStringLiteral("40.01"));
        editor().CmdInvia->click();
        QCOMPARE(editor().LbErr->text(), QStringLiteral("Value out of range 0 40"));
        // The refused 40.01 stayed in the editor; box 33 still holds 10.00, which is why the lower
        // limit here is 30.
        fx.main().TCfg_Param_DblClick(34);
        QCOMPARE(editor().vars().LimInf, 30.0);
        QCOMPARE(editor().vars().LimSup, 100.0);
    }

    void enterSendsAndEscCancels() {
        box(6)->setText(QStringLiteral("0.50"));
        fx.main().TCfg_Param_DblClick(6);
        editor().TParGen->setText(QStringLiteral("1.25"));
        QTest::keyPress(editor().TParGen, Qt::Key_Return);
        QVERIFY(editor().isVisible()); // the release sends, not the press
        QTest::keyRelease(editor().TParGen, Qt::Key_Return);
        QVERIFY(!editor().isVisible());
        QCOMPARE(fx.requests().size(), 1);
        // 1.25 x 100 = 125, sent once although Enter produced both a press and a release.
        QCOMPARE(fx.requests()[0].data, ConsoleFixture::intData(50, 125));
        QCOMPARE(FrmSendPar::SendParLastText(), QStringLiteral("1.25"));

        fx.clearJournal();
        fx.main().TCfg_Param_DblClick(6);
        editor().TParGen->setText(QStringLiteral("3"));
        QTest::keyPress(editor().TParGen, Qt::Key_Escape);
        QVERIFY(editor().isVisible());
        QTest::keyRelease(editor().TParGen, Qt::Key_Escape);
        QVERIFY(!editor().isVisible());
        QVERIFY(fx.requests().isEmpty());
        // Cancelling records the text too, so the last text alone does not tell whether a value
        // was sent; the accepted flag does.
        QCOMPARE(FrmSendPar::SendParLastText(), QStringLiteral("3"));
        QVERIFY(!FrmSendPar::SendParLastAccepted());
    }

    void oneWindowReTargetedWhenOpenedAgain() {
        box(0)->setText(QStringLiteral("2.5"));
        box(50)->setText(QStringLiteral("0"));
        fx.main().TCfg_Param_DblClick(0);
        FrmSendPar* first = &editor();
        fx.main().TCfg_Param_DblClick(50);
        QCOMPARE(&editor(), first);
        QVERIFY(editor().isVisible());
        QCOMPARE(editor().vars().HARTsetcmd, int16_t(130));
        QCOMPARE(editor().vars().HARTparcmd, 110);
        // This row has no scaling, so the slider spans the full unsigned 16-bit range directly.
        QCOMPARE(editor().SliderSendPar->maximum(), 65535);
        QCOMPARE(editor().TParGen->text(), QStringLiteral("0"));
        const QRect m = fx.main().frameGeometry();
        // The place belongs to the row as well: this one opens at the main window's left edge, 3/7
        // of the way down, so re-targeting moves the window.
        QCOMPARE(editor().pos(), QPoint(m.left(), qRound(m.top() + 3 * m.height() / 7.0)));
    }

    void reTargetedWhileTheSendWaitsKeepsTheNewBox() {
        // The send's request lets window events run: a double-click on another box then
        // re-targets the editor, which stays open for that box and sends nothing for it.
        box(6)->setText(QStringLiteral("0.50"));
        box(0)->setText(QStringLiteral("2.5"));
        fx.main().TCfg_Param_DblClick(6);
        editor().TParGen->setText(QStringLiteral("1.25"));
        // Queued before the click because click returns only after the send has ended. The timer
        // fires while the request waits for its reply, which puts the second double-click inside
        // the first send.
        QTimer::singleShot(0, this, [this] { fx.main().TCfg_Param_DblClick(0); });
        editor().CmdInvia->click();
        QList<VpRequest> sent = fx.requests();
        QCOMPARE(sent.size(), 1);
        // The request in progress keeps the first box's parameter and value, 1.25 x 100 = 125 to
        // 50, although the editor already belongs to another box.
        QCOMPARE(sent[0].data, ConsoleFixture::intData(50, 125));
        // The finishing send must notice the change of target and leave the window alone; hiding
        // it as usual would close the editor the user has just opened.
        QVERIFY(editor().isVisible());
        QCOMPARE(editor().vars().HARTparcmd, 17);
        QCOMPARE(editor().TParGen->text(), QStringLiteral("2.5"));
        QCOMPARE(editor().LbNomePar->text(), fx.main().LCfg_Param(0)->text());
        fx.clearJournal();
        editor().CmdInvia->click(); // the new box's own value, to its own parameter
        sent = fx.requests();
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent[0].command, 128);
        QCOMPARE(sent[0].data, ConsoleFixture::floatData(17, 2.5f));
        QVERIFY(!editor().isVisible());
    }

    void sendDoesNothingOnceTheRuleNoLongerAllows() {
        box(6)->setText(QStringLiteral("0.50"));
        fx.main().TCfg_Param_DblClick(6);
        editor().TParGen->setText(QStringLiteral("1"));
        // The rule changes while the editor is open, so a check made on opening alone would let
        // this Send through.
        fx.applyRules(3, 3); // in service now
        editor().CmdInvia->click();
        QVERIFY(editor().isVisible());
        QVERIFY(fx.requests().isEmpty());
        fx.applyRules(0, 3);
        // The editor kept its text and target through the refused Send, so the same click works
        // once the rule allows it again.
        editor().CmdInvia->click();
        QCOMPARE(fx.requests().size(), 1);
    }

    void localActionsChangeFieldsOnly() {
        SendParVars v;
        v.LimInf = 0;
        v.LimSup = 63;
        // With -1 as the set command no request goes to the device; the parameter field then
        // selects the local action to run.
        v.HARTsetcmd = -1;
        v.HARTparcmd = SendParPollingAddress;
        // Filled first so that the empty text checked below is a result of the action: a new
        // polling address clears the long address.
        fx.main().txtLongAddress->setText(QStringLiteral("61E20012AB"));
        editor().Open(QStringLiteral(" Polling Address"), QStringLiteral("0"), v, QPoint(10, 10),
                      std::nullopt);
        editor().ShowModeless();
        editor().TParGen->setText(QStringLiteral("12"));
        editor().CmdInvia->click();
        QCOMPARE(fx.main().txtPollingAddress->text(), QStringLiteral("12"));
        QCOMPARE(fx.main().txtLongAddress->text(), QString());

        // The same structure is used again, so the lower limit 0 and the set command -1 carry over
        // from the first part.
        v.LimSup = 10;
        v.FatMolt = 10;
        v.FatSlider = 10;
        v.FormatStr = QStringLiteral("0.0");
        v.HARTparcmd = SendParWizardSupplyPressure;
        editor().Open(QStringLiteral(" Normal Supply Pressure"), QStringLiteral("4.0"), v, QPoint(10, 10),
                      std::nullopt);
        editor().ShowModeless();
        editor().TParGen->setText(QStringLiteral("5.5"));
        editor().CmdInvia->click();
        // The value reads back as the typed 5.5, not as 55, despite the factor of 10 set above.
        QCOMPARE(DSModule::GetData_TCfg_Param_82(), 5.5);
        // The journal was not cleared between the two parts, so this covers both local actions.
        QVERIFY(fx.requests().isEmpty());
    }

    void equalLimitsHideTheSlider() {
        SendParVars v;
        // With both limits at 3 there is no range to slide over. The value 3 is still accepted, as
        // both limits are inclusive.
        v.LimInf = v.LimSup = 3;
        v.HARTsetcmd = -1;
        editor().Open(QStringLiteral("x"), QStringLiteral("3"), v, QPoint(0, 0), std::nullopt);
        editor().ShowModeless();
        QVERIFY(editor().SliderSendPar->isHidden());
        QVERIFY(!editor().SliderSendPar->isEnabled());
        editor().TParGen->setText(QStringLiteral("3"));
        editor().CmdInvia->click();
        QVERIFY(!editor().isVisible());
    }

    void modalUseTellsSendFromCancel() {
        SendParVars v;
        v.LimInf = 0;
        v.LimSup = 100;
        v.HARTsetcmd = -1;
        v.HARTparcmd = -1; // no device write, no local action
        const auto answer = [this](const QString& text, QPushButton* button) {
            // ShowModal blocks until the window closes, so the answer has to be queued before the
            // call and runs inside it. Text and button are captured by value because the outer
            // lambda has returned by the time the timer fires.
            QTimer::singleShot(0, this, [this, text, button] {
                editor().TParGen->setText(text);
                button->click();
            });
        };
        editor().Open(QStringLiteral("x"), QStringLiteral("1"), v, QPoint(0, 0), std::nullopt);
        answer(QStringLiteral("42"), editor().CmdInvia);
        QVERIFY(editor().ShowModal());
        QCOMPARE(FrmSendPar::SendParLastText(), QStringLiteral("42"));
        editor().Open(QStringLiteral("x"), QStringLiteral("1"), v, QPoint(0, 0), std::nullopt);
        answer(QStringLiteral("43"), editor().CmdAnnulla);
        // The return value is what separates the two cases: the typed 43 is recorded here just as
        // 42 was after Send.
        QVERIFY(!editor().ShowModal());
        QCOMPARE(FrmSendPar::SendParLastText(), QStringLiteral("43"));
        QVERIFY(fx.requests().isEmpty());
    }
};

// The class is declared in a source file and uses Q_OBJECT, so its moc output has to be included
// after it.
QTEST_MAIN(TestParamEditor)
#include "tst_param_editor.moc"
