/*
 * Plays the store, restore and self-tune actions as two small state machines that are clocked by
 * status reads. A write of the request register starts or aborts one, and a later read of its
 * status moves it on. Results go straight into the parameter set, so afterWrite must run once the
 * new value is stored, and beforeRead before the status is fetched for the answer.
 */
#include "vp_actions.h"

#include "vp_parameters.h"

#include <algorithm>

namespace {

constexpr uint16_t RequestRegister = 110;
constexpr uint16_t CalibrationStatus = 111;
constexpr uint16_t TuneStatus = 162;

constexpr int32_t StoreCode = 12304;
constexpr int32_t RestoreCode = 12336;
constexpr int32_t AbortCode = 0;
constexpr int32_t UserAbortTune = -998;
constexpr int32_t TuneCompleted = 1000;

constexpr int32_t Completed = 1;
constexpr int32_t InProgress = 2;
constexpr int32_t Failed = 15;

bool isTuneCode(int32_t code) {
    return code == 8192 || code == 8208 || code == 8240;
}

void setInt(VpParameters& p, uint16_t number, int32_t value) {
    VpParameter v;
    v.type = VpWireType::Int32;
    v.i = value;
    p.set(number, v);
}

} // namespace

void VpActions::afterWrite(VpParameters& p, uint16_t number) {
    if (number != RequestRegister) return;
    // Parameter 110 must exist and hold an Int32 here, since the optional is dereferenced
    // unchecked.
    const int32_t code = p.get(RequestRegister)->i;
    if (code == StoreCode || code == RestoreCode) {
        actionCode_ = code;
        actionReadsLeft_ = progressReads;
        actionFails_ = failNextAction;
        // Consumed at the start, so one request fails one action.
        failNextAction = false;
        setInt(p, CalibrationStatus, code + InProgress);
    } else if (isTuneCode(code)) {
        tuneCode_ = code;
        tuneRunning_ = true;
        tuneRead_ = 0;
        setInt(p, TuneStatus, 0);
        setInt(p, CalibrationStatus, code + InProgress);
    } else if (code == AbortCode && tuneRunning_) {
        tuneRunning_ = false;
        setInt(p, TuneStatus, UserAbortTune);
        setInt(p, CalibrationStatus, tuneCode_ + Failed);
    }
}

void VpActions::beforeRead(VpParameters& p, uint16_t number) {
    if (number == CalibrationStatus && actionCode_ != 0) {
        // With progressReads 3, code 12304 reads as 12306 three times; the fourth read gives
        // 12305, or 12319 on failure.
        if (actionReadsLeft_ > 0) {
            --actionReadsLeft_;
            return;
        }
        setInt(p, CalibrationStatus, actionCode_ + (actionFails_ ? Failed : Completed));
        if (!actionFails_) ++(actionCode_ == StoreCode ? storesDone : restoresDone);
        actionCode_ = 0;
    } else if (number == TuneStatus && tuneRunning_) {
        ++tuneRead_;
        if (tuneRead_ <= tuneReads) {
            // With tuneReads 3 the reads give 333, 666 and 999, and the fourth ends the tune.
            setInt(p, TuneStatus, std::clamp(tuneRead_ * 999 / std::max(1, tuneReads), 1, 999));
            return;
        }
        tuneRunning_ = false;
        setInt(p, TuneStatus, tuneEnd);
        setInt(p, CalibrationStatus, tuneCode_ + (tuneEnd >= TuneCompleted ? Completed : Failed));
    }
}
