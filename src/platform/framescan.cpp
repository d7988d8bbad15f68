/*
 * Sizes the first frame in a single pass and keeps no state, so a caller scans its whole buffer
 * again after more bytes arrive.
 */
#include "platform/framescan.h"

namespace qvlib {

FrameScan scanFrame(const uint8_t* bytes, size_t length) {
    FrameScan scan;
    int preambles = 0;
    size_t i = 0;
    for (; i < length; ++i) {
        if (bytes[i] == 0xFF)
            ++preambles;
        else if (preambles >= 2)
            break;
    }
    if (i == length) return scan;
    scan.delimiterAt = i;
    scan.delimiter = bytes[i];
    const uint8_t frameType = scan.delimiter & 0x7F;
    if (frameType != 0x01 && frameType != 0x02 && frameType != 0x06) {
        scan.state = FrameScan::State::Unknown;
        return scan;
    }
    const size_t addressLength = (scan.delimiter & 0x80) ? 5 : 1;
    const size_t byteCountAt = i + 1 + addressLength + 1;
    if (byteCountAt >= length) {
        scan.state = FrameScan::State::Partial;
        return scan;
    }
    // For FF FF 06 with a one-byte address, the delimiter is at 2 and the count at 5; a count of 2
    // gives end 9.
    scan.end = byteCountAt + 1 + bytes[byteCountAt] + 1;
    scan.state = scan.end <= length ? FrameScan::State::Complete : FrameScan::State::Partial;
    return scan;
}

} // namespace qvlib
