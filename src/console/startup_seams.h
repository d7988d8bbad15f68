// Seams through which start-up, the timer ticks and the exit reach other units. The
// hooks whose owners exist are filled in startup_seams.cpp (refresh list, download,
// data-from-file state, live values, wizard state, option captions, DAC limits, library
// version text, tool version and the silent compatibility check, unit system); every
// other hook is empty until its owner installs the real call (or replaces the call site
// in frmmain_startup.cpp / frmmain_timers.cpp). An empty hook does nothing, and one that
// has a result reports "not done", never a success or device data.
//
//   hook                     owner fills it with
//   ShowToolVersion          General::ShowToolVersion (versions window)
//   CheckSWVersionsSilent    General::CheckSWVersions without showing frmAbout
//   SetLibraryVersionText    frmAbout.txtQVlibVersion := text
//   MnuSistemaMisuraClick    frmMain MnuSistemaMisura(index) Click (unit system)
//   ClearDevVars/ElabVars    DSModule::ClearDevVars / ClearElabVars (live values)
//   CreateRefreshCycle       frmMain.RefreshCycle := new ClsRefresh
//   ReleaseRefreshCycle      frmMain.RefreshCycle := nothing
//   SendRefreshCmd           frmMain.RefreshCycle.SendRefreshCmd
//   SegnaDatiDaFile          frmMain.SegnaDatiDaFile(kind, clear) (data-from-file state)
//   FillOptionCaptions       captions of the option buttons of Cfg_Param 81 and 85
//   ResetWizardState         stored self-tune status, digital-output masks, actuator
//                            type, booster choice, supply pressure, actuator size
//   MarkDacLimitsUnavailable DAC limits 75 and 76 not available (linked parameters)
//   MnuDownloadClick         frmMain MnuDownload Click (the whole download)
//   RunGraph                 frmMain.RunGraph(maxretry) (one streamed trend frame, and
//                            the whole frames that wait already)
//   RestartGraficoIfCyclic   General::RestartGraficoIfCyclic
//   RefreshTrendView         FrmGraf.Grafico.RefreshView
//   CloseRecording           FrmCfgRec: a running recording stops, its file closed (exit)
#pragma once

#include <QString>
#include <functional>
#include <optional>
#include <type_traits>

enum class RequestOutcome;

namespace StartupSeams {

struct Hooks {
    std::function<void()> ShowToolVersion;
    std::function<void()> CheckSWVersionsSilent;
    std::function<void(const QString& text)> SetLibraryVersionText;
    std::function<void(int unitSystem)> MnuSistemaMisuraClick;
    std::function<void()> ClearDevVars;
    std::function<void()> ClearElabVars;
    std::function<void()> CreateRefreshCycle;
    std::function<void()> ReleaseRefreshCycle;
    // The outcome of the request the refresh list sent; none: there was nothing to send.
    std::function<std::optional<RequestOutcome>()> SendRefreshCmd;
    std::function<void(int kind, bool clear)> SegnaDatiDaFile;
    std::function<void()> FillOptionCaptions;
    std::function<void()> ResetWizardState;
    std::function<void()> MarkDacLimitsUnavailable;
    std::function<void()> MnuDownloadClick;
    // The PacketError class of the last attempt (-1: no port chosen); none: nothing
    // collects trend frames.
    std::function<std::optional<int>(int maxretry)> RunGraph;
    std::function<void()> RestartGraficoIfCyclic;
    std::function<void()> RefreshTrendView;
    std::function<void()> CloseRecording;
};

// The hooks in use; tests replace them and put them back with reset(), which restores
// the real calls of the owners that have landed (see startup_seams.cpp).
Hooks& hooks();
void reset();

// Calls a hook when it is set.
template <class... Args>
void call(const std::function<void(Args...)>& hook, std::type_identity_t<Args>... args) {
    if (hook) hook(args...);
}

std::optional<RequestOutcome> SendRefreshCmd();
std::optional<int> RunGraph(int maxretry);

} // namespace StartupSeams
