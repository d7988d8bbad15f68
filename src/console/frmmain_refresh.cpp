// frmMain's refresh list: the one ClsRefresh of the run, the host through which it
// sends its requests and drives the self-tune pages, and the manual refresh button.
#include "console/frmmain.h"

#include "model/gestgen.h"
#include "console/general_indicators.h"
#include "link/interlock.h"
#include "model/program_state.h"
#include "tools/frmsetup_pages.h"
#include "tools/frmsetupend.h"
#include "tools/setup_wizard.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>

namespace {

// The TCfg_Param box that TuneStatusFieldText reads back as the self-tune status.
constexpr int16_t TuneStatusIndex = 37;

class WindowRefreshHost : public RefreshHost {
public:
    explicit WindowRefreshHost(frmMain& window) : w(window) {}

    RequestOutcome SendCmd(int16_t command, int32_t parameter, const QString& data,
                           int16_t maxretry) override {
        // Without a packet object the request counts as Failed and never reaches the engine.
        // Otherwise it goes out marked as a refresh request, distinct from the user's own.
        if (!w.HasPacket()) return RequestOutcome::Failed;
        return RequestEngine::RunFrontRequest(w, RequestOrigin::Refresh, command, parameter, data, maxretry);
    }
    // Returns the first checked option, 0 to 2. The result is -1 when none is checked, and a
    // button that does not exist is passed over like an unchecked one.
    int SelectedSetupTune() const override {
        const FrmSetupTune& page = FrmSetupTune::instance();
        for (int option = 0; option < 3; ++option)
            if (page.OptSetupTune(option) && page.OptSetupTune(option)->isChecked()) return option;
        return -1;
    }
    void ShowSetupTuneError(const QString& text) override {
        FrmSetupTune& page = FrmSetupTune::instance();
        page.TxtSetupTuneError->setPlainText(text);
        page.PictureExc->show();
    }
    void SetSetupTuneBar(double value) override { General::SetSetupTuneBar(value); }
    QString TuneStatusFieldText() const override {
        const QLineEdit* box = w.TCfg_Param(TuneStatusIndex);
        return box ? box->text() : QString();
    }
    void ShowSetupEnd(const QString& label) override { SetupWizard::ShowEndPage(label); }

private:
    frmMain& w;
};

} // namespace

// The host must exist first, because the cycle is constructed on a reference to it.
void frmMain::CreateRefreshCycle() {
    m_refreshHost = std::make_unique<WindowRefreshHost>(*this);
    m_RefreshCycle = std::make_unique<ClsRefresh>(*m_refreshHost);
}

// Reverse order of creation, so that the cycle never outlives the host it was built on.
void frmMain::ReleaseRefreshCycle() {
    m_RefreshCycle.reset();
    m_refreshHost.reset();
}

void frmMain::CmdRefresh_Click() {
    const ProgramState& s = programState();
    // A manual refresh is dropped, not queued, while a request of either origin is active or while
    // one of the operations flagged below is busy. The user has to click again later.
    if (s.UserRequestActive || s.RefreshRequestActive) return;
    for (bool busy : s.OperationBusy)
        if (busy) return;
    if (m_RefreshCycle) m_RefreshCycle->SendAllRefreshCmds();
}
