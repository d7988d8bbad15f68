// The device parameters of the virtual positioner: every parameter number of
// the catalogue with its wire type and a plausible value, as the positioner
// holds them (fixed-point values in device units, already scaled).
#pragma once

#include <QByteArray>
#include <cstdint>
#include <map>
#include <optional>

enum class VpWireType { Float, Int32, Byte, Text };

struct VpParameter {
    VpWireType type = VpWireType::Int32;
    float f = 0;
    int32_t i = 0;
    uint8_t b = 0;
    QByteArray text; // 16 characters

    static VpParameter ofFloat(float v) {
        VpParameter p;
        p.type = VpWireType::Float;
        p.f = v;
        return p;
    }
    static VpParameter ofInt32(int32_t v) {
        VpParameter p;
        p.type = VpWireType::Int32;
        p.i = v;
        return p;
    }
    static VpParameter ofByte(uint8_t v) {
        VpParameter p;
        p.type = VpWireType::Byte;
        p.b = v;
        return p;
    }
};

// Not thread-safe on its own: the virtual positioner guards it.
class VpParameters {
public:
    VpParameters(); // the factory values
    static std::map<uint16_t, VpParameter> factoryValues(uint32_t deviceId);

    bool has(uint16_t number) const { return values_.count(number) != 0; }
    std::optional<VpParameter> get(uint16_t number) const;
    void set(uint16_t number, const VpParameter& value) { values_[number] = value; }
    void remove(uint16_t number) { values_.erase(number); }
    int count() const { return int(values_.size()); }

private:
    std::map<uint16_t, VpParameter> values_;
};
