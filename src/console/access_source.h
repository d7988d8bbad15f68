// The control through which an editor or confirmation window was opened. The window
// asks again, when its Send / Start / Yes is pressed, whether the access rules still
// allow that control (the login, the service mode or a self-tune may have changed
// meanwhile); when they no longer do it sends nothing and says so (refusedReason in
// its error line, or an event-list line through ReportRefused).
#pragma once

#include "console/access_rules.h"

#include <QString>
#include <optional>

struct AccessSource {
    QString control;                         // objectName of the control, e.g. "TCfg_Param_6"
    QString window = AccessWindows::frmMain; // objectName of its window
};

namespace AccessRules {
// True when there is no source (a caller without a rule) or its control is still allowed.
inline bool stillAllowed(const std::optional<AccessSource>& source) {
    return !source || isAllowed(source->control, source->window);
}

// Why a re-checked Send / Start / Yes sent nothing.
inline QString refusedReason() {
    return QStringLiteral("no longer allowed (the login level, the service mode or a self-tune changed)");
}
// Posts what was refused to the event list (and the log): what + ": not sent, " + the reason.
void ReportRefused(const QString& what);
} // namespace AccessRules
