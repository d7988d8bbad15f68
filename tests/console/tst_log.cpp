// The log file, the event list with the diagnostics flag, the message window and the
// hexadecimal formatters.
#include "link/eventlist.h"
#include "console/frmlog.h"
#include "console/frmmsgbox.h"
#include "console/general_indicators.h"
#include "model/program_state.h"
#include "link/util.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <cmath>
#include <limits>

namespace {

// Keeps each pushed state in order, so a test can check that registering pushes one at once as
// well as what the latest one is.
class RecordingIndicator : public DiagIndicator {
public:
    QList<bool> states;
    void setDiagAlert(bool alert) override { states << alert; }
};

// The file is read without text translation, so only a full CR LF pair separates lines. A file
// that cannot be opened gives an empty list, which then fails the caller's size check.
QStringList logFileLines(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    QStringList lines = QString::fromUtf8(file.readAll()).split(QStringLiteral("\r\n"));
    // The terminator of the last line leaves one empty piece: "a\r\nb\r\n" splits into "a", "b"
    // and "". Only that one is dropped, so a blank line really written at the end still counts.
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    return lines;
}

// The line's date is one of the moments the call may have seen.
bool stampedBetween(const QString& line, const QString& text, const QDateTime& before,
                    const QDateTime& after) {
    // The clock may tick between the two readings, so either end is accepted. The whole line is
    // compared, which also fixes the single space between date and text.
    return line == Util::DateTimeText(before) + u' ' + text ||
           line == Util::DateTimeText(after) + u' ' + text;
}

} // namespace

// The event list, the alert flag, the indicator and the program state outlive a single test, so
// init puts them back before each test function and each data row. The temporary folder is shared
// by the whole run, therefore tests that touch files work in subfolders of their own.
class TestLog : public QObject {
    Q_OBJECT
    QTemporaryDir dir;

private slots:
    void init() {
        resetProgramState();
        eventList().clear();
        // Detached before the flag is lowered: a failed check leaves its test early, and an
        // indicator local to that test may still be registered although it is already destroyed.
        General::SetDiagIndicator(nullptr);
        General::SetDiagAlert(false);
    }

    // The value column is a double so that one table serves the three widths; hex() narrows it to
    // what each formatter takes. Values in the 2 and 4 digit rows must fit int16_t and int32_t,
    // since converting a double outside the range is undefined.
    void hex_data() {
        QTest::addColumn<int>("digits");
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        // 300 is 0x12C; the leading 1 is cut off and 2C remains.
        QTest::newRow("2: 300 keeps the last digits") << 2 << 300.0 << "2C";
        QTest::newRow("2: -1") << 2 << -1.0 << "FF";
        QTest::newRow("2: 0") << 2 << 0.0 << "00";
        QTest::newRow("2: 10 padded") << 2 << 10.0 << "0A";
        // As a 16-bit number this is 0x8000, whose low byte is zero.
        QTest::newRow("2: -32768") << 2 << -32768.0 << "00";
        QTest::newRow("4: 10 padded") << 4 << 10.0 << "000A";
        QTest::newRow("4: -1") << 4 << -1.0 << "FFFF";
        QTest::newRow("4: 0x12345") << 4 << double(0x12345) << "2345";
        QTest::newRow("4: 0xBEEF upper case") << 4 << double(0xBEEF) << "BEEF";
        QTest::newRow("6: 16777215") << 6 << 16777215.0 << "FFFFFF";
        // One more than FFFFFF is 0x1000000, seven digits, of which the last six are zeros.
        QTest::newRow("6: 16777216") << 6 << 16777216.0 << "000000";
        // Wider than 32 bits, yet held exactly by a double, so the low six digits must survive.
        QTest::newRow("6: 0x123456789") << 6 << double(0x123456789LL) << "456789";
        QTest::newRow("6: -1") << 6 << -1.0 << "FFFFFF";
        // A half goes to the even neighbour, 2.5 to 2 and 3.5 to 4, while 2.51 is past the half
        // and goes to 3.
        QTest::newRow("6: 2.5 to even") << 6 << 2.5 << "000002";
        QTest::newRow("6: 3.5 to even") << 6 << 3.5 << "000004";
        QTest::newRow("6: 2.51") << 6 << 2.51 << "000003";
        QTest::newRow("6: not a number") << 6 << std::numeric_limits<double>::quiet_NaN() << "000000";
    }
    void hex() {
        QFETCH(int, digits);
        QFETCH(double, value);
        QFETCH(QString, text);
        // Hex6 gets the double itself, so rounding and the not-a-number case are its own work, not
        // the test's.
        const QString got = digits == 2   ? Util::Hex2(int16_t(value))
                            : digits == 4 ? Util::Hex4(int32_t(value))
                                          : Util::Hex6(value);
        QCOMPARE(got, text);
    }

    void eventLine_data() {
        QTest::addColumn<int>("style");
        QTest::addColumn<QString>("prefix");
        QTest::newRow("warning") << 48 << "War: ";
        QTest::newRow("error") << 16 << "Err: ";
        QTest::newRow("question") << 32 << "Inf: ";
        QTest::newRow("information") << 64 << "Inf: ";
        QTest::newRow("none") << 0 << "Inf: ";
        // 52 matches neither 48 nor 16: the style is compared as a whole, not masked for its icon
        // part.
        QTest::newRow("warning plus buttons") << 48 + 4 << "Inf: ";
    }
    void eventLine() {
        QFETCH(int, style);
        QFETCH(QString, prefix);
        // A fixed moment makes the complete line comparable. AddLogEvent takes no moment, so below
        // only the start and the end of its line are checked.
        const QDateTime when(QDate(2026, 3, 4), QTime(17, 5, 9));
        QCOMPARE(General::EventListLine("Port Error", style, when),
                 prefix + "2026-03-04 17:05:09 Port Error");

        General::AddLogEvent("x", style, "ignored title");
        QVERIFY(eventList().line(0).startsWith(prefix));
        QVERIFY(eventList().line(0).endsWith(" x"));
    }

    void eventListKeeps101Lines() {
        for (int i = 1; i <= 101; ++i)
            General::AddLogEvent(QString::number(i), MsgCritical, QString());
        QCOMPARE(eventList().count(), 101);
        // The space before the number matters: "101" also ends in "1", but not in " 1".
        QVERIFY(eventList().line(0).endsWith(" 1"));

        General::AddLogEvent("102", MsgCritical, QString());
        QCOMPARE(eventList().count(), 101);
        // The 102nd line pushes out the oldest one, and the rest move up by one index.
        QVERIFY(eventList().line(0).endsWith(" 2"));
        QVERIFY(eventList().line(100).endsWith(" 102"));

        for (int i = 103; i <= 250; ++i)
            General::AddLogEvent(QString::number(i), MsgCritical, QString());
        QCOMPARE(eventList().count(), 101);
        // After 250 lines the list holds 150 to 250, which is 101 lines.
        QVERIFY(eventList().line(0).endsWith(" 150"));
    }

    void aggiornaLogWritesAndPosts() {
        const QString path = dir.filePath("append/Tarlix.log");
        QVERIFY(QDir().mkpath(dir.filePath("append")));
        {
            // The inner scope closes the file, so its line is on disk before the log is written
            // to.
            QFile old(path);
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write("earlier line\r\n");
        }
        programState().LogFilePath = path;

        const QDateTime before = QDateTime::currentDateTime();
        // With false the text goes to the file alone: no event line and no alert.
        Util::AggiornaLog("1) TIMEOUT for CMD 0 (CMDIN = -1 IDOUT = 0)", false);
        QCOMPARE(eventList().count(), 0);
        QVERIFY(!General::DiagAlert());

        Util::AggiornaLog("Error 5 in Sub 'X'\r\nbad", true);
        const QDateTime after = QDateTime::currentDateTime();

        // The file was appended to, not replaced; a text with a line end is kept whole.
        const QStringList lines = logFileLines(path);
        // One earlier line, one for the first call and two for the second, whose text contains a
        // line end; its second half carries no date.
        QCOMPARE(lines.size(), 4);
        QCOMPARE(lines[0], QString("earlier line"));
        QVERIFY(stampedBetween(lines[1], "1) TIMEOUT for CMD 0 (CMDIN = -1 IDOUT = 0)", before, after));
        QVERIFY(stampedBetween(lines[2], "Error 5 in Sub 'X'", before, after));
        QCOMPARE(lines[3], QString("bad"));

        // A posted text is a warning whatever it reports.
        QCOMPARE(eventList().count(), 1);
        QVERIFY(eventList().line(0).startsWith("War: "));
        // The event list keeps the same text as a single entry, line end included.
        QVERIFY(eventList().line(0).endsWith(" Error 5 in Sub 'X'\r\nbad"));
        QVERIFY(General::DiagAlert());
    }

    void unwritableLogIsReportedOnce() {
        // The folder is never created, so opening the file fails on every call.
        programState().LogFilePath = dir.filePath("no-such-folder/Tarlix.log");
        Util::AggiornaLog("first", false);
        Util::AggiornaLog("second", true);
        Util::AggiornaLog("third", false);
        // Three calls leave two entries: the report of the failure, made at the first call, and
        // "second", which asked to be posted. A failing file does not hold back the posting.
        QCOMPARE(eventList().count(), 2);
        QVERIFY(eventList().line(0).startsWith("War: "));
        QVERIFY(eventList().line(0).contains("no-such-folder"));
        QVERIFY(eventList().line(0).contains("cannot be written"));
        QVERIFY(eventList().line(1).endsWith(" second"));
        QVERIFY(!QFile::exists(programState().LogFilePath));

        // Another log file that fails is reported for itself.
        programState().LogFilePath = dir.filePath("other-missing/Tarlix.log");
        Util::AggiornaLog("fourth", false);
        QCOMPARE(eventList().count(), 3);
        QVERIFY(eventList().line(2).contains("other-missing"));
    }

    void noLogFileBeforeStartupChoosesOne() {
        // An empty path means no file is chosen yet; the text is dropped without a failure report.
        programState().LogFilePath.clear();
        Util::AggiornaLog("early", false);
        QCOMPARE(eventList().count(), 0);
    }

    void chooseLogFilePath() {
        const QString program = dir.filePath("program");
        const QString user = dir.filePath("user/data");
        QVERIFY(QDir().mkpath(program));
        QCOMPARE(Util::ChooseLogFilePath(program, user), QDir(program).absoluteFilePath("Tarlix.log"));
        // The user folder must not be created as a side effect when the program folder will do.
        QVERIFY(!QFileInfo::exists(user));

        const QString missingProgram = dir.filePath("not-installed-here");
        QCOMPARE(Util::ChooseLogFilePath(missingProgram, user), QDir(user).absoluteFilePath("Tarlix.log"));
        // Falling back creates the user folder with its missing parent.
        QVERIFY(QFileInfo(user).isDir());
    }

    void diagnosticsFlag() {
        RecordingIndicator indicator;
        General::SetDiagIndicator(&indicator);
        QCOMPARE(indicator.states, QList<bool>({false})); // registering shows the current state

        General::MsgBoxMessage("Port Error", MsgCritical, "t", true);
        QCOMPARE(indicator.states.last(), true);

        FrmLog& log = FrmLog::instance();
        log.show();
        log.CmdClear->click();
        QCOMPARE(eventList().count(), 0);
        QVERIFY(General::DiagAlert()); // Clear empties the list only

        log.reject(); // the close box: the flag stays
        QVERIFY(General::DiagAlert());

        log.show();
        // OK, unlike Clear and the close box, lowers the flag, and the indicator is told.
        log.CmdOK->click();
        QVERIFY(!log.isVisible());
        QCOMPARE(indicator.states.last(), false);
        // The indicator is a local object, so it must be unregistered before it goes out of scope.
        General::SetDiagIndicator(nullptr);
    }

    void diagButtonLook() {
        QPushButton button;
        const QIcon normal = qApp->style()->standardIcon(QStyle::SP_DialogApplyButton);
        const QIcon alert = qApp->style()->standardIcon(QStyle::SP_MessageBoxWarning);
        General::ApplyDiagLook(button, normal, alert, true);
        QVERIFY(button.font().bold());
        // QIcon has no equality operator; copies of an icon share its cache key, so equal keys
        // mean the same icon.
        QCOMPARE(button.icon().cacheKey(), alert.cacheKey());
        General::ApplyDiagLook(button, normal, alert, false);
        QVERIFY(!button.font().bold());
        QCOMPARE(button.icon().cacheKey(), normal.cacheKey());
    }

    void eventLogWindow() {
        FrmLog& log = FrmLog::instance();
        QCOMPARE(log.windowTitle(), QString());
        QCOMPARE(log.findChild<QLabel*>("LbListEvents")->text(), QString("EVENT LOG"));
        QCOMPARE(log.findChild<QPushButton*>("CmdClear")->text(), QString("Clear"));
        QCOMPARE(log.findChild<QPushButton*>("CmdOK")->text(), QString("OK"));
        QListView* list = log.findChild<QListView*>("ListEvents");
        QVERIFY(list);

        General::AddLogEvent("one", MsgExclamation, QString());
        General::AddLogEvent("two", MsgExclamation, QString());
        // Shown modally; lines arriving meanwhile (a request's yield) select the newest.
        int rows = -1, current = -1;
        bool modal = false;
        // Queued before ShowEventLog blocks, this runs inside the window's own event loop, and its
        // click on OK is what lets that call return. The values are only noted here and checked
        // afterwards, because a failing check would leave just the lambda and the window would
        // stay open.
        QTimer::singleShot(0, &log, [&] {
            General::AddLogEvent("three", MsgCritical, QString());
            rows = list->model()->rowCount();
            current = list->currentIndex().row();
            modal = log.isModal();
            log.CmdOK->click();
        });
        General::ShowEventLog();
        QCOMPARE(rows, 3);
        QCOMPARE(current, 2);
        QVERIFY(modal);
        QVERIFY(!log.isVisible());
        QVERIFY(!General::DiagAlert());
    }

    void messageWindow_data() {
        QTest::addColumn<int>("style");
        QTest::addColumn<QString>("picture");
        QTest::newRow("warning") << 48 << "PictureExc";
        QTest::newRow("error") << 16 << "PictureCri";
        QTest::newRow("question") << 32 << "PictureInf";
        QTest::newRow("information") << 64 << "PictureInf";
        QTest::newRow("zero") << 0 << "PictureInf";
    }
    void messageWindow() {
        QFETCH(int, style);
        QFETCH(QString, picture);
        // The call returns with the window still open, so its contents can be checked directly.
        General::MsgBoxMessage("Password not valid", style, "Login", false);

        FrmMsgBox& box = FrmMsgBox::instance();
        QVERIFY(box.isVisible());
        QVERIFY(!box.isModal());
        QCOMPARE(box.windowTitle(), QString("Login"));
        // The window puts a space in front of the text.
        QCOMPARE(box.TxtMessage->toPlainText(), QString(" Password not valid"));
        QVERIFY(box.TxtMessage->isReadOnly() && box.TxtDate->isReadOnly());
        QVERIFY(!box.TxtDate->text().isEmpty());
        for (const char* name : {"PictureInf", "PictureExc", "PictureCri"}) {
            QLabel* p = box.findChild<QLabel*>(name);
            QVERIFY(p && !p->pixmap().isNull());
            // A label counts as visible only while its window is shown, so this needs the open
            // box; exactly one of the three pictures may show.
            QCOMPARE(p->isVisible(), picture == QLatin1String(name));
        }
        QVERIFY(!(box.windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
        // The message window does not touch the event list.
        QCOMPARE(eventList().count(), 0);

        // The open window is reused: a second message replaces text and title.
        General::MsgBoxMessage("second", MsgInformation, "Other", false);
        QCOMPARE(box.TxtMessage->toPlainText(), QString(" second"));
        QCOMPARE(box.windowTitle(), QString("Other"));
        box.CmdOK->click();
        QVERIFY(!box.isVisible());
    }
};

// Supplies a main with a QApplication, which the widgets and qApp->style() need.
QTEST_MAIN(TestLog)
#include "tst_log.moc"
