// The port choice's list box filled with the present serial ports
// (SerialUtil::ComPortEntries).
#pragma once

class QComboBox;

namespace SerialUtil {

// Clears list, adds "COM" + n for every present n from 1 to maxPort, then
// "NOPORT", and selects the first entry.
void FillComPortList(QComboBox& list, int maxPort);

// Fills list again as FillComPortList but keeps the entry that was selected when
// it is still present (a refill must not silently switch ports).
void RefillComPortList(QComboBox& list, int maxPort);

} // namespace SerialUtil
