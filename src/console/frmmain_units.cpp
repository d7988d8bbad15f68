// frmMain's unit system: metric (bar) or imperial (PSI), the user's choice kept in the
// settings. The device reports in its own units; only what is shown changes, from the
// next reply of the pressures on (the switch asks for them at once).
#include "console/frmmain.h"

#include "console/settings.h"
#include "link/hart_request_seam.h"
#include "link/interlock.h"
#include "model/program_state.h"

#include <QAction>

namespace {

constexpr int kMaxRetry = 5;
constexpr int16_t kPressureGroupCommand = 33; // device variables PI, PA and DP
constexpr int32_t kPressureGroup = 3;

} // namespace

void frmMain::MnuSistemaMisura_Click(int16_t index) {
    if (index != 0 && index != 1) return;
    ProgramState& s = programState();
    const bool startup = General::OperationBusy(OpStartup);
    if (index == s.UnitSystem && !startup) {
        // The checked entry clicked again: nothing changes, but the entry has unchecked
        // itself on the click.
        showUnitSystemMarks();
        return;
    }
    s.UnitSystem = index;
    Settings::WriteMeasUnits(index);
    showUnitSystemMarks();
    if (!startup) Seams::HARTRunRequest(kPressureGroupCommand, kPressureGroup, QString(), kMaxRetry);
}

void frmMain::showUnitSystemMarks() {
    for (int i = 0; i < 2; ++i)
        m_MnuSistemaMisura[size_t(i)]->setChecked(i == programState().UnitSystem);
}

void frmMain::connectUnits() {
    for (int i = 0; i < 2; ++i)
        connect(m_MnuSistemaMisura[size_t(i)], &QAction::triggered, this,
                [this, i] { MnuSistemaMisura_Click(int16_t(i)); });
}
