// The rules of the main window's timer ticks, apart from the window: when the refresh
// tick stays out of the way, what a refresh outcome does to the failure count, the
// refresh period and the "Communication Lost" notice, and what the trend tick does
// after one streamed sample. frmMain's ticks apply them.
#pragma once

#include "model/program_state.h"

#include <QString>
#include <cstdint>
#include <optional>

namespace MainLoop {

// Refresh period after a failed tick.
inline constexpr int FailedRefreshIntervalMs = 5000;
// Failed ticks in a row after which the link counts as lost; the count stays there.
inline constexpr int16_t LostAfterFailures = 3;
// Shown in the calibration status box TCfg_Param(36) while the link is lost.
inline const QString CommunicationLostText = QStringLiteral("Communication Lost");

// The refresh tick does nothing (and the timer stays on) while a request runs, a
// configuration loaded from a file is shown, an operation other than the self-tune
// and the sensor adjustment is busy, or the exit has begun.
bool RefreshTickWaits(const ProgramState& state);

// What one refresh tick achieved. NotAttempted: nothing reached the line, because the
// request was interrupted before its first attempt (a nested request or the exit took
// over) or there is nothing to send; the link was not found at fault.
enum class RefreshTickResult { Good, Failed, NotAttempted };

// frmMain.ContatoreErroriRefresh and frmMain.ComunicazionePersa.
struct RefreshCounters {
    int16_t ContatoreErroriRefresh = 0; // failed ticks in a row, at most LostAfterFailures
    bool ComunicazionePersa = false;    // set by the failure that reached LostAfterFailures
};

struct RefreshTickEffects {
    std::optional<int> intervalMs; // the new refresh period; none: unchanged
    bool download = false;         // the link is back: run one full download
    bool showCommunicationLost = false;
};

// Updates the counters for the tick's result and says what the tick does next.
RefreshTickEffects AfterRefreshTick(RefreshCounters& counters, RefreshTickResult result, bool autoCommEnabled,
                                    int comMode);

// What the trend tick does after asking for one streamed sample.
enum class GrafTickAction {
    Redraw,          // redraw the trend view and arm the timer again
    EndAndRestart,   // the stream fell silent or the port is closed: end OpTrend, request it again
    EndNotCollected, // nothing could collect a sample: end OpTrend, the timer stays off
};
// result: the PacketError class of the last attempt (-1 with no port chosen); none when
// nothing could collect a sample.
GrafTickAction AfterGraphSample(std::optional<int> result, int32_t comPortHandle);

} // namespace MainLoop
