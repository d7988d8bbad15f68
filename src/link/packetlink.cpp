#include "link/packetlink.h"

#include "platform/qvlib.h"

int QvlibPacketLink::SendReceive(int32_t handle, const uint8_t* request, uint8_t requestLen, uint8_t* reply,
                                 int32_t& replyLen, int32_t capacity, int16_t timingMode) {
    return qvlib::SendReceive(handle, request, requestLen, reply, replyLen, capacity, timingMode);
}

int QvlibPacketLink::SendReceiveCom(int32_t handle, const uint8_t* request, uint8_t requestLen,
                                    uint8_t* reply, int32_t& replyLen, int32_t capacity) {
    return qvlib::SendReceiveCom(handle, request, requestLen, reply, replyLen, capacity);
}

int32_t QvlibPacketLink::StaleInputDiscarded(int32_t handle, uint8_t* bytes, int32_t capacity) {
    return qvlib::StaleInputDiscarded(handle, bytes, capacity);
}

bool QvlibPacketLink::FrameWaiting(int32_t handle) {
    return qvlib::FrameWaiting(handle);
}
