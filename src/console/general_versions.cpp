/*
 * Gives the version the tool runs as, and turns it and the device's minimum version into text for
 * the versions window. Each query goes through CurrentToolVersion, so an override set with
 * SetToolVersionOverride changes the displayed text, the reported kind and the compatibility check
 * together.
 */
#include "console/general_versions.h"

#include "console/frmabout.h"
#include "model/program_state.h"

#include <QLineEdit>

namespace General {

namespace {

// A local static is created at first use, so it is ready whatever the order in which static
// objects are initialised.
std::optional<ToolVersion>& versionOverride() {
    static std::optional<ToolVersion> v;
    return v;
}

} // namespace

ToolVersion CurrentToolVersion() {
    return versionOverride().value_or(BuildToolVersion());
}

ToolVersion BuildToolVersion() {
    return {TARLIX_VERSION_MAJOR, TARLIX_VERSION_MINOR, TARLIX_VERSION_REVISION};
}

void SetToolVersionOverride(std::optional<ToolVersion> version) {
    versionOverride() = version;
}

void GetToolVersion(int16_t& major, int16_t& minor, int16_t& revision, int16_t& kind) {
    const ToolVersion v = CurrentToolVersion();
    major = v.major;
    minor = v.minor;
    revision = v.revision;
    kind = (v.minor % 2 != 0) ? VersionWorkInProgress : VersionRelease;
}

QString VersionText(int major, int minor, int build) {
    // Three digits is a minimum, not a limit: 2 becomes "002", while 1234 stays "1234".
    return QString::number(major) + u'.' + QString::number(minor) + u'.' +
           QStringLiteral("%1").arg(build, 3, 10, QLatin1Char('0'));
}

QString ToolVersionText() {
    const ToolVersion v = CurrentToolVersion();
    return VersionText(v.major, v.minor, v.revision);
}

void ShowToolVersion() {
    frmAbout::instance().txtQVVersion->setText(ToolVersionText());
}

QString MinRequiredToolVersionText(int32_t v) {
    // The major is the whole quotient by 4096 (a negative value keeps its sign, as the
    // device's integer division gives it).
    return VersionText(v / 4096, (v & 0xF00) / 256, v & 0xFF);
}

void ShowMinRequiredToolVersion(int32_t v) {
    frmAbout::instance().TCfg_Param_90->setText(MinRequiredToolVersionText(v));
}

} // namespace General
