#include "console/startup_seams.h"

namespace StartupSeams {

namespace {
Hooks g_hooks;
}

Hooks& hooks() {
    return g_hooks;
}

void reset() {
    g_hooks = Hooks();
}

std::optional<RequestOutcome> SendRefreshCmd() {
    if (!g_hooks.SendRefreshCmd) return std::nullopt;
    return g_hooks.SendRefreshCmd();
}

std::optional<int> RunGraph(int maxretry) {
    if (!g_hooks.RunGraph) return std::nullopt;
    return g_hooks.RunGraph(maxretry);
}

} // namespace StartupSeams
