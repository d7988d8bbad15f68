// This tool's version and its compatibility with the positioner's firmware. The tool
// and the firmware are released in matching versions, one tool version per firmware
// major and minor; the check compares the two whenever the firmware text arrives,
// writes its lines into the versions window and offers the matching tool version
// from the program folder, which "Run" starts when this tool has ended.
#pragma once

#include <QString>
#include <cstdint>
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
