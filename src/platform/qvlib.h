// The serial-link library: opens and sets up a serial port, performs one
// request-and-reply exchange per call and converts numbers to and from the
// most-significant-first byte order of HART. Implemented over POSIX termios.
#pragma once

#include "platform/porterror.h"

#include <cstdint>

namespace qvlib {

// The version getQvDLLVersion reports.
constexpr float kLibraryVersion = 1.0f;

// Results of OpenPort / SetupPort / ClosePort / RS232_dtr_on / RS232_rts_off.
constexpr int kPortOk = 1;
// Every other result of any routine is a qvlib::PortError value (10 and up,
// porterror.h); lastOpenFailure() tells why the last OpenPort failed.

// Results of SendReceive / SendReceiveCom.
constexpr int kExchangeReceived = 0;
constexpr int kExchangeTimeout = 2;
constexpr int kExchangeOverflow = 3; // more bytes than the capacity

// Port life cycle. OpenPort returns kPortOk and sets handle; "COM" + portNumber
// is mapped to a device path by the port map (portmap.h).
int OpenPort(int32_t& handle, int16_t portNumber, int32_t& inQueue, int32_t& outQueue);
// baud 1200 (HART modem) or 57600 (RS232); 8, 1, 0, 0 = 8 data bits, odd parity, 1 stop bit.
int SetupPort(int32_t handle, int32_t baud, uint8_t dataBits, uint8_t parityOdd, uint8_t b3, uint8_t b4);
int ClosePort(int32_t handle);
int RS232_dtr_on(int32_t handle);
int RS232_rts_off(int32_t handle);

// One exchange. HART modem: keys RTS around the request. replyLen receives the
// number of bytes stored in reply (at most capacity).
int SendReceive(int32_t handle, const uint8_t* request, uint8_t requestLen, uint8_t* reply, int32_t& replyLen,
                int32_t capacity, int16_t timingMode);
// A reply ends at a complete frame, at a pause longer than the inter-byte gap
// once the reply has begun, at the reply time-out when nothing arrived
// (kExchangeTimeout, replyLen 0) or at capacity bytes (kExchangeOverflow). Bytes
// after the end of the frame are kept for the next receive-only call on the
// handle (requestLen 0); a call that sends a request first discards them and
// whatever waits in the input (StaleInputDiscarded tells what). Kept bytes and a
// dropped echo do not count as the reply beginning. A port that is gone (EIO,
// hang-up) gives kExchangeTimeout.
// Timing: exchangetiming.h. timingMode 0 or 1.
// RS232: the same without RTS keying; requestLen 0 only collects the next streamed frame.
int SendReceiveCom(int32_t handle, const uint8_t* request, uint8_t requestLen, uint8_t* reply,
                   int32_t& replyLen, int32_t capacity);

// How many bytes the last call on the handle discarded before sending its request
// (0 for a receive-only call or when nothing waited); the first of them, up to
// capacity (at most 32 are remembered), are copied to bytes.
int32_t StaleInputDiscarded(int32_t handle, uint8_t* bytes, int32_t capacity);

// A whole frame waits already for the next receive-only call on the handle: the bytes
// kept from the last call and what the input holds now (read without waiting; at most
// a few kilobytes are kept). Lets a reader of a stream take every frame that is there
// without waiting for one that is not.
bool FrameWaiting(int32_t handle);

// The library's own version; returns false when it cannot be had.
bool getQvDLLVersion(float& version);

// Byte order helpers: most significant byte first.
void getSingleIeeeINV(const uint8_t* first, float& value);
void getBytesSingleIeeeINV(const float& value, uint8_t* buffer4);
void getLongDIeeeINV(const uint8_t* first, double& value);
void getULongDIeeeINV(const uint8_t* first, double& value);
void getBytesLongDIeeeINV(const double& wholeValue, uint8_t* buffer4);
void getShortIeeeINV(const uint8_t* first, int16_t& value);
void getUShortIeeeINV(const uint8_t* first, int32_t& value);
void getBytesUShortIeeeINV(const int32_t& value, uint8_t* buffer4);

} // namespace qvlib
