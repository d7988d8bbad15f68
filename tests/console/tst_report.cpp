// The diagnostic report: the escaping and alignment helpers, the document's structure
// and the texts of each section for a known configuration, the blocks that depend on
// the firmware, hostile device texts, the menu entry with its dialog, its "Report ok"
// and its failures (the earlier file kept), and a real word processor reading it
// (LibreOffice, skipped when soffice is not installed).
#include "model/dsmodule_binding.h"
#include "console/frmabout.h"
#include "console/frmmain.h"
#include "console/frmok.h"
#include "model/report_rtf.h"
#include "failed_write.h"
#include "link/eventlist.h"
#include "console/frmmsgbox.h"
#include "link/interlock.h"
#include "model/program_state.h"
#include "scripted_dialogs.h"
#include "test_env.h"
#include "model/curve_tables.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>
#include <csignal>
#include <sys/resource.h>

namespace {

// In the order of the document, since structureAndTexts looks for each title after the one before
// it. The LibreOffice test uses both lists too, but only checks that the texts are present.
const QStringList kTitles = {"REPORT", "SYSTEM INFO",      "SYSTEM SETUP", "CONFIGURATION",
                             "HART",   "CALIBRATION DATA", "ADVANCED"};
const QStringList kGroups = {"INFO",   "SOFTWARE VERSION", "TRAVEL CONTROL",  "TUNING",        "INPUT CHAR.",
                             "INPUTS", "ANALOG OUTPUTS",   "DIGITAL OUTPUTS", "DIGITAL INPUTS"};

// The RTF around an italic value: it closes the plain group, puts the value in an italic group and
// opens a plain group again, so the nesting depth is the same before and after. The value must
// already be escaped. Lines in another language code, such as the time, are spelled out in the
// tests.
QString italic(const QString& value) {
    return QStringLiteral("}{\\i\\f2\\fs22\\lang2057\\langfe1040\\langnp2057 ") + value +
           QStringLiteral("}{\\f2\\fs22\\lang2057\\langfe1040\\langnp2057 ");
}

// A configuration as a download leaves the windows, with a few odd values.
Report::ReportData known() {
    // The firmware flags are not set here and keep their defaults, with which the document
    // contains all the blocks; firmwareBlocks overrides them. The user curve's positions are left
    // alone too and print as 0.00 %.
    Report::ReportData d;
    // The 59 seconds show that the time is cut to the minute and not rounded: the report reads
    // 09:05.
    d.time = QDateTime(QDate(2026, 3, 7), QTime(9, 5, 59));
    // Each entry carries its own index, so a line built from the wrong box, label or list shows up
    // in the comparison. Three decimals make a difference between lines that round and lines that
    // copy the text.
    for (int i = 0; i < 92; ++i) {
        d.label[size_t(i)] = QStringLiteral(" Label %1").arg(i);
        d.box[size_t(i)] = QString::number(i) + QStringLiteral(".456");
        d.list[size_t(i)] = QStringLiteral("List %1").arg(i);
    }
    d.label[0] = QStringLiteral(" Kp opening");
    // A decimal comma, as a box shows it in some locales. The report reads it as a number and
    // writes "1.50".
    d.box[0] = QStringLiteral("1,5");
    d.box[41] = QStringLiteral("abc"); // not a number: empty on a 1dp line
    d.box[7] = QStringLiteral("abc");  // but kept on a raw line
    d.ticked[2] = true;
    d.label[75] = QStringLiteral(" Ana DAC 4mA Limit (bits)");
    d.qvVersionLabel = QStringLiteral(" QV SW Version");
    d.qvVersion = QStringLiteral("1.6.002");
    d.firmwareLabel = QStringLiteral(" Pelvo SW Version");
    d.firmware = QStringLiteral("1.3");
    d.hartRevisionLabel = QStringLiteral(" HART Revision");
    d.hartRevision = QStringLiteral("6");
    d.out1Header = QStringLiteral("OUT 1");
    d.out2Header = QStringLiteral("OUT 2");
    const char* events[6] = {" Not IN SERVICE",       " Position Below Limit1", " Position Above Limit2",
                             " Pressure Fail (<min)", " Position Error",        " Loop Current Fail"};
    for (int i = 0; i < 6; ++i)
        d.eventCaption[size_t(i)] = QString::fromLatin1(events[i]);
    d.out1[0] = true;
    d.out2[3] = true;
    d.levelCaption = {QStringLiteral(" Position Limit 1 (%)"), QStringLiteral(" Position Limit 2 (%)"),
                      QStringLiteral(" Min PI Pressure (bar)")};
    d.levelText = {QStringLiteral("10,00"), QStringLiteral("90,00"), QStringLiteral("1,5")};
    d.actuatorSizeCode = 3;
    d.actuatorSizeText = QStringLiteral("Small");
    d.tag = QStringLiteral("AB");
    // The two blanks at the end count as text: the field has 10 characters, so 32 - 10 = 22 blanks
    // go in front and the last two stay.
    d.descriptor = QStringLiteral("VALVE 12  ");
    d.message = QStringLiteral("  free text ");
    d.statusText = QStringLiteral("First\nSecond\nThird");
    DSModule::CurveTable linear{};
    DSModule::GetCurveTable(0, linear);
    // The table's first element is skipped: signal 0 of the report is element 1 of the linear
    // curve. The 16 points divide 0 to 100 % into 15 steps, so point 2 is 100 / 15 = 6.67 % and
    // point 16 is 100.00 %.
    for (int i = 0; i < 16; ++i)
        d.signal[size_t(i)] = linear[size_t(i + 1)];
    return d;
}

QString doc(const Report::ReportData& d) {
    return QString::fromLatin1(Report::Build(d));
}

// Groups opened and closed outside escapes: 0 at the end, never below 0 on the way.
int braceBalance(const QString& rtf, bool* wentNegative) {
    // The depth alone is not enough: "}{" ends at 0 although it closes a group that was never
    // opened. The flag records that case and stays set once raised.
    int depth = 0;
    *wentNegative = false;
    for (qsizetype i = 0; i < rtf.size(); ++i) {
        if (rtf[i] == u'\\') {
            ++i;
            continue;
        }
        if (rtf[i] == u'{') ++depth;
        if (rtf[i] == u'}' && --depth < 0) *wentNegative = true;
    }
    return depth;
}

} // namespace

class TestReport : public QObject {
    Q_OBJECT
    QTemporaryDir dir;

private slots:
    void initTestCase() {
        TestEnv::isolateSettings();
        QVERIFY(dir.isValid());
    }

    void escape_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("escaped");
        QTest::newRow("plain") << "Tag 01"
                               << "Tag 01";
        QTest::newRow("group and word") << "{\\par}"
                                        << "\\{\\\\par\\}";
        QTest::newRow("latin") << QString::fromUtf8("Düse") << "D\\u252?se";
        QTest::newRow("euro") << QString::fromUtf8("5 €") << "5 \\u8364?";
        QTest::newRow("above 32767") << QString(QChar(0xFF01)) << "\\u-255?";
        // A tab and a control character each become one blank, so the text keeps its length and
        // its alignment.
        QTest::newRow("control") << QString::fromLatin1("a\tb\x01") << "a b ";
    }
    void escape() {
        QFETCH(QString, text);
        QFETCH(QString, escaped);
        QCOMPARE(Report::Escape(text), escaped);
    }

    void alignRight() {
        QCOMPARE(Report::AlignRight(QStringLiteral("AB"), 32), QString(30, u' ') + QStringLiteral("AB"));
        const QString longer(40, u'x');
        QCOMPARE(Report::AlignRight(longer, 32), longer); // kept whole
    }

    // The document: header, section titles and groups in order, the lines of each
    // section as the windows give them, ASCII only, groups balanced, CR LF pieces.
    void structureAndTexts() {
        const QByteArray bytes = Report::Build(known());
        const QString rtf = QString::fromLatin1(bytes);
        QVERIFY(rtf.startsWith(
            QStringLiteral("{\\rtf1\\ansi\\ansicpg1252\\uc1 \\deff0\\deflang1040\\deflangfe1040\r\n")));
        QVERIFY(rtf.endsWith(
            QStringLiteral("{\\ul \\row }\\pard \\nowidctlpar\\widctlpar\\adjustright {\\par }}\r\n")));
        // The cast matters where char is signed: a byte such as 0xFC would be negative there and
        // pass the comparison unnoticed.
        for (char c : bytes)
            QVERIFY(uchar(c) < 0x80);
        bool negative = false;
        QCOMPARE(braceBalance(rtf, &negative), 0);
        QVERIFY(!negative);
        // Finds a line feed without a carriage return in front of it.
        QVERIFY(!rtf.contains(QRegularExpression(QStringLiteral("[^\\r]\\n"))));
        for (const char* part :
             {"\\paperw11906\\paperh16838", "\\margl1134\\margr1134\\margt1417\\margb1134",
              "{\\title Diagnostic Report}", "{\\author Administrator}", "Times New Roman Baltic;",
              "{\\f257\\fswiss\\fcharset186\\fprq2 Tahoma Baltic;}", "\\red192\\green192\\blue192;",
              "\\trowd \\trgaph70\\trrh338\\trleft-70", "\\clwWidth3310 \\cellx3240"})
            QVERIFY2(rtf.contains(QLatin1String(part)), part);

        // Each search starts at the previous hit and must land further on, which checks presence
        // and order in one go: a missing title gives -1 and fails the same comparison.
        qsizetype at = 0;
        for (const QString& t : kTitles) {
            const qsizetype next =
                rtf.indexOf(QRegularExpression(QStringLiteral(" +") + QRegularExpression::escape(t) +
                                               QStringLiteral("\\\\cell }")),
                            at);
            QVERIFY2(next > at, qPrintable(t));
            at = next;
        }
        // The groups lie between the section titles, so they are walked separately from the start.
        // The order also keeps similar names apart: " INPUTS" is the end of " DIGITAL INPUTS" as
        // well, and a hit there would leave the following groups unfound.
        at = 0;
        for (const QString& g : kGroups) {
            const qsizetype next = rtf.indexOf(QStringLiteral(" ") + g + QStringLiteral("\\cell }"), at);
            QVERIFY2(next > at, qPrintable(g));
            at = next;
        }

        // Each entry is looked for anywhere in the document, so the order of this list has no
        // meaning. The values come from known(): "abc" vanishes from a line with one decimal but
        // stays on a raw line, revision "6" becomes "6.0", and the level "1,5" is written with a
        // point.
        const QString lines[] = {
            // INFO and SOFTWARE VERSION (the first two sections' language)
            "\\par      TIME : }{\\i\\f2\\fs22\\lang1031\\langfe1040\\langnp1031 07/03/2026 09:05}",
            "\\par      QV SW Version    : }{\\i\\f2\\fs22\\lang1031\\langfe1040\\langnp1031 1.6.002}",
            // 2dp, 1dp of a non-number, on
            "\\par      Kp opening : " + italic("1.50"),
            "\\par      Label 41 : " + italic(""),
            "\\par      Function : " + italic("Enabled"),
            "\\par      Function : " + italic("List 80"),
            // user curve: heading, a signal line of a cleared curve
            "\\par\\par      User Curve\r\n",
            "}{\\f2\\fs22\\lang1036\\langfe1040\\langnp1036       Signal       Req.Pos.}",
            "\\par    " + italic(" 2 -           6.67 %        0.00 %"),
            "\\par    " + italic("16 -         100.00 %        0.00 %"),
            // digital outputs with event 5 and the levels
            "\\par                            OUT 1     OUT 2\r\n",
            "\\par  " + italic("Not IN SERVICE            On        Off"),
            "\\par  " + italic("Pressure Fail (<min)      Off       On "),
            "\\par  " + italic("Loop Current Fail         Off"),
            "\\par  " + italic("Min PI Pressure (bar)  : 1,5").replace(",", "."),
            // HART: aligned tag, descriptor with its blanks, message unchanged
            "\\par\\par     Tag        : " + italic(QString(30, u' ') + "AB"),
            "\\par     Descriptor : " + italic(QString(22, u' ') + "VALVE 12  "),
            "\\par     Message    : " + italic("  free text "),
            "\\par     HART Revision   : " + italic("6.0"),
            // calibration: raw keeps a non-number, padded DAC label, actuator size
            "\\par     Label 7 : " + italic("abc"),
            "\\par     Ana DAC 4mA Limit (bits)    : " + italic("75.456"),
            "\\par\\par     Actuator size : " + italic("3 - Small"),
            // advanced: status lines joined
            "\\par\\par SYSTEM STATUS : \r\n",
            "\\par" + italic("First; Second; Third"),
            "\\par     SPOOL OSCILLATION DETECTION : " + italic("Disabled"),
        };
        for (const QString& l : lines)
            QVERIFY2(rtf.contains(l), qPrintable(l));
    }

    // Before any download every firmware block is written; 1.1 ends after the
    // calibration block; 1.2 has ADVANCED without the spool line and event 5.
    void firmwareBlocks_data() {
        QTest::addColumn<bool>("atLeast2");
        QTest::addColumn<bool>("atLeast3");
        QTest::newRow("1.1") << false << false;
        QTest::newRow("1.2") << true << false;
        QTest::newRow("1.3 or unknown") << true << true;
    }
    // The flags are set directly, without a version text. Whatever blocks are left out, the
    // closing piece must appear exactly once and the groups must balance, because the document can
    // end at different places.
    void firmwareBlocks() {
        QFETCH(bool, atLeast2);
        QFETCH(bool, atLeast3);
        Report::ReportData d = known();
        d.firmwareMinorAtLeast2 = atLeast2;
        d.firmwareMinorAtLeast3 = atLeast3;
        const QString rtf = doc(d);
        QCOMPARE(rtf.contains(QStringLiteral("Loop Current Fail")), atLeast3);
        QCOMPARE(rtf.contains(QStringLiteral("ADVANCED\\cell }")), atLeast2);
        QCOMPARE(rtf.contains(QStringLiteral("SYSTEM STATUS")), atLeast2);
        QCOMPARE(rtf.contains(QStringLiteral("SPOOL OSCILLATION")), atLeast3);
        QCOMPARE(rtf.count(QStringLiteral("{\\par }}")), 1);
        bool negative = false;
        QCOMPARE(braceBalance(rtf, &negative), 0);
        // For 1.1 the calibration lines must come after the last table row, so no further section
        // title follows them. The level line of the digital outputs has two blanks before its
        // colon and is not matched by this search.
        if (!atLeast2)
            QVERIFY(rtf.indexOf(QStringLiteral("(bar) : ")) > rtf.lastIndexOf(QStringLiteral("\\cellx")));
    }

    // Device texts cannot change the document's structure.
    void hostileTexts() {
        // Blanks are counted on the text as the device gave it, before escaping: {\par} has 6
        // characters and gets 26 blanks although its escaped form is 9 long, and C:\valve} has 9
        // and gets 23. The message is escaped but not padded.
        Report::ReportData d = known();
        d.tag = QStringLiteral("{\\par}");
        d.descriptor = QStringLiteral("C:\\valve}");
        d.message = QString::fromUtf8("}}}{\\rtf1 ü");
        const QString rtf = doc(d);
        bool negative = false;
        QCOMPARE(braceBalance(rtf, &negative), 0);
        QVERIFY(!negative);
        QVERIFY(rtf.contains(italic(QString(26, u' ') + "\\{\\\\par\\}")));
        QVERIFY(rtf.contains(italic(QString(23, u' ') + "C:\\\\valve\\}")));
        QVERIFY(rtf.contains(italic("\\}\\}\\}\\{\\\\rtf1 \\u252?")));
    }

    // The menu entry: dialog under the file-dialog operation, the window's texts in
    // the file, "Report ok"; a cancel writes nothing; a failed write keeps the earlier
    // file and reports the routine's error; nothing while another file dialog is open.
    void menuEntry() {
        frmMain w;
        frmMain::SetReportClock([] { return QDateTime(QDate(2026, 12, 24), QTime(18, 30)); });
        w.txtHARTTag->setText(QStringLiteral("PV-101"));
        w.LCfg_Param(0)->setText(QStringLiteral(" Kp opening"));
        w.TCfg_Param(0)->setText(QStringLiteral("2.25"));
        frmAbout::instance().txtQVVersion->setText(QStringLiteral("1.6.002"));
        ScriptedDialogs& dialogs = ScriptedDialogs::install();
        const QString file = dir.filePath(QStringLiteral("report.rtf"));
        dialogs.saveAnswers = {file, QStringLiteral("  "), file};
        dialogs.onAsk = [](const ScriptedDialogs::Asked&) { QVERIFY(General::OperationBusy(OpFileDialog)); };

        w.MnuReport_Click();
        QCOMPARE(dialogs.asked.size(), 1);
        QCOMPARE(dialogs.asked[0].filter, QStringLiteral("Formato RTF (*.rtf)"));
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QString rtf = QString::fromLatin1(f.readAll());
        f.close();
        QVERIFY(rtf.contains(italic(QString(26, u' ') + "PV-101")));
        QVERIFY(rtf.contains("\\par      Kp opening : " + italic("2.25")));
        QVERIFY(rtf.contains("24/12/2026 18:30"));
        QVERIFY(rtf.contains("1.6.002"));
        QCOMPARE(frmOK::instance().LblStato->text(), QStringLiteral("Report ok"));
        QVERIFY(frmOK::instance().isVisible());
        QVERIFY(!General::OperationBusy(OpFileDialog));

        frmOK::instance().hide();
        frmOK::instance().LblStato->clear();
        w.MnuReport_Click(); // a blank name
        QVERIFY(frmOK::instance().isHidden());

        // A write that cannot complete (the file size limit) keeps the earlier report.
        eventList().setStringList({});
        w.txtHARTTag->setText(QStringLiteral("CHANGED"));
        struct rlimit old {};
        getrlimit(RLIMIT_FSIZE, &old);
        const auto previous = std::signal(SIGXFSZ, SIG_IGN);
        struct rlimit small = old;
        small.rlim_cur = 512;
        QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
        w.MnuReport_Click();
        setrlimit(RLIMIT_FSIZE, &old);
        std::signal(SIGXFSZ, previous);
        QVERIFY(frmOK::instance().isHidden());
        const QString events = eventList().stringList().join(u'\n');
        QVERIFY2(events.contains(QStringLiteral(" in Sub 'ScriviFileReport'")), qPrintable(events));
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromLatin1(f.readAll()), rtf);
        f.close();
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("report.rtf")});

        General::BeginOperation(OpFileDialog);
        w.MnuReport_Click();
        General::EndOperation(OpFileDialog);
        QCOMPARE(dialogs.asked.size(), 3);
        ScriptedDialogs::uninstall();
        frmMain::SetReportClock({});
    }

    // A report that cannot be written is told in the message window with the file and
    // the cause, and "Report ok" does not come up; a report there before stays.
    void failedReportIsTold_data() { FailedWrite::addRows(); }
    void failedReportIsTold() {
        QFETCH(FailedWrite::Fault, fault);
        frmMain w;
        const QByteArray old("{\\rtf1 old}\r\n");
        const QString file = FailedWrite::target(fault, dir, QStringLiteral("told.rtf"), old);
        ScriptedDialogs& dialogs = ScriptedDialogs::install();
        dialogs.saveAnswers = {file};
        eventList().clear();
        FrmMsgBox::instance().hide();
        frmOK::instance().hide();

        FailedWrite::run(fault, [&] { w.MnuReport_Click(); });
        ScriptedDialogs::uninstall();

        const QString told = FailedWrite::toldFailure(fault, file, QStringLiteral("ScriviFileReport"));
        QVERIFY2(told.isEmpty(), qPrintable(told));
        QVERIFY(frmOK::instance().isHidden());
        if (fault == FailedWrite::Fault::SizeLimit) {
            QFile f(file);
            QVERIFY(f.open(QIODevice::ReadOnly));
            QCOMPARE(f.readAll(), old);
        }
    }

    // A real word processor reads the document: LibreOffice converts it to PDF, and
    // its text holds every section title.
    void libreOfficeReadsIt() {
        const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
        if (soffice.isEmpty())
            QSKIP("soffice (LibreOffice) is not installed: the report was not checked with a word processor");
        const QString rtfPath = dir.filePath(QStringLiteral("lo.rtf"));
        QFile f(rtfPath);
        QVERIFY(f.open(QIODevice::WriteOnly));
        Report::ReportData d = known();
        d.tag = QStringLiteral("{\\par}");
        f.write(Report::Build(d));
        f.close();
        // A profile of its own inside the temporary directory keeps the run away from the user's
        // LibreOffice settings and from an instance that may already be open.
        const QString profile = QUrl::fromLocalFile(dir.filePath(QStringLiteral("lo-profile"))).toString();
        // The PDF shows that the document can be laid out and is checked by its size only; the
        // text export is the one whose contents are searched. Both are named after the input,
        // lo.pdf and lo.txt.
        for (const char* target : {"pdf", "txt:Text"}) {
            QProcess p;
            p.start(soffice, {QStringLiteral("-env:UserInstallation=") + profile,
                              QStringLiteral("--headless"), QStringLiteral("--convert-to"),
                              QLatin1String(target), QStringLiteral("--outdir"), dir.path(), rtfPath});
            QVERIFY(p.waitForFinished(90000));
            QCOMPARE(p.exitCode(), 0);
        }
        QVERIFY(QFileInfo(dir.filePath(QStringLiteral("lo.pdf"))).size() > 1000);
        // Setting the variable to a path keeps a copy of the report for a look by hand, since the
        // temporary directory is deleted at the end. QFile::copy does not overwrite, so an
        // existing file at that path stays as it was.
        if (qEnvironmentVariableIsSet("TARLIX_REPORT_KEEP"))
            QFile::copy(rtfPath, qEnvironmentVariable("TARLIX_REPORT_KEEP"));
        QFile txt(dir.filePath(QStringLiteral("lo.txt")));
        QVERIFY(txt.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(txt.readAll());
        for (const QString& t : kTitles + kGroups)
            QVERIFY2(text.contains(t), qPrintable(t));
        QVERIFY(text.contains(QStringLiteral("{\\par}"))); // the hostile tag as plain text
        // The columns are lined up with blanks alone, so the run of blanks has to survive the
        // import unchanged.
        QVERIFY(text.contains(QStringLiteral("Not IN SERVICE            On        Off")));
    }
};

// Provides the application object that the windows created in menuEntry need.
QTEST_MAIN(TestReport)
#include "tst_report.moc"
