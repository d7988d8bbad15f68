#include "link/interlock.h"

#include "model/dsmodule_texts.h"
#include "link/exit_leave.h"

namespace {

InterlockHost* g_host = nullptr;
int g_selfTuneStarts = 0;

bool isKind(int kind) {
    return kind >= 0 && kind < OperationKindCount;
}

void refreshTimer(bool on) {
    if (g_host) g_host->setTimerRefreshEnabled(on);
}
void grafTimer(bool on) {
    if (g_host) g_host->setTimerGrafEnabled(on);
}
void endTimer(bool on) {
    if (g_host) g_host->setTimerEndEnabled(on);
}

// Kinds without timers of their own: their begin and end only set and clear the flag.
bool isPlainKind(int kind) {
    switch (kind) {
    case OpDownload:
    case OpUpload:
    case OpPoll:
    case OpDPOffsetMap:
    case OpTuningMono:
    case OpFileDialog:
    case OpTableSend:
    case OpDigOutsSend:
        return true;
    default:
        return false;
    }
}

// The operations during which the live refresh runs whatever the automatic option says.
bool keepsRefreshRunning(int kind) {
    return kind == OpSelfTune || kind == OpPressurizeAB;
}

void startupReset(ProgramState& s) {
    s.UpdatingControls = 0;
    s.DownloadDone = false;
    s.DownloadPending = false;
    s.UserRequestActive = false;
    s.RefreshRequestActive = false;
    s.DevVar.fill(0.0f);
    s.TableAxisCaption.clear();
    for (QString& caption : s.GraphAxisCaptions)
        caption.clear();
    s.PendingExe.clear();
}

} // namespace

namespace General {

void SetInterlockHost(InterlockHost* host) {
    g_host = host;
}
InterlockHost* GetInterlockHost() {
    return g_host;
}

int RefreshIntervalMs(int comMode) {
    return comMode == ComModeRS232 ? 250 : 1250;
}

bool OperationBusy(int kind) {
    return isKind(kind) && programState().OperationBusy[kind];
}

bool ExitBegun() {
    return programState().ExitBegun;
}

void BeginOperation(int kind) {
    ProgramState& s = programState();
    refreshTimer(false);
    if (kind != OpStartup) {
        s.RefreshRequestActive = false;
        // The stop request may yield: the flags are cleared only after it.
        if (g_host) g_host->StopGrafico();
    }
    // Before the exit stops every request, the windows leave the device states they hold.
    if (kind == OpExit && !s.ExitBegun) ExitLeave::RunAll();
    // The self-tune survives the start of any other operation.
    for (int k = 0; k < OperationKindCount; ++k) {
        if (k != OpSelfTune) s.OperationBusy[k] = false;
    }

    if (kind == OpStartup) {
        s.OperationBusy[kind] = true;
        endTimer(false);
        startupReset(s);
    } else if (isPlainKind(kind)) {
        s.OperationBusy[kind] = true;
    } else if (kind == OpTrend) {
        s.OperationBusy[kind] = true;
        if (s.ComMode == ComModeRS232) grafTimer(true);
    } else if (keepsRefreshRunning(kind)) {
        s.OperationBusy[kind] = true;
        refreshTimer(true);
    } else if (kind == OpExit) {
        s.OperationBusy[kind] = true;
        s.ExitBegun = true;
        // A running request stops after its current attempt.
        s.UserRequestActive = false;
        s.RefreshRequestActive = false;
        endTimer(true);
    }
}

void EndOperation(int kind) {
    ProgramState& s = programState();
    if (kind == OpStartup) {
        if (s.AutoCommEnabled) {
            s.DownloadPending = true;
            if (g_host) g_host->setTimerRefreshInterval(RefreshIntervalMs(s.ComMode));
        }
        s.OperationBusy[kind] = false;
    } else if (isPlainKind(kind)) {
        s.OperationBusy[kind] = false;
    } else if (kind == OpTrend) {
        grafTimer(false);
        s.OperationBusy[kind] = false;
    } else if (keepsRefreshRunning(kind)) {
        s.OperationBusy[kind] = false;
        refreshTimer(false);
    } else if (kind == OpExit) {
        endTimer(false);
        s.OperationBusy[kind] = false;
    }

    if (kind == OpExit) return;
    // While the self-tune runs its end is only seen through the refresh, so the refresh
    // comes back after any other operation even with the automatic option off.
    if (s.AutoCommEnabled || (kind != OpSelfTune && s.OperationBusy[OpSelfTune])) refreshTimer(true);
}

bool IsTuneResultOk(double code) {
    return code >= 0.0 || code == kTuneUserAbort;
}
void SetTuneResultOk(bool ok) {
    programState().TuneResultOk = ok;
}
bool GetTuneResultOk() {
    return programState().TuneResultOk;
}

void BeginSetupTune() {
    // The status stored last may be the end of the previous run (1000, -998): the
    // refresh must not take it for the end of this one.
    DSModule::ResetTuneStatus();
    if (g_host) g_host->ResetSetupTuneBar();
    ++g_selfTuneStarts;
    BeginOperation(OpSelfTune);
    if (g_host) {
        g_host->SetSetupTunePageRunning(true);
        g_host->ApplyAccessRulesCurrent();
    }
}

int SelfTuneStarts() {
    return g_selfTuneStarts;
}

void EndSetupTune(double code) {
    EndOperation(OpSelfTune);
    if (g_host) g_host->SetSetupTunePageRunning(false);
    SetTuneResultOk(IsTuneResultOk(code));
    if (g_host) {
        g_host->ApplyAccessRulesCurrent();
        g_host->FocusSetupTunePage();
    }
}

} // namespace General
