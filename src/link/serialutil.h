// The list of serial ports that the system reports present, as the port choice
// offers them: "COM" + n for each present n, then "NOPORT" (off-line work).
#pragma once

#include <QString>
#include <QStringList>

namespace SerialUtil {

inline const QString kNoPort = QStringLiteral("NOPORT");

// The system reports port "COM" + n.
bool ComPortExists(int n);

// "COM" + n for every present n from 1 to maxPort, then "NOPORT".
QStringList ComPortEntries(int maxPort);

// The port number of a list entry: n of "COM" + n, -1 for "NOPORT".
int PortNumberOfEntry(const QString& entry);

} // namespace SerialUtil
