// The parameter file on the windows: saving the configuration the fields show, and
// loading a file into the fields, the stores and the wizard controls. The file's
// format and its checks are in paramfile.h.
#pragma once

#include "model/paramfile.h"

#include <QString>

namespace ParamFile {

// Puts what Read staged into the windows, in one step and with UpdatingControls held
// from before the resets to the end, so that no handler writes to the device and no
// wizard page counts its controls as changed by the user: the stores and the wizard
// controls are reset first (tune status, user curve, output masks, actuator type and
// size, boosters, supply pressure), then every staged value is set; fields without a
// value keep their content. After it the DP row follows the actuator type, the Ti
// enables follow their times, the captions follow the fail position and the sensor
// limit markers move to the limits. Last, every staged device value becomes its
// field's device value (DeviceValues::Restore), and every other index the load set or
// reset is forgotten there, so an upload writes the file's exact values.
void Apply(const Loaded& loaded);

} // namespace ParamFile

namespace Util {

// Writes the file of the configuration shown. Through a temporary file that replaces
// the old one only when everything was written, so a failed save never destroys the
// previous file; a failure is reported in the log and the event list. True when saved.
bool SalvaParametriZW(const QString& path);

// Reads and checks the whole file, then applies it; true at the end of a load. A file
// that cannot be read or is refused (see ParamFile::Read) changes nothing: the reason
// is shown in the message window and logged, and the result is false.
bool CaricaParametriZW(const QString& path);

} // namespace Util
