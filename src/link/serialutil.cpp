#include "link/serialutil.h"

#include "platform/portmap.h"

namespace SerialUtil {

bool ComPortExists(int n) {
    return PortMap::isPresent(n);
}

QStringList ComPortEntries(int maxPort) {
    QStringList entries;
    for (int n = 1; n <= maxPort; ++n) {
        if (ComPortExists(n)) entries << QStringLiteral("COM") + QString::number(n);
    }
    entries << kNoPort;
    return entries;
}

int PortNumberOfEntry(const QString& entry) {
    if (entry == kNoPort) return -1;
    // "COM12" gives 12; text without a number there gives 0.
    return entry.mid(3).toInt();
}

} // namespace SerialUtil
