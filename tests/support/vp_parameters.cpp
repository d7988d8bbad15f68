#include "vp_parameters.h"

namespace {

VpParameter f32(float v) { return VpParameter::ofFloat(v); }
VpParameter i32(int32_t v) { return VpParameter::ofInt32(v); }
VpParameter u8(uint8_t v) { return VpParameter::ofByte(v); }
VpParameter text16(const char* v) {
    VpParameter p;
    p.type = VpWireType::Text;
    p.text = QByteArray(v).leftJustified(16, ' ', true);
    return p;
}

} // namespace

VpParameters::VpParameters() : values_(factoryValues(0x0012AB)) {}

std::map<uint16_t, VpParameter> VpParameters::factoryValues(uint32_t deviceId) {
    std::map<uint16_t, VpParameter> v;
    // Tuning: gains, integral and derivative times (ms), opening and closing.
    v[17] = f32(2.5f);
    v[18] = f32(2.0f);
    v[19] = f32(800.0f);
    v[20] = f32(900.0f);
    v[21] = f32(50.0f);
    v[22] = f32(40.0f);
    v[50] = i32(50);   // dead band 0.50 % (x100)
    v[60] = i32(410);  // position sensor lower limit (ADC counts)
    v[61] = i32(3680); // upper limit
    for (int k = 0; k < 9; ++k)
        v[uint16_t(68 + k)] = i32(int32_t(k - 4)); // DP offsets at 10..90 % (x20: -0.20 .. 0.20 bar)
    v[109] = u8(3);                                // service mode: In Service
    v[39] = u8(0);                                 // lower limit enable (off: the close cutoff is on)
    v[40] = u8(0);                                 // upper limit enable
    v[42] = u8(1);                                 // close point cutoff enable
    v[43] = u8(0);                                 // open point cutoff enable
    v[44] = u8(0);                                 // close velocity limit enable
    v[45] = u8(0);                                 // open velocity limit enable
    v[41] = u8(0);                                 // split range
    v[47] = u8(0);                                 // transfer function: linear
    v[51] = i32(100);                              // lower limit 1.00 % = close point
    v[52] = i32(9900);                             // upper limit 99.00 % = open point
    v[55] = i32(100);                              // close point
    v[56] = i32(9900);                             // open point
    v[64] = i32(0);                                // close velocity limit (s/100 %, x100)
    v[65] = i32(0);                                // open velocity limit
    v[53] = i32(0);                                // lower range value 0.00 %
    v[54] = i32(10000);                            // upper range value 100.00 %
    v[1] = i32(2045);                              // actual sensor position reading (ADC counts)
    v[111] = i32(0);                               // calibration status
    v[162] = i32(0);                               // self-tune progress / error
    v[129] = i32(5000);                            // manual setpoint 50.00 %
    v[90] = u8(1);                                 // calibration data source
    v[58] = i32(0);                                // tight close pressure (x10 bar)
    v[59] = i32(0);                                // tight open pressure
    v[132] = u8(5);                                // damping factor open
    v[118] = i32(200);                             // switched control error threshold 2.00 %
    v[119] = u8(25);                               // sweep pressure 2.5 bar (x10)
    v[117] = u8(0);                                // switched control function
    v[131] = u8(5);                                // damping factor close
    v[128] = i32(0);                               // DP fixed out (mbar)
    v[133] = u8(0);                                // fail position
    v[156] = i32(int32_t(deviceId));               // device id, as in the identity
    v[110] = i32(0);                               // request register
    for (int k = 0; k < 16; ++k)
        v[uint16_t(23 + k)] = i32(int32_t((k * 10000 + 7) / 15)); // user curve, linear 0..100 % (x100)
    v[149] = u8(0);                                               // analog feedback
    v[143] = i32(0);                                              // digital OUT 1 event mask
    v[144] = i32(0);                                              // digital OUT 2 event mask
    v[145] = u8(0);                                               // digital input 1
    v[146] = u8(0);                                               // digital input 2
    v[134] = i32(1000);                                           // position limit 1: 10.00 %
    v[135] = i32(9000);                                           // position limit 2: 90.00 %
    v[136] = u8(15);                                              // minimum PI pressure 1.5 bar (x10)
    v[147] = i32(819);                                            // analog DAC 4 mA limit (bits)
    v[148] = i32(4095);                                           // analog DAC 20 mA limit (bits)
    v[157] = i32(100);                                            // close cutoff/limit 1.00 %
    v[158] = i32(9900);                                           // open cutoff/limit 99.00 %
    v[159] = u8(1);                                               // close cutoff function
    v[160] = u8(0);                                               // open cutoff function
    v[161] = u8(2);                                               // actuator type: double acting
    v[163] = u8(40);                                              // normal supply pressure 4.0 bar (x10)
    v[165] = text16("PELVO_1.6.12 REL");                          // firmware version
    v[166] = u8(2);                                               // actuator size
    v[167] = u8(0);                                               // boosters
    for (int k = 0; k < 4; ++k)
        v[uint16_t(173 + k)] = i32(0);      // status words ST0..ST3
    v[180] = i32((1 << 12) | (6 << 8) | 2); // minimum required tool version 1.6.2
    v[183] = u8(0);                         // spool oscillation detection
    return v;
}

std::optional<VpParameter> VpParameters::get(uint16_t number) const {
    const auto it = values_.find(number);
    if (it == values_.end()) return std::nullopt;
    return it->second;
}
