/*
 * Hands out one shared system tick clock, created on the first call.
 */
#include "trend/tickclock.h"

namespace Trend {

TickClock& DefaultTickClock() {
    static SystemTickClock clock;
    return clock;
}

} // namespace Trend
