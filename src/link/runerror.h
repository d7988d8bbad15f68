// Sending the run-time error texts of model/runerror.h to the log file, the event list
// and the message window.
#pragma once

#include "model/runerror.h"

#include <QString>

namespace Util {

// SubErrorText to the log file and, as a warning, to the event list.
void ReportSubError(const RunError& error, const QString& sub);

// ReportSubError, and FailedWriteText in the message window, so that nobody believes
// the file was saved.
void ReportFailedWrite(const RunError& error, const QString& sub, const QString& path, const QString& title);

} // namespace Util
