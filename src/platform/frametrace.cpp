/*
 * Logs each frame as one upper-case hex line.
 */
#include "platform/frametrace.h"

#include <QByteArray>

Q_LOGGING_CATEGORY(lcFrames, "tarlix.frames", QtInfoMsg)

namespace qvlib {

void traceFrame(const char* what, int32_t port, const uint8_t* bytes, size_t length) {
    if (!lcFrames().isDebugEnabled()) return;
    // fromRawData borrows the caller's bytes without copying; toHex builds a new array, so the
    // text does not depend on them afterwards.
    const QByteArray hex =
        QByteArray::fromRawData(reinterpret_cast<const char*>(bytes), qsizetype(length)).toHex(' ').toUpper();
    qCDebug(lcFrames).noquote() << what << "port" << port << "len" << length << ":"
                                << QString::fromLatin1(hex);
}

} // namespace qvlib
