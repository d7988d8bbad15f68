/*
 * Stores one callback per std::function type and passes the decoder's calls on to it. The setters
 * overwrite a slot and the call functions look it up on each call, so a replacement takes effect
 * at once.
 */
#include "console/decode_seams.h"

#include "console/general_versions.h"

#include <utility>

namespace Seams {

namespace {

// The type is the key: two aliases with the same signature would share one slot, so a new seam
// needs a signature of its own.
template <class Fn> Fn& slot() {
    static Fn fn;
    return fn;
}

// The versions window has landed: its entries are filled from the start.
template <> CheckSWVersionsFn& slot<CheckSWVersionsFn>() {
    static CheckSWVersionsFn fn = [](bool showIfProblem) { return General::CheckSWVersions(showIfProblem); };
    return fn;
}
template <> ShowMinRequiredToolVersionFn& slot<ShowMinRequiredToolVersionFn>() {
    static ShowMinRequiredToolVersionFn fn = [](int32_t v) { General::ShowMinRequiredToolVersion(v); };
    return fn;
}

} // namespace

void SetTrendAddPoint(TrendAddPointFn fn) {
    slot<TrendAddPointFn>() = std::move(fn);
}
void TrendAddPoint(const TrendSample& sample) {
    // Calling a copy keeps the function alive even if it replaces its own slot while running.
    if (const TrendAddPointFn fn = slot<TrendAddPointFn>()) fn(sample);
}

void SetTrendCurveDeadBand(TrendCurveDeadBandFn fn) {
    slot<TrendCurveDeadBandFn>() = std::move(fn);
}
void TrendCurveDeadBand(int16_t curve, double deadBand, int16_t set) {
    if (const TrendCurveDeadBandFn fn = slot<TrendCurveDeadBandFn>()) fn(curve, deadBand, set);
}

void SetCheckSWVersions(CheckSWVersionsFn fn) {
    slot<CheckSWVersionsFn>() = std::move(fn);
}
int16_t CheckSWVersions(bool showIfProblem) {
    const CheckSWVersionsFn fn = slot<CheckSWVersionsFn>();
    // An emptied slot answers 0.
    return fn ? fn(showIfProblem) : 0;
}

void SetShowMinRequiredToolVersion(ShowMinRequiredToolVersionFn fn) {
    slot<ShowMinRequiredToolVersionFn>() = std::move(fn);
}
void ShowMinRequiredToolVersion(int32_t v) {
    if (const ShowMinRequiredToolVersionFn fn = slot<ShowMinRequiredToolVersionFn>()) fn(v);
}

} // namespace Seams
