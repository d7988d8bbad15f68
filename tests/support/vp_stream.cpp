// The virtual positioner's trend stream: command-160 frames sent unasked at the
// stream period, their values (fixed, varying or scripted per channel), the faults of
// the frames themselves and the journal of every frame made.
#include "virtual_positioner.h"

#include <algorithm>
#include <cmath>
#include <numbers>

using Clock = std::chrono::steady_clock;

// 15.6 ms becomes 15600 us. Zero or a negative period gives 1 us, never the zero with which
// stopStream() ends the stream.
std::chrono::nanoseconds VirtualPositioner::periodFromMs(double ms) {
    // At least one microsecond; the period is kept to the microsecond.
    const double us = std::max(1.0, std::round(ms * 1000.0));
    return std::chrono::microseconds(int64_t(us));
}

void VirtualPositioner::stopStream() {
    std::lock_guard lock(mutex_);
    streamPeriod_ = {};
}

// Makes all the frames first and hands them over as one block. streamFrame() takes mutex_ for each
// frame, and schedule() is called without it.
void VirtualPositioner::pushStreamFrames(int count) {
    QByteArray bytes;
    for (int k = 0; k < count; ++k)
        bytes += streamFrame();
    schedule(bytes, 0);
}

int VirtualPositioner::streamFramesSent() const {
    std::lock_guard lock(mutex_);
    return streamSent_;
}

QByteArray VirtualPositioner::streamFrame() {
    std::lock_guard lock(mutex_);
    return streamFrameLocked();
}

void VirtualPositioner::setStreamWaveform(VpStreamChannel channel, std::optional<VpWaveform> wave) {
    std::lock_guard lock(mutex_);
    if (wave)
        waves_[channel] = *wave;
    else
        waves_.erase(channel);
}

// A frame count of zero or less is never counted down, so the fault stays until
// clearStreamFaults(). Setting the same fault again replaces its count and argument.
void VirtualPositioner::setStreamFault(VpStreamFault fault, int frames, int argument) {
    std::lock_guard lock(mutex_);
    // The default cut of 3 bytes takes away the check byte and the two-byte PI value before it.
    if (argument == 0 && fault == VpStreamFault::CutShort) argument = 3;
    streamFaults_[fault] = FaultSetting{frames, argument};
}

void VirtualPositioner::clearStreamFaults() {
    std::lock_guard lock(mutex_);
    streamFaults_.clear();
}

QList<VpStreamRecord> VirtualPositioner::streamJournal() const {
    std::lock_guard lock(mutex_);
    return streamJournal_;
}

void VirtualPositioner::clearStreamJournal() {
    std::lock_guard lock(mutex_);
    streamJournal_.clear();
}

// The caller must hold mutex_, as waves_ is read here without locking. A waveform replaces the
// given value; it is not added to it.
int16_t VirtualPositioner::streamChannelValue(VpStreamChannel channel, int n, int16_t given) const {
    const auto it = waves_.find(channel);
    if (it == waves_.end()) return given;
    const VpWaveform& w = it->second;
    const int period = std::max(1, w.periodFrames);
    double v = w.base;
    switch (w.kind) {
    case VpWaveform::Kind::Ramp:
        // With base 0, amplitude 1000 and period 4 the frames give 0, 250, 500, 750 and then 0
        // again; the full amplitude is not reached.
        v += w.amplitude * double(n % period) / period;
        break;
    case VpWaveform::Kind::Step:
        // With an odd period the raised part is the longer one: for 5, frames 0 and 1 stay at the
        // base and 2 to 4 are raised.
        if ((n % period) >= period / 2) v += w.amplitude;
        break;
    case VpWaveform::Kind::Sine:
        v += w.amplitude * std::sin(2 * std::numbers::pi * n / period);
        break;
    }
    // Limited before the narrowing, since a value beyond 16 bits would otherwise change its sign.
    return int16_t(std::clamp(std::lround(v), -32768L, 32767L));
}

QByteArray VirtualPositioner::streamFrameLocked() {
    // One sample: tick count (15.6 ms units), actual and requested position
    // (0.01 %), PA, DP and PI (mbar).
    const int n = streamSent_++;
    const uint16_t tick = streamTick_;
    // The frame carries the tick from before this step. The sum wraps at 16 bits: 65535 with step
    // 1 is followed by 0.
    streamTick_ = uint16_t(streamTick_ + streamTickStep_);
    const StreamValues& v = streamValues_;
    VpStreamRecord record;
    record.index = n;
    record.tick = tick;
    // With vary set, the actual position gains 0 to 190 (0 to 1.90 %) in a sawtooth of 20 frames,
    // unless a waveform is set for that channel.
    record.values = {
        streamChannelValue(VpStreamChannel::ActPos, n, int16_t(v.actPos + (v.vary ? (n % 20) * 10 : 0))),
        streamChannelValue(VpStreamChannel::ReqPos, n, v.reqPos),
        streamChannelValue(VpStreamChannel::PA, n, v.pa),
        streamChannelValue(VpStreamChannel::DP, n, v.dp),
        streamChannelValue(VpStreamChannel::PI, n, v.pi),
    };
    QByteArray data;
    VpFrame::appendU16(data, tick);
    for (const int16_t value : record.values)
        VpFrame::appendU16(data, uint16_t(value));
    QByteArray address;
    address.append(char(0x80 | (identity_.manufacturer & 0x3F)));
    address.append(char(identity_.deviceType));
    address.append(char(identity_.deviceId >> 16));
    address.append(char(identity_.deviceId >> 8));
    address.append(char(identity_.deviceId));
    QByteArray frame = VpFrame::buildReply(true, address, 160, 0, deviceStatus_, data, 5);

    // At most one fault per frame, in the order of the enumeration.
    for (auto it = streamFaults_.begin(); it != streamFaults_.end(); ++it) {
        record.fault = it->first;
        switch (it->first) {
        case VpStreamFault::Silence:
            // A silent frame has already used up an index and a tick, so the receiver sees a gap
            // in the ticks, and the journal keeps the frame with sent false.
            frame.clear();
            record.sent = false;
            break;
        case VpStreamFault::BadCheckByte:
            // XOR with a non-zero value changes the byte whatever it was, while the frame keeps
            // its length.
            frame[frame.size() - 1] = char(frame.at(frame.size() - 1) ^ 0x5A);
            break;
        case VpStreamFault::CutShort:
            frame.chop(std::min<qsizetype>(it->second.argument, frame.size()));
            break;
        }
        // The entry can be erased inside the loop because the break below leaves before the
        // iterator is advanced.
        if (it->second.remaining > 0 && --it->second.remaining == 0) streamFaults_.erase(it);
        break;
    }
    record.sentAt = Clock::now();
    streamJournal_.append(record);
    return frame;
}
