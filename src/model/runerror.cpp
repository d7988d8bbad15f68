/*
 * Turns failures of file calls into numbered errors and those errors into text for the user. An
 * errno value or, failing that, the device's own error kind is mapped to a RunError; the text
 * functions then format its number and description. FailedWriteText picks its wording by number,
 * so its cases must stay in step with the numbers FileRunError returns.
 */
#include "model/runerror.h"

#include <QDir>
#include <QFileDevice>
#include <QFileInfo>
#include <cerrno>

namespace Util {

QString SubErrorText(int number, const QString& sub, const QString& description) {
    // The two texts go in with one arg call, so a "%3" inside sub is not taken as the place for
    // description.
    return QStringLiteral("Error %1 in Sub '%2'\r\n%3").arg(number).arg(sub, description);
}

QString SubErrorText(const RunError& error, const QString& sub) {
    return SubErrorText(error.number, sub, error.description);
}

QString FailedWriteText(const RunError& error, const QString& path) {
    QString cause;
    switch (error.number) {
    case 70:
        cause = QStringLiteral("no permission to write this file or in its folder");
        break;
    case 61:
        cause = QStringLiteral("no space left on the device (disk full)");
        break;
    case 76:
        cause = QStringLiteral("the folder does not exist");
        break;
    // Other numbers have no wording of their own, so the description shows twice: 75 gives "Cause:
    // Path/File access error (error 75, Path/File access error)".
    default:
        cause = error.description;
        break;
    }
    return QStringLiteral("File not saved: %1\r\nCause: %2 (error %3, %4).\r\n"
                          "A file of that name that was there before is unchanged.")
        .arg(QDir::toNativeSeparators(path), cause)
        .arg(error.number)
        .arg(error.description);
}

RunError FileRunError(int errnum) {
    switch (errnum) {
    case ENOENT:
        return {53, QStringLiteral("File not found")};
    case ENOTDIR:
        return {76, QStringLiteral("Path not found")};
    case EACCES:
    case EPERM:
    case EROFS:
        return {70, QStringLiteral("Permission denied")};
    case ENOSPC:
    // A used-up quota or a file over the size limit also counts as 61, which FailedWriteText words
    // as no space left.
    case EDQUOT:
    case EFBIG:
        return {61, QStringLiteral("Disk full")};
    case EIO:
        return {57, QStringLiteral("Device I/O error")};
    case EMFILE:
    case ENFILE:
        return {67, QStringLiteral("Too many files")};
    case ENAMETOOLONG:
    case EINVAL:
        return {52, QStringLiteral("Bad file name or number")};
    default:
        return {75, QStringLiteral("Path/File access error")};
    }
}

RunError FileRunError(const QFileDevice& file, int savedErrno) {
    // A nonzero errno decides alone; file.error() is then not consulted.
    if (savedErrno != 0) {
        const RunError byErrno = FileRunError(savedErrno);
        // A missing folder reads as ENOENT too; name it as the path that is missing.
        if (byErrno.number == 53 && !file.fileName().isEmpty() &&
            !QFileInfo(file.fileName()).absoluteDir().exists())
            return {76, QStringLiteral("Path not found")};
        return byErrno;
    }
    const QFileInfo info(file.fileName());
    switch (file.error()) {
    case QFileDevice::OpenError:
        // The folder is tested before the file, since a missing folder also makes the file missing
        // and would otherwise end as 70 or 53.
        if (!info.absoluteDir().exists()) return {76, QStringLiteral("Path not found")};
        if (!info.exists()) {
            if (!QFileInfo(info.absolutePath()).isWritable())
                return {70, QStringLiteral("Permission denied")};
            return {53, QStringLiteral("File not found")};
        }
        if (!info.isReadable() || !info.isWritable()) return {70, QStringLiteral("Permission denied")};
        return {75, QStringLiteral("Path/File access error")};
    case QFileDevice::PermissionsError:
        return {70, QStringLiteral("Permission denied")};
    case QFileDevice::ResourceError:
        return {61, QStringLiteral("Disk full")};
    case QFileDevice::ReadError:
    case QFileDevice::WriteError:
        return {57, QStringLiteral("Device I/O error")};
    // Also reached with NoError, as when a SaveFileWith callback returns false while errno and the
    // device report nothing: the result is 75.
    default:
        return {75, QStringLiteral("Path/File access error")};
    }
}

} // namespace Util
