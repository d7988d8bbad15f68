// Firmware version of the positioner and the predicates with which features are
// switched on or off by it. The version text arrives as parameter 83 and is held
// in the versions window's box (console/general_firmware.h puts it there and reads
// it back); parsing it fills FirmwareMajor, FirmwareMinor, FirmwareBuild and
// FirmwareKind of the program state, which the predicates read.
#pragma once

#include <QString>
#include <cstdint>

namespace General {

// Parses a version text ("prefix_major.minor.build rest") into the four firmware
// variables. A text outside the grammar gives Unknown (or Debug without "_")
// and True; False only when a number does not fit a 16-bit integer (run-time
// error 6, overflow), which leaves the variables as far as they were set. It
// reports nothing; GetInfoPelvoSWVersion logs the overflow.
bool ParseInfoPelvoSWVersion(const QString& versionText);

// Firmware 1.0 exactly.
bool IsFirmware1_0();
// Firmware 1.0 or 1.1.
bool IsFirmware1_0or1_1();
// The "at least" predicates hold while the version is unknown and for debug
// firmware; otherwise major and minor are compared separately, so 2.0 is not
// "at least 1.6".
bool FirmwareMinorAtLeast2();
bool FirmwareMinorAtLeast3();
bool FirmwareAtLeast(int16_t major, int16_t minor);

} // namespace General
