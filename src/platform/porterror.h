// Errors of the serial-link library: one enum for every port failure, one text
// for each, and the translation of the system's errno values (done here only).
#pragma once

#include <QString>

namespace qvlib {

// Every value is also the result a library routine returns for that failure,
// so they stay clear of the success and exchange results (0..3).
enum class PortError : int {
    None = 0,
    NoSuchDevice = 10,     // no path for the port, or the node does not exist
    PermissionDenied = 11, // the user may not open the node
    Busy = 12,             // another program holds the port
    NotATerminal = 13,     // the path is not a serial terminal
    NoHardware = 14,       // a serial node without a UART behind it
    BadHandle = 20,        // the handle is not an open port
    BadSetting = 21,       // set-up values the port cannot take
    BadArgument = 22,      // null buffer, bad length, capacity or timing mode
    IoError = 23,          // a read, write or control call failed
    Other = 29,            // any other system error
};

// The one place where errno values become port errors.
PortError portErrorFromErrno(int errnoValue);

// A short English text for the error, for logs and messages.
QString portErrorText(PortError error);

// Why the last OpenPort failed, so that the port-choice code can log it.
struct OpenFailure {
    PortError error = PortError::None;
    int errnoValue = 0;
    int portNumber = 0;
    QString path;        // the device path that was tried ("" when the port has none)
    QString deviceGroup; // owning group of the node, for permission problems
};

// The failure of the most recent OpenPort call; error None after a success.
OpenFailure lastOpenFailure();
// One line for the log and the start-up message, e.g. "COM5 (/dev/ttyUSB0): permission
// denied ..." with the remedy (the group to join; for a node of the group root, that its
// permissions must be changed).
QString openFailureText(const OpenFailure& failure);

// Used by OpenPort only.
void recordOpenFailure(const OpenFailure& failure);

} // namespace qvlib
