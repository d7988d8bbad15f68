// Seams of the value lists towards units that arrive with other work: the log
// with its event list, and the firmware predicates. Each is to be replaced by
// a direct call once its unit is on main.
#pragma once

#include <QString>
#include <cstdint>

namespace DSModule::Seams {

// To become Util::AggiornaLog(text, post). Does nothing yet.
void AggiornaLog(const QString& text, bool post);

// To become General::FirmwareAtLeast(major, minor). No firmware version can be
// read yet, so this answers as the predicate does for an unknown firmware: it
// holds.
bool FirmwareAtLeast(int16_t major, int16_t minor);

} // namespace DSModule::Seams
