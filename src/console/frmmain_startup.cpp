// frmMain's start-up, activation and exit: Form Load with its steps in their fixed
// order, the fatal path, the first-activation download, the exit menu, the HART
// timing-mode list, and the hosts the operation interlock and the frame codec reach
// the window through.
//
// The program ends only through the exit tick (frmmain_timers.cpp): a start-up
// failure shows its message and begins the exit operation, closing "Select
// Communication" without OK begins it and runs the tick at once.
#include "console/frmmain.h"

#include "console/dsmodule_lists.h"
#include "model/dsmodule_status.h"
#include "model/gestgen.h"
#include "console/access_apply.h"
#include "console/calib_requests.h"
#include "console/changepriority.h"
#include "console/general_indicators.h"
#include "console/general_login.h"
#include "console/pos_sensor_strip.h"
#include "console/settings.h"
#include "console/startup_seams.h"
#include "console/tool_icon.h"
#include "console/window_decodehost.h"
#include "link/clspacket.h"
#include "link/eventlist.h"
#include "link/exit_leave.h"
#include "console/frmselezione.h"
#include "link/hart_request_seam.h"
#include "model/program_state.h"
#include "link/util.h"
#include "platform/porterror.h"
#include "platform/qvlib.h"
#include "platform/settings_file.h"
#include "tools/config_windows.h"
#include "model/curve_tables.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <optional>

using StartupSeams::call;
using StartupSeams::hooks;

namespace {

const QString MainTitleText = QStringLiteral("Vardo - Pelvo Positioner System - Quorvin");
const QString WrongLibraryText = QStringLiteral("WRONG Quorvin library version (qvlib.dll).");
const QString WrongModeText = QStringLiteral("WRONG Quorvin communication mode.");
const QString WrongPortText = QStringLiteral("WRONG Quorvin communication port.");

// The service mode the access rules start from: "Out Of Service (Manual)".
constexpr int StartupServiceMode = 4;

// Position-sensor strip at start-up: markers at the ends of the ADC range, forbidden
// zones below 100 and above 4000 counts ("MIN 100 MAX 4000").
constexpr double AdcLowest = 0.0;
constexpr double AdcHighest = 4095.0;
constexpr double ValidZoneLow = 100.0;
constexpr double ValidZoneHigh = 4000.0;

const QString SetupPosSensWindow = QStringLiteral("FrmSetupPosSens");

// The port message with a second line: why the port did not open and where the log is.
QString portRefusalText(const ProgramState& s) {
    const qvlib::OpenFailure failure = qvlib::lastOpenFailure();
    const QString cause =
        failure.error != qvlib::PortError::None
            ? qvlib::openFailureText(failure)
            : QStringLiteral("COM%1: the port's settings could not be set").arg(s.ComPortNumber);
    return WrongPortText + u'\n' + cause +
           QStringLiteral(". The log file %1 holds the details.")
               .arg(QDir::toNativeSeparators(s.LogFilePath));
}

} // namespace

// ---------------------------------------------------------------------------------
// Environment and hand-over

frmMain::StartupEnvironment frmMain::DefaultStartupEnvironment() {
    StartupEnvironment env;
    env.logFilePath = [] { return Util::DefaultLogFilePath(); };
    env.libraryVersion = [](float& version) { return qvlib::getQvDLLVersion(version); };
    env.showCommDialog = [](QWidget* parent) {
        FrmSelezione dialog(parent);
        dialog.exec();
    };
    env.showWarning = [](QWidget* parent, const QString& title, const QString& text) {
        QMessageBox::warning(parent, title, text);
    };
    env.endProcess = [] { QCoreApplication::exit(0); };
    return env;
}

void frmMain::setStartupEnvironment(StartupEnvironment environment) {
    m_environment = std::move(environment);
}

void frmMain::setStartupTrace(std::function<void(int)> trace) {
    m_startupTrace = std::move(trace);
}

void frmMain::connectStartup() {
    m_environment = DefaultStartupEnvironment();
    // Every window of the tool, "Select Communication" and the message boxes included,
    // shows the tool's icon.
    General::ApplyToolIcon();
    General::SetInterlockHost(this);
    // The status words (command 48 and the parameters 86..89) publish into this window.
    DSModule::SetStatusHost(&DefaultStatusHost());
    // The catalogue's linked writes and the configuration windows send through here.
    Seams::SetHARTRunRequest([](int16_t command, int32_t parameter, const QString& data, int16_t maxretry) {
        frmMain* main = frmMain::instance();
        return main && main->HARTRunRequest(command, parameter, data, maxretry);
    });

    connect(MnuExit, &QAction::triggered, this, &frmMain::MnuExit_Click);
    // Their navigation gates run them on a click (connectNavigation connects the controls).
    setNavigationTarget(Navigation::VersionsWindow, [this] { MnuInfo_Click(); });
    setNavigationTarget(Navigation::DevicePolling, [this] { CmdPoll_Click(); });
    connect(CmbHARTMode, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index >= 0) CmbHARTMode_Click();
    });
    connect(TimerRefresh, &QTimer::timeout, this, &frmMain::TimerRefresh_Timer);
    connect(TimerGraf, &QTimer::timeout, this, &frmMain::TimerGraf_Timer);
    connect(TimerEnd, &QTimer::timeout, this, &frmMain::TimerEnd_Timer);
}

void frmMain::releaseStartup() {
    for (QTimer* timer : {TimerRefresh, TimerGraf, TimerEnd})
        timer->stop();
    if (General::GetInterlockHost() == this) General::SetInterlockHost(nullptr);
    // The link objects are released here, when no request can be on the way any more
    // (the port is closed already unless the window goes without the exit tick).
    if (m_Packet) {
        DeinizializzaSeriale();
        call(hooks().ReleaseRefreshCycle);
    }
    m_Packet.reset();
}

clsPacket& frmMain::Packet() {
    return *m_Packet;
}

// ---------------------------------------------------------------------------------
// Form Load

void frmMain::startupStep(int step) {
    if (m_startupTrace) m_startupTrace(step);
}

void frmMain::startupFatal(const QString& message) {
    hide();
    m_environment.showWarning(this, programState().MainTitle, message);
    General::BeginOperation(OpExit);
}

void frmMain::Form_Load() {
    ProgramState& s = programState();

    startupStep(1);
    QDir::setCurrent(QCoreApplication::applicationDirPath());
    s.LogFilePath = m_environment.logFilePath();

    startupStep(2);
    General::BeginOperation(OpStartup);

    startupStep(3);
    General::SetDiagAlert(false);

    startupStep(4);
    call(hooks().ShowToolVersion);
    call(hooks().CheckSWVersionsSilent);

    startupStep(5);
    float libraryVersion = 0.0f;
    if (!m_environment.libraryVersion(libraryVersion)) {
        startupFatal(WrongLibraryText);
        return;
    }
    call(hooks().SetLibraryVersionText, GestGen::FormattaNumero(QString::number(libraryVersion), "0.00"));

    startupStep(6);
    s.ComPortNumber = -1;
    s.ComPortHandle = -1;
    s.PasswordLevel = 0;
    s.CommSetupCancelled = false;
    s.MainTitle = MainTitleText;

    startupStep(7);
    // A settings file too large to be the tool's is neither read nor written: said
    // once, before the first setting is read.
    const QString settingsFile = Settings::FileName();
    if (const qint64 size = SettingsFile::RefusedSize(settingsFile); size >= 0) {
        const QString text = SettingsFile::RefusalText(settingsFile, size);
        Util::AggiornaLog(text, true);
        m_environment.showWarning(this, s.MainTitle, text);
    }
    // Start-up's writes (the communication choice, the timing mode and units it
    // applies, the passwords it fills) reach the settings file together, and only
    // those that change a value.
    std::optional<Settings::Batch> settingsWrites;
    settingsWrites.emplace();
    m_environment.showCommDialog(this);
    if (s.CommSetupCancelled) {
        settingsWrites.reset();
        General::BeginOperation(OpExit);
        TimerEnd_Timer(); // unloading the window runs the exit tick at once
        return;
    }

    startupStep(8);
    if (s.ComMode != ComModeRS232 && s.ComMode != ComModeHartModem) {
        startupFatal(WrongModeText);
        return;
    }

    startupStep(9);
    if (s.ComPortNumber < 1) s.AutoCommEnabled = false;

    startupStep(10);
    {
        const QSignalBlocker quiet(CmbHARTMode);
        CmbHARTMode->clear();
        CmbHARTMode->addItem(QStringLiteral("Time Management"));
        CmbHARTMode->addItem(QStringLiteral("Time Management (Performance)"));
        CmbHARTMode->setCurrentIndex(-1);
    }
    // Selecting from code saves the mode, as a user's choice does.
    CmbHARTMode->setCurrentIndex(Settings::ReadSendReceiveMode());

    startupStep(11);
    call(hooks().MnuSistemaMisuraClick, Settings::ReadMeasUnits());

    startupStep(12);
    call(hooks().ClearDevVars);
    call(hooks().ClearElabVars);
    General::LoadPasswords();
    settingsWrites.reset();

    startupStep(13);
    m_Packet = std::make_unique<clsPacket>(*this, m_packetLink);
    call(hooks().CreateRefreshCycle);

    startupStep(14);
    InizializzaSeriale();
    if (s.ComPortNumber >= 1 && s.ComPortHandle < 0) {
        startupFatal(portRefusalText(s));
        return;
    }

    startupStep(15);
    ChangePriority::SetRealtimePriority();

    startupStep(16);
    resetWindowState();

    startupStep(17);
    General::ApplyAccessRules(StartupServiceMode, s.PasswordLevel);
    FrameTravCtrl->hide();
    FrameDEVVAR67->hide();
    // Until the next application of the access rules shows it again.
    MnuDataRec->setVisible(false);
    MnuDataRec->setEnabled(false);

    startupStep(18);
    placePosAdcMarkers(this, true);
    placePosAdcMarkers(General::FindWindow(SetupPosSensWindow), false);

    startupStep(19);
    General::EndOperation(OpStartup);
}

// Step 16: every window back to its empty state.
void frmMain::resetWindowState() {
    ConfigWindows::LoadHidden();
    call(hooks().SegnaDatiDaFile, 0, true);
    General::ShowLevelInCaption();

    const auto fill = [](QComboBox* list, const QStringList& entries) {
        list->clear();
        list->addItems(entries);
        list->setCurrentIndex(0);
    };
    // The entries of the calibration lists in the order of their codes.
    fill(CmbLCLimsCalib, CalibRequests::LoopCurrentListEntries());
    fill(CmbPressSensCalib, CalibRequests::PressureSensorListEntries());

    for (int16_t index : {18, 26, 48, 67, 70, 71, 79, 80})
        DSModule::InitData_CmbCfg_Param(index);
    call(hooks().FillOptionCaptions);

    General::InitActPosBar();
    General::InitReqPosBar();
    General::InitSetupTuneBar();
    General::InitPosAdcSlider(this);
    General::InitPosAdcSlider(General::FindWindow(SetupPosSensWindow));

    DSModule::ClearUserCurve();
    call(hooks().ResetWizardState);

    General::EnablePollButton(true);
    General::ShowColdStart(false);
    call(hooks().MarkDacLimitsUnavailable);
}

// Step 18. The main window always has its strip, so a marker that cannot be placed
// there is a fault worth a log line; the wizard page may not exist yet.
void frmMain::placePosAdcMarkers(QWidget* form, bool required) {
    if (!form) return;
    const bool placed = General::PlacePosAdcLimitMarker(form, 0, AdcLowest) &&
                        General::PlacePosAdcLimitMarker(form, 1, AdcHighest);
    if (!placed && required)
        Util::AggiornaLog(QStringLiteral("Position sensor limit markers missing on ") + form->objectName(),
                          false);
    General::SetPosAdcValidZone(form, 0, ValidZoneLow);
    General::SetPosAdcValidZone(form, 1, ValidZoneHigh);
}

// ---------------------------------------------------------------------------------
// Activation, menu, timing mode, unload

void frmMain::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) Form_Activate();
}

void frmMain::Form_Activate() {
    ProgramState& s = programState();
    if (!s.DownloadPending) return;
    s.DownloadPending = false;
    call(hooks().MnuDownloadClick);
}

void frmMain::MnuExit_Click() {
    General::BeginOperation(OpExit);
}

void frmMain::CmbHARTMode_Click() {
    Settings::WriteSendReceiveMode(CmbHARTMode->currentIndex());
}

void frmMain::closeEvent(QCloseEvent* event) {
    // Closing the window runs the exit tick directly; a running trend is stopped on the
    // device first and the windows leave the device states they hold, as File > Exit
    // does, so that the next start meets a quiet device.
    if (!General::ExitBegun()) {
        StopGrafico();
        ExitLeave::RunAll();
    }
    TimerEnd_Timer();
    event->accept();
}

// ---------------------------------------------------------------------------------
// Hosts

namespace {
// Switching on a timer that runs already leaves it running (its period is not restarted).
void switchTimer(QTimer* timer, bool on) {
    if (!on)
        timer->stop();
    else if (!timer->isActive())
        timer->start();
}
} // namespace

void frmMain::setTimerRefreshEnabled(bool on) {
    if (m_inRefreshTick) m_refreshSwitchedOffInTick = !on;
    switchTimer(TimerRefresh, on);
}

void frmMain::setTimerRefreshInterval(int milliseconds) {
    TimerRefresh->setInterval(milliseconds);
}

void frmMain::setTimerGrafEnabled(bool on) {
    switchTimer(TimerGraf, on);
}

void frmMain::setTimerEndEnabled(bool on) {
    switchTimer(TimerEnd, on);
}

void frmMain::ApplyAccessRulesCurrent() {
    General::ApplyAccessRulesCurrent();
}

void frmMain::ResetSetupTuneBar() {
    General::SetSetupTuneBar(0);
}

void frmMain::SetCommLed(uint32_t color) {
    General::SetCommLed(color);
}

void frmMain::EnablePollButton(bool enabled) {
    General::EnablePollButton(enabled);
}

void frmMain::ShowColdStart(bool visible) {
    General::ShowColdStart(visible);
}

void frmMain::SetDebugBuf(const QString& text) {
    lblDebugBuf->setText(text);
}

void frmMain::SetLongAddressText(const QString& text) {
    txtLongAddress->setText(text);
}

int frmMain::HARTModeIndex() const {
    return CmbHARTMode->currentIndex();
}

QString frmMain::HARTTag() const {
    return txtHARTTag->text();
}

QString frmMain::HARTDesc() const {
    return txtHARTDesc->text();
}

QString frmMain::HARTDate() const {
    return txtHARTDate->text();
}
