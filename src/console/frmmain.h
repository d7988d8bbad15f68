// The main window of the tool: live values and device state always in view on
// the left, the configuration, identity and advanced pages on the tab strip
// SSTabMain ("Vardo", "CFG", "HART", "ADV"), the commands in the menus and the
// button row on top.
//
// The window holds the configuration: the parameter controls below are where the
// values live (TCfg_Param, CmbCfg_Param, CckCfg_Param, indexed by Cfg_Param), and
// the link keeps its addressing in txtPollingAddress and txtLongAddress. Every
// control carries its name as objectName; members of a control array are named
// "<array>_<index>" (TCfg_Param_36) and reached through the accessor of the array,
// which gives nullptr for an index that has no such control.
//
// The class is split by role over several files, each beside the subsystem it
// serves: frmmain_layout.cpp builds the controls, frmmain_indicators.cpp the
// navigation buttons; start-up and the timers, the requests, the editors and the
// other roles add their members in their own sections below and their own files.
#pragma once

#include "console/mainloop_rules.h"
#include "link/clspacket.h"
#include "link/clsrefresh.h"
#include "link/interlock.h"
#include "link/packethost.h"
#include "link/packetlink.h"
#include "link/requestengine.h"

#include <QDateTime>
#include <QMainWindow>
#include <array>
#include <functional>
#include <memory>

class QAction;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QIcon;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QSlider;
class QTabWidget;
class QTimer;
class PosSensorStrip;
class ShapeLamp;
class ShapePanel;
class NavigationGate;
class DiagIndicator;
namespace ParamTransfer {
class ConfigValues;
}

class frmMain : public QMainWindow, public InterlockHost, public PacketHost, public RequestHost {
    Q_OBJECT
public:
    explicit frmMain(QWidget* parent = nullptr);
    ~frmMain() override;

    // The main window of the run (the last one created and not yet destroyed);
    // nullptr when there is none. The indicators and the link's host use it.
    static frmMain* instance();

    // Size the window opens with; fits a 1280x800 screen with its frame.
    static constexpr int DefaultWidth = 1240;
    static constexpr int DefaultHeight = 720;

    // ---- Parameter control arrays, indexed by Cfg_Param 0..91 -------------------
    // Which indexes have a control follows the parameter catalogue; the rest give
    // nullptr.
    QLineEdit* TCfg_Param(int n) const;   // read-only boxes, edited through the editor
    QComboBox* CmbCfg_Param(int n) const; // lists; the item data holds the value code
    QCheckBox* CckCfg_Param(int n) const; // check boxes: 0 unticked, 1 ticked, 2 grayed
    QLabel* LCfg_Param(int n) const;      // caption labels

    // ---- Live values (always in view) ---------------------------------------------
    QLineEdit* TDEVVAR(int i) const;       // device variables 0..7 by DevVarIndex
    QLabel* LDEVVARNAME(int i) const;      // their names
    QLabel* LDEVVARUI(int i) const;        // their units
    QLineEdit* TELABVAR(int i) const;      // computed values; only 0 (position error) here
    QGroupBox* FrameDEVVAR67 = nullptr;    // "TE && VI": variables 6 and 7
    QProgressBar* ProgBarActPos = nullptr; // 0..10000 = position in 0.01 %
    QProgressBar* ProgBarReqPos = nullptr;
    QGroupBox* FrameServiceState = nullptr; // "SERVICE STATE": CmbCfg_Param(18), boxes 38 / 47

    // ---- Communication and notices (button row) -----------------------------------
    ShapeLamp* ShLedComm = nullptr; // communication lamp
    QLabel* LbColdStart = nullptr;  // " Device has been reset !"
    QLabel* PictureColdStart = nullptr;
    QPushButton* CmdDownload = nullptr; // tool tip "Download"
    QPushButton* CmdRefresh = nullptr;  // tool tip "Main Vars Refresh"
    QPushButton* CmdGraph = nullptr;    // tool tip "Graph"
    QPushButton* CmdLogin = nullptr;    // tool tip "Login"
    QPushButton* CmdDiag = nullptr;     // event list button
    // The two pictures of the event list button: 0 normal, 1 alert.
    QIcon ImgCmdDiag(int i) const;

    // ---- Tab strip --------------------------------------------------------------
    QTabWidget* SSTabMain = nullptr; // pages 0 "Vardo", 1 "CFG", 2 "HART", 3 "ADV"

    // ---- Page "Vardo": overview --------------------------------------------------
    QLabel* LbWarning = nullptr; // warning banner
    QLabel* ImageWarning = nullptr;
    QLabel* LbTag = nullptr; // identity as read from the device
    QLabel* LbDesc = nullptr;
    QLabel* LbMessage = nullptr;
    QLabel* LbSerialNumber = nullptr;
    QPushButton* CmdPosSensorAdjust = nullptr; // "Position Sensor Adjustment"
    PosSensorStrip* PosADCStrip = nullptr;     // PicturePosADC, SliderPosADC and markers
    QLabel* LbPosADCLimits = nullptr;          // "MIN 100 MAX 4000"
    QGroupBox* FrameSystemStatus = nullptr;    // "SYSTEM STATUS"
    QPlainTextEdit* TxtInfo_uiStatus03 = nullptr;
    ShapeLamp* ShDigIn(int i) const;  // 1..2
    ShapeLamp* ShDigOut(int i) const; // 1..2

    // ---- Page "CFG": configuration -----------------------------------------------
    QCheckBox* CckTuningMONO = nullptr;       // "MONO"
    QGroupBox* FrameTravCtrl = nullptr;       // "Travel Control": hidden for good at start-up
    QPushButton* CmdTranFuncCurve = nullptr;  // "Transfer Function Curve"
    QPushButton* CmdDigitalOutputs = nullptr; // "Configuration"

    // ---- Page "HART": identity, addressing and link diagnostics ------------------
    QLabel* lblPollingAddress = nullptr;    // " Polling Address"
    QLineEdit* txtPollingAddress = nullptr; // "0" until a poll or an edit changes it
    QLineEdit* txtLongAddress = nullptr;    // blank: the device is not identified yet
    QLineEdit* txtHARTTag = nullptr;
    QLineEdit* txtHARTDesc = nullptr;
    QLineEdit* txtHARTDate = nullptr; // tool tip "mm/dd/yyyy"
    QLineEdit* txtHARTMessage = nullptr;
    QPushButton* CmdPoll = nullptr;  // "Poll Device"
    QLineEdit* txtComando = nullptr; // command of the running request
    QLineEdit* txtResponseCode = nullptr;
    QLineEdit* txtDeviceStatus = nullptr;
    QLineEdit* txtErrorCode = nullptr;
    QLabel* lblDebugBuf = nullptr;    // raw bytes of a bad reply
    QComboBox* CmbHARTMode = nullptr; // HART timing mode

    // ---- Page "ADV": calibrations, request register, status words ---------------
    QPushButton* CmdCalib(int i) const; // 1 wizard (on "Vardo"), 2 loop current, 3 pressure
                                        // sensors, 4 / 5 analog output DAC 4 / 20 mA
    QComboBox* CmbLCLimsCalib = nullptr;
    QComboBox* CmbPressSensCalib = nullptr;
    QLabel* LabelPressSensCalib = nullptr;
    QPushButton* CmdRestore = nullptr; // "Start Restore"
    QLabel* LabeDPCalibData = nullptr;
    QPushButton* CmdDPOffsetMap = nullptr; // "Set DP 01-08 = DP 00"
    QLabel* LabelUnivReq = nullptr;
    QPushButton* CmdREQ110(int i) const;           // 0 "Abort REQ110", 1 "Refresh"
    QPushButton* CmdClear_uiStatus0and2 = nullptr; // "Clear latched errors"
    QPushButton* CmdRefresh_uiStatus03 = nullptr;  // "Refresh Status 00-03"
    QLabel* LabelSpoolOscill = nullptr;

    // ---- Background panels (coloured by where the configuration came from) -------
    // Configuration: ShapeSysSetup, ShapeCfg1..4, ShapeCalibrationCfg,
    // ShapeDigitalOutputs, ShapeTranFuncCurve, ShapeCalibrationParams; calibration:
    // ShapePosSensor, ShapeAnaOutCalib, ShapeDPCalibData, ShapeSpoolOscill; and
    // ShapePressSensCalib, ShapeUnivReq. nullptr for any other name.
    ShapePanel* Shape(const QString& name) const;
    static const QStringList& ConfigurationPanelNames();
    static const QStringList& CalibrationPanelNames();

    // ---- Menus (entries are QActions with the entry's name) ----------------------
    QAction* MnuSave = nullptr; // "&File": "&Save", "&Load", "&Report", "&Exit"
    QAction* MnuLoad = nullptr;
    QAction* MnuReport = nullptr;
    QAction* MnuExit = nullptr;
    QAction* MnuDownload = nullptr; // "&Device": download, uploads, units
    QAction* MnuUpload = nullptr;
    QAction* MnuUploadCompleto = nullptr;
    QAction* MnuSistemaMisura(int i) const; // 0 "Me&tric", 1 "Imperi&al" (checkable)
    QAction* MnuGraph = nullptr;            // "&Graph"
    QAction* MnuDataRec = nullptr;          // "D&ata Recording" (the menu's entry in the bar)
    QAction* MnuStatusRec = nullptr;
    QAction* MnuStartStopRec = nullptr;
    QAction* MnuLogin = nullptr; // "&Password": "&Login", "&Change"
    QAction* MnuCambioPwd = nullptr;
    QAction* MnuInfo = nullptr; // "&Help": "&Info"

    // ---- Timers: all stopped until start-up and the operations arm them ----------
    QTimer* TimerRefresh = nullptr; // cyclic refresh; design interval 1000 ms
    QTimer* TimerGraf = nullptr;    // trend samples; 60 ms, one shot re-armed by each tick
    QTimer* TimerEnd = nullptr;     // exit; 200 ms, one shot

    // ---- Navigation to other windows, and entries whose work is not built yet -----
    // Each value below gates the buttons and menu entries beside it. They stay disabled
    // until their owner registers what a click does (setNavigationTarget), whatever the
    // access rules say meanwhile; from then on they follow the state the rules last
    // asked for. The window connects their clicks to the gate: the owner registers its
    // handler here and connects nothing itself, so a control never runs twice and never
    // looks usable while clicking it would do nothing.
    //   Owner of a new window or entry: add nothing to a list elsewhere; once the work
    //   is there, call (in its own start-up code or the window's connectNavigation)
    //     w->setNavigationTarget(frmMain::Navigation::ParameterFileSave, [w] { ... });
    //   A button gated here sits in a holder widget of its own ("<name>Holder"), which
    //   the gate switches; the button keeps the state the rules give it.
    enum class Navigation {
        EventList,         // CmdDiag: FrmLog, modal
        CurveEditor,       // CmdTranFuncCurve: FrmTable, modeless
        DigitalOutputs,    // CmdDigitalOutputs: FrmDigOutsCfg.InitForm, then modeless
        TrendWindow,       // MnuGraph and CmdGraph: FrmGraf, modeless
        Login,             // MnuLogin and CmdLogin: frmLogin, modeless
        ParameterFileSave, // MnuSave: write a parameter file
        ParameterFileLoad, // MnuLoad: read a parameter file
        Report,            // MnuReport: the diagnostic report
        VersionsWindow,    // MnuInfo: frmAbout
        RecorderStatus,    // MnuStatusRec: the CSV recorder FrmCfgRec
        RecorderStartStop, // MnuStartStopRec: start or stop the CSV recording
        DevicePolling,     // CmdPoll: poll the polling addresses
        DPOffsetMapCopy,   // CmdDPOffsetMap: DP 01-08 := DP 00
    };
    static constexpr int NavigationCount = int(Navigation::DPOffsetMapCopy) + 1;
    void setNavigationTarget(Navigation which, std::function<void()> open);
    bool hasNavigationTarget(Navigation which) const;
    // What a click of the gated control does: runs the registered target (none: nothing).
    void openNavigation(Navigation which);

    // Click handlers of the navigation controls (the tests and other windows call them
    // as the original called the events).
    void CmdDiag_Click();
    void CmdTranFuncCurve_Click();
    void CmdDigitalOutputs_Click();
    void MnuGraph_Click();
    void CmdLogin_Click();
    void MnuLogin_Click();

    // ---- Start-up, main loop and exit ----------------------------------------------
    // (frmmain_startup.cpp, frmmain_timers.cpp)
    // What start-up and the exit need from outside the window. The defaults ask the
    // serial-link library, show "Select Communication" modally and a warning box, and
    // end the event loop; tests put their own in so that nothing blocks.
    struct StartupEnvironment {
        std::function<QString()> logFilePath;
        std::function<bool(float& version)> libraryVersion;
        std::function<void(QWidget* parent)> showCommDialog;
        std::function<void(QWidget* parent, const QString& title, const QString& text)> showWarning;
        std::function<void()> endProcess;
    };
    static StartupEnvironment DefaultStartupEnvironment();
    void setStartupEnvironment(StartupEnvironment environment);
    // Called with each step number of Form Load as the step begins (tests).
    void setStartupTrace(std::function<void(int step)> trace);

    void Form_Load();
    void Form_Activate();
    void MnuExit_Click();
    void CmbHARTMode_Click();
    void TimerRefresh_Timer();
    void TimerGraf_Timer();
    void TimerEnd_Timer();
    // The exit tick has ended the program (the caller of Form_Load then returns).
    bool ProcessEnded() const { return m_processEnded; }

    // frmMain.Packet: created by start-up before the port is opened, kept until the
    // window goes away (a request that the exit interrupted returns through it).
    clsPacket& Packet() override;
    bool HasPacket() const { return bool(m_Packet); }
    // frmMain.ContatoreErroriRefresh and frmMain.ComunicazionePersa.
    const MainLoop::RefreshCounters& RefreshCounters() const { return m_refreshCounters; }

    // The main window's timers and seams for the operation interlock.
    void setTimerRefreshEnabled(bool on) override;
    void setTimerRefreshInterval(int milliseconds) override;
    void setTimerGrafEnabled(bool on) override;
    void setTimerEndEnabled(bool on) override;
    void ApplyAccessRulesCurrent() override;
    void ResetSetupTuneBar() override;
    // The set-up wizard's self-tune page while a self-tune runs and after it.
    void SetSetupTunePageRunning(bool running) override;
    void FocusSetupTunePage() override;

    // The indicators and boxes the frame codec drives.
    void SetCommLed(uint32_t color) override;
    void EnablePollButton(bool enabled) override;
    void ShowColdStart(bool visible) override;
    void SetDebugBuf(const QString& text) override; // also the request engine's
    void SetLongAddressText(const QString& text) override;
    int HARTModeIndex() const override; // also the request engine's
    QString HARTTag() const override;
    QString HARTDesc() const override;
    QString HARTDate() const override;

    // ---- Requests: the link's host ---------------------------------------------------
    // The window's request and port procedures over the request engine, and what the
    // engine needs from the window (frmmain_requests.cpp in src/link). Without a
    // packet (before start-up created it) no request runs and no port opens.
    bool HARTRunRequest(int16_t command, int32_t parameter, const QString& data = QString(),
                        int16_t maxretry = RequestEngine::kDefaultMaxRetry);
    RequestOutcome RunRequest(int16_t commandOUT, int32_t parameter, const QString& data, int16_t maxretry,
                              RequestOrigin cmdtype);
    bool ResetSeriale();
    bool InizializzaSeriale();
    void DeinizializzaSeriale();

    QString PollingAddressText() const override;
    QString LongAddressText() const override;
    void SetDiagText(DiagBox box, const QString& text) override;
    QString HARTModeText() const override;
    void SelectHARTMode(int index) override;
    bool AskYesNoCancel(const QString& title, const QString& text) override;
    void SetWaitPointer(bool on) override;

    // ---- Download, upload, Data Check and the refresh list -----------------------------
    // (frmmain_transfer.cpp in src/catalogue, frmmain_refresh.cpp)
    // The whole configuration from the device into the fields; true when every step
    // succeeded. Shows the result window when showResult is set.
    bool DownloadParametri(bool showResult);
    // "D&ownload from Positioner" and the toolbar button: a download with its result,
    // only with the port open and no download running.
    void MnuDownload_Click();
    void CmdDownload_Click();
    // "&Upload Param" and "U&pload Param+CalibData".
    void MnuUpload_Click();
    void MnuUploadCompleto_Click();
    // The Data Check, then the transfer, unless an upload runs already.
    void UploadParametri(bool completo);
    bool VerificaParametri(bool completo);
    bool InviaParametri(bool completo);
    // Whether the configuration shown came from a file (stato 1) or from the device
    // (0), with the panel colours; completo: the calibration panels as well.
    void SegnaDatiDaFile(int16_t stato, bool completo);
    // The configuration as the windows hold it now (fields, lists, wizard, stores), for
    // the upload, the Data Check and the parameter file.
    std::unique_ptr<ParamTransfer::ConfigValues> ConfigurationValues() const;
    // frmMain.RefreshCycle: created by start-up, nullptr before.
    ClsRefresh* RefreshCycle() const { return m_RefreshCycle.get(); }
    // The manual refresh: the whole list once, unless a request or an operation runs.
    void CmdRefresh_Click();
    // Start-up creates the refresh list after the packet; it goes with the window.
    void CreateRefreshCycle();
    void ReleaseRefreshCycle();

    // ---- Parameter controls, editors and copy actions ---------------------------------
    // (frmmain_editors.cpp) A double-click on a parameter box opens the parameter
    // editor FrmSendPar for it, reading the value first when the box holds no number.
    void TCfg_Param_DblClick(int index);
    // (frmmain_controls.cpp) A user's click on a check box or a choice in a list writes
    // the new state to the device at once; nothing is sent while UpdatingControls is
    // held. The controls are connected to the signals only a user's action raises
    // (QCheckBox::clicked, QComboBox::activated): code that sets a box or a list never
    // runs these, and code that must act as a click calls them.
    void CckCfg_Param_Click(int index);
    void CmbCfg_Param_Click(int index);
    // "MONO": the access rules follow the box; ticked, the opening tuning values are
    // copied to the closing ones and written, one at a time, as the MONO operation.
    void CckTuningMONO_Click();
    // "Set DP 01-08 = DP 00": the DP offset at 10 % copied to 20 % .. 90 % and written.
    void CmdDPOffsetMap_Click();

    // ---- Parameter file --------------------------------------------------------------
    // (frmmain_paramfile.cpp) "&Save" and "&Load" through the file
    // dialog, one dialog at a time (the file dialog operation).
    void MnuSave_Click();
    void MnuLoad_Click();

    // ---- Versions window and device polling -----------------------------------------
    // (frmmain_versions.cpp) "&Help" / "&Info" shows the versions window with the
    // title; "Poll Device" searches the polling addresses for a field device.
    void MnuInfo_Click();
    void CmdPoll_Click();

    // ---- Identity editor ------------------------------------------------------------------
    // (frmmain_identity.cpp) The message, tag, descriptor and date open FrmSendStr, the
    // polling address FrmSendPar.
    void txtHARTMessage_DblClick();
    void txtHARTTag_DblClick();
    void txtHARTDesc_DblClick();
    void txtHARTDate_DblClick();
    void txtPollingAddress_DblClick();

    // ---- Calibration and action requests -------------------------------------------------
    // (frmmain_calib.cpp) CmdCalib 1 opens the set-up wizard, 2..5 ask FrmAlertCal;
    // the restore and the sensor adjustment ask FrmAlertAct; the request register and
    // status-word buttons send at once.
    void CmdCalib_Click(int index);
    void CmdRestore_Click();
    void CmdPosSensorAdjust_Click();
    void CmdREQ110_Click(int index);
    void CmdClear_uiStatus0and2_Click();
    void CmdRefresh_uiStatus03_Click();

    // ---- Diagnostic report -----------------------------------------------------------
    // (frmmain_report.cpp) "&Report": the save dialog under the file-dialog operation,
    // then the report of what the windows show; "Report ok" when the file is in place.
    void MnuReport_Click();
    // Writes the report to path; false, with the error in the log and the event list and
    // an earlier file at path left as it was, when it could not be written.
    bool ScriviFileReport(const QString& path);
    // The report's clock (tests); an empty function puts the system clock back.
    static void SetReportClock(std::function<QDateTime()> clock);

    // ---- Unit system ------------------------------------------------------------------
    // (frmmain_units.cpp) "Me&tric" (0) or "Imperi&al" (1): programState().UnitSystem,
    // the setting "MeasUnits" and the two check marks; outside start-up the pressures are
    // asked for again (command 33), so that they show in the new units.
    void MnuSistemaMisura_Click(int16_t index);

    // ---- Trend acquisition --------------------------------------------------------------
    // (frmmain_trend.cpp in src/trend) One streamed command-160 frame in up to maxretry
    // attempts; the PacketError class of the last attempt, -1 with no port chosen.
    int16_t RunGraph(int16_t maxretry);
    // The trend tick's read: RunGraph(maxretry) and, after a good frame, every whole frame
    // that waits already (at most MaxTrendFramesPerTick more), so that a tick that is
    // slower than the stream does not fall behind it. The result is RunGraph's.
    static constexpr int MaxTrendFramesPerTick = 32;
    int16_t CollectTrendFrames(int16_t maxretry);
    // General.StopGrafico for the interlock: every operation but start-up ends a running
    // trend on the device.
    void StopGrafico() override;

protected:
    void changeEvent(QEvent* event) override;     // activation: Form Activate
    void closeEvent(QCloseEvent* event) override; // Form Unload

private:
    void buildMenus();
    void buildButtonRow(QWidget* host);
    QWidget* buildLiveColumn();
    QWidget* buildVardoPage();
    QWidget* buildCfgPage();
    QWidget* buildHartPage();
    QWidget* buildAdvPage();
    void buildTimers();
    void connectNavigation();
    void releaseIndicators();
    // Start-up: handlers of the main loop, hand-over of the lists and the window to the
    // units that fill and rule them (frmmain_startup.cpp).
    void connectStartup();
    // Editors and calibration buttons: the double-clicks of the parameter boxes and the
    // clicks of the calibration and request buttons (frmmain_editors.cpp).
    void connectEditors();
    void connectUnits();
    void showUnitSystemMarks();
    // Parameter check boxes and lists, MONO and the DP offset copy (frmmain_controls.cpp).
    void connectParamControls();
    void releaseStartup(); // the link objects go with the window
    void connectTransfer();
    void ShowWaitWindow(const QString& activity);
    void EndWaitWindow(const QString& result, bool showResult);
    void startupStep(int step);
    void startupFatal(const QString& message);
    void resetWindowState();
    void placePosAdcMarkers(QWidget* form, bool required);

    // Parameter rows of a panel, by Cfg_Param index (see frmmain_layout.cpp).
    QLineEdit* makeParamBox(int n, int width);
    QComboBox* makeParamList(int n);
    QCheckBox* makeParamCheck(int n);
    QLabel* makeParamLabel(int n);
    ShapePanel* makePanel(const QString& name, const QString& caption,
                          const QString& captionName = QString());

    std::array<QLineEdit*, 92> m_TCfg_Param{};
    std::array<QComboBox*, 92> m_CmbCfg_Param{};
    std::array<QCheckBox*, 92> m_CckCfg_Param{};
    std::array<QLabel*, 92> m_LCfg_Param{};
    std::array<QLineEdit*, 8> m_TDEVVAR{};
    std::array<QLabel*, 8> m_LDEVVARNAME{};
    std::array<QLabel*, 8> m_LDEVVARUI{};
    QLineEdit* m_TELABVAR0 = nullptr;
    std::array<ShapeLamp*, 2> m_ShDigIn{};
    std::array<ShapeLamp*, 2> m_ShDigOut{};
    std::array<QPushButton*, 5> m_CmdCalib{};
    std::array<QPushButton*, 2> m_CmdREQ110{};
    std::array<QAction*, 2> m_MnuSistemaMisura{};

    std::array<NavigationGate*, NavigationCount> m_navGates{};
    DiagIndicator* m_diagIndicator = nullptr; // CmdDiag's look for the event list

    StartupEnvironment m_environment;
    std::function<void(int)> m_startupTrace;
    QvlibPacketLink m_packetLink;
    std::unique_ptr<clsPacket> m_Packet;
    std::unique_ptr<RefreshHost> m_refreshHost;
    std::unique_ptr<ClsRefresh> m_RefreshCycle;
    MainLoop::RefreshCounters m_refreshCounters;
    // A refresh tick is running, and what last switched TimerRefresh while it ran
    // (an operation that ended inside the request): the tick restarts the timer
    // only when nothing switched it off meanwhile.
    bool m_inRefreshTick = false;
    bool m_refreshSwitchedOffInTick = false;
    bool m_exitTickRan = false;
    bool m_processEnded = false;
};
