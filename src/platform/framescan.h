// Where a HART frame ends in a stream of received bytes, read the way the
// tool's reply parser reads it: 0xFF bytes are counted (other bytes before the
// delimiter are skipped and leave the count as it is), the first other byte
// after at least two of them is the delimiter; its address length, the byte
// count and the check byte give the end of the frame.
#pragma once

#include <cstddef>
#include <cstdint>

namespace qvlib {

struct FrameScan {
    enum class State {
        NoFrame,  // no delimiter yet (only preambles or garbage)
        Partial,  // a frame has begun and is not complete
        Complete, // bytes [0, end) hold the whole frame with what came before it
        Unknown,  // a delimiter this scanner cannot size; the frame ends at a gap
    };
    State state = State::NoFrame;
    size_t delimiterAt = 0;
    size_t end = 0;
    uint8_t delimiter = 0;

    // A frame sent by a master (STX 0x02 / 0x82): our own request seen again.
    bool isMasterFrame() const { return (delimiter & 0x7F) == 0x02; }
};

FrameScan scanFrame(const uint8_t* bytes, size_t length);

} // namespace qvlib
