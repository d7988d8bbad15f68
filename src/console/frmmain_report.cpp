// frmMain's "&Report": the diagnostic report of the configuration as the windows show it,
// written as an RTF file through a save file, so that a failed write leaves the earlier
// file as it was and "Report ok" means the new one is in place.
#include "console/dsmodule_binding.h"
#include "console/dsmodule_lists.h"
#include "console/frmabout.h"
#include "console/frmmain.h"
#include "console/frmok.h"
#include "model/general_firmware.h"
#include "model/report_rtf.h"
#include "console/dialogs.h"
#include "link/interlock.h"
#include "link/runerror.h"
#include "model/savefile.h"
#include "model/curve_tables.h"
#include "tools/frmdigoutscfg.h"
#include "tools/frmsetup_pages.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

#include <cerrno>

namespace {

// Holds the replaceable clock of the report. It is empty until SetReportClock fills it, and
// returning a reference lets that method assign to the same object gather reads.
std::function<QDateTime()>& reportClock() {
    static std::function<QDateTime()> clock;
    return clock;
}

// A control that does not exist gives an empty string, so gather can read optional controls
// without checking each one.
template <class Control> QString textOf(const Control* c) {
    return c ? c->text() : QString();
}

// Takes a snapshot of what the windows and DSModule hold at this moment and sends no request to
// the device. Report::Build then works from this copy alone.
Report::ReportData gather(const frmMain& w) {
    Report::ReportData d;
    d.time = reportClock() ? reportClock()() : QDateTime::currentDateTime();
    // One index addresses the label, box, list and tick of the same parameter, from 0 to 91. An
    // index that lacks one of these controls leaves an empty text or an unticked entry in its
    // place.
    for (int i = 0; i < 92; ++i) {
        d.label[size_t(i)] = textOf(w.LCfg_Param(i));
        d.box[size_t(i)] = textOf(w.TCfg_Param(i));
        d.list[size_t(i)] = DSModule::GetText_CmbCfg_Param(int16_t(i));
        const QCheckBox* c = w.CckCfg_Param(i);
        d.ticked[size_t(i)] = c && c->checkState() == Qt::Checked;
    }

    const frmAbout& about = frmAbout::instance();
    d.qvVersionLabel = textOf(about.LbQVVersion);
    d.qvVersion = textOf(about.txtQVVersion);
    d.qvlibVersionLabel = textOf(about.LbQVlibVersion);
    d.qvlibVersion = textOf(about.txtQVlibVersion);
    d.firmwareLabel = textOf(about.LCfg_Param_83);
    d.firmware = textOf(about.TCfg_Param_83);
    d.minToolLabel = textOf(about.LCfg_Param_90);
    d.minTool = textOf(about.TCfg_Param_90);
    d.hartRevisionLabel = textOf(about.LbHARTRevision);
    d.hartRevision = textOf(about.THARTRevision);
    d.deviceRevisionLabel = textOf(about.LbDeviceRevision);
    d.deviceRevision = textOf(about.TDeviceRevision);

    const FrmDigOutsCfg& outs = FrmDigOutsCfg::instance();
    d.out1Header = textOf(outs.LCfg_Param_68);
    d.out2Header = textOf(outs.LCfg_Param_69);
    for (int i = 0; i < 6; ++i) {
        d.eventCaption[size_t(i)] = textOf(outs.LCfg_Param_68_69(i));
        d.out1[size_t(i)] = outs.CckCfg_Param_68(i)->checkState() == Qt::Checked;
        d.out2[size_t(i)] = outs.CckCfg_Param_69(i)->checkState() == Qt::Checked;
    }
    // These controls are numbered from 1 but the report arrays from 0, so the control with index 3
    // fills slot 2.
    for (int i = 1; i <= 3; ++i) {
        d.levelCaption[size_t(i - 1)] = textOf(outs.LCfg_Param_72_74(i));
        d.levelText[size_t(i - 1)] = textOf(outs.TCfg_Param_72_74(i));
    }

    const FrmSetupIni& ini = FrmSetupIni::instance();
    d.failPositionLabel = textOf(ini.LCfg_Param_48);
    d.failPositionList = ini.CmbCfg_Param_48 ? ini.CmbCfg_Param_48->currentText() : QString();
    d.boosterLabel = textOf(FrmSetupBoostType::instance().LCfg_Param_85_Gen);
    // The option is stored as a code, so its text is looked up by parameter number and code. The
    // actuator type below is read the same way with parameter 81.
    d.boosterText = DSModule::OptCfg_ParamText(85, DSModule::GetData_OptCfg_Param(85));
    const FrmSetupNSupplyPress& supply = FrmSetupNSupplyPress::instance();
    d.supplyPressureLabel = textOf(supply.LCfg_Param_82);
    d.supplyPressure = textOf(supply.TCfg_Param_82);
    d.actuatorSizeCode = DSModule::GetData_SliCfg_Param_84();
    d.actuatorSizeText = DSModule::ActSizeText(d.actuatorSizeCode);
    d.actuatorTypeText = DSModule::OptCfg_ParamText(81, DSModule::GetData_OptCfg_Param(81));

    d.serialNumber = textOf(w.LbSerialNumber);
    d.pollingAddressLabel = textOf(w.lblPollingAddress);
    d.pollingAddress = textOf(w.txtPollingAddress);
    d.longAddress = textOf(w.txtLongAddress);
    d.tag = textOf(w.txtHARTTag);
    d.date = textOf(w.txtHARTDate);
    d.descriptor = textOf(w.txtHARTDesc);
    d.message = textOf(w.txtHARTMessage);
    d.statusText = w.TxtInfo_uiStatus03 ? w.TxtInfo_uiStatus03->toPlainText() : QString();

    // Table 0 supplies the signal values that are paired with the user curve points. Both sources
    // are read from 1 to 16 and land in slots 0 to 15, so slot n holds the two halves of point n +
    // 1.
    DSModule::CurveTable linear{};
    DSModule::GetCurveTable(0, linear);
    for (int i = 1; i <= 16; ++i) {
        d.signal[size_t(i - 1)] = linear[size_t(i)];
        d.userCurve[size_t(i - 1)] = DSModule::GetUserCurvePoint(int16_t(i));
    }
    d.firmwareMinorAtLeast2 = General::FirmwareMinorAtLeast2();
    d.firmwareMinorAtLeast3 = General::FirmwareMinorAtLeast3();
    return d;
}

} // namespace

// Passing an empty function brings back the system clock, because gather tests the stored function
// before calling it.
void frmMain::SetReportClock(std::function<QDateTime()> clock) {
    reportClock() = std::move(clock);
}

bool frmMain::ScriviFileReport(const QString& path) {
    const QByteArray document = Report::Build(gather(*this));
    if (const std::optional<Util::RunError> error = Util::SaveFileBytes(path, document)) {
        Util::ReportFailedWrite(*error, QStringLiteral("ScriviFileReport"), path,
                                MnuReport->text().remove(QLatin1Char('&')));
        return false;
    }
    return true;
}

void frmMain::MnuReport_Click() {
    if (General::OperationBusy(OpFileDialog)) return;
    General::BeginOperation(OpFileDialog);
    const QString name =
        Dialogs::saveFileName(this, MnuReport->text().remove(QLatin1Char('&')), Dialogs::FileKind::Report);
    if (!name.trimmed().isEmpty()) {
        QCoreApplication::processEvents();
        QApplication::setOverrideCursor(Qt::WaitCursor);
        const bool ok = ScriviFileReport(name);
        QApplication::restoreOverrideCursor();
        if (ok) {
            frmOK& result = frmOK::instance();
            result.LblStato->setText(QStringLiteral("Report ok"));
            result.show();
        }
    }
    General::EndOperation(OpFileDialog);
}
