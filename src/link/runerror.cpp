#include "link/runerror.h"

#include "link/eventlist.h"
#include "link/util.h"

namespace Util {

void ReportSubError(const RunError& error, const QString& sub) {
    AggiornaLog(SubErrorText(error, sub), true);
}

void ReportFailedWrite(const RunError& error, const QString& sub, const QString& path, const QString& title) {
    ReportSubError(error, sub);
    General::MsgBoxMessage(FailedWriteText(error, path), MsgCritical, title, false);
}

} // namespace Util
