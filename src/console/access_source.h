// The control through which an editor or confirmation window was opened. The window
// asks again, when its Send / Start / Yes is pressed, whether the access rules still
// allow that control (the login, the service mode or a self-tune may have changed
// meanwhile) and does nothing when they no longer do.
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
} // namespace AccessRules
