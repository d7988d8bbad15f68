#include "vp_device_rules.h"

#include <algorithm>

namespace {

// Response codes of a refused write.
constexpr uint8_t kTooLarge = 3;
constexpr uint8_t kTooSmall = 4;
constexpr uint8_t kWriteProtected = 7;

// The ranges the positioner accepts, in device units (scaled values as they
// travel). Parameters of a list or option code accept the codes that exist.
const std::map<uint16_t, VpDeviceRules::Range>& factoryRanges() {
    static const std::map<uint16_t, VpDeviceRules::Range> ranges = [] {
        std::map<uint16_t, VpDeviceRules::Range> r;
        r[17] = r[18] = {0.1, 25};   // proportional gains
        r[19] = r[20] = {0, 100000}; // integral times (ms); 0 switches the integral action off
        r[21] = r[22] = {0, 1000};   // derivative times (ms)
        r[50] = {0, 1000};           // dead band (0.01 %)
        r[60] = r[61] = {0, 4095};   // position sensor limits (ADC counts)
        for (uint16_t n = 68; n <= 76; ++n)
            r[n] = {-100, 100};     // DP offsets (bar x 20)
        r[109] = {0, 4};            // service mode
        r[47] = {0, 15};            // transfer function
        r[51] = r[52] = {0, 10000}; // travel limits (0.01 %)
        r[53] = r[54] = {0, 10000}; // range values (0.01 %)
        r[64] = r[65] = {0, 32767}; // velocity limits (0.01 s/100 %)
        r[129] = {-2000, 12000};    // manual setpoint (0.01 %)
        r[58] = r[59] = {0, 100};   // tight close / open pressure (0.1 bar)
        r[118] = {0, 10000};        // switched control error threshold (0.01 %)
        r[119] = {0, 100};          // sweep pressure (0.1 bar)
        r[128] = {-10000, 10000};   // fixed output (mbar or PWM bits)
        r[110] = {0, 65535};        // request register
        for (uint16_t n = 23; n <= 38; ++n)
            r[n] = {0, 10000};        // user curve points (0.01 %)
        r[133] = r[149] = {0, 1};     // fail position, analog feedback
        r[145] = r[146] = {0, 2};     // digital inputs
        r[159] = r[160] = {0, 2};     // cutoff functions
        r[134] = r[135] = {0, 10000}; // position limits (0.01 %)
        r[136] = {0, 100};            // minimum PI pressure (0.1 bar)
        r[147] = r[148] = {0, 4095};  // analog output DAC limits (bits)
        r[157] = {0, 5000};           // close cutoff / limit (0.01 %)
        r[158] = {5000, 10000};       // open cutoff / limit (0.01 %)
        r[161] = {1, 3};              // actuator type
        r[163] = {0, 100};            // normal supply pressure (0.1 bar)
        r[167] = {0, 1};              // boosters
        return r;
    }();
    return ranges;
}

int32_t intValue(const VpParameters& parameters, uint16_t number) {
    const std::optional<VpParameter> p = parameters.get(number);
    if (!p) return 0;
    switch (p->type) {
    case VpWireType::Int32:
        return p->i;
    case VpWireType::Byte:
        return p->b;
    case VpWireType::Float:
        return int32_t(p->f);
    case VpWireType::Text:
        break;
    }
    return 0;
}

void setInt(VpParameters& parameters, uint16_t number, int32_t value) {
    parameters.set(number, VpParameter::ofInt32(value));
}

} // namespace

VpDeviceRules::VpDeviceRules() : ranges_(factoryRanges()) {}

std::optional<VpDeviceRules::Range> VpDeviceRules::range(uint16_t number) const {
    const auto it = ranges_.find(number);
    if (it == ranges_.end()) return std::nullopt;
    return it->second;
}

bool VpDeviceRules::isCalibrationCode(int code) {
    return (code >= 0x1010 && code <= 0x1100 && code % 0x10 == 0) || code == 0x3020;
}

bool VpDeviceRules::isActionCode(int code) {
    return code == 0x2000 || code == 0x2010 || code == 0x2030 || code == 0x3010 || code == 0x3030;
}

void VpDeviceRules::refuseWrites(uint16_t number, int times, std::optional<double> value,
                                 uint8_t responseCode) {
    if (times <= 0)
        refusals_.erase(number);
    else
        refusals_[number] = Refusal{times, value, responseCode};
}

uint8_t VpDeviceRules::checkWrite(uint16_t number, double value, const VpParameters& parameters) {
    if (auto it = refusals_.find(number);
        it != refusals_.end() && (!it->second.value || *it->second.value == value)) {
        const uint8_t code = it->second.responseCode;
        if (--it->second.times <= 0) refusals_.erase(it);
        return code;
    }
    const bool abortCode = number == RequestRegisterPar && value == 0;
    if (writeProtect_ && number != ServiceModePar && !abortCode &&
        intValue(parameters, ServiceModePar) == InService)
        return kWriteProtected;
    if (const std::optional<Range> r = rangeChecks_ ? range(number) : std::nullopt) {
        if (value > r->max) return kTooLarge;
        if (value < r->min) return kTooSmall;
    }
    return 0;
}

void VpDeviceRules::afterWrite(uint16_t number, VpParameters& parameters) {
    if (number != RequestRegisterPar) return;
    const int code = intValue(parameters, RequestRegisterPar);
    if (code == 0) {
        // Abort: a running calibration ends as failed (the self-tune's abort is the actions').
        if (running_ != 0) setInt(parameters, CalibStatusPar, running_ + 15);
        running_ = 0;
        return;
    }
    if (isActionCode(code)) return;
    if (!isCalibrationCode(code)) {
        running_ = 0;
        setInt(parameters, CalibStatusPar, OperationFailed);
        return;
    }
    running_ = code;
    readsLeft_ = progressReads_;
    failRunning_ = failCode_ && (*failCode_ == -1 || *failCode_ == code);
    if (failRunning_) failCode_.reset();
    setInt(parameters, CalibStatusPar, code + 2);
    if (readsLeft_ == 0) finish(parameters);
}

void VpDeviceRules::beforeRead(uint16_t number, VpParameters& parameters) {
    if (number == SensorReadingPar && intValue(parameters, ServiceModePar) == FixedDp) {
        const int32_t moved = intValue(parameters, SensorReadingPar) + intValue(parameters, DpFixedPar) / 100;
        setInt(parameters, SensorReadingPar, std::clamp(moved, 0, 4095));
        return;
    }
    if (running_ == 0 || number != CalibStatusPar) return;
    if (readsLeft_ > 0) {
        --readsLeft_;
        return;
    }
    finish(parameters);
}

void VpDeviceRules::finish(VpParameters& parameters) {
    setInt(parameters, CalibStatusPar, running_ + (failRunning_ ? 15 : 1));
    running_ = 0;
}
