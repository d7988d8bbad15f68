// Hex trace of every frame the serial-link library sends and receives, behind
// the logging category "tarlix.frames" (off unless enabled, e.g.
// QT_LOGGING_RULES="tarlix.frames.debug=true").
#pragma once

#include <QLoggingCategory>
#include <cstddef>
#include <cstdint>

Q_DECLARE_LOGGING_CATEGORY(lcFrames)

namespace qvlib {
// what: "TX", "RX", "RX echo", ...; port: the library handle.
void traceFrame(const char* what, int32_t port, const uint8_t* bytes, size_t length);
} // namespace qvlib
