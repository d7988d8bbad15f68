// Port map: the tool names ports "COM" + n; on Linux each n maps to a device
// path. The per-user settings (group "Ports", key "COM<n>") may give any n an
// explicit path; without one COM1..32 are /dev/ttyS0..31, COM33..40
// /dev/ttyUSB0..7 and COM41..50 /dev/ttyACM0..9.
#pragma once

#include <QString>

namespace PortMap {

constexpr int kMaxPort = 50; // the port list offers COM1..COM50

// The default path of COM n, "" for an n without one.
QString defaultPath(int n);
// The explicit path of the settings (default-constructed QSettings), "" when none.
QString configuredPath(int n);
// The path OpenPort uses: the explicit one, else the default.
QString devicePath(int n);

// Whether COM n is present (this is SerialUtil::ComPortExists): an explicitly
// configured path is present when it exists; a default path when it is a
// character device that is a terminal with hardware behind it.
bool isPresent(int n);

// The test applied to default paths: a character device that is a terminal; a
// /dev/ttyS node without a UART (type unknown, or open fails with EIO) is not.
bool isTerminalWithHardware(const QString& path);

} // namespace PortMap
