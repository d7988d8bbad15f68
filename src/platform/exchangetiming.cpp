/*
 * Picks the timing row for the line type and mode, then lets the environment replace the two
 * waiting times.
 */
#include "platform/exchangetiming.h"

#include <cstdlib>

namespace qvlib {

namespace {

int overrideMs(const char* name, int realValue) {
    const char* text = std::getenv(name);
    if (!text || !*text) return realValue;
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    // Trailing text, as in "250ms", keeps the real value, as does anything above 600000 (ten
    // minutes).
    if (*end != '\0' || value <= 0 || value > 600000) return realValue;
    return int(value);
}

} // namespace

bool exchangeTiming(bool modem, int timingMode, ExchangeTiming& timing) {
    if (!modem) {
        timing = {0, 0, 250, 20};
    } else if (timingMode == 0) {
        timing = {10, 5, 500, 60};
    } else if (timingMode == 1) {
        timing = {2, 1, 305, 30};
    } else {
        return false;
    }
    timing.replyTimeoutMs = overrideMs("TARLIX_REPLY_TIMEOUT_MS", timing.replyTimeoutMs);
    timing.gapMs = overrideMs("TARLIX_GAP_TIMEOUT_MS", timing.gapMs);
    return true;
}

double transmissionMs(int characters, int baud) {
    if (baud <= 0) return 0;
    // Ten characters at 1200 baud: 110 bits, about 91.7 ms.
    return characters * 11 * 1000.0 / baud;
}

} // namespace qvlib
