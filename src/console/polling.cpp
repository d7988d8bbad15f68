/*
 * Stateless helpers that turn the search's inputs into a limit, a percentage and messages.
 */
#include "console/polling.h"

#include "model/gestgen.h"

namespace Polling {

int LastAddress(const QString& hartRevisionText) {
    // Revisions 6 and 7 address 0..63; revision 5 and older 0..15.
    return GestGen::ValSingle(hartRevisionText) >= 6.0f ? 63 : 15;
}

// Integer division rounds down: 5 of 64 gives 500 / 64 = 7. Zero addresses count as finished.
int ProgressPercent(int done, int count) {
    return count > 0 ? done * 100 / count : 100;
}

QString FoundText(const QString& address) {
    return QStringLiteral("Field Device found at polling address ") + address;
}

QString NotFoundText() {
    return QStringLiteral("No Field Device found");
}

QString AbortedText() {
    return QStringLiteral("Device Polling aborted");
}

} // namespace Polling
