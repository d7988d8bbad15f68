// The list of serial ports that the system reports present, as the port choice
// offers them: "COM" + n for each present n, then "NOPORT" (off-line work).
#pragma once

#include <QString>

class QComboBox;

namespace SerialUtil {

inline const QString kNoPort = QStringLiteral("NOPORT");

// The system reports port "COM" + n.
bool ComPortExists(int n);

// Clears list, adds "COM" + n for every present n from 1 to maxPort, then
// "NOPORT", and selects the first entry.
void FillComPortList(QComboBox& list, int maxPort);

// Fills list again as FillComPortList but keeps the entry that was selected when
// it is still present (a refill must not silently switch ports).
void RefillComPortList(QComboBox& list, int maxPort);

// The port number of a list entry: n of "COM" + n, -1 for "NOPORT".
int PortNumberOfEntry(const QString& entry);

} // namespace SerialUtil
