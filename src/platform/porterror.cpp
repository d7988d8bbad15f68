/*
 * Sorts errno values into port errors, words them, and keeps one process-wide record of the last
 * open. OpenPort stores its outcome here, and a caller later takes a copy and turns it into a line
 * with openFailureText, which itself reads no shared state.
 */
#include "platform/porterror.h"

#include <cerrno>
#include <mutex>

namespace qvlib {

namespace {
// Guards the whole record: its fields belong together, and an unlocked reader could see the error
// of one open with the path of another.
std::mutex g_failureMutex;
OpenFailure g_lastFailure;
} // namespace

PortError portErrorFromErrno(int errnoValue) {
    switch (errnoValue) {
    case 0:
        return PortError::None;
    case ENOENT:
    case ENODEV:
    case ENXIO:
    case ENOTDIR:
        return PortError::NoSuchDevice;
    case EACCES:
    case EPERM:
    case EROFS:
        return PortError::PermissionDenied;
    case EBUSY:
    // flock() with LOCK_NB reports a lock held elsewhere this way; on Linux the value equals
    // EAGAIN.
    case EWOULDBLOCK:
        return PortError::Busy;
    case ENOTTY:
        return PortError::NotATerminal;
    case EINVAL:
        return PortError::BadSetting;
    case EBADF:
        return PortError::BadHandle;
    // OpenPort handles EIO from open() itself, as NoHardware, so this case serves the other calls.
    case EIO:
        return PortError::IoError;
    default:
        return PortError::Other;
    }
}

QString portErrorText(PortError error) {
    switch (error) {
    case PortError::None:
        return QStringLiteral("no error");
    case PortError::NoSuchDevice:
        return QStringLiteral("no such device");
    case PortError::PermissionDenied:
        return QStringLiteral("permission denied");
    case PortError::Busy:
        return QStringLiteral("port busy (used by another program)");
    case PortError::NotATerminal:
        return QStringLiteral("not a serial port");
    case PortError::NoHardware:
        return QStringLiteral("no serial hardware behind the port");
    case PortError::BadHandle:
        return QStringLiteral("port not open");
    case PortError::BadSetting:
        return QStringLiteral("port settings not supported");
    case PortError::BadArgument:
        return QStringLiteral("invalid argument");
    case PortError::IoError:
        return QStringLiteral("input/output error");
    // Leaves the switch to share the final text with values outside the enum; without a default
    // label a compiler can warn about an enumerator that has no text.
    case PortError::Other:
        break;
    }
    return QStringLiteral("system error");
}

OpenFailure lastOpenFailure() {
    std::lock_guard lock(g_failureMutex);
    // The copy is made before the lock is released, so the caller's record stays unchanged by
    // later opens.
    return g_lastFailure;
}

void recordOpenFailure(const OpenFailure& failure) {
    std::lock_guard lock(g_failureMutex);
    g_lastFailure = failure;
}

QString openFailureText(const OpenFailure& failure) {
    QString text = QStringLiteral("COM%1").arg(failure.portNumber);
    if (!failure.path.isEmpty()) text += QStringLiteral(" (%1)").arg(failure.path);
    text += QStringLiteral(": ") + portErrorText(failure.error);
    if (failure.error == PortError::PermissionDenied) {
        // The group is empty when the node could not be examined, and a bare number when its id
        // has no name, hence the "0" tested next to "root".
        const QString group = failure.deviceGroup.isEmpty() ? QStringLiteral("dialout") : failure.deviceGroup;
        if (group == QLatin1String("root") || group == QLatin1String("0")) {
            // Joining root is no remedy: the node itself needs a group users may join.
            return text + QStringLiteral("; the device belongs to the group root: its permissions must be "
                                         "changed, for example by a udev rule that gives it the group "
                                         "dialout (then join dialout)");
        }
        // One arg() call fills both %1 markers, so the group named and the group in the command
        // are the same.
        text +=
            QStringLiteral("; the device belongs to the group %1: join it (sudo adduser $USER %1) and log "
                           "in again")
                .arg(group);
        if (group != QLatin1String("dialout"))
            text += QStringLiteral(" (serial ports normally belong to dialout)");
    }
    return text;
}

} // namespace qvlib
