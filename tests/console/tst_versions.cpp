// This tool's version, the compatibility check against the firmware's with the tool
// versions of a temporary program folder, and "Run" with its checks.
#include "console/gestgen_process.h"
#include "console/frmabout.h"
#include "console/general_firmware.h"
#include "console/general_versions.h"
#include "console/shapes.h"
#include "console/startup_seams.h"
#include "link/eventlist.h"
#include "link/interlock.h"
#include "model/program_state.h"
#include "test_env.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

// Checks how the tool names its own version, compares it with the firmware's and offers another
// version to run. The tests share one About window, the program state and two overrides, one for
// the tool version and one for the program folder, so init() and cleanup() put these back around
// every data row. A typical test sets the overrides and fills a box of the window, calls a General
// function or clicks Run, then reads the outcome from the window, the event list or PendingExe.
// The overrides must be in place before the check or the click, because both depend on them.
class TestVersions : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { TestEnv::isolateSettings(); }
    // Qt Test calls this before each data row as well as before each plain test.
    // runStartsTheToolAtExit ends with an exit begun and PendingExe set, while the tests after it
    // expect neither, so the state has to be reset here.
    void init() {
        resetProgramState();
        General::SetToolVersionOverride(std::nullopt);
    }
    // Runs after a failed row too, so an early return from a test cannot leave an override behind.
    // The temporary folder of the test is already deleted by now, and the override must not go on
    // naming it.
    void cleanup() {
        General::SetToolVersionOverride(std::nullopt);
        General::SetProgramFolderOverride(QString());
        frmAbout::instance().hide();
    }

    void buildVersion();
    // Qt Test calls a slot ending in _data first to fill the table, then the slot of the same name
    // once per row.
    void toolVersionAndKind_data();
    void toolVersionAndKind();
    void minRequiredVersionText_data();
    void minRequiredVersionText();
    void labelsCarryTheirNames();
    void compatibilityCheck_data();
    void compatibilityCheck();
    void findToolExe_data();
    void findToolExe();
    void runRefusesWhatIsNotAToolInTheFolder_data();
    void runRefusesWhatIsNotAToolInTheFolder();
    void runStartsTheToolAtExit();
    void runWithAnEmptyName();
    void escapeHidesAndNeverRuns();
};

// The build is 1.6.2, a release; start-up shows it as "1.6.002".
void TestVersions::buildVersion() {
    const General::ToolVersion v = General::BuildToolVersion();
    QCOMPARE(v.major, int16_t(1));
    QCOMPARE(v.minor, int16_t(6));
    QCOMPARE(v.revision, int16_t(2));
    // The text is requested through the start-up hook instead of General::ShowToolVersion(), so
    // the hook that reset() leaves in place must fill the window's box as well.
    StartupSeams::reset();
    StartupSeams::hooks().ShowToolVersion();
    QCOMPARE(frmAbout::instance().txtQVVersion->text(), QStringLiteral("1.6.002"));
}

void TestVersions::toolVersionAndKind_data() {
    QTest::addColumn<int>("major");
    QTest::addColumn<int>("minor");
    QTest::addColumn<int>("revision");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("text");
    // The kind follows from the minor alone: 6 and 0 are even and give a release, 7 and 11 are odd
    // and give work in progress. The revision is padded to at least three digits, so 2 becomes
    // "002" and 45 becomes "045", while 1234 keeps its four.
    QTest::newRow("release") << 1 << 6 << 2 << int(VersionRelease) << "1.6.002";
    QTest::newRow("odd minor is work in progress") << 1 << 7 << 0 << int(VersionWorkInProgress) << "1.7.000";
    QTest::newRow("revision of three digits and more") << 2 << 0 << 1234 << int(VersionRelease) << "2.0.1234";
    QTest::newRow("two-digit minor") << 1 << 11 << 45 << int(VersionWorkInProgress) << "1.11.045";
}

void TestVersions::toolVersionAndKind() {
    QFETCH(int, major);
    QFETCH(int, minor);
    QFETCH(int, revision);
    // The casts are required: braces reject a narrowing from int to int16_t when the value is not
    // a constant.
    General::SetToolVersionOverride(General::ToolVersion{int16_t(major), int16_t(minor), int16_t(revision)});
    int16_t ma = 0, mi = 0, re = 0, kind = 0;
    General::GetToolVersion(ma, mi, re, kind);
    QCOMPARE(int(ma), major);
    QCOMPARE(int(mi), minor);
    QCOMPARE(int(re), revision);
    // QTEST compares with the column of that name in the current row.
    QTEST(int(kind), "kind");
    General::ShowToolVersion();
    QTEST(frmAbout::instance().txtQVVersion->text(), "text");
}

void TestVersions::minRequiredVersionText_data() {
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("text");
    // The low eight bits are the revision, the next four the minor, and the rest the major: 0x1602
    // splits into 1, 6 and 0x02.
    QTest::newRow("1.6.2") << 0x1602 << "1.6.002";
    QTest::newRow("1.8.3") << 0x1803 << "1.8.003";
    QTest::newRow("build 255, minor 15") << 0x2FFF << "2.15.255";
    // 0x1A305 gives major 0x1A = 26, minor 3 and revision 5. The value needs more than 16 bits, so
    // the major must not be cut to a single hex digit.
    QTest::newRow("major above 15") << 0x1A305 << "26.3.005";
    QTest::newRow("zero") << 0 << "0.0.000";
}

void TestVersions::minRequiredVersionText() {
    QFETCH(int, value);
    General::ShowMinRequiredToolVersion(value);
    QTEST(frmAbout::instance().TCfg_Param_90->text(), "text");
}

// The report finds the captions by these names.
void TestVersions::labelsCarryTheirNames() {
    const frmAbout& about = frmAbout::instance();
    // Captions are compared exactly, including the leading space.
    const struct {
        const char* name;
        const char* caption;
    } labels[] = {
        {"LbQVVersion", " QV SW Version"},
        {"LbQVlibVersion", " QVlib SW Version"},
        {"LCfg_Param_83", " Pelvo SW Version"},
        {"LCfg_Param_90", " MIN Required QV SW Vers."},
        {"LbHARTRevision", " HART Revision"},
        {"LbDeviceRevision", " Device Revision"},
        {"LbClDataSource", " Calibration Data Source"},
        {"LbRecommQVExeName", " Recommended QV SW Version"},
    };
    for (const auto& l : labels) {
        const QLabel* label = about.findChild<QLabel*>(QString::fromLatin1(l.name));
        // The second argument is printed on failure and tells which name was not found; the check
        // also keeps the next line from using a null pointer.
        QVERIFY2(label, l.name);
        QCOMPARE(label->text(), QString::fromLatin1(l.caption));
    }
    // Covers labels outside the table too: a new label without an object name fails here, and its
    // caption is printed to identify it.
    for (const QLabel* label : about.findChildren<QLabel*>())
        QVERIFY2(!label->objectName().isEmpty(), qPrintable(label->text()));
}

// ---- compatibility check: each case with a temporary program folder ------------------

namespace {

// The check's list lines are compared whole with these texts, so a change of wording has to be
// made in both places.
const QString Wip = QStringLiteral("WARNING: You are working with a WIP Pelvo SOFTWARE VERSION.");
const QString ToolWip = QStringLiteral("WARNING: You are working with a WIP Tarlix SOFTWARE VERSION.");
const QString Debug = QStringLiteral("WARNING: You are working with a DEBUG Pelvo SOFTWARE VERSION.");
const QString NotAligned =
    QStringLiteral("WARNING: Tarlix AND Pelvo SOFTWARE VERSIONS are not perfectly alligned!");
const QString ClickRun = QStringLiteral("Click 'Run' to start the recommended Tarlix SW VERSION.");
// First half of a sentence that continues in ClickRunLower on the next list line, hence the
// lower-case "click" there.
const QString CompatibleOr = QStringLiteral("You can use this compatible Tarlix SW VERSION or");
const QString ClickRunLower = QStringLiteral("click 'Run' to start the recommended Tarlix SW VERSION.");
const QString UseRecommended = QStringLiteral("You can use this recommended Tarlix SW VERSION.");
const QString UseCompatible = QStringLiteral("You can use this compatible Tarlix SW VERSION.");
const QString Incompatible = QStringLiteral("ERROR: INCOMPATIBLE Tarlix AND Pelvo SOFTWARE VERSIONS!");

// Writes a small shell script to stand for a tool version. It has to return void, because QVERIFY
// leaves the function with a plain return when the file cannot be opened.
void writeProgram(const QString& path, const QByteArray& body, bool executable = true) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("#!/bin/sh\n" + body);
    // Closing writes out the buffered text and releases the file; Linux refuses to execute a file
    // that is still open for writing.
    f.close();
    // setPermissions() replaces the whole set, so reading must be listed too: the shell has to
    // read the script in order to run it.
    QFile::Permissions p = QFile::ReadOwner | QFile::WriteOwner;
    if (executable) p |= QFile::ExeOwner;
    f.setPermissions(p);
}

// Turns the box's background into a word, so a failing row prints "yellow" instead of a colour
// value. "window" means the application's own background for this kind of widget; a colour outside
// the four comes back as its hex name and matches no row.
QString colourName(const QLineEdit* box) {
    const QColor c = box->palette().color(QPalette::Base);
    if (c == VbColor::toQColor(VbColor::WarningYellow)) return QStringLiteral("yellow");
    if (c == VbColor::toQColor(VbColor::ErrorRed)) return QStringLiteral("red");
    if (c == VbColor::toQColor(VbColor::NotReadGrey)) return QStringLiteral("grey");
    if (c == QApplication::palette(box).color(QPalette::Base)) return QStringLiteral("window");
    return c.name();
}

QStringList listLines(const QListWidget* list) {
    QStringList lines;
    for (int i = 0; i < list->count(); ++i)
        lines << list->item(i)->text();
    return lines;
}

} // namespace

void TestVersions::compatibilityCheck_data() {
    QTest::addColumn<QString>("tool");      // major.minor of this tool
    QTest::addColumn<QStringList>("files"); // tool versions in the program folder
    QTest::addColumn<QString>("firmware");
    // In these rows 0 goes with an equal, older or unknown firmware version, 1 with a newer minor
    // or a debug text, and 3 with another major.
    QTest::addColumn<int>("result");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QString>("firmwareColour");
    QTest::addColumn<QString>("recommended"); // "" : Run, its box and label hidden
    const QStringList self{QStringLiteral("Tarlix_1.6")};
    // The revisions differ, 4 against 2, yet the versions count as the same: only major and minor
    // matter here.
    QTest::newRow("same version") << "1.6" << self << "X_1.6.4 A" << 0 << QStringList{} << "window"
                                  << "";
    // The search asks for Tarlix_1.7, which is absent, then meets Tarlix_1.6, this tool itself. It
    // is therefore already the recommended one, and Run is not offered.
    QTest::newRow("newer WIP minor, only this tool")
        << "1.6" << self << "X_1.7.0 A" << 1 << QStringList{Wip, NotAligned, UseRecommended} << "yellow"
        << "";
    // Tarlix_1.4 and Tarlix_1.3 are missing, so the search stops at Tarlix_1.2. An older firmware
    // minor is still compatible: result 0, with the lines and Run offered but the window not
    // raised.
    QTest::newRow("older minor, Tarlix_1.2 present")
        << "1.6" << QStringList{"Tarlix_1.6", "Tarlix_1.2"} << "X_1.4.0 A" << 0
        << QStringList{NotAligned, CompatibleOr, ClickRunLower} << "yellow"
        << "Tarlix_1.2";
    // Searching down from an older minor never meets this tool: the first candidate is offered.
    QTest::newRow("older minor, nothing found")
        << "1.6" << self << "X_1.4.0 A" << 0 << QStringList{NotAligned, CompatibleOr, ClickRunLower}
        << "yellow"
        << "Tarlix_1.4";
    QTest::newRow("newer minor, its version present")
        << "1.6" << QStringList{"Tarlix_1.6", "Tarlix_1.8"} << "X_1.8.2 A" << 1
        << QStringList{NotAligned, ClickRun} << "yellow"
        << "Tarlix_1.8";
    // With an empty folder not even Tarlix_1.6 is met on the way down, unlike in the row for 1.7
    // above, so the search ends without a hit and falls back to the name it began with.
    QTest::newRow("newer minor, nothing found: first candidate offered")
        << "1.6" << QStringList{} << "X_1.8.2 A" << 1 << QStringList{NotAligned, ClickRun} << "yellow"
        << "Tarlix_1.8";
    QTest::newRow("another major, none present")
        << "1.6" << self << "X_2.0.1 A" << 3 << QStringList{Incompatible, ClickRun} << "red"
        << "Tarlix_2.0";
    // Tarlix_2.2 and Tarlix_2.1 are absent and Tarlix_2.0 is found, so the name offered may have a
    // lower minor than the firmware.
    QTest::newRow("another major, an older minor of it present")
        << "1.6" << QStringList{"Tarlix_2.0"} << "X_2.2.1 A" << 3 << QStringList{Incompatible, ClickRun}
        << "red"
        << "Tarlix_2.0";
    // The digits equal this tool's version, but without an underscore they are not compared.
    QTest::newRow("no underscore: debug")
        << "1.6" << self << "PELVO 1.6.4" << 1 << QStringList{Debug} << "yellow"
        << "";
    QTest::newRow("dot before underscore: unknown")
        << "1.6" << self << "X.1_2.3" << 0 << QStringList{} << "window"
        << "";
    QTest::newRow("empty text: unknown") << "1.6" << self << "" << 0 << QStringList{} << "window"
                                         << "";
    // 40000 is above 32767, the largest int16_t. The row expects no message and result 0; only the
    // grey box shows that the text was not understood.
    QTest::newRow("parse error greys the box")
        << "1.6" << self << "X_1.40000.2 " << 0 << QStringList{} << "grey"
        << "";
    // Both sides have an odd minor, so both warnings appear, the tool's first. The versions are
    // equal, so there is no alignment line.
    QTest::newRow("WIP tool, same firmware")
        << "1.7" << QStringList{"Tarlix_1.7"} << "X_1.7.3 A" << 0 << QStringList{ToolWip, Wip} << "yellow"
        << "";
    QTest::newRow("WIP tool, unknown firmware")
        << "1.7" << QStringList{} << "" << 0 << QStringList{ToolWip} << "window"
        << "";
    QTest::newRow("WIP tool, newer firmware") << "1.7" << QStringList{"Tarlix_1.7"} << "X_1.8.0 A" << 1
                                              << QStringList{ToolWip, NotAligned, UseRecommended} << "yellow"
                                              << "";
    // Firmware 1.0 is treated as belonging to tool 1.1, so there is no alignment warning; the one
    // line comes from the tool's own odd minor.
    QTest::newRow("firmware 1.0 with tool 1.1: compatible as it is")
        << "1.1" << QStringList{} << "X_1.0.9 A" << 0 << QStringList{ToolWip} << "window"
        << "";
    // Tarlix_1.0 is present as well, but the search begins at Tarlix_1.1 and stops there.
    QTest::newRow("firmware 1.0 with tool 1.6 looks from Tarlix_1.1 down")
        << "1.6" << QStringList{"Tarlix_1.1", "Tarlix_1.0"} << "X_1.0.9 A" << 0
        << QStringList{NotAligned, CompatibleOr, ClickRunLower} << "yellow"
        << "Tarlix_1.1";
}

void TestVersions::compatibilityCheck() {
    QFETCH(QString, tool);
    QFETCH(QStringList, files);
    QFETCH(QString, firmware);
    QFETCH(QString, recommended);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    for (const QString& f : files)
        writeProgram(folder.filePath(f), "exit 0\n");
    General::SetProgramFolderOverride(folder.path());
    const QStringList parts = tool.split(u'.');
    General::SetToolVersionOverride(
        General::ToolVersion{int16_t(parts[0].toInt()), int16_t(parts[1].toInt()), 2});

    frmAbout& about = frmAbout::instance();
    about.hide();
    // The window is shared between rows, so a yellow or red box from the row before would
    // otherwise remain and spoil the rows that expect "window".
    about.SetBoxColour(about.TCfg_Param_83, General::BoxColour::Window);
    // The check takes the firmware version from this box, so the text has to be set before the
    // call.
    General::SetFirmwareVersionText(*about.TCfg_Param_83, firmware);
    const int16_t result = General::CheckSWVersions(true);
    QTEST(int(result), "result");
    QTEST(listLines(about.LstMessage), "lines");
    // isHidden() reports the widget's own state. isVisible() would be false for every child
    // whenever the window itself is down, as it is for result 0.
    QCOMPARE(about.LstMessage->isHidden(), about.LstMessage->count() == 0);
    QTEST(colourName(about.TCfg_Param_83), "firmwareColour");
    // The tool's own box is judged apart from the firmware's: tool 1.7 or 1.1 turns it yellow
    // whatever the firmware is.
    QCOMPARE(colourName(about.txtQVVersion),
             parts[1].toInt() % 2 ? QStringLiteral("yellow") : QStringLiteral("window"));
    QCOMPARE(about.txtRecommQVExeName->text(), recommended);
    const bool offered = !recommended.isEmpty();
    QCOMPARE(!about.cmdRUN->isHidden(), offered);
    QCOMPARE(about.cmdRUN->isEnabled(), offered);
    QCOMPARE(!about.txtRecommQVExeName->isHidden(), offered);
    QCOMPARE(!about.LbRecommQVExeName->isHidden(), offered);
    // Only a warning or an incompatibility brings the window up, with OK in focus.
    QCOMPARE(about.isVisible(), result >= 1);
    // QWidget::focusWidget() names the child that would receive the focus, so this holds even if
    // the window is not the active one.
    if (result >= 1) QCOMPARE(about.focusWidget(), static_cast<QWidget*>(about.CmdOK));
    // Without this the window raised by the first call would still be up, and the silent call
    // could not be judged.
    about.hide();
    // Silent (start-up): same result, the window stays hidden.
    QCOMPARE(General::CheckSWVersions(false), result);
    QVERIFY(!about.isVisible());
}

// The search order and what it names, over a listed folder.
void TestVersions::findToolExe_data() {
    QTest::addColumn<int>("major");
    QTest::addColumn<int>("minor");
    QTest::addColumn<QStringList>("present");
    QTest::addColumn<QStringList>("asked");
    // 0 means nothing found, 1 a version present in the folder, 2 that the search met this tool
    // itself.
    QTest::addColumn<int>("found");
    QTest::addColumn<QString>("name");
    // For major 1 the search ends at minor 1; the next row shows that other majors go down to 0.
    // When nothing is found, the name is the first candidate.
    QTest::newRow("1.4 looks down to 1.1")
        << 1 << 4 << QStringList{} << QStringList{"Tarlix_1.4", "Tarlix_1.3", "Tarlix_1.2", "Tarlix_1.1"} << 0
        << "Tarlix_1.4";
    QTest::newRow("2.3 looks down to 2.0")
        << 2 << 3 << QStringList{} << QStringList{"Tarlix_2.3", "Tarlix_2.2", "Tarlix_2.1", "Tarlix_2.0"} << 0
        << "Tarlix_2.3";
    QTest::newRow("the first present wins") << 1 << 4 << QStringList{"Tarlix_1.3", "Tarlix_1.2"}
                                            << QStringList{"Tarlix_1.4", "Tarlix_1.3"} << 1 << "Tarlix_1.3";
    // Depends on the build being 1.6 and on init() having cleared the override: Tarlix_1.6 is then
    // this tool, so the search ends with 2 and an empty name, and Tarlix_1.5 is not asked for.
    QTest::newRow("this tool itself") << 1 << 7 << QStringList{"Tarlix_1.6", "Tarlix_1.5"}
                                      << QStringList{"Tarlix_1.7", "Tarlix_1.6"} << 2 << "";
    QTest::newRow("1.0 starts at 1.1")
        << 1 << 0 << QStringList{} << QStringList{"Tarlix_1.1"} << 0 << "Tarlix_1.1";
    // The count starts below its lower end, so no candidate is asked for, yet the name is still
    // built from the given numbers.
    QTest::newRow("negative minor asks nothing")
        << 1 << -3 << QStringList{} << QStringList{} << 0 << "Tarlix_1.-3";
}

void TestVersions::findToolExe() {
    QFETCH(int, major);
    QFETCH(int, minor);
    QFETCH(QStringList, present);
    QStringList asked;
    // A starting text that no row expects, so the function must write the name in every case, even
    // when it is empty.
    QString name = QStringLiteral("unchanged");
    const uint8_t found = General::FindToolExeIn(int16_t(major), int16_t(minor), name, [&](const QString& n) {
        // Recorded before answering, so the list includes the hit itself and shows both the order
        // and where the search stopped.
        asked << n;
        return present.contains(n);
    });
    QTEST(asked, "asked");
    QTEST(int(found), "found");
    QTEST(name, "name");
}

// "Run" starts only a bare versioned name of a regular executable file in the
// program folder; anything else is logged and leaves PendingExe empty.
void TestVersions::runRefusesWhatIsNotAToolInTheFolder_data() {
    QTest::addColumn<QString>("typed");
    // Most of these targets really exist as runnable files, so the refusal has to come from the
    // form or place of the name and not from a missing file.
    QTest::newRow("parent folder") << "../Tarlix_1.2";
    QTest::newRow("absolute path") << "/bin/sh";
    QTest::newRow("separator inside") << "sub/Tarlix_1.2";
    QTest::newRow("link leaving the folder") << "Tarlix_1.3";
    // A directory normally carries the execute permission too, so checking that permission alone
    // would let it through.
    QTest::newRow("a directory") << "Tarlix_1.4";
    QTest::newRow("not executable") << "Tarlix_1.5";
    QTest::newRow("absent") << "Tarlix_2.0";
    QTest::newRow("other name in the folder") << "helper";
    QTest::newRow("name with arguments") << "Tarlix_1.2 --x";
}

void TestVersions::runRefusesWhatIsNotAToolInTheFolder() {
    QFETCH(QString, typed);
    QTemporaryDir root;
    QVERIFY(root.isValid());
    // mkpath() creates missing parents, so this also makes the program folder itself.
    QDir(root.path()).mkpath(QStringLiteral("prog/sub"));
    QDir(root.path()).mkpath(QStringLiteral("prog/Tarlix_1.4"));
    const QString folder = root.filePath(QStringLiteral("prog"));
    writeProgram(root.filePath(QStringLiteral("Tarlix_1.2")), "exit 0\n");
    writeProgram(root.filePath(QStringLiteral("prog/sub/Tarlix_1.2")), "exit 0\n");
    writeProgram(root.filePath(QStringLiteral("outside")), "exit 0\n");
    // The name has the right form and the target is executable, but the target lies one level
    // above the program folder.
    QVERIFY(QFile::link(root.filePath(QStringLiteral("outside")), folder + QStringLiteral("/Tarlix_1.3")));
    writeProgram(folder + QStringLiteral("/Tarlix_1.5"), "exit 0\n", false);
    writeProgram(folder + QStringLiteral("/helper"), "exit 0\n");
    General::SetProgramFolderOverride(folder);

    eventList().clear();
    frmAbout& about = frmAbout::instance();
    about.txtRecommQVExeName->setText(typed);
    // click() does nothing on a disabled button, so Run has to be offered first.
    about.ShowRecommended(true);
    about.cmdRUN->click();
    QVERIFY(programState().PendingExe.isEmpty());
    QVERIFY(!General::ExitBegun());
    // Exactly one line shows that the click reached the check and was refused there; an empty
    // PendingExe alone would also result from a click that did nothing.
    QCOMPARE(eventList().count(), 1);
    QVERIFY(eventList().line(0).endsWith(QStringLiteral("QV not found in directory ") + folder));
}

// A good name: PendingExe is its path, the exit operation has begun, and the program
// started from there runs (its journal shows it).
void TestVersions::runStartsTheToolAtExit() {
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString journal = folder.filePath(QStringLiteral("journal"));
    // The quotes keep the path in one piece for the shell if the temporary folder's name contains
    // spaces.
    writeProgram(folder.filePath(QStringLiteral("Tarlix_1.2")),
                 "echo started >> '" + journal.toUtf8() + "'\n");
    // The relative target is resolved from the link's own folder, so it stays inside the program
    // folder.
    QVERIFY(QFile::link(QStringLiteral("Tarlix_1.2"), folder.filePath(QStringLiteral("Tarlix_1.3"))));
    General::SetProgramFolderOverride(folder.path());
    // The temporary folder may itself be reached through a link, so the expected paths use its
    // resolved form. Only the folder is resolved: for Tarlix_1.3 the result keeps the link's name,
    // not that of its target.
    const QString canonical = QFileInfo(folder.path()).canonicalFilePath();
    // A link whose target stays in the folder may be started.
    QCOMPARE(General::StartableToolPath(QStringLiteral("Tarlix_1.3")),
             std::optional<QString>(canonical + "/Tarlix_1.3"));

    frmAbout& about = frmAbout::instance();
    about.txtRecommQVExeName->setText(QStringLiteral("Tarlix_1.2"));
    about.ShowRecommended(true);
    about.cmdRUN->click();
    QCOMPARE(programState().PendingExe, canonical + QStringLiteral("/Tarlix_1.2"));
    QVERIFY(General::ExitBegun());
    // The click only stores the path and begins the exit; the test does the launch itself to prove
    // that the stored path can be run.
    QVERIFY(GestGen::EseguiProgramma(programState().PendingExe));
    // The script runs as a separate process and may finish later, so its journal is polled for up
    // to ten seconds.
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(journal), 10000);
}

// An empty recommended box: Run does nothing, not even a log line.
void TestVersions::runWithAnEmptyName() {
    eventList().clear();
    frmAbout& about = frmAbout::instance();
    // Blanks alone count as an empty name, unlike the refused names above, which leave a log line.
    about.txtRecommQVExeName->setText(QStringLiteral("   "));
    General::RunRecommendedTool(about.txtRecommQVExeName->text());
    QCOMPARE(eventList().count(), 0);
    QVERIFY(!General::ExitBegun());
}

// Esc closes the window like OK; it never runs the recommended version.
void TestVersions::escapeHidesAndNeverRuns() {
    QTemporaryDir folder;
    // A version that could really be started, so an unwanted Run would show up in PendingExe and
    // ExitBegun().
    writeProgram(folder.filePath(QStringLiteral("Tarlix_1.2")), "exit 0\n");
    General::SetProgramFolderOverride(folder.path());
    frmAbout& about = frmAbout::instance();
    about.txtRecommQVExeName->setText(QStringLiteral("Tarlix_1.2"));
    about.ShowRecommended(true);
    about.show();
    QVERIFY(QTest::qWaitForWindowExposed(&about));
    // Focus on Run is the case where a key press is most likely to trigger it.
    about.cmdRUN->setFocus();
    QTest::keyClick(&about, Qt::Key_Escape);
    QVERIFY(!about.isVisible());
    QVERIFY(programState().PendingExe.isEmpty());
    QVERIFY(!General::ExitBegun());
    // Enter with OK in focus presses OK, not Run.
    about.show();
    about.CmdOK->setFocus();
    QTest::keyClick(about.CmdOK, Qt::Key_Return);
    QVERIFY(!about.isVisible());
    QVERIFY(programState().PendingExe.isEmpty());
}

// Creates the QApplication the window needs and runs the test slots in the order they are
// declared.
QTEST_MAIN(TestVersions)
#include "tst_versions.moc"
