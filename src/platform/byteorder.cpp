/*
 * Converts between native numbers and big-endian fields of two or four bytes. The four-byte
 * routines share readU32 and writeU32, which shift values byte by byte, so the host's own byte
 * order does not matter.
 */
#include "platform/qvlib.h"

#include <bit>
#include <cmath>

namespace qvlib {

namespace {
uint32_t readU32(const uint8_t* p) {
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}
void writeU32(uint32_t v, uint8_t* p) {
    p[0] = uint8_t(v >> 24);
    p[1] = uint8_t(v >> 16);
    p[2] = uint8_t(v >> 8);
    p[3] = uint8_t(v);
}
} // namespace

void getSingleIeeeINV(const uint8_t* first, float& value) { value = std::bit_cast<float>(readU32(first)); }

void getBytesSingleIeeeINV(const float& value, uint8_t* buffer4) { writeU32(std::bit_cast<uint32_t>(value), buffer4); }

void getLongDIeeeINV(const uint8_t* first, double& value) { value = double(int32_t(readU32(first))); }

void getULongDIeeeINV(const uint8_t* first, double& value) { value = double(readU32(first)); }

void getBytesLongDIeeeINV(const double& wholeValue, uint8_t* buffer4) {
    // Callers range-check first; this only guards against undefined conversions.
    double v = std::nearbyint(wholeValue);
    // The range test is negated so that NaN, which fails both comparisons, also becomes 0.
    if (!(v >= -2147483648.0 && v <= 2147483647.0))
        v = 0;
    writeU32(uint32_t(int32_t(v)), buffer4);
}

// The sign bit survives the cast: FF FE gives -2 here, but 65534 in getUShortIeeeINV.
void getShortIeeeINV(const uint8_t* first, int16_t& value) {
    value = int16_t((uint16_t(first[0]) << 8) | uint16_t(first[1]));
}

void getUShortIeeeINV(const uint8_t* first, int32_t& value) { value = (int32_t(first[0]) << 8) | int32_t(first[1]); }

// Fills two bytes only; higher bits are dropped, so 65537 is written as 00 01.
void getBytesUShortIeeeINV(const int32_t& value, uint8_t* buffer4) {
    buffer4[0] = uint8_t((value >> 8) & 0xFF);
    buffer4[1] = uint8_t(value & 0xFF);
}

} // namespace qvlib
