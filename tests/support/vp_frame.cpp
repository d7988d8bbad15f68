/*
 * Cuts a byte stream into request frames and builds the replies, with helpers for packed text and
 * big-endian numbers. The parser keeps its state between calls of feed, so a frame may arrive in
 * pieces and one call may return several. Both directions use the same check: the XOR of the bytes
 * from the delimiter on, preambles left out. A request with a wrong check byte is still returned,
 * with checkOk false.
 */
#include "vp_frame.h"

namespace VpFrame {

void RequestParser::reset() {
    state_ = State::Preamble;
    preambles_ = 0;
    addressIndex_ = 0;
    byteCount_ = 0;
    checksum_ = 0;
    current_ = ParsedRequest{};
}

QList<ParsedRequest> RequestParser::feed(const QByteArray& bytes) {
    QList<ParsedRequest> done;
    for (const char c : bytes) {
        const uint8_t b = uint8_t(c);
        switch (state_) {
        case State::Preamble:
            if (b == 0xFF) {
                ++preambles_;
                current_.raw.append(char(b));
            } else if (preambles_ >= 2 && (b == 0x02 || b == 0x82)) {
                current_.raw.append(char(b));
                current_.longFrame = b == 0x82;
                addressLength_ = current_.longFrame ? 5 : 1;
                checksum_ = b;
                state_ = State::Address;
            } else {
                // The preamble count starts again too: FF 00 FF 02 opens no frame, as only one FF
                // stands directly before the delimiter.
                reset(); // noise, trailing zeros, or a frame that is not a request
            }
            break;
        case State::Address:
            current_.raw.append(char(b));
            checksum_ ^= b;
            current_.address[size_t(addressIndex_++)] = b;
            if (addressIndex_ == addressLength_) state_ = State::Command;
            break;
        case State::Command:
            current_.raw.append(char(b));
            checksum_ ^= b;
            current_.command = b;
            state_ = State::ByteCount;
            break;
        case State::ByteCount:
            current_.raw.append(char(b));
            checksum_ ^= b;
            byteCount_ = b;
            // An empty request must skip the Data state, which compares the size only after
            // appending a byte and so would never match 0.
            state_ = byteCount_ == 0 ? State::Check : State::Data;
            break;
        case State::Data:
            current_.raw.append(char(b));
            checksum_ ^= b;
            current_.data.append(char(b));
            if (current_.data.size() == byteCount_) state_ = State::Check;
            break;
        case State::Check:
            current_.raw.append(char(b));
            current_.checkOk = b == checksum_;
            done.append(current_);
            reset();
            break;
        }
    }
    return done;
}

uint8_t checkByte(const QByteArray& fromDelimiter) {
    uint8_t x = 0;
    for (const char c : fromDelimiter)
        x ^= uint8_t(c);
    return x;
}

QByteArray buildReply(bool longFrame, const QByteArray& address, uint8_t command, uint8_t responseCode,
                      uint8_t deviceStatus, const QByteArray& data, int preambles) {
    QByteArray body;
    body.append(char(longFrame ? 0x86 : 0x06));
    body.append(address);
    body.append(char(command));
    // The count includes the two status bytes, so data may hold at most 253 bytes to fit this
    // single byte.
    body.append(char(uint8_t(data.size() + 2)));
    body.append(char(responseCode));
    body.append(char(deviceStatus));
    body.append(data);
    body.append(char(checkByte(body)));
    return QByteArray(preambles, char(0xFF)) + body;
}

// Keeps the low six bits of each character, so four characters fill three bytes: "ABCD" becomes 04
// 20 C4. Bits short of a full byte at the end are dropped, so the text length should be a multiple
// of four.
QByteArray packAscii(const QByteArray& text) {
    QByteArray out;
    uint32_t bits = 0;
    int held = 0;
    for (const char c : text) {
        bits = (bits << 6) | (uint8_t(c) & 0x3F);
        held += 6;
        while (held >= 8) {
            held -= 8;
            out.append(char((bits >> held) & 0xFF));
        }
    }
    return out;
}

QByteArray unpackAscii(const QByteArray& packed) {
    QByteArray out;
    uint32_t bits = 0;
    int held = 0;
    for (const char c : packed) {
        bits = (bits << 8) | uint8_t(c);
        held += 8;
        while (held >= 6) {
            held -= 6;
            const uint8_t v = (bits >> held) & 0x3F;
            // Restores the bit that packing dropped: 0x01 becomes 0x41 "A", while 0x31 stays "1".
            // Lower-case letters do not survive the round trip; "a" comes back as "!".
            out.append(char(v < 0x20 ? v + 0x40 : v));
        }
    }
    return out;
}

void appendU16(QByteArray& out, uint16_t value) {
    out.append(char(value >> 8));
    out.append(char(value & 0xFF));
}

void appendU32(QByteArray& out, uint32_t value) {
    appendU16(out, uint16_t(value >> 16));
    appendU16(out, uint16_t(value & 0xFFFF));
}

uint16_t readU16(const QByteArray& in, int at) {
    // The casts keep bytes from 0x80 up from being sign-extended where char is signed. Both at and
    // at + 1 must lie inside the array.
    return uint16_t((uint8_t(in.at(at)) << 8) | uint8_t(in.at(at + 1)));
}

uint32_t readU32(const QByteArray& in, int at) {
    return (uint32_t(readU16(in, at)) << 16) | readU16(in, at + 2);
}

} // namespace VpFrame
