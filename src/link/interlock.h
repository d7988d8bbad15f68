// The operation interlock: long actions (download, upload, polling, trend, self-tune,
// file dialogs, exit, ...) run one at a time. Each kind has a busy flag in
// programState().OperationBusy; beginning an operation stops the refresh timer and
// background traffic and clears every other flag except the self-tune's, so that the
// loops of the operation that was running see their flag gone and end as aborted.
// Ending one arms the automatic refresh again.
//
// The timers belong to the main window; the interlock reaches them, and the pieces
// of other windows it drives, only through InterlockHost.
#pragma once

#include "model/program_state.h"

class InterlockHost {
public:
    virtual ~InterlockHost() = default;

    // The main window's timers. Switching a timer on that already runs leaves it running.
    virtual void setTimerRefreshEnabled(bool on) = 0;
    virtual void setTimerRefreshInterval(int milliseconds) = 0;
    virtual void setTimerGrafEnabled(bool on) = 0;
    virtual void setTimerEndEnabled(bool on) = 0;

    // Calls into other windows and services; the defaults do nothing. The main window
    // overrides ApplyAccessRulesCurrent, ResetSetupTuneBar and the self-tune page calls;
    // the trend stop stays empty until the trend window overrides it.
    //
    // General.StopGrafico of the trend acquisition: sends the stop request of a running
    // device trend and, when it succeeds, ends OpTrend. May run a request and so yield.
    virtual void StopGrafico() {}
    // General.ApplyAccessRules with the service mode selected in CmbCfg_Param(18) and
    // frmLogin.PasswordLevel.
    virtual void ApplyAccessRulesCurrent() {}
    // The wizard's self-tune progress bar back to 0.
    virtual void ResetSetupTuneBar() {}
    // The self-tune page FrmSetupTune while the self-tune runs (running) or after it:
    // running: CmdCancel disabled, CmdAbort enabled, PictureExc hidden,
    // TxtSetupTuneError emptied; not running: CmdCancel enabled, CmdAbort disabled.
    virtual void SetSetupTunePageRunning(bool running) { (void)running; }
    // Focus to the page's CmdStart when it is enabled, else to CmdCancel; nothing when
    // the page is not shown.
    virtual void FocusSetupTunePage() {}
};

namespace General {

// The host that owns the timers (the main window); nullptr detaches it. Without a host
// the flags still work and the timer switching is skipped.
void SetInterlockHost(InterlockHost* host);
InterlockHost* GetInterlockHost();

// kind 0..13 (OperationKind); any other value only clears the flags.
void BeginOperation(int kind);
void EndOperation(int kind);

bool OperationBusy(int kind);

// The exit operation has begun: a request entry must return False at once from now on.
bool ExitBegun();

// The final self-tune status of an abort by the user.
constexpr double kTuneUserAbort = -998.0;

// Self-tune operation with the page's buttons and the access rules; code is the
// self-tune's final status (kTuneUserAbort: aborted by the user).
void BeginSetupTune();
void EndSetupTune(double code);
// How many self-tunes have begun in this run (BeginSetupTune calls); a window compares
// it with the count it saw to tell whether a self-tune began meanwhile.
int SelfTuneStarts();

// A final self-tune status that counts as a good end: 0 or more, or the user's abort.
bool IsTuneResultOk(double code);
void SetTuneResultOk(bool ok);
bool GetTuneResultOk();

// The refresh period after a good tick and after start-up: 250 ms in RS232 mode,
// 1250 ms with a HART modem.
int RefreshIntervalMs(int comMode);

} // namespace General
