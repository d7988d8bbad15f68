// The transfer-function curve editor "Transfer Function Curve": the plot of the 16
// curve points with its two caption strips, the "Curve Data" rows of boxes (X %,
// Y %, gauge values), the feedback-linearisation helpers (manual setpoint and probe
// reading), Send and Close, and the file menu. Lives for the whole run; instance()
// creates it hidden on first use.
//
// The boxes are the model of the points: TX(i) and TY(i) hold point i. The reply
// decoder passes the sensor limits and readings and the manual setpoint in here.
#pragma once

#include <QWidget>
#include <array>

class QAction;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QMenuBar;
class QPushButton;

class FrmTable : public QWidget {
    Q_OBJECT
public:
    static FrmTable& instance();
    FrmTable();

    static constexpr int PointCount = 16;

    // Position-sensor lower and upper limit in ADC counts; -1 while unknown.
    double PosLimInf = -1;
    double PosLimSup = -1;

    // The decoder's entries: the sensor limits (Cfg_Param 7 and 8) are only stored;
    // a sensor reading (Cfg_Param 35) is shown in TProbe while the window is shown,
    // as percent of the calibrated span once both limits are known and more than one
    // count apart, else as the raw count.
    void SetPosLimitInf(double d);
    void SetPosLimitSup(double d);
    void SetProbePosition(double d);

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

    QFrame* PicCrv = nullptr;                // the plot
    QFrame* picAsseY = nullptr;              // caption strip left of the plot
    QFrame* PicAsseX = nullptr;              // caption strip below the plot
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

private:
    std::array<QLineEdit*, PointCount> m_TX{};
    std::array<QLineEdit*, PointCount> m_TY{};
    std::array<QLineEdit*, PointCount> m_TXUsr{};
};
