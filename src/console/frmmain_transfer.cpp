// frmMain's download, upload and Data Check: the loops of requests that move the whole
// configuration between the device and the fields, under their operations of the
// interlock, with the wait window and the result window, and the marking of a
// configuration that came from a file. The rules of each index (command, value text,
// check) come from ParamTransfer and the catalogue.
#include "console/frmmain.h"

#include "model/check_code.h"

#include "model/device_values.h"
#include "console/dsmodule_binding.h"
#include "model/dsmodule_catalogue.h"
#include "console/dsmodule_lists.h"
#include "console/general_linked.h"
#include "model/param_transfer.h"
#include "console/access_apply.h"
#include "console/frmok.h"
#include "console/frmwait.h"
#include "console/general_indicators.h"
#include "console/shapes.h"
#include "link/eventlist.h"
#include "link/interlock.h"
#include "model/program_state.h"
#include "link/util.h"
#include "model/curve_tables.h"
#include "tools/frmdigoutscfg.h"
#include "tools/frmtable.h"

#include <QAction>
#include <QCheckBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <array>

namespace {

// Consistency fixes of the download, in order: the hidden travel limits follow the
// cutoff points, and a limit enable goes off where the cutoff of the same end is on.
// Each compares the device values of both partners (the one-decimal texts of the
// limits hide differences of 0.01 %) and writes the target from its source.
struct ConsistencyFix {
    int16_t target;     // the field written
    int16_t source;     // its partner, whose General::SendLinkedParam writes the target
    bool equalWanted;   // true: target := source when they differ; false: target off when both are 1
    bool alwaysCounted; // the first fix counts its progress step whether or not it writes
    const char* what;   // for the line of a fix that cannot run
};
constexpr std::array<ConsistencyFix, 4> kConsistencyFixes{{
    {27, 29, true, true, "lower limit against the close point"},
    {28, 30, true, false, "upper limit against the open point"},
    {19, 21, false, false, "lower limit enable against the close cutoff enable"},
    {20, 22, false, false, "upper limit enable against the open cutoff enable"},
}};

constexpr int16_t TransferFunctionIndex = 26;

QString text(QLineEdit* box) {
    return box ? box->text() : QString();
}

// The configuration as the windows hold it, for the upload and the Data Check.
class WindowConfigValues : public ParamTransfer::ConfigValues {
public:
    explicit WindowConfigValues(const frmMain& window) : w(window) {}

    QString FieldText(int16_t i) const override {
        if (i >= 72 && i <= 74) return text(FrmDigOutsCfg::instance().TCfg_Param_72_74(i - 71));
        return text(w.TCfg_Param(i));
    }
    QString LabelCaption(int16_t i) const override {
        if (i >= 72 && i <= 74) {
            const QLabel* label = FrmDigOutsCfg::instance().LCfg_Param_72_74(i - 71);
            return label ? label->text() : QString();
        }
        const QLabel* label = w.LCfg_Param(i);
        return label ? label->text() : DSModule::Caption(i);
    }
    int CheckValue(int16_t i) const override {
        const QCheckBox* box = w.CckCfg_Param(i);
        return box ? CheckCode::of(box->checkState()) : 0;
    }
    int ListCode(int16_t i) const override { return DSModule::GetData_CmbCfg_Param(i); }
    int OptionCode(int16_t i) const override { return DSModule::GetData_OptCfg_Param(i); }
    int SizeCode() const override { return DSModule::GetData_SliCfg_Param_84(); }
    bool SizeCodeValid() const override { return DSModule::CheckData_SliCfg_Param_84(); }
    float UserCurvePoint(int16_t k) const override { return DSModule::GetUserCurvePoint(k); }
    // The points are checked as the curve they belong to: the transfer function of the
    // configuration being uploaded, not the one the editor showed when it was last active.
    int16_t CurveType() const override {
        return int16_t(DSModule::GetData_CmbCfg_Param(TransferFunctionIndex));
    }
    QString CurveLabelCaption() const override {
        const QLabel* label = FrmTable::instance().LCfg_Param_51_66;
        return label ? label->text() : QString();
    }
    int32_t DigOutCfg(int16_t output) const override { return DSModule::GetDigOutCfg(output); }
    QString DigOutLabelCaption(int16_t output) const override {
        const FrmDigOutsCfg& d = FrmDigOutsCfg::instance();
        const QLabel* label = output == 1 ? d.LCfg_Param_68 : d.LCfg_Param_69;
        return label ? label->text() : QString();
    }
    float DigOutsLevel(int16_t box) const override { return DSModule::GetData_TCfg_Param_72_74(box); }
    std::optional<double> DeviceValue(int16_t i) const override {
        return DeviceValues::Unchanged(i, DSModule::FieldShownText(i));
    }

private:
    const frmMain& w;
};

// A panel of another window, by its window's and its own object name: a ShapePanel
// takes the colour as its fill, any other control as its background.
void colourPanel(QWidget* window, const QString& name, uint32_t colour) {
    if (!window) return;
    QWidget* panel = window->objectName() == name ? window : window->findChild<QWidget*>(name);
    if (!panel) return;
    if (auto* shape = qobject_cast<ShapePanel*>(panel)) {
        shape->setFillColor(colour);
        return;
    }
    VbColor::SetFixedBackground(panel, VbColor::toQColor(colour));
}

} // namespace

std::unique_ptr<ParamTransfer::ConfigValues> frmMain::ConfigurationValues() const {
    return std::make_unique<WindowConfigValues>(*this);
}

void frmMain::connectTransfer() {
    connect(MnuDownload, &QAction::triggered, this, &frmMain::MnuDownload_Click);
    connect(CmdDownload, &QPushButton::clicked, this, &frmMain::CmdDownload_Click);
    connect(MnuUpload, &QAction::triggered, this, &frmMain::MnuUpload_Click);
    connect(MnuUploadCompleto, &QAction::triggered, this, &frmMain::MnuUploadCompleto_Click);
    connect(CmdRefresh, &QPushButton::clicked, this, &frmMain::CmdRefresh_Click);
}

// ---------------------------------------------------------------------------------
// Wait and result windows

void frmMain::ShowWaitWindow(const QString& activity) {
    FrmWait& wait = FrmWait::instance();
    const QRect main = frameGeometry();
    wait.move(main.left() + main.width() / 2 - wait.width() / 2,
              main.top() + main.height() / 2 - wait.height() / 2);
    wait.lblAttivita->setText(activity);
    wait.show();
    QCoreApplication::processEvents();
    wait.SetProgress(0);
    if (wait.isVisible()) wait.activateWindow();
}

void frmMain::EndWaitWindow(const QString& result, bool showResult) {
    FrmWait& wait = FrmWait::instance();
    frmOK& ok = frmOK::instance();
    ok.LblStato->setText(result);
    ok.setGeometry(wait.geometry());
    wait.hide();
    if (showResult) ok.show();
}

// ---------------------------------------------------------------------------------
// Download

void frmMain::MnuDownload_Click() {
    const ProgramState& s = programState();
    if (s.ComMode != ComModeRS232 && s.ComMode != ComModeHartModem) return;
    if (s.ComPortHandle < 0) return;
    if (General::OperationBusy(OpDownload)) return;
    DownloadParametri(true);
}

void frmMain::CmdDownload_Click() {
    MnuDownload_Click();
}

bool frmMain::DownloadParametri(bool showResult) {
    // No port chosen (or no link yet): nothing to download from, nothing shown.
    if (programState().ComPortNumber < 1 || !m_Packet) return false;
    bool ok = true;
    General::BeginOperation(OpDownload);
    ShowWaitWindow(QStringLiteral("Downloading"));

    int step = 0;
    const auto count = [&] {
        ++step;
        FrmWait::instance().SetProgress(
            ParamTransfer::ProgressPercent(step, ParamTransfer::DownloadSteps));
    };
    const auto running = [] { return General::OperationBusy(OpDownload); };
    // A parameter the device does not implement does not stop the download.
    const auto stops = [&] { return !ok && !m_Packet->IsResponseCodeEqualCmdNotImplemented(); };
    // What this download read: the fixes decide only by values read now and still shown.
    const uint64_t started = DeviceValues::Mark();
    const auto readNow = [started](int16_t i) -> std::optional<double> {
        if (!DeviceValues::RecordedSince(i, started)) return std::nullopt;
        return DeviceValues::Unchanged(i, DSModule::FieldShownText(i));
    };

    const bool done = [&] {
        for (int16_t identity : {12, 13}) {
            if (!HARTRunRequest(identity, 0, QString(), 5) || !running()) return false;
            count();
        }
        DeviceValues::ClearMissing();
        for (int16_t i = 0; i < DSModule::CfgParamCount; ++i) {
            if (const int command = DSModule::DownloadCommand(i)) {
                ok = HARTRunRequest(int16_t(command), DSModule::GetHARTParNum(i), QString(), 5);
                if (!ok && m_Packet->IsResponseCodeEqualCmdNotImplemented()) DeviceValues::SetMissing(i);
            }
            if (stops() || !running()) return false;
            count();
        }
        // The loop went past any parameter the device lacks; the fixes run whatever
        // the last read answered, and each of their writes must succeed.
        ok = true;
        for (const ConsistencyFix& fix : kConsistencyFixes) {
            const std::optional<double> target = readNow(fix.target);
            const std::optional<double> source = readNow(fix.source);
            if (!target || !source) {
                Util::AggiornaLog(QStringLiteral("Download: ") + QLatin1String(fix.what) +
                                      QStringLiteral(" not checked, not both read from the device"),
                                  true);
                if (fix.alwaysCounted) count();
                continue;
            }
            const bool needed = fix.equalWanted ? *target != *source : (*target == 1 && *source == 1);
            if (needed && ok) ok = General::SendLinkedParam(fix.source);
            if (needed || fix.alwaysCounted) count();
        }
        return ok;
    }();

    bool result = false;
    QString status;
    if (done) {
        FrmWait::instance().SetProgress(100);
        if (FrmWait::instance().isVisible()) FrmWait::instance().activateWindow();
        status = QStringLiteral("Download ok");
        SegnaDatiDaFile(0, true);
        General::ShowColdStart(false);
        General::ApplyAccessRulesCurrent();
        programState().DownloadDone = true;
        result = true;
    } else {
        status =
            QStringLiteral("Download ") + (running() ? QStringLiteral("failed") : QStringLiteral("aborted"));
    }
    General::EndOperation(OpDownload);
    EndWaitWindow(status, showResult);
    return result;
}

// ---------------------------------------------------------------------------------
// Upload and Data Check

void frmMain::MnuUpload_Click() {
    UploadParametri(false);
}

void frmMain::MnuUploadCompleto_Click() {
    UploadParametri(true);
}

void frmMain::UploadParametri(bool completo) {
    if (General::OperationBusy(OpUpload)) return;
    if (VerificaParametri(completo)) InviaParametri(completo);
}

bool frmMain::VerificaParametri(bool completo) {
    // The editor checks each point against its neighbours in its boxes.
    FrmTable& table = FrmTable::instance();
    for (int16_t k = 1; k <= FrmTable::PointCount; ++k)
        table.SetY(k, DSModule::GetUserCurvePoint(k));

    const std::optional<QString> failure =
        ParamTransfer::DataCheckFailure(WindowConfigValues(*this), completo);
    if (!failure) return true;
    General::MsgBoxMessage(*failure, 64, ParamTransfer::DataCheckTitle, true);
    return false;
}

bool frmMain::InviaParametri(bool completo) {
    if (programState().ComPortNumber < 1 || !m_Packet) return false;
    bool ok = true;
    General::BeginOperation(OpUpload);
    // Code does not run the box's handler (it answers a user's click only): MONO off
    // re-applies the access rules, which follow the box.
    CckTuningMONO->setCheckState(Qt::Unchecked);
    CckTuningMONO_Click();
    ShowWaitWindow(QStringLiteral("Uploading"));

    int step = 0;
    const auto count = [&] {
        ++step;
        FrmWait::instance().SetProgress(
            ParamTransfer::ProgressPercent(step, ParamTransfer::UploadSteps));
    };
    const auto running = [] { return General::OperationBusy(OpUpload); };
    // Writes the device refused although it has the parameter: the upload goes on,
    // but its result names them.
    QStringList refused;
    const WindowConfigValues values(*this);

    const bool done = [&] {
        for (int16_t i = 0; i < DSModule::CfgParamCount; ++i) {
            if (const auto write = ParamTransfer::UploadWrite(i, completo, values)) {
                // The Data Check refused every value that cannot travel; one that slips
                // through (a field changed while the upload runs) is not sent and ends
                // the upload, whatever the previous reply said.
                if (!write->text) return false;
                ok = HARTRunRequest(write->command, write->parameter, *write->text, 5);
                // Only a parameter the download found missing is one the device lacks.
                if (!ok && m_Packet->IsResponseCodeEqualCmdNotImplemented() && !DeviceValues::IsMissing(i))
                    refused << ParamTransfer::ParameterLabel(values, i);
            }
            if ((!ok && !m_Packet->IsResponseCodeEqualCmdNotImplemented()) || !running()) return false;
            count();
        }
        QLineEdit* request = TCfg_Param(ParamTransfer::RequestRegisterIndex);
        request->setText(QString::number(ParamTransfer::StoreRequestCode));
        if (!HARTRunRequest(130, DSModule::GetHARTParNum(ParamTransfer::RequestRegisterIndex),
                            request->text(), 5) ||
            !running())
            return false;
        count();
        return true;
    }();

    QString status;
    if (done && !refused.isEmpty()) {
        status = ParamTransfer::RefusedResult(refused);
    } else if (done) {
        if (FrmWait::instance().isVisible()) FrmWait::instance().activateWindow();
        status = QStringLiteral("Upload ok");
        SegnaDatiDaFile(0, completo);
        General::ShowColdStart(false);
        General::ApplyAccessRulesCurrent();
    } else {
        status =
            QStringLiteral("Upload ") + (running() ? QStringLiteral("failed") : QStringLiteral("aborted"));
    }
    General::EndOperation(OpUpload);
    EndWaitWindow(status, true);
    return done && refused.isEmpty();
}

// ---------------------------------------------------------------------------------
// Configuration from a file

void frmMain::SegnaDatiDaFile(int16_t stato, bool completo) {
    programState().ConfigFromFile = stato;
    uint32_t colour = VbColor::NormalPanel;
    if (stato == 1) {
        DSModule::ClearDevVars();
        DSModule::ClearElabVars();
        colour = VbColor::WarningYellow;
    }
    for (const QString& name : ConfigurationPanelNames())
        if (ShapePanel* panel = Shape(name)) panel->setFillColor(colour);
    colourPanel(General::FindWindow(QStringLiteral("FrmSetupIni")), QStringLiteral("ShapeSignalFail"),
                colour);
    if (stato == 1 || (stato == 0 && completo))
        for (const QString& name : CalibrationPanelNames())
            if (ShapePanel* panel = Shape(name)) panel->setFillColor(colour);
    QWidget* table = General::FindWindow(QStringLiteral("FrmTable"));
    for (const char* name : {"FrameTranFuncCurve", "LabelX", "LCfg_Param_51_66"})
        colourPanel(table, QLatin1String(name), colour);
    colourPanel(General::FindWindow(QStringLiteral("FrmDigOutsCfg")), QStringLiteral("ShapeDigOutsCfg"),
                colour);
    colourPanel(General::FindWindow(QStringLiteral("FrmSetupActSize")), QStringLiteral("ShapeActSizeCfg"),
                colour);
    colourPanel(General::FindWindow(QStringLiteral("FrmSetupActType")), QStringLiteral("ShapeActTypeCfg"),
                colour);
    colourPanel(General::FindWindow(QStringLiteral("FrmSetupBoostType")), QStringLiteral("ShapeBoostTypeCfg"),
                colour);
}
