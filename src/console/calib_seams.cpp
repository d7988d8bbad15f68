/*
 * Keeps one replaceable callback in a function-local static, which exists from its first use
 * whatever the static initialisation order.
 */
#include "console/calib_seams.h"

namespace Seams {

namespace {
ShowPressurizeABFn& showPressurizeAB() {
    static ShowPressurizeABFn fn;
    return fn;
}
} // namespace

void SetShowPressurizeAB(ShowPressurizeABFn fn) {
    showPressurizeAB() = std::move(fn);
}

bool ShowPressurizeAB(QPoint topLeft) {
    if (!showPressurizeAB()) return false;
    showPressurizeAB()(topLeft);
    return true;
}

} // namespace Seams
