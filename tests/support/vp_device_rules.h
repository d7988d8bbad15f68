// What the virtual positioner does beyond storing the values it is sent, besides
// the store, restore and self-tune actions of the request register (vp_actions.h):
// - when asked to, it refuses a write whose value lies outside the parameter's
//   range, with response code 3 (too large) or 4 (too small);
// - when asked to, it refuses chosen writes (a parameter, optionally only one value)
//   with a response code, as a device that cannot take them at that moment;
// - when asked to, it refuses configuration writes while its service mode (109)
//   is "In Service" with response code 7 (write protected); the service mode
//   itself and the abort code 0 of the request register stay writable;
// - in the service mode "Out Of Service (FIXED DP)" (2) the valve moves with the
//   fixed differential pressure (128, mbar): each read of the sensor reading (1)
//   finds it moved by DP / 100 ADC counts, within 0..4095;
// - it runs the calibration points written into the request register (110):
//   the codes 0x1010 .. 0x1100 and the store to the factory flash 0x3020. They
//   report in the calibration status (111): the code + 2 while in progress, the
//   code + 1 once completed, the code + 15 when it failed (an injected failure or
//   the abort code 0). A code that neither knows gives 15 alone at once.
//
// An action advances with each read of the calibration status, so a test controls
// its pace by its reads, never by time.
//
// Both refusals are off in a fresh positioner, so that tests of the link can write
// any value the wire type carries; the tests of the device's behaviour switch them on.
//
// Not thread-safe on its own: the virtual positioner calls it under its lock.
#pragma once

#include "vp_parameters.h"

#include <cstdint>
#include <map>
#include <optional>

class VpDeviceRules {
public:
    // Device parameter numbers the rules watch.
    static constexpr uint16_t ServiceModePar = 109;
    static constexpr uint16_t RequestRegisterPar = 110;
    static constexpr uint16_t CalibStatusPar = 111;
    static constexpr uint16_t SensorReadingPar = 1;
    static constexpr uint16_t DpFixedPar = 128;
    static constexpr int InService = 3;
    static constexpr int FixedDp = 2;
    static constexpr int OperationFailed = 15;

    struct Range {
        double min = 0;
        double max = 0;
    };

    VpDeviceRules();

    // Response code of a write of value (device units) to number; 0 = accepted. A
    // write refused by refuseWrites counts down its refusal.
    uint8_t checkWrite(uint16_t number, double value, const VpParameters& parameters);
    // After an accepted write: a write of the request register starts its calibration.
    void afterWrite(uint16_t number, VpParameters& parameters);
    // Before a read is answered: a read of the calibration status moves it on.
    void beforeRead(uint16_t number, VpParameters& parameters);

    // Status reads answered "in progress" before the calibration ends (default 3, as
    // the store and restore actions).
    void setProgressReads(int reads) { progressReads_ = reads < 0 ? 0 : reads; }
    // The next calibration started with this code (-1: any code) fails.
    void failNextCalibration(int code = -1) { failCode_ = code; }
    // Values outside a parameter's range get response code 3 or 4 (default off).
    void setRangeChecks(bool on) { rangeChecks_ = on; }
    // Configuration writes while In Service get response code 7 (default off).
    void setWriteProtectInService(bool on) { writeProtect_ = on; }
    // The next `times` writes to number (only those of `value`, when given) get the
    // response code (default 16, access restricted); earlier refusals of the number
    // are replaced. times 0 takes the refusal back.
    static constexpr uint8_t AccessRestricted = 16;
    void refuseWrites(uint16_t number, int times = 1, std::optional<double> value = std::nullopt,
                      uint8_t responseCode = AccessRestricted);
    // Ranges in device units; a parameter without a range takes any value its
    // wire type carries.
    void setRange(uint16_t number, Range range) { ranges_[number] = range; }
    void clearRange(uint16_t number) { ranges_.erase(number); }
    std::optional<Range> range(uint16_t number) const;

    // The codes run here, and the codes of the store, restore and self-tune actions.
    static bool isCalibrationCode(int code);
    static bool isActionCode(int code);
    // Code of the calibration running now; 0 when none.
    int runningCalibration() const { return running_; }

private:
    void finish(VpParameters& parameters);

    struct Refusal {
        int times = 0;
        std::optional<double> value;
        uint8_t responseCode = AccessRestricted;
    };
    std::map<uint16_t, Refusal> refusals_;
    std::map<uint16_t, Range> ranges_;
    int progressReads_ = 3;
    std::optional<int> failCode_; // -1: the next calibration of any code
    bool rangeChecks_ = false;
    bool writeProtect_ = false;
    int running_ = 0;
    int readsLeft_ = 0;
    bool failRunning_ = false;
};
