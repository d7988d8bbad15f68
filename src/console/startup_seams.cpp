/*
 * Keeps one table of callables, g_hooks, through which other units reach the windows and stores
 * without calling them directly. defaultHooks() builds the table, hooks() hands it out for reading
 * or replacing entries, and reset() builds it afresh. The lambdas look up their window at the
 * moment of the call, so the table can exist before a window does, and a hook that finds no main
 * window returns quietly. SendRefreshCmd() and RunGraph() turn an empty hook into an empty
 * optional.
 */
#include "console/startup_seams.h"

#include "model/device_values.h"
#include "console/dsmodule_binding.h"
#include "model/dsmodule_texts.h"
#include "console/general_linked.h"
#include "console/frmabout.h"
#include "console/frmmain.h"
#include "console/general_versions.h"
#include "trend/clsgraph.h"
#include "trend_windows/frmcfgrec.h"
#include "trend_windows/frmgraf.h"
#include "trend/trend_acquisition.h"

#include <QLineEdit>

namespace StartupSeams {

namespace {

// The hooks whose owners have landed.
Hooks defaultHooks() {
    Hooks h;
    h.ShowToolVersion = [] { General::ShowToolVersion(); };
    h.CheckSWVersionsSilent = [] { General::CheckSWVersions(false); };
    h.SetLibraryVersionText = [](const QString& text) {
        frmAbout::instance().txtQVlibVersion->setText(text);
    };
    h.MnuSistemaMisuraClick = [](int unitSystem) {
        if (frmMain* w = frmMain::instance()) w->MnuSistemaMisura_Click(int16_t(unitSystem));
    };
    h.ClearDevVars = [] { DSModule::ClearDevVars(); };
    h.ClearElabVars = [] { DSModule::ClearElabVars(); };
    h.FillOptionCaptions = [] {
        DSModule::InitData_OptCfg_Param(81);
        DSModule::InitData_OptCfg_Param(85);
    };
    h.ResetWizardState = [] {
        DeviceValues::ForgetAll(); // nothing shown comes from a device yet
        DSModule::ResetTuneStatus();
        DSModule::ClearDigOutCfg();
        DSModule::ClearData_OptCfg_Param(81);
        DSModule::ClearData_OptCfg_Param(85);
        DSModule::ClearData_TCfg_Param_82();
        DSModule::InitData_SliCfg_Param_84();
    };
    h.MarkDacLimitsUnavailable = [] {
        General::SetDacLimitAvailable(75, false);
        General::SetDacLimitAvailable(76, false);
    };
    // The main window's download, upload and refresh list.
    h.CreateRefreshCycle = [] {
        if (frmMain* w = frmMain::instance()) w->CreateRefreshCycle();
    };
    h.ReleaseRefreshCycle = [] {
        if (frmMain* w = frmMain::instance()) w->ReleaseRefreshCycle();
    };
    h.SendRefreshCmd = []() -> std::optional<RequestOutcome> {
        frmMain* w = frmMain::instance();
        // A missing window and a missing refresh list both count as nothing sent; the list is
        // tested because ReleaseRefreshCycle may have run before this call.
        if (!w || !w->RefreshCycle()) return std::nullopt;
        return w->RefreshCycle()->SendRefreshCmd();
    };
    h.SegnaDatiDaFile = [](int kind, bool completo) {
        if (frmMain* w = frmMain::instance()) w->SegnaDatiDaFile(int16_t(kind), completo);
    };
    h.MnuDownloadClick = [] {
        if (frmMain* w = frmMain::instance()) w->MnuDownload_Click();
    };
    // The trend acquisition and its window.
    h.RunGraph = [](int maxretry) -> std::optional<int> {
        frmMain* w = frmMain::instance();
        if (!w) return std::nullopt;
        return w->CollectTrendFrames(int16_t(maxretry));
    };
    h.RestartGraficoIfCyclic = [] { General::RestartGraficoIfCyclic(); };
    h.CloseRecording = [] { FrmCfgRec::CloseAtExit(); };
    h.RefreshTrendView = [] {
        if (FrmGraf* g = FrmGraf::loaded()) g->Grafico().RefreshView();
    };
    return h;
}

// Filled during static initialisation, which is harmless to the windows because the lambdas are
// stored here and not run.
Hooks g_hooks = defaultHooks();

} // namespace

Hooks& hooks() {
    return g_hooks;
}

void reset() {
    // Assigns into the same object, so a reference taken earlier from hooks() stays valid and sees
    // the restored calls.
    g_hooks = defaultHooks();
}

std::optional<RequestOutcome> SendRefreshCmd() {
    // Calling an empty std::function throws std::bad_function_call, hence the test first.
    if (!g_hooks.SendRefreshCmd) return std::nullopt;
    return g_hooks.SendRefreshCmd();
}

std::optional<int> RunGraph(int maxretry) {
    if (!g_hooks.RunGraph) return std::nullopt;
    return g_hooks.RunGraph(maxretry);
}

} // namespace StartupSeams
