// Timing of one exchange of the serial-link library.
//
// HART over a HART modem (1200 baud, 11-bit characters: 9.17 ms each). A slave
// must start its reply within STO = 28 character times (256 ms) after the end of
// the request; a primary master waits RT1 = 33 character times (about 305 ms).
// The values below add the modem's carrier detection and the latency of USB
// serial adapters (up to 16 ms per chunk).
//
//   timing mode 0 "Time Management" (the default, tolerant):
//     RTS lead 10 ms before the first byte, RTS held 5 ms after the last stop
//     bit, reply time-out 500 ms after RTS off, inter-byte gap 60 ms.
//   timing mode 1 "Time Management (Performance)" (tight):
//     RTS lead 2 ms, RTS held 1 ms, reply time-out 305 ms (RT1), gap 30 ms.
//
// RS232 (57600 baud, no RTS keying): reply time-out 250 ms after the request has
// left the port, inter-byte gap 20 ms (about 100 character times; covers USB
// latency, while a device never pauses inside a frame).
//
// The reply time-out is the wait for the first byte of the reply; once bytes
// arrive, a pause longer than the gap ends the reply.
//
// Tests override the values with environment variables (milliseconds, read at
// every exchange; unset or not a positive number = the real value):
//   TARLIX_REPLY_TIMEOUT_MS  reply time-out of every mode
//   TARLIX_GAP_TIMEOUT_MS    inter-byte gap of every mode
#pragma once

namespace qvlib {

struct ExchangeTiming {
    int rtsLeadMs = 0;
    int rtsHoldMs = 0;
    int replyTimeoutMs = 0;
    int gapMs = 0;
};

// modem: SendReceive (HART modem); timingMode 0 or 1 (modem only).
// Returns false for a timing mode outside 0..1.
bool exchangeTiming(bool modem, int timingMode, ExchangeTiming& timing);

// Time on the wire of n characters of 11 bits (start, 8 data, parity, stop).
double transmissionMs(int characters, int baud);

} // namespace qvlib
