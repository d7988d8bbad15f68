#include "link/hart_request_seam.h"

#include <utility>

namespace Seams {

namespace {
HARTRunRequestFn& entry() {
    static HARTRunRequestFn fn;
    return fn;
}
} // namespace

void SetHARTRunRequest(HARTRunRequestFn fn) {
    entry() = std::move(fn);
}

bool HasHARTRunRequest() {
    return bool(entry());
}

bool HARTRunRequest(int16_t command, int32_t parameter, const QString& data, int16_t maxretry) {
    // A copy, so that a request that detaches or replaces the entry while it waits
    // does not destroy the function that is running.
    const HARTRunRequestFn fn = entry();
    return fn ? fn(command, parameter, data, maxretry) : false;
}

} // namespace Seams
