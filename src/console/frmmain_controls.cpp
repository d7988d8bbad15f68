// frmMain's parameter check boxes and lists write their new state to the device at
// once; "MONO" copies the opening tuning values to the closing ones, and the DP offset
// copy sets the offsets at 20 % .. 90 % to the one at 10 %.
//
// The handlers run on the signals that only a user's action raises. Start-up fills the
// lists and the login rebuilds the service-mode list without holding UpdatingControls,
// so a handler on a change signal would write to the device there (and list 18 would
// change the valve's service mode); code that must act as a click calls the handler.
// QComboBox reports a wheel turn as activated too, so the lists are wheel-guarded.
#include "console/frmmain.h"

#include "model/dsmodule_catalogue.h"
#include "console/dsmodule_lists.h"
#include "console/general_linked.h"
#include "model/gestgen.h"
#include "model/param_transfer.h"
#include "console/access_apply.h"
#include "console/wheel_guard.h"
#include "link/eventlist.h"
#include "link/interlock.h"
#include "model/program_state.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

namespace {

constexpr int16_t kMaxRetry = 5;
constexpr int kOpeningTi = 2;
constexpr int kClosingTi = 3;
constexpr int kDpOffsetFirst = 9; // the offset at 10 %
constexpr int kDpOffsetLast = 17; // the offset at 90 %
constexpr int kTransferFunction = 26;

// The MONO copy order: the opening parameters whose closing twins are written.
constexpr int16_t kMonoOrder[] = {0, 2, 4, 32, 42, 24};

bool updatingControls() {
    return programState().UpdatingControls > 0;
}

// The hourglass for the time of a copy.
class WaitPointer {
public:
    explicit WaitPointer(frmMain& w) : m_w(w) { m_w.SetWaitPointer(true); }
    ~WaitPointer() { m_w.SetWaitPointer(false); }
    WaitPointer(const WaitPointer&) = delete;
    WaitPointer& operator=(const WaitPointer&) = delete;

private:
    frmMain& m_w;
};

} // namespace

void frmMain::connectParamControls() {
    for (int n = 0; n < int(m_CckCfg_Param.size()); ++n)
        if (QCheckBox* box = m_CckCfg_Param[size_t(n)])
            connect(box, &QCheckBox::clicked, this, [this, n] { CckCfg_Param_Click(n); });
    for (int n = 0; n < int(m_CmbCfg_Param.size()); ++n)
        if (QComboBox* list = m_CmbCfg_Param[size_t(n)]) {
            WheelGuard::Guard(list);
            connect(list, &QComboBox::activated, this, [this, n] { CmbCfg_Param_Click(n); });
        }
    connect(CckTuningMONO, &QCheckBox::clicked, this, &frmMain::CckTuningMONO_Click);
    // Their navigation gates run them on a click (connectNavigation connects the controls).
    setNavigationTarget(Navigation::DPOffsetMapCopy, [this] { CmdDPOffsetMap_Click(); });
    setNavigationTarget(Navigation::ParameterFileSave, [this] { MnuSave_Click(); });
    setNavigationTarget(Navigation::ParameterFileLoad, [this] { MnuLoad_Click(); });
}

void frmMain::CckCfg_Param_Click(int index) {
    // The travel-control enables (19..22) follow the cutoffs; a click writes nothing.
    if (index >= 19 && index <= 22) return;
    const int32_t parNum = DSModule::GetHARTParNum(int16_t(index));
    QCheckBox* box = CckCfg_Param(index);
    if (parNum < 0 || !box || updatingControls()) return;

    if (index == kOpeningTi || index == kClosingTi) {
        // Unticking " Enabled" sets the integral time itself to 0, which switches the
        // integral action off; ticking it only opens the time box for an entry.
        if (box->checkState() == Qt::Unchecked) HARTRunRequest(128, parNum, QStringLiteral("0"), kMaxRetry);
        General::ApplyAccessRulesCurrent();
        return;
    }
    // The reply shows what the device took; a failed write is reported by the request.
    HARTRunRequest(132, parNum, DSModule::CodeWriteText(ConfigurationValues()->CheckValue(int16_t(index))),
                   kMaxRetry);
}

void frmMain::CmbCfg_Param_Click(int index) {
    const int32_t parNum = DSModule::GetHARTParNum(int16_t(index));
    if (parNum < 0 || updatingControls()) return;
    const int32_t code = DSModule::GetData_CmbCfg_Param(int16_t(index));
    const bool sent = code >= 0 && HARTRunRequest(132, parNum, DSModule::CodeWriteText(code), kMaxRetry);
    // With a device the reply re-applies the rules; off-line the controls that follow
    // the transfer function follow the new choice at once.
    if (!sent && index == kTransferFunction && programState().ComPortNumber < 1)
        General::ApplyAccessRulesCurrent();
}

void frmMain::CckTuningMONO_Click() {
    // The closing controls follow the box.
    General::ApplyAccessRulesCurrent();
    if (CckTuningMONO->checkState() != Qt::Checked) return;

    General::BeginOperation(OpTuningMono);
    {
        const WaitPointer hourglass(*this);
        for (int16_t index : kMonoOrder)
            if (!General::OperationBusy(OpTuningMono) || !General::SendLinkedParam(index)) break;
    }
    // Another operation that began meanwhile cleared the flag; a failed write ends the
    // copy silently (the request reported it).
    if (!General::OperationBusy(OpTuningMono))
        General::MsgBoxMessage(QStringLiteral("MONO Setup aborted"), MsgExclamation, QStringLiteral("MONO"),
                               true);
    General::EndOperation(OpTuningMono);
}

void frmMain::CmdDPOffsetMap_Click() {
    const QString first = TCfg_Param(kDpOffsetFirst)->text();
    if (!GestGen::IsNumeric(first)) return;

    General::BeginOperation(OpDPOffsetMap);
    {
        const WaitPointer hourglass(*this);
        bool ok = true;
        for (int index = kDpOffsetFirst + 1; index <= kDpOffsetLast && ok; ++index) {
            if (!General::OperationBusy(OpDPOffsetMap)) break;
            // The box shows the copy from now on, whether or not the device takes it.
            TCfg_Param(index)->setText(first);
            // Sent in the invariant form of every scaled write, so the locale of the PC
            // never changes what reaches the device.
            const std::optional<QString> data = DSModule::ScaledWriteTextFromField(int16_t(index), first);
            ok = data && HARTRunRequest(130, DSModule::GetHARTParNum(int16_t(index)), *data, kMaxRetry);
        }
    }
    if (!General::OperationBusy(OpDPOffsetMap))
        General::MsgBoxMessage(QStringLiteral("DP Map Copy aborted"), MsgExclamation,
                               QStringLiteral("DP Map"), true);
    General::EndOperation(OpDPOffsetMap);
}
