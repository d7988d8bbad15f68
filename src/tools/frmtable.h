// The transfer-function curve editor "Transfer Function Curve": the plot of the 16
// curve points with its two caption strips, the "Curve Data" rows of boxes (X %,
// Y %, gauge values), the feedback-linearisation helpers (manual setpoint and probe
// reading), Send and Close, and the file menu. Lives for the whole run; instance()
// creates it hidden on first use.
//
// The boxes are the model of the points: TX(i) and TY(i) hold point i, and every
// drawing reads them again. The reply decoder passes the sensor limits and readings
// and the manual setpoint in here; the access rules set the boxes' states and the
// property "MfyPoint" (points may be picked with the mouse).
//
// Activation (the window becoming the active window of the tool) re-reads the curve
// code and the points; deactivation stores the points of the user curve (code 3) and
// of the feedback-linearisation curve (code 15). Switching to another program counts
// as neither. Returning from the editor's own dialogs (the gauge wizard's inputs, the
// file dialogs, the manual-setpoint editor) keeps the points and their "Set" marks as
// they are.
#pragma once

#include "console/access_rules.h"
#include "model/curve_tables.h"
#include "tools/frmtable_limit.h"
#include "model/frmtable_points.h"

#include <QPointF>
#include <QWidget>
#include <array>
#include <cstdint>
#include <vector>

class QAction;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QMenuBar;
class QPushButton;
class QWindow;
class cLogo;
namespace Trend {
class PictureBox;
}

class FrmTable : public QWidget {
    Q_OBJECT
public:
    static FrmTable& instance();
    FrmTable();
    ~FrmTable() override;

    static constexpr int PointCount = 16;
    static constexpr int16_t kUserCurveCode = 3;
    static constexpr int16_t kFeedbackLinearizationCode = FrmTablePoints::kFeedbackLinearizationCode;
    // The reference curve holds at most this many points.
    static constexpr int kTheoCurveCapacity = 101;

    // ---- Entries of the reply decoder --------------------------------------------------
    // Position-sensor lower and upper limit in ADC counts; -1 while unknown.
    double PosLimInf = -1;
    double PosLimSup = -1;
    // The sensor limits (Cfg_Param 7 and 8) are only stored; a sensor reading
    // (Cfg_Param 35) is shown in TProbe while the window is shown, as percent of the
    // calibrated span once both limits are known and more than one count apart, else
    // as the raw count.
    void SetPosLimitInf(double d);
    void SetPosLimitSup(double d);
    void SetProbePosition(double d);

    // ---- The editor's state (the curve sending and the curve files work on it) --------
    // The TransferFunctionCode of the last activation; 0 before the first.
    int16_t CurveType() const { return m_curveType; }
    // The curve table of that code (FrmTable.CurveValues).
    const DSModule::CurveTable& CurveValues() const { return m_curveValues; }
    // Point i (1..16) set by the user (true) or automatic (false).
    bool PointIsSet(int i) const;
    void SetPointIsSet(int i, bool set);
    // The point being dragged and the two Shift picks of a straight line; -1 none.
    int16_t SelPoint() const { return m_selPoint; }
    void SetSelPoint(int16_t i) { m_selPoint = i; }
    int16_t LineStart() const { return m_lineStart; }
    int16_t LineEnd() const { return m_lineEnd; }
    bool TyChanged() const { return m_tyChanged; }
    // The values printed under X = 0 and X = 100 and their unit ("mA" or "%").
    float AxisStartValue() const { return m_axisStart; }
    float AxisEndValue() const { return m_axisEnd; }
    const QString& AxisUnit() const { return m_axisUnit; }
    // The reference curve drawn in red (at most kTheoCurveCapacity points; more are cut).
    const std::vector<QPointF>& TheoCurve() const { return m_theoCurve; }
    void SetTheoCurve(std::vector<QPointF> points);
    // The effective curve of the last redraw (empty for code 15).
    const FrmTableLimit::EffCurve& EffCurve() const { return m_limit.curve; }
    const FrmTableLimit::Result& LimitResult() const { return m_limit; }
    // The points as the boxes hold them now (GestGen::ValSingle of each box), with the
    // flags.
    FrmTablePoints::CurvePoints Points() const;
    // Y box i := Format(y, "0.00").
    void SetY(int i, double y);
    // Whether the mouse may pick points (the property the access rules set; unset is no).
    bool MfyPoint() const;

    // While one lives, a dialog that the editor runs counts as its own: the activation
    // that follows its closing keeps the boxes and the Set marks (a file just loaded into
    // the boxes included). Dialogs parented to the editor and the parameter editor count
    // as its own anyway.
    class OwnDialogScope {
    public:
        explicit OwnDialogScope(FrmTable& t) : m_t(t) { ++m_t.m_ownModal; }
        ~OwnDialogScope() { --m_t.m_ownModal; }
        OwnDialogScope(const OwnDialogScope&) = delete;
        OwnDialogScope& operator=(const OwnDialogScope&) = delete;

    private:
        FrmTable& m_t;
    };

    // ---- The point rules over the boxes ---------------------------------------------------
    // None when the rule cannot work with the value (see FrmTablePoints).
    std::optional<float> PuntoYVerificato(int16_t ip, float y) const;
    void GeneraRetta(int16_t& iStart, int16_t& iEnd);
    void InterpolaPuntiAuto();

    // ---- Form events and routines -------------------------------------------------------
    // Form Load: the state the window starts with (all points Set, no picks, sensor
    // limits unknown, no reference curve, the X grid in the X boxes). Runs at
    // construction and again at the next showing after the title bar's close box.
    void Form_Load();
    // Activation and deactivation as the window system reports them call these; tests
    // (offscreen, no window manager) call them directly. Form_Activate is the full
    // activation: curve code and points read again, every point automatic.
    void Form_Activate();
    void Form_Deactivate();
    // The main window's "Transfer Function Curve": show modeless and bring to the front.
    void ShowEditor();
    void ConfiguraVista();
    void MostraAiutiFbLin(bool visible);
    void DisegnaTabella();
    void CmdEsc_Click();
    void CmdFbLWz_Click();
    void TReqPos_DblClick();
    // Y box events (i = 1..16).
    void TY_GotFocus(int i);
    void TY_LostFocus(int i);
    // The plot's mouse, in its user units; buttons 1 left, 2 right; shift 1 Shift, 2 Ctrl,
    // 4 Alt. MouseUp shows the point pop-up at the global position.
    void PicCrv_MouseDown(int button, int shift, double x, double y);
    void PicCrv_MouseMove(int button, int shift, double x, double y);
    void PicCrv_MouseUp(int button, int shift, double x, double y, QPoint globalPos);
    void MnuSetPoint_Click();
    void MnuAutoPoint_Click();

    // ---- Sending and curve files (frmtable_files.cpp) --------------------------------------
    // Send: the whole curve checked first (nothing is sent when a point fails, LbDialog
    // names it), then the 16 points written under OpTableSend.
    void CmdInvia_Click();
    // The file menu: "Save Table", "Load Table", "Load Theoric Curve", each with its file
    // dialog under OpFileDialog (ignored while a file dialog is open).
    void MnuSave_Click();
    void MnuLoad_Click();
    void MnuTCurve_Click();
    // The writer and the two readers; false when the file was not written or not taken
    // (reported: file errors to the log and the event list, every failure in the message
    // window). A file that is not taken changes nothing.
    bool SalvaCurvaZW(const QString& fileName);
    bool CaricaCurvaZW(const QString& fileName);
    bool CaricaCurvaTeorica(const QString& fileName);

    // ---- Controls -------------------------------------------------------------------------
    QLineEdit* TX(int i) const;    // 1..16, X %, always locked
    QLineEdit* TY(int i) const;    // 1..16, Y %
    QLineEdit* TXUsr(int i) const; // 1..16, gauge values, locked

    QMenuBar* MenuBar = nullptr;
    QMenu* MnuFile = nullptr; // "File"
    QAction* MnuLoad = nullptr;
    QAction* MnuSave = nullptr;
    QAction* MnuTCurve = nullptr;
    QMenu* MnuPoint = nullptr; // pop-up of a point: "Set", "Auto"
    QAction* MnuSetPoint = nullptr;
    QAction* MnuAutoPoint = nullptr;

    Trend::PictureBox* PicCrv = nullptr;     // the plot
    Trend::PictureBox* picAsseY = nullptr;   // caption strip left of the plot
    Trend::PictureBox* PicAsseX = nullptr;   // caption strip below the plot
    QGroupBox* FrameTranFuncCurve = nullptr; // "Curve Data"
    QLabel* LabelX = nullptr;                // "X %"
    QLabel* LCfg_Param_51_66 = nullptr;      // "Y %"
    QLabel* LbUsr = nullptr;                 // "Usr"
    QLabel* LbDialog = nullptr;              // status line
    QLabel* LbX = nullptr;
    QLabel* LbY = nullptr;
    QPushButton* CmdFbLWz = nullptr; // "FB Lin. Wizard"
    QLabel* LbSetPoint = nullptr;    // "Manual Setpoint"
    QLineEdit* TReqPos = nullptr;    // locked
    QLabel* LbProbeValue = nullptr;  // "Probe Value"
    QLineEdit* TProbe = nullptr;     // locked
    QPushButton* CmdInvia = nullptr; // "Send"
    QPushButton* CmdEsc = nullptr;   // "Close"

    // The two caption bands (Y axis, X axis).
    cLogo& LogoY() { return *m_logoY; }
    cLogo& LogoX() { return *m_logoX; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void focusWindowChanged(QWindow* window);
    bool isOwnDialog(QWindow* window) const;
    void selezionaPunto(double x, double y, int shift);
    bool tyLocked(int i) const;
    void setCaptions(const QString& x, const QString& y, uint32_t colour);
    void drawCaptions();
    void writePoints(const FrmTablePoints::CurvePoints& points);
    void connectSending();
    // While the curve is being sent the Y boxes are read-only and the mouse edits
    // nothing; afterwards each box takes the lock it had (or was given meanwhile).
    void lockBoxesForSending(bool on);
    // A Y box's lock as the view sets it; while sending, it takes effect at the end.
    void setTyLock(int i, bool locked);
    enum class FileAction { SaveTable, LoadTable, LoadReference };
    void fileMenu(FileAction action);

    std::array<QLineEdit*, PointCount> m_TX{};
    std::array<QLineEdit*, PointCount> m_TY{};
    std::array<QLineEdit*, PointCount> m_TXUsr{};

    int16_t m_curveType = 0;
    DSModule::CurveTable m_curveValues{};
    std::array<bool, PointCount> m_pointIsSet{};
    int16_t m_selPoint = -1;
    int16_t m_lineStart = -1;
    int16_t m_lineEnd = -1;
    bool m_tyChanged = false;
    // Each Y box's text when it last got the focus: a value the rules cannot take goes back to it.
    std::array<QString, PointCount> m_tyFocusText{};
    bool m_sending = false;        // Send is writing the points
    bool m_settingSendLock = false; // the editor itself changes the boxes' lock
    std::array<bool, PointCount> m_tyReadOnlyAfterSend{};
    ControlStates m_rulesAtSendStart; // the access rules' states of the editor when the sending began
    int m_refusedPoint = 0; // the Y box whose text LbDialog names as no number; 0 none
    float m_axisStart = 4;
    float m_axisEnd = 20;
    QString m_axisUnit;
    std::vector<QPointF> m_theoCurve;
    FrmTableLimit::Result m_limit;
    cLogo* m_logoY = nullptr;
    cLogo* m_logoX = nullptr;

    bool m_toolActive = false; // the active window of the tool
    bool m_loadOnShow = false; // the close box was used: Form Load at the next showing
    bool m_activated = false;  // at least one activation since Form Load
    // Since the last deactivation the focus was only in dialogs of the editor's own.
    bool m_awayOnlyInOwn = false;
    std::array<float, PointCount> m_storedAtDeactivate{}; // the store as the last deactivation left it
    int m_ownModal = 0;                                   // a dialog of the editor's own is running
};
