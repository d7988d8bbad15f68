// The compatibility check of this tool's version against the firmware's, the search for
// the matching tool version in the program folder, and "Run".
#include "console/general_versions.h"

#include "console/frmabout.h"
#include "console/general_firmware.h"
#include "link/interlock.h"
#include "model/program_state.h"
#include "link/util.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QRegularExpression>

namespace General {

namespace {

// An empty string means no override, so ProgramFolder falls back to the application's folder.
QString& folderOverride() {
    static QString folder;
    return folder;
}

// A candidate file in the program folder: exists and is a file (a link counts by
// what it points to).
bool candidateExists(const QString& name) {
    return QFileInfo(QDir(ProgramFolder()).filePath(name)).isFile();
}

} // namespace

QString ProgramFolder() {
    return folderOverride().isEmpty() ? QCoreApplication::applicationDirPath() : folderOverride();
}

void SetProgramFolderOverride(const QString& folder) {
    folderOverride() = folder;
}

QString ToolExeName(int major, int minor) {
    return QStringLiteral("Tarlix_") + QString::number(major) + u'.' + QString::number(minor);
}

uint8_t FindToolExe(int16_t major, int16_t minor, QString& exeName) {
    return FindToolExeIn(major, minor, exeName, candidateExists);
}

uint8_t FindToolExeIn(int16_t major, int16_t minor, QString& exeName,
                      const std::function<bool(const QString& name)>& exists) {
    const ToolVersion tool = CurrentToolVersion();
    // For firmware 1.0 both start and stop are 1, so Tarlix_1.1 is tried; starting at 0 would be
    // below stop and the loop would never run.
    const int start = (major == 1 && minor == 0) ? 1 : minor;
    const int stop = major > 1 ? 0 : 1;
    // Set before the search so that a caller told FindNone still has a name to show.
    exeName = ToolExeName(major, start);
    // Firmware 1.4 tries 1.4, 1.3, 1.2 and 1.1; firmware 2.1 tries 2.1 and 2.0.
    for (int i = start; i >= stop; --i) {
        const QString name = ToolExeName(major, i);
        if (!exists(name)) continue;
        // The first existing candidate ends the search even when it is this tool, so no lower
        // version is offered. This tool is recognised only when its file exists under the
        // versioned name.
        if (i == tool.minor && major == tool.major) {
            exeName.clear();
            return FindThisTool;
        }
        exeName = name;
        return FindOtherTool;
    }
    return FindNone;
}

CompatReport CompareVersions(const ToolVersion& tool, bool parsed, int16_t major, int16_t minor, int16_t kind,
                             const FindFn& find) {
    CompatReport r;
    // An odd minor adds a line and a colour but leaves the result alone, so a report can carry
    // this warning and still be CompatOk.
    if (tool.minor % 2 != 0) {
        r.toolBox = BoxColour::Yellow;
        r.lines << QStringLiteral("WARNING: You are working with a WIP Tarlix SOFTWARE VERSION.");
    }
    // After a failed parse major, minor and kind are not looked at. The result stays CompatOk, so
    // CheckSWVersions does not bring the window up for it.
    if (!parsed) {
        r.firmwareBox = BoxColour::Grey;
        return r;
    }
    if (kind == VersionUnknown) {
        r.firmwareBox = BoxColour::Window;
        return r;
    }
    if (kind == VersionDebug) {
        r.firmwareBox = BoxColour::Yellow;
        r.lines << QStringLiteral("WARNING: You are working with a DEBUG Pelvo SOFTWARE VERSION.");
        r.result = CompatWarning;
        return r;
    }
    // Unlike the debug case this does not return: the numbers are still compared, and a different
    // major turns the box from yellow to red.
    if (kind == VersionWorkInProgress) {
        r.firmwareBox = BoxColour::Yellow;
        r.lines << QStringLiteral("WARNING: You are working with a WIP Pelvo SOFTWARE VERSION.");
    }

    const QString runLine = QStringLiteral("Click 'Run' to start the recommended Tarlix SW VERSION.");
    if (major == tool.major && minor == tool.minor) {
        if (kind != VersionWorkInProgress) r.firmwareBox = BoxColour::Window;
        r.result = CompatOk;
    } else if (major == tool.major) {
        // Firmware 1.0 runs with tool 1.1 as it is.
        if (major == 1 && minor == 0 && tool.minor == 1) return r;
        QString name;
        const uint8_t found = find(major, minor, name);
        r.firmwareBox = BoxColour::Yellow;
        r.lines << QStringLiteral("WARNING: Tarlix AND Pelvo SOFTWARE VERSIONS are not perfectly alligned!");
        // Equal minors were handled above, so this means strictly newer. With tool 1.6, firmware
        // 1.8 gives CompatWarning, while firmware 1.4 gives its lines and CompatOk.
        const bool newerFirmware = minor >= tool.minor;
        // FindNone also comes here, and name is then the first candidate, so the recommended box
        // can show a version that is not in the folder. StartableToolPath checks the file when
        // "Run" is used.
        if (found != FindThisTool) {
            r.recommended = name;
            if (newerFirmware)
                r.lines << runLine;
            else
                r.lines << QStringLiteral("You can use this compatible Tarlix SW VERSION or")
                        << QStringLiteral("click 'Run' to start the recommended Tarlix SW VERSION.");
        } else {
            r.lines << (newerFirmware ? QStringLiteral("You can use this recommended Tarlix SW VERSION.")
                                      : QStringLiteral("You can use this compatible Tarlix SW VERSION."));
        }
        r.result = newerFirmware ? CompatWarning : CompatOk;
    } else {
        QString name;
        // The search result is not needed: FindToolExe reports this tool only for an equal major,
        // so here it leaves a file name in name.
        find(major, minor, name);
        r.firmwareBox = BoxColour::Red;
        r.lines << QStringLiteral("ERROR: INCOMPATIBLE Tarlix AND Pelvo SOFTWARE VERSIONS!") << runLine;
        r.recommended = name;
        r.result = CompatIncompatible;
    }
    return r;
}

int16_t CheckSWVersions(bool showIfProblem) {
    frmAbout& about = frmAbout::instance();
    about.LstMessage->clear();
    about.txtRecommQVExeName->clear();

    const bool parsed = GetInfoPelvoSWVersion(*about.TCfg_Param_83);
    const ProgramState& s = programState();
    // When parsed is false, CompareVersions ignores the numbers passed with it.
    const CompatReport r = CompareVersions(CurrentToolVersion(), parsed, s.FirmwareMajor, s.FirmwareMinor,
                                           s.FirmwareKind, FindToolExe);

    about.SetBoxColour(about.txtQVVersion, r.toolBox);
    about.SetBoxColour(about.TCfg_Param_83, r.firmwareBox);
    about.LstMessage->addItems(r.lines);
    about.LstMessage->setVisible(about.LstMessage->count() > 0);
    about.txtRecommQVExeName->setText(r.recommended);
    about.ShowRecommended(!about.txtRecommQVExeName->text().trimmed().isEmpty());
    // Covers both CompatWarning (1) and CompatIncompatible (3).
    if (r.result >= CompatWarning && showIfProblem) about.PopUp();
    return r.result;
}

std::optional<QString> StartableToolPath(const QString& name) {
    // Only a bare versioned name: no separator, no "..", no absolute path.
    static const QRegularExpression form(QStringLiteral("\\ATarlix_[0-9]+\\.[0-9]+\\z"));
    // The pattern is anchored at both ends, and \z, unlike $, accepts no trailing line break.
    // "Tarlix_1.6" passes; "Tarlix_1.6.002" and "../Tarlix_1.6" do not.
    if (!form.match(name).hasMatch()) return std::nullopt;
    // Links in the folder's own path are resolved here because the target's path below is resolved
    // too; otherwise a program folder reached through a link would never compare equal. The result
    // is empty when the folder does not exist.
    const QString folder = QFileInfo(ProgramFolder()).canonicalFilePath();
    if (folder.isEmpty()) return std::nullopt;
    const QString path = folder + u'/' + name;
    const QFileInfo file(path);
    if (!file.isFile() || !file.isExecutable()) return std::nullopt;
    // A link is followed only as long as its target stays in the program folder.
    const QString target = file.canonicalFilePath();
    // The target must lie directly in the folder: a link to a file in a subfolder is refused like
    // one leading elsewhere. For a plain file the target is the file itself.
    if (target.isEmpty() || QFileInfo(target).absolutePath() != folder) return std::nullopt;
    return path;
}

void RunRecommendedTool(const QString& typedName) {
    if (typedName.trimmed().isEmpty()) return;
    // The text is passed untrimmed, so a name with a leading space fails the pattern and ends in
    // the log line below. Blank text has already returned without logging.
    if (const std::optional<QString> path = StartableToolPath(typedName)) {
        // The exit operation ends this tool and starts the chosen one as its last act.
        programState().PendingExe = *path;
        BeginOperation(OpExit);
        return;
    }
    Util::AggiornaLog(
        QStringLiteral("QV not found in directory ") + QDir::toNativeSeparators(ProgramFolder()), true);
}

} // namespace General
