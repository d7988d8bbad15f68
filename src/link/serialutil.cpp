/*
 * Fills the port choice from the ports present and turns an entry back into its number.
 */
#include "link/serialutil.h"

#include "platform/portmap.h"

#include <QComboBox>

namespace SerialUtil {

bool ComPortExists(int n) {
    return PortMap::isPresent(n);
}

void FillComPortList(QComboBox& list, int maxPort) {
    list.clear();
    for (int n = 1; n <= maxPort; ++n) {
        if (ComPortExists(n)) list.addItem(QStringLiteral("COM") + QString::number(n));
    }
    list.addItem(kNoPort);
    list.setCurrentIndex(0);
}

void RefillComPortList(QComboBox& list, int maxPort) {
    // Read before the refill clears the list; if that port has gone, the first entry stays
    // selected.
    const QString selected = list.currentText();
    FillComPortList(list, maxPort);
    const int kept = list.findText(selected);
    if (kept >= 0) list.setCurrentIndex(kept);
}

int PortNumberOfEntry(const QString& entry) {
    if (entry == kNoPort) return -1;
    // "COM12" gives 12; text without a number there gives 0.
    return entry.mid(3).toInt();
}

} // namespace SerialUtil
