// Device-side HART framing of the virtual positioner: the request parser of a
// HART slave and the builder of its reply frames. This is the positioner's own
// code, independent of the tool's codec, so that each checks the other.
#pragma once

#include <QByteArray>
#include <QList>
#include <array>
#include <cstdint>

namespace VpFrame {

// One request frame as the slave's parser read it.
struct ParsedRequest {
    bool longFrame = false;
    std::array<uint8_t, 5> address{}; // short frame: only [0] is used
    uint8_t command = 0;
    QByteArray data;
    QByteArray raw; // from the first preamble to the check byte
    bool checkOk = false;
};

// Byte-by-byte parser: preambles (two or more 0xFF), a master delimiter (0x02
// short, 0x82 long), address, command, byte count, data, check byte. Anything
// else between frames (the two trailing zero bytes, noise) is skipped.
class RequestParser {
public:
    // Feeds received bytes; returns the frames completed by them.
    QList<ParsedRequest> feed(const QByteArray& bytes);

private:
    enum class State { Preamble, Address, Command, ByteCount, Data, Check };
    void reset();
    State state_ = State::Preamble;
    int preambles_ = 0;
    int addressLength_ = 0;
    int addressIndex_ = 0;
    int byteCount_ = 0;
    uint8_t checksum_ = 0;
    ParsedRequest current_;
};

uint8_t checkByte(const QByteArray& fromDelimiter);

// A slave reply (delimiter 0x06 short / 0x86 long): preambles, delimiter, the
// address bytes as given, command, byte count, response code, device status,
// data, check byte.
QByteArray buildReply(bool longFrame, const QByteArray& address, uint8_t command, uint8_t responseCode,
                      uint8_t deviceStatus, const QByteArray& data, int preambles);

// HART packed ASCII: 4 characters in 3 bytes (low 6 bits of each character).
QByteArray packAscii(const QByteArray& text);
QByteArray unpackAscii(const QByteArray& packed);

void appendU16(QByteArray& out, uint16_t value);
void appendU32(QByteArray& out, uint32_t value);
uint16_t readU16(const QByteArray& in, int at);
uint32_t readU32(const QByteArray& in, int at);

} // namespace VpFrame
