// This tool's version and its compatibility with the positioner's firmware. The tool
// and the firmware are released in matching versions, one tool version per firmware
// major and minor; the check compares the two whenever the firmware text arrives,
// writes its lines into the versions window and offers the matching tool version
// from the program folder, which "Run" starts when this tool has ended.
#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <optional>

class frmAbout;

namespace General {

// Major, minor and revision of a tool build.
struct ToolVersion {
    int16_t major = 0;
    int16_t minor = 0;
    int16_t revision = 0;
};

// The version this build was made with (the build's project version).
ToolVersion BuildToolVersion();
// Tests run the tool as another version; none goes back to the build's own.
void SetToolVersionOverride(std::optional<ToolVersion> version);
// The version the tool runs as: the build's, or the one a test set.
ToolVersion CurrentToolVersion();

// ---- Tool versions in the program folder ----------------------------------------
// The folder the tool versions are looked for in and started from: the program's own
// folder; tests point it elsewhere (an empty folder goes back to the program's).
QString ProgramFolder();
void SetProgramFolderOverride(const QString& folder);

// The file name of a tool version on this platform: "Tarlix_" + major + "." + minor.
QString ToolExeName(int major, int minor);

// Results of FindToolExe.
enum : uint8_t {
    FindNone = 0,      // nothing found; exeName = the first candidate
    FindOtherTool = 1, // exeName = the file name of the version found
    FindThisTool = 2,  // the only match is this tool itself; exeName = ""
};
// Looks for the tool version of a firmware in the program folder, from its own minor
// down to minor 1 (major 1; firmware 1.0 starts at 1.1) or to minor 0 (a later major).
uint8_t FindToolExe(int16_t major, int16_t minor, QString& exeName);
// The same over a test of whether a candidate file exists.
uint8_t FindToolExeIn(int16_t major, int16_t minor, QString& exeName,
                      const std::function<bool(const QString& name)>& exists);

// ---- Compatibility check ---------------------------------------------------------
enum CompatResult : int16_t { CompatOk = 0, CompatWarning = 1, CompatIncompatible = 3 };

// Colour of a version box: the window's background, or a state colour; Unchanged
// leaves it as the last check set it.
enum class BoxColour { Window, Yellow, Red, Grey, Unchanged };

struct CompatReport {
    int16_t result = CompatOk;
    QStringList lines;                            // the message list, in order
    BoxColour toolBox = BoxColour::Window;        // txtQVVersion
    BoxColour firmwareBox = BoxColour::Unchanged; // TCfg_Param_83
    QString recommended;                          // txtRecommQVExeName
};
using FindFn = std::function<uint8_t(int16_t major, int16_t minor, QString& exeName)>;
// The check without its window: this tool against the parsed firmware version
// (parsed false: the parse failed), finding tool versions with find.
CompatReport CompareVersions(const ToolVersion& tool, bool parsed, int16_t major, int16_t minor, int16_t kind,
                             const FindFn& find);

// Parses the firmware text of the versions window, compares, and writes the lines,
// the colours and the recommended version into the window; with showIfProblem a
// warning or an incompatibility brings the window up. Returns the CompatResult.
int16_t CheckSWVersions(bool showIfProblem);

// ---- Run ---------------------------------------------------------------------------
// The full path of a tool version that "Run" may start: only a bare name of the form
// "Tarlix_<major>.<minor>" naming a regular executable file directly in the program
// folder (a link only when its target lies there as well); none for anything else.
std::optional<QString> StartableToolPath(const QString& name);
// "Run" with the name in the recommended box: a startable version becomes PendingExe
// and the tool ends through its exit operation, which starts it; any other name is
// logged as "QV not found in directory " + the program folder and nothing happens.
void RunRecommendedTool(const QString& typedName);

// This tool's version and kind: WorkInProgress (2) for an odd minor, else Release (3).
void GetToolVersion(int16_t& major, int16_t& minor, int16_t& revision, int16_t& kind);

// major + "." + minor + "." + build with at least three digits ("1.6.002").
QString VersionText(int major, int minor, int build);
// The text of this tool's version.
QString ToolVersionText();
// frmAbout.txtQVVersion := the tool's version text.
void ShowToolVersion();

// frmAbout.TCfg_Param_90 := the device's minimum required tool version: bits 12 and
// up the major, 8..11 the minor, 0..7 the build (0x1803 gives "1.8.003").
QString MinRequiredToolVersionText(int32_t v);
void ShowMinRequiredToolVersion(int32_t v);

} // namespace General
