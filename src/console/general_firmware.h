// The firmware version text in the versions window's box (frmAbout.TCfg_Param_83)
// and its parse with the overflow reported; the grammar and the predicates are in
// model/general_firmware.h.
#pragma once

#include "model/general_firmware.h"

#include <QString>

class QLineEdit;

namespace General {

// Puts the trimmed version text into the box (frmAbout.TCfg_Param_83).
void SetFirmwareVersionText(QLineEdit& box, const QString& text);

// ParseInfoPelvoSWVersion; a number that does not fit a 16-bit integer (False) is
// also logged and posted to the event list as run-time error 6.
bool GetInfoPelvoSWVersion(const QString& versionText);
// The same over the text of the box that holds the version.
bool GetInfoPelvoSWVersion(const QLineEdit& box);

} // namespace General
