#include "link/clsrefresh.h"

#include "model/dsmodule_catalogue.h"
#include "model/dsmodule_texts.h"
#include "model/general_firmware.h"
#include "link/interlock.h"

namespace {

// Self-tune statuses: 1000 and above the self-tune has ended well, below 0 it has
// ended with an error, -998 being the user's abort.
constexpr double TuneCompleted = 1000.0;

int32_t par(int16_t index) {
    return DSModule::GetHARTParNum(index);
}

} // namespace

ClsRefresh::ClsRefresh(RefreshHost& host) : m_host(host) {
    int16_t idx = 0;
    AddRefreshCmd(135, par(83), idx); // firmware version text (runs the compatibility check)
    AddRefreshCmd(133, par(48), idx); // 0 % signal / signal fail position
    AddRefreshCmd(133, par(81), idx); // actuator type
    AddRefreshCmd(133, par(18), idx); // service mode: first entry of the cycle
    m_start = idx;
    AddRefreshCmd(3, 0, idx);  // dynamic variables
    AddRefreshCmd(33, 3, idx); // PI, PA, DP
    AddRefreshCmd(131, par(36), m_idxCalStatus);
    AddRefreshCmd(131, par(37), m_idxTuneStatus);
    AddRefreshCmd(133, par(39), idx); // calibration data source
    AddRefreshCmd(131, par(35), m_idxSensorPos);
    m_index = 0;
}

void ClsRefresh::AddRefreshCmd(int16_t cmd, int32_t parameter, int16_t& idx) {
    if (m_count >= Capacity) {
        idx = 0;
        return;
    }
    m_cmd[size_t(m_count)] = cmd;
    m_par[size_t(m_count)] = parameter;
    idx = m_count;
    ++m_count;
}

RequestOutcome ClsRefresh::SendEntry(int16_t entry, int16_t maxretry) {
    return m_host.SendCmd(m_cmd[size_t(entry)], m_par[size_t(entry)], QString(), maxretry);
}

RequestOutcome ClsRefresh::SendRefreshCmd() {
    const RequestOutcome outcome = SendEntry(m_index, EntryRetries);
    if (requestSucceeded(outcome)) {
        SendRefreshCmdAdd(m_index);
        ++m_index;
    }
    if (m_index >= m_count) m_index = m_start;
    return outcome;
}

QString ClsRefresh::SetupTuneName(int option) {
    switch (option) {
    case 0:
        return QStringLiteral("Self Tune ");
    case 1:
        return QStringLiteral("Self Tune (Only stroke) ");
    case 2:
        return QStringLiteral("Self Tune (Only control parameters) ");
    default:
        return QString();
    }
}

void ClsRefresh::WatchSelfTune() {
    // A status that was not read this time says nothing about the running self-tune:
    // the stored one may be the end of the previous run.
    if (!requestSucceeded(SendEntry(m_idxTuneStatus, ExtraRetries))) return;
    const QString name = SetupTuneName(m_host.SelectedSetupTune());
    const double s = DSModule::GetTuneStatus();
    if (s < 0) {
        m_host.ShowSetupTuneError(
            name + (s == General::kTuneUserAbort ? QStringLiteral("aborted: ") : QStringLiteral("failed: ")) +
            QStringLiteral("\r\n") + m_host.TuneStatusFieldText() + QStringLiteral(" (") +
            QString::number(s) + QStringLiteral(")"));
    } else {
        m_host.SetSetupTuneBar(s);
    }
    if (s < 0 || s >= TuneCompleted) {
        SendEntry(m_idxCalStatus, ExtraRetries);
        General::EndSetupTune(s);
        if (s >= TuneCompleted) m_host.ShowSetupEnd(name + QStringLiteral("completed."));
    }
}

bool ClsRefresh::SendRefreshCmdAdd(int16_t numCmd) {
    if (General::OperationBusy(OpSelfTune) && numCmd != m_idxTuneStatus) WatchSelfTune();
    if (General::OperationBusy(OpPressurizeAB) && numCmd != m_idxSensorPos)
        SendEntry(m_idxSensorPos, ExtraRetries);
    if (General::FirmwareMinorAtLeast2() && numCmd % 3 == 0)
        m_host.SendCmd(AdditionalStatusCommand, 0, QString(), ExtraRetries);
    return false;
}

RequestOutcome ClsRefresh::SendAllRefreshCmds() {
    RequestOutcome outcome = RequestOutcome::Good;
    for (int16_t entry = 0; entry < m_count; ++entry) {
        outcome = SendEntry(entry, EntryRetries);
        if (!requestSucceeded(outcome)) break;
    }
    return outcome;
}
