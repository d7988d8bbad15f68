// The exchange the HART frame codec runs through: the two send-and-receive
// routines of the serial-link library. QvlibPacketLink forwards to the library;
// tests put a scripted link in its place.
#pragma once

#include <cstdint>

class PacketLink {
public:
    virtual ~PacketLink() = default;
    // HART modem: RTS keyed around the request; timingMode is the list index of
    // the HART timing modes. Results as qvlib::SendReceive.
    virtual int SendReceive(int32_t handle, const uint8_t* request, uint8_t requestLen, uint8_t* reply,
                            int32_t& replyLen, int32_t capacity, int16_t timingMode) = 0;
    // RS232: requestLen 0 only collects the next streamed frame.
    virtual int SendReceiveCom(int32_t handle, const uint8_t* request, uint8_t requestLen, uint8_t* reply,
                               int32_t& replyLen, int32_t capacity) = 0;
    // Bytes the last exchange discarded before sending its request (stale input:
    // a late or doubled reply, noise, stream frames), the first of them copied to
    // bytes up to capacity. A link that keeps nothing between calls has none.
    virtual int32_t StaleInputDiscarded(int32_t handle, uint8_t* bytes, int32_t capacity) {
        (void)handle;
        (void)bytes;
        (void)capacity;
        return 0;
    }
    // A whole frame waits for the next receive-only exchange (qvlib::FrameWaiting).
    virtual bool FrameWaiting(int32_t handle) {
        (void)handle;
        return false;
    }
};

class QvlibPacketLink : public PacketLink {
public:
    int SendReceive(int32_t handle, const uint8_t* request, uint8_t requestLen, uint8_t* reply,
                    int32_t& replyLen, int32_t capacity, int16_t timingMode) override;
    int SendReceiveCom(int32_t handle, const uint8_t* request, uint8_t requestLen, uint8_t* reply,
                       int32_t& replyLen, int32_t capacity) override;
    int32_t StaleInputDiscarded(int32_t handle, uint8_t* bytes, int32_t capacity) override;
    bool FrameWaiting(int32_t handle) override;
};
