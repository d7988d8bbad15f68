// frmMain's main loop: the refresh tick, the trend tick and the exit tick. The refresh
// and trend ticks stop their timer while they work and start it again at the end, so
// a tick never re-enters itself when pending events run inside a request.
#include "console/frmmain.h"

#include "console/gestgen_process.h"
#include "console/changepriority.h"
#include "console/mainloop_rules.h"
#include "console/startup_seams.h"
#include "link/interlock.h"
#include "model/program_state.h"
#include "link/requestengine.h"

#include <QCoreApplication>
#include <QLineEdit>
#include <QTimer>
#include <exception>

using MainLoop::RefreshTickResult;
using StartupSeams::call;
using StartupSeams::hooks;

namespace {

constexpr int CalibrationStatusIndex = 36; // TCfg_Param(36): where the lost link shows
constexpr int GraphMaxRetry = 2;

RefreshTickResult sendRefresh() {
    std::optional<RequestOutcome> outcome;
    try {
        outcome = StartupSeams::SendRefreshCmd();
    } catch (const std::exception&) {
        return RefreshTickResult::Failed;
    }
    if (!outcome) return RefreshTickResult::NotAttempted;
    switch (*outcome) {
    case RequestOutcome::Good:
        return RefreshTickResult::Good;
    case RequestOutcome::Failed:
        return RefreshTickResult::Failed;
    case RequestOutcome::Interrupted:
        break;
    }
    return RefreshTickResult::NotAttempted;
}

} // namespace

void frmMain::TimerRefresh_Timer() {
    const ProgramState& s = programState();
    if (MainLoop::RefreshTickWaits(s)) return;

    TimerRefresh->stop();
    // The request lets pending events run: an operation may end meanwhile (the
    // self-tune seen ending in this very refresh) and switch the timer off for good.
    const bool outerTick = m_inRefreshTick;
    m_inRefreshTick = true;
    m_refreshSwitchedOffInTick = false;
    const RefreshTickResult result = sendRefresh();
    m_inRefreshTick = outerTick;
    const bool switchedOff = m_refreshSwitchedOffInTick;
    const MainLoop::RefreshTickEffects effects =
        MainLoop::AfterRefreshTick(m_refreshCounters, result, s.AutoCommEnabled, s.ComMode);
    if (effects.download) call(hooks().MnuDownloadClick);
    if (effects.intervalMs) TimerRefresh->setInterval(*effects.intervalMs);
    if (effects.showCommunicationLost)
        if (QLineEdit* box = TCfg_Param(CalibrationStatusIndex))
            box->setText(MainLoop::CommunicationLostText);
    // The exit may have begun while the request let pending events run.
    if (!General::ExitBegun() && !switchedOff) TimerRefresh->start();
}

void frmMain::TimerGraf_Timer() {
    TimerGraf->stop();
    if (!General::OperationBusy(OpTrend)) return;

    const std::optional<int> result = StartupSeams::RunGraph(GraphMaxRetry);
    // The trend ended while the read let pending events run (Stop, another operation,
    // the exit): what came is drawn, and a stopped stream is not started again.
    if (!General::OperationBusy(OpTrend)) {
        if (!General::ExitBegun()) call(hooks().RefreshTrendView);
        return;
    }
    switch (MainLoop::AfterGraphSample(result, programState().ComPortHandle)) {
    case MainLoop::GrafTickAction::Redraw:
        call(hooks().RefreshTrendView);
        TimerGraf->start();
        break;
    case MainLoop::GrafTickAction::EndAndRestart:
        General::EndOperation(OpTrend);
        call(hooks().RestartGraficoIfCyclic);
        break;
    case MainLoop::GrafTickAction::EndNotCollected:
        General::EndOperation(OpTrend);
        break;
    }
}

// Runs once: from TimerEnd after the exit operation began, or directly when the window
// is closed (or "Select Communication" was closed without OK).
void frmMain::TimerEnd_Timer() {
    if (m_exitTickRan) return;
    m_exitTickRan = true;

    ProgramState& s = programState();
    // From here no request starts, also when the window was closed without the exit
    // operation, and a running one stops after its current attempt.
    s.ExitBegun = true;
    s.UserRequestActive = false;
    s.RefreshRequestActive = false;
    TimerRefresh->stop();
    TimerGraf->stop();

    General::EndOperation(OpExit);
    // A recording in progress ends here, its file closed with every record in it.
    StartupSeams::call(StartupSeams::hooks().CloseRecording);
    DeinizializzaSeriale();
    // frmMain.Packet and frmMain.RefreshCycle are released with the window
    // (releaseStartup), after the event loop has ended: a request that this tick
    // interrupted at a yield point returns through them.
    ChangePriority::SetNormalPriority();
    QCoreApplication::processEvents();
    if (!s.PendingExe.isEmpty()) GestGen::EseguiProgramma(s.PendingExe);

    m_processEnded = true;
    m_environment.endProcess();
}
