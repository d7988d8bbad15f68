// Starting another program: the tool version the user chose in the versions window is
// started at exit, as a process of its own that the tool does not wait for.
#pragma once

#include <QString>

namespace GestGen {

// Starts the program at the path (no arguments) as a new detached process, with this
// process's environment and working folder. The path is the program itself: it is
// never handed to a shell nor split at blanks, so no character in it can start
// anything else. False when the process could not be started; the failure is logged
// and posted to the event list ("Error in CreateProcess " + the path).
bool EseguiProgramma(const QString& commandLine);

} // namespace GestGen
