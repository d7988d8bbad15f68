/*
 * Decides whether a refresh tick has to wait, what follows from its outcome, and how a graph run
 * goes on after a sample. The functions touch no window or timer: the caller carries out what they
 * return. Failures add up across ticks in the counters passed to AfterRefreshTick, so the caller
 * has to keep that object between calls.
 */
#include "console/mainloop_rules.h"

#include "link/clspacket.h"
#include "link/interlock.h"

namespace MainLoop {

namespace {

// Operations during which the live refresh goes on (the supply-pressure page is never begun).
bool tickIgnoresBusy(int kind) {
    return kind == OpSelfTune || kind == OpPressurizeAB || kind == OpSupplyPressPage;
}

} // namespace

bool RefreshTickWaits(const ProgramState& state) {
    if (state.ExitBegun || state.UserRequestActive || state.RefreshRequestActive || state.ConfigFromFile == 1)
        return true;
    for (int kind = 0; kind < OperationKindCount; ++kind)
        if (state.OperationBusy[kind] && !tickIgnoresBusy(kind)) return true;
    return false;
}

RefreshTickEffects AfterRefreshTick(RefreshCounters& counters, RefreshTickResult result, bool autoCommEnabled,
                                    int comMode) {
    RefreshTickEffects effects;
    switch (result) {
    case RefreshTickResult::Good:
        counters.ContatoreErroriRefresh = 0;
        // Read before the flag is cleared below, so only the first good tick after a loss asks for
        // a download.
        effects.download = autoCommEnabled && counters.ComunicazionePersa;
        counters.ComunicazionePersa = false;
        effects.intervalMs = General::RefreshIntervalMs(comMode);
        break;
    case RefreshTickResult::Failed:
        effects.intervalMs = FailedRefreshIntervalMs;
        // The count stops at the limit, so it cannot overflow, and each further failure reports
        // the loss again.
        if (counters.ContatoreErroriRefresh < LostAfterFailures) ++counters.ContatoreErroriRefresh;
        if (counters.ContatoreErroriRefresh >= LostAfterFailures) {
            effects.showCommunicationLost = true;
            counters.ComunicazionePersa = true;
        }
        break;
    case RefreshTickResult::NotAttempted:
        break;
    }
    return effects;
}

GrafTickAction AfterGraphSample(std::optional<int> result, int32_t comPortHandle) {
    // Tested first because the next line dereferences the result.
    if (!result) return GrafTickAction::EndNotCollected;
    if (*result == PacketTimeout || comPortHandle < 0) return GrafTickAction::EndAndRestart;
    return GrafTickAction::Redraw;
}

} // namespace MainLoop
