/*
 * Fills the port box from the entries found at the time of the call.
 */
#include "console/port_list.h"

#include "link/serialutil.h"

#include <QComboBox>

namespace SerialUtil {

void FillComPortList(QComboBox& list, int maxPort) {
    list.clear();
    for (const QString& entry : ComPortEntries(maxPort))
        list.addItem(entry);
    list.setCurrentIndex(0);
}

void RefillComPortList(QComboBox& list, int maxPort) {
    const QString selected = list.currentText();
    FillComPortList(list, maxPort);
    // findText returns -1 for a vanished port; the first entry then stays selected.
    const int kept = list.findText(selected);
    if (kept >= 0) list.setCurrentIndex(kept);
}

} // namespace SerialUtil
