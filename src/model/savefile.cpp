#include "model/savefile.h"

#include <QSaveFile>
#include <cerrno>

namespace Util {

std::optional<RunError> SaveFileWith(const QString& path, const std::function<bool(QIODevice&)>& write) {
    QSaveFile file(path);
    errno = 0;
    // Unbuffered: a buffered write reports success and the flush at commit can lose a
    // short write (disk full) without an error, which would replace the old file with a
    // cut one. Written directly, a short write shows at the write and the old file stays.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) return FileRunError(file, errno);
    errno = 0;
    if (!write(file) || file.error() != QFileDevice::NoError) {
        const int saved = errno;
        RunError error = FileRunError(file, saved);
        file.cancelWriting();
        return error;
    }
    errno = 0;
    if (!file.commit()) return FileRunError(file, errno);
    return std::nullopt;
}

std::optional<RunError> SaveFileBytes(const QString& path, const QByteArray& bytes) {
    return SaveFileWith(path, [&](QIODevice& device) { return device.write(bytes) == bytes.size(); });
}

} // namespace Util
