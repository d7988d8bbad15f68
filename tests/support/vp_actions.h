// What the virtual positioner does with the request register (device parameter 110,
// Cfg_Param 50): the store and restore actions report their progress in the
// calibration status (111, Cfg_Param 36) and the self-tunes theirs in the self-tune
// status (162, Cfg_Param 37), advancing one step per read of the status, as a device
// that works on its own while the tool polls it.
//
//   written to 110        status                    while running      at the end
//   12304, 12336          111                       code + 2           code + 1, or + 15 on a failure
//   8192, 8208, 8240      162 (111: code + 2)       1 .. 999           1000, or the chosen negative code
//   0 during a self-tune  162                                          -998 (aborted by the user)
#pragma once

#include <cstdint>

class VpParameters;

class VpActions {
public:
    // Reads of the status that still report "in progress" before the end.
    int progressReads = 3;
    // The next store or restore ends with code + 15.
    bool failNextAction = false;
    // Reads of the self-tune status that report progress (1..999) before the end,
    // and the status at the end (1000 completed, negative a failure code).
    int tuneReads = 3;
    int tuneEnd = 1000;

    // Actions that ended well, by kind.
    int storesDone = 0;
    int restoresDone = 0;

    // Called under the positioner's lock after a parameter was written, and before one
    // is read.
    void afterWrite(VpParameters& parameters, uint16_t number);
    void beforeRead(VpParameters& parameters, uint16_t number);

    bool tuneRunning() const { return tuneRunning_; }

private:
    int32_t actionCode_ = 0;
    int actionReadsLeft_ = 0;
    bool actionFails_ = false;
    int32_t tuneCode_ = 0;
    bool tuneRunning_ = false;
    int tuneRead_ = 0;
};
