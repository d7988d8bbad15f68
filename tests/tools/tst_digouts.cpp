// The digital outputs window against the virtual positioner: what opening it reads,
// how the masks show in the two columns (spare bits kept), the loop current rule of
// OUT 1, the writes of Send as the positioner received them and Send's refusals (a
// mask never read, the rules changed, a failed or aborted write), the level editors;
// the help viewer with the picture present, missing or unreadable, and the picture
// the build puts beside the program.
//
// With TARLIX_SCREENSHOT_DIR set, screenshots() writes the window and the help viewer;
// with TARLIX_HELP_DIR set, helpPicture() draws the help picture into that folder.
#include "model/dsmodule_binding.h"
#include "console/frmsendpar.h"
#include "console_fixture.h"
#include "link/eventlist.h"
#include "console/frmmsgbox.h"
#include "link/interlock.h"
#include "model/program_state.h"
#include "mainroad_fixture.h"
#include "test_env.h"
#include "tools/frmdigoutscfg.h"
#include "tools/frmhelp.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

namespace {

constexpr int kOut1 = 143;
constexpr int kOut2 = 144;

QList<int> tickedRows(const FrmDigOutsCfg& w, int column) {
    QList<int> rows;
    for (int i = 0; i < FrmDigOutsCfg::EventRows; ++i) {
        const QCheckBox* box = column == 1 ? w.CckCfg_Param_68(i) : w.CckCfg_Param_69(i);
        if (box->checkState() == Qt::Checked) rows << i;
    }
    return rows;
}

// The help picture of the digital outputs: the two event columns with what each event
// means, the three levels and the buttons. Drawn here, so the project owns it.
QImage drawHelpPicture() {
    QImage image(960, 770, QImage::Format_RGB32);
    image.fill(QColor(0xFB, 0xFB, 0xF4));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QFont title = p.font();
    title.setPixelSize(30);
    title.setBold(true);
    QFont head = p.font();
    head.setPixelSize(18);
    head.setBold(true);
    QFont body = p.font();
    body.setPixelSize(16);
    const QColor ink(0x20, 0x2C, 0x3C), accent(0x1F, 0x6F, 0xB2), grid(0xB8, 0xC4, 0xD0);

    p.setPen(ink);
    p.setFont(title);
    p.drawText(QRect(0, 18, 960, 40), Qt::AlignHCenter, QStringLiteral("Digital Outputs"));
    p.setFont(body);
    p.drawText(QRect(40, 64, 880, 44), Qt::AlignHCenter | Qt::TextWordWrap,
               QStringLiteral("Tick the events that switch each output on. An output is on while any of "
                              "its ticked events is present."));

    struct Row {
        const char* event;
        bool out2;
        const char* meaning;
    };
    const Row rows[] = {
        {"Not IN SERVICE", true, "the positioner is in any out-of-service mode"},
        {"Position Below Limit1", true, "the valve position is below Position Limit 1"},
        {"Position Above Limit2", true, "the valve position is above Position Limit 2"},
        {"Pressure Fail (<min)", true, "the supply pressure PI is below Min PI Pressure"},
        {"Position Error", true, "the position does not follow the set point"},
        {"Loop Current Fail", false,
         "OUT 1 only: the 4-20 mA loop current fails; it drives OUT 1 "
         "alone, together with Pressure Fail at most"},
    };
    const int left = 40, top = 124, rowH = 58, wEvent = 250, wCol = 80, wMeaning = 880 - wEvent - 2 * wCol;
    p.setFont(head);
    p.fillRect(left, top, 880, 36, QColor(0xE3, 0xEC, 0xF5));
    p.drawText(QRect(left + 10, top, wEvent, 36), Qt::AlignVCenter, QStringLiteral("Event"));
    p.drawText(QRect(left + wEvent, top, wCol, 36), Qt::AlignCenter, QStringLiteral("OUT 1"));
    p.drawText(QRect(left + wEvent + wCol, top, wCol, 36), Qt::AlignCenter, QStringLiteral("OUT 2"));
    p.drawText(QRect(left + wEvent + 2 * wCol + 10, top, wMeaning, 36), Qt::AlignVCenter,
               QStringLiteral("The output switches on when ..."));
    p.setFont(body);
    for (int r = 0; r < 6; ++r) {
        const int y = top + 36 + r * rowH;
        if (r % 2) p.fillRect(left, y, 880, rowH, QColor(0xF1, 0xF4, 0xF7));
        p.setPen(ink);
        p.drawText(QRect(left + 10, y, wEvent - 10, rowH), Qt::AlignVCenter,
                   QString::fromLatin1(rows[r].event));
        p.drawText(QRect(left + wEvent + 2 * wCol + 10, y + 4, wMeaning - 14, rowH - 8),
                   Qt::AlignVCenter | Qt::TextWordWrap, QString::fromLatin1(rows[r].meaning));
        for (int c = 0; c < 2; ++c) {
            const QRect box(left + wEvent + c * wCol + wCol / 2 - 10, y + rowH / 2 - 10, 20, 20);
            if (c == 1 && !rows[r].out2) {
                p.setPen(grid);
                p.drawLine(box.topLeft(), box.bottomRight());
                continue;
            }
            p.setPen(QPen(accent, 2));
            p.drawRect(box);
            if (r == 3 || (c == 0 && r == 0)) { // an example of ticks
                p.drawLine(box.left() + 4, box.center().y(), box.center().x() - 1, box.bottom() - 4);
                p.drawLine(box.center().x() - 1, box.bottom() - 4, box.right() - 3, box.top() + 4);
            }
        }
        p.setPen(grid);
        p.drawLine(left, y + rowH, left + 880, y + rowH);
    }
    p.setPen(QPen(grid, 1));
    p.drawRect(left, top, 880, 36 + 6 * rowH);

    int y = top + 36 + 6 * rowH + 24;
    p.setPen(ink);
    p.setFont(head);
    p.drawText(QPoint(left, y + 16), QStringLiteral("Levels"));
    p.setFont(body);
    const char* levels[] = {"Position Limit 1 (%) and Position Limit 2 (%): 0 to 100 %, two decimals",
                            "Min PI Pressure (bar): 0 to 10 bar, one decimal",
                            "Double-click a level to edit it; the new value is written at once."};
    for (int i = 0; i < 3; ++i)
        p.drawText(QPoint(left + 16, y + 44 + i * 24), QString::fromLatin1(levels[i]));
    y += 44 + 3 * 24 + 12;
    p.setFont(head);
    p.drawText(QPoint(left, y + 16), QStringLiteral("Buttons"));
    p.setFont(body);
    p.drawText(QRect(left + 16, y + 26, 860, 60), Qt::TextWordWrap,
               QStringLiteral("Send writes the events of OUT 1, then OUT 2, to the positioner (only after a "
                              "change). Cancel closes the window without writing; the ticks stay until it is "
                              "opened again."));
    return image;
}

} // namespace

class TestDigOuts : public QObject {
    Q_OBJECT
    ConsoleFixture fx;
    FrmDigOutsCfg& w = FrmDigOutsCfg::instance();

    QStringList sent() { return MainRoad::exchanges(fx.requests()); }
    // The store and the boxes as a complete download leaves them, without a request.
    void known(int32_t out1, int32_t out2) {
        DSModule::SetDigOutCfg(1, out1);
        DSModule::SetDigOutCfg(2, out2);
        fx.vp().setParameter(kOut1, VpParameter::ofInt32(out1));
        fx.vp().setParameter(kOut2, VpParameter::ofInt32(out2));
        for (int i = 1; i <= 3; ++i)
            w.TCfg_Param_72_74(i)->setText(QStringLiteral("10.00"));
    }
    void open() {
        fx.clearJournal();
        fx.main().CmdDigitalOutputs_Click();
        QVERIFY(w.isVisible());
    }
    void click(int column, int row) {
        QCheckBox* box = column == 1 ? w.CckCfg_Param_68(row) : w.CckCfg_Param_69(row);
        box->click();
    }
    QString messageText() { return FrmMsgBox::instance().TxtMessage->toPlainText(); }

private slots:
    void initTestCase() {
        TestEnv::isolateSettings();
        qputenv("TARLIX_REPLY_TIMEOUT_MS", "200");
        qputenv("TARLIX_GAP_TIMEOUT_MS", "30");
    }
    void init() {
        QString error;
        QVERIFY2(fx.start(&error), qPrintable(error));
        fx.applyRules(3, 3);
        DSModule::ClearDigOutCfg();
        for (int i = 1; i <= 3; ++i)
            w.TCfg_Param_72_74(i)->clear();
        programState().ConfigFromFile = 0;
        eventList().setStringList({});
        FrmMsgBox::instance().TxtMessage->clear();
        fx.clearJournal();
    }
    void cleanup() {
        w.hide();
        FrmSendPar::instance().hide();
        FrmMsgBox::instance().hide();
        General::EndOperation(OpDigOutsSend);
        fx.stop();
    }

    // What opening reads: only what the store and the boxes lack, nothing from a file,
    // nothing after the first failed read.
    void openingReads_data() {
        QTest::addColumn<bool>("masksKnown");
        QTest::addColumn<bool>("levelsNumeric");
        QTest::addColumn<bool>("fromFile");
        QTest::addColumn<bool>("out1Missing");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("all known") << true << true << false << false << QStringList{};
        QTest::newRow("nothing known") << false << false << false << false
                                       << QStringList{"131/143", "131/144", "131/134", "131/135", "133/136"};
        QTest::newRow("only levels") << true << false << false << false
                                     << QStringList{"131/134", "131/135", "133/136"};
        QTest::newRow("from a file") << false << false << true << false << QStringList{};
        QTest::newRow("failed first read") << false << false << false << true << QStringList{"131/143"};
    }
    void openingReads() {
        QFETCH(bool, masksKnown);
        QFETCH(bool, levelsNumeric);
        QFETCH(bool, fromFile);
        QFETCH(bool, out1Missing);
        QFETCH(QStringList, expected);
        if (masksKnown) known(5, 6);
        if (!levelsNumeric)
            for (int i = 1; i <= 3; ++i)
                w.TCfg_Param_72_74(i)->clear();
        if (out1Missing) fx.vp().removeParameter(kOut1);
        programState().ConfigFromFile = fromFile ? 1 : 0;
        open();
        QCOMPARE(sent(), expected);
        QVERIFY(!w.Modified);
        if (!masksKnown && !fromFile && !out1Missing) {
            // The replies filled the store, the columns and the boxes.
            QCOMPARE(DSModule::GetDigOutCfg(1), 0);
            QCOMPARE(w.TCfg_Param_72_74(1)->text(), QLocale().toString(10.0, 'f', 2));
            QCOMPARE(w.TCfg_Param_72_74(3)->text(), QLocale().toString(1.5, 'f', 1));
        }
        if (out1Missing) QCOMPARE(tickedRows(w, 1), QList<int>{});
    }

    // The columns show the mask bit by bit; a mask not read shows no tick.
    void masksInColumns_data() {
        QTest::addColumn<int>("mask");
        QTest::addColumn<QList<int>>("rows");
        QTest::newRow("21") << 21 << QList<int>{0, 2, 4};
        QTest::newRow("bits 0 and 15") << 32769 << QList<int>{0, 15};
        QTest::newRow("all") << 65535 << QList<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
        QTest::newRow("not read") << 65536 << QList<int>{};
    }
    void masksInColumns() {
        QFETCH(int, mask);
        QFETCH(QList<int>, rows);
        known(0, 0);
        DSModule::SetDigOutCfg(2, 65535);
        w.Data2Form(2);
        if (mask == DSModule::kDigOutCfgUndefined) {
            DSModule::ClearDigOutCfg();
            fx.vp().removeParameter(kOut1); // the read of OUT 1 fails, OUT 2 stays unread
        } else {
            DSModule::SetDigOutCfg(1, mask);
            DSModule::SetDigOutCfg(2, mask);
        }
        w.InitForm();
        QCOMPARE(tickedRows(w, 2), rows);
        QVERIFY(!w.Modified); // showing a mask is no user change
    }

    // Ticking the loop current event on OUT 1 unticks rows 0, 1, 2 and 4 and the rules
    // lock them; unticking it unlocks them.
    void loopCurrentFailRule() {
        known(31, 0);
        open();
        click(1, 5);
        QCOMPARE(tickedRows(w, 1), (QList<int>{3, 5}));
        QVERIFY(w.Modified);
        for (int row : {0, 1, 2, 4})
            QVERIFY(!w.CckCfg_Param_68(row)->isEnabled());
        QVERIFY(w.CckCfg_Param_68(3)->isEnabled());
        click(1, 5);
        for (int row : {0, 1, 2, 4})
            QVERIFY(w.CckCfg_Param_68(row)->isEnabled());
        QCOMPARE(tickedRows(w, 1), QList<int>{3});
    }

    // Send writes OUT 1 then OUT 2 with command 130, spare bits unchanged; without a
    // change it writes nothing; either way the window hides.
    void sendWrites_data() {
        QTest::addColumn<int>("out1");
        QTest::addColumn<int>("out2");
        QTest::addColumn<int>("column");
        QTest::addColumn<int>("row");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("no change") << 5 << 6 << 0 << 0 << QStringList{};
        QTest::newRow("spare bit kept") << 32769 << 0 << 1 << 1 << QStringList{"130/143=32771", "130/144=0"};
        QTest::newRow("OUT 2 row 4") << 0 << 21 << 2 << 4 << QStringList{"130/143=0", "130/144=5"};
    }
    void sendWrites() {
        QFETCH(int, out1);
        QFETCH(int, out2);
        QFETCH(int, column);
        QFETCH(int, row);
        QFETCH(QStringList, expected);
        known(out1, out2);
        open();
        if (column) click(column, row);
        w.CmdInvia->click();
        QCOMPARE(sent(), expected);
        QVERIFY(!w.isVisible());
        QVERIFY(!General::OperationBusy(OpDigOutsSend));
        if (!expected.isEmpty()) {
            // the device's echo came back into the store
            QCOMPARE(DSModule::GetDigOutCfg(1), expected[0].section('=', 1).toInt());
            QCOMPARE(DSModule::GetDigOutCfg(2), expected[1].section('=', 1).toInt());
        }
    }

    // Refusals: a mask never read, a send no longer allowed, a failed OUT 1 write. Each
    // keeps the window and says why; only the failed write reached the device.
    void sendRefusals() {
        // OUT 2 never read (its read failed): nothing is sent.
        known(1, 0);
        fx.vp().removeParameter(kOut2);
        DSModule::ClearDigOutCfg();
        DSModule::SetDigOutCfg(1, 1);
        open();
        QCOMPARE(DSModule::GetDigOutCfg(2), 65536);
        click(1, 2);
        fx.clearJournal();
        w.CmdInvia->click();
        QCOMPARE(sent(), QStringList{});
        QVERIFY(w.isVisible());
        QVERIFY2(messageText().contains(QStringLiteral("OUT 2")), qPrintable(messageText()));
        fx.vp().setParameter(kOut2, VpParameter::ofInt32(0));
        DSModule::SetDigOutCfg(2, 0);

        // The login level dropped while the window was open (the button was enabled).
        w.CmdInvia->setEnabled(true);
        fx.applyRules(3, 0);
        w.CmdInvia_Click();
        QCOMPARE(sent(), QStringList{});
        QVERIFY(w.isVisible());
        QVERIFY(eventList().stringList().join('\n').contains(QStringLiteral("not sent")));
        fx.applyRules(3, 3);

        // The device refuses OUT 1: OUT 2 is not written, the ticks stay for another try.
        fx.vp().configureDeviceRules([](VpDeviceRules& r) { r.refuseWrites(uint16_t(kOut1), 5); });
        FrmMsgBox::instance().TxtMessage->clear();
        w.CmdInvia->click();
        QVERIFY(!sent().isEmpty());
        for (const QString& s : sent())
            QVERIFY2(s.startsWith(QStringLiteral("130/143=")), qPrintable(s));
        QVERIFY(w.isVisible());
        QVERIFY(w.Modified);
        QCOMPARE(tickedRows(w, 1), (QList<int>{0, 2}));
        QVERIFY2(messageText().contains(QStringLiteral("OUT 1 not written")), qPrintable(messageText()));
        QVERIFY(!General::OperationBusy(OpDigOutsSend));
    }

    // Another operation beginning while OUT 1 is being written (at the request's yield
    // point) ends the send before OUT 2,
    // with the warning line.
    void sendAborted() {
        known(0, 0);
        open();
        click(2, 1);
        MainRoad::AtRequest begin(fx.vp(), 0, [] { General::BeginOperation(OpFileDialog); });
        w.CmdInvia->click();
        General::EndOperation(OpFileDialog);
        QCOMPARE(sent(), QStringList{"130/143=0"});
        const QString lines = eventList().stringList().join(QLatin1Char('\n'));
        QVERIFY2(lines.startsWith(QStringLiteral("War: ")) &&
                     lines.endsWith(QStringLiteral(" Digital Outputs Sending aborted")),
                 qPrintable(lines));
        QVERIFY(!w.isVisible());
    }

    // Cancel and the close box hide without writing; the ticks stay until InitForm.
    void cancelKeepsTicks() {
        known(1, 0);
        open();
        click(2, 3);
        w.CmdAnnulla->click();
        QVERIFY(!w.isVisible());
        QCOMPARE(tickedRows(w, 2), QList<int>{3});
        w.show();
        w.close();
        QVERIFY(!w.isVisible());
        QCOMPARE(sent(), QStringList{});
        open();
        QCOMPARE(tickedRows(w, 2), QList<int>{});
    }

    // The level editors: limits, format, write command and the device parameter.
    void levelEditors_data() {
        QTest::addColumn<int>("box");
        QTest::addColumn<double>("limSup");
        QTest::addColumn<double>("fatMolt");
        QTest::addColumn<QString>("format");
        QTest::addColumn<int>("command");
        QTest::addColumn<int>("parameter");
        QTest::newRow("limit 1") << 1 << 100.0 << 100.0 << "0.00" << 130 << 134;
        QTest::newRow("min PI pressure") << 3 << 10.0 << 10.0 << "0.0" << 132 << 136;
    }
    void levelEditors() {
        QFETCH(int, box);
        QFETCH(double, limSup);
        QFETCH(double, fatMolt);
        QFETCH(QString, format);
        QFETCH(int, command);
        QFETCH(int, parameter);
        known(0, 0);
        open();
        QTest::mouseDClick(w.TCfg_Param_72_74(box), Qt::LeftButton);
        FrmSendPar& e = FrmSendPar::instance();
        QVERIFY(e.isVisible());
        QCOMPARE(e.vars().LimInf, 0.0);
        QCOMPARE(e.vars().LimSup, limSup);
        QCOMPARE(e.vars().FatMolt, fatMolt);
        QCOMPARE(e.vars().FatSlider, fatMolt);
        QCOMPARE(e.vars().FormatStr, format);
        QCOMPARE(int(e.vars().HARTsetcmd), command);
        QCOMPARE(int(e.vars().HARTparcmd), parameter);
        QCOMPARE(sent(), QStringList{}); // the box held a number: no read first
    }

    // The help viewer: the picture when it reads, the notice when it is missing or
    // broken; a new window each time, with its caption.
    void helpViewer() {
        QTemporaryDir dir;
        frmHelp::SetProgramFolder(dir.path());
        QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("help")));
        const QString file = dir.filePath(QStringLiteral("help/HelpDigitalOutputs.png"));

        w.CmdHelp->click();
        QList<frmHelp*> helps;
        for (QWidget* top : QApplication::topLevelWidgets())
            if (auto* h = qobject_cast<frmHelp*>(top); h && h->isVisible()) helps << h;
        QCOMPARE(helps.size(), 1);
        frmHelp* missing = helps[0];
        QCOMPARE(missing->windowTitle(), QStringLiteral("Help - Digital Outputs"));
        QVERIFY(missing->LabelHelp->isVisible());
        QCOMPARE(missing->LabelHelp->text(), QStringLiteral("No Help available"));
        QPointer<frmHelp> gone(missing);
        missing->CmdClose->click();
        QTRY_VERIFY(gone.isNull());

        QFile broken(file);
        QVERIFY(broken.open(QIODevice::WriteOnly));
        broken.write("not a picture");
        broken.close();
        QPointer<frmHelp> h = frmHelp::ShowHelp(QStringLiteral("Digital Outputs"),
                                                QStringLiteral("help\\HelpDigitalOutputs.png"));
        QVERIFY(h->LabelHelp->isVisible());
        h->close();

        QImage picture(40, 30, QImage::Format_RGB32);
        picture.fill(Qt::red);
        QVERIFY(picture.save(file));
        h = frmHelp::ShowHelp(QStringLiteral("Digital Outputs"),
                              QStringLiteral("help\\HelpDigitalOutputs.png"));
        QVERIFY(h->LabelHelp->isHidden());
        QCOMPARE(h->LabelHelp->text(), QString());
        const QImage shown = h->ImageHelp->pixmap().toImage();
        QCOMPARE(shown.size(), QSize(40, 30));
        QVERIFY(h->ImageHelp->hasScaledContents());
        h->close();
        frmHelp::SetProgramFolder(QString());
    }

    // The build puts the tool's own help picture beside the program, and it reads.
    void shippedHelpPicture() {
        frmHelp::SetProgramFolder(QStringLiteral(TARLIX_PROGRAM_DIR));
        QPointer<frmHelp> h = frmHelp::ShowHelp(QStringLiteral("Digital Outputs"),
                                                QStringLiteral("help/HelpDigitalOutputs.png"));
        QVERIFY2(h->LabelHelp->isHidden(), TARLIX_PROGRAM_DIR "/help/HelpDigitalOutputs.png does not read");
        h->close();
        frmHelp::SetProgramFolder(QString());
    }

    void helpPicture() {
        const QString dir = qEnvironmentVariable("TARLIX_HELP_DIR");
        if (dir.isEmpty()) QSKIP("set TARLIX_HELP_DIR to draw the help picture of the digital outputs");
        QVERIFY(drawHelpPicture().save(QDir(dir).filePath(QStringLiteral("HelpDigitalOutputs.png"))));
    }

    void screenshots() {
        const QString dir = qEnvironmentVariable("TARLIX_SCREENSHOT_DIR");
        if (dir.isEmpty()) QSKIP("set TARLIX_SCREENSHOT_DIR to write the digital outputs and help pictures");
        known(0x0009, 0x0014);
        w.TCfg_Param_72_74(1)->setText(QLocale().toString(10.0, 'f', 2));
        w.TCfg_Param_72_74(2)->setText(QLocale().toString(90.0, 'f', 2));
        w.TCfg_Param_72_74(3)->setText(QLocale().toString(1.5, 'f', 1));
        open();
        QVERIFY(w.grab().save(QDir(dir).filePath(QStringLiteral("FrmDigOutsCfg.png"))));
        frmHelp::SetProgramFolder(QStringLiteral(TARLIX_PROGRAM_DIR));
        QPointer<frmHelp> h = frmHelp::ShowHelp(QStringLiteral("Digital Outputs"),
                                                QStringLiteral("help/HelpDigitalOutputs.png"));
        QVERIFY(h->grab().save(QDir(dir).filePath(QStringLiteral("frmHelp.png"))));
        h->close();
        frmHelp::SetProgramFolder(QString());
    }
};

QTEST_MAIN(TestDigOuts)
#include "tst_digouts.moc"
