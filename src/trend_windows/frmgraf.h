// The position trend window "Position Graph": the live trend of positions and pressures
// from the device stream. It owns the trend view (Grafico, a clsGraph whose set 0 is the
// live trend and set 1 the comparison), starts and stops the acquisition, shows the
// latest sample in five value labels, lets the user choose the curves and their colours,
// invert the position axis, zoom, and send a manual setpoint ("Move").
//
// The window lives for the whole run: instance() creates it hidden (start-up does, so
// that the access rules reach CmdMove and TPosGraf); its close box hides it and stops the
// trend as "Exit Graph" does, so the reply decoder never writes into a destroyed window.
//
// Declared interface for the units that work on the trend (values files, comparison,
// image export, the view gestures): Grafico(), the curve boxes CkDraw(n) and their
// colours, RiconfiguraGrafico, CheckCkDraw, the File menu's hooks and the view hooks.
#pragma once

#include "link/decodehost.h"

#include <QCheckBox>
#include <QWidget>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>

class QAction;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QMenuBar;
class QPushButton;
class clsGraph;
namespace Trend {
class PictureBox;
class ComboUnitsList;
} // namespace Trend

// A curve box: ticked 1, unticked 0, grayed 2 (set only by code, for a curve the device
// does not have). A click ticks an unticked or grayed box and unticks a ticked one.
class TrendCheckBox : public QCheckBox {
    Q_OBJECT
public:
    TrendCheckBox(const QString& text, QWidget* parent);
    int16_t State() const;
    void SetState(int16_t state);

protected:
    void nextCheckState() override;
};

class FrmGraf : public QWidget {
    Q_OBJECT
public:
    static FrmGraf& instance();
    // The window when it was created already, else nullptr (creates nothing).
    static FrmGraf* loaded();
    FrmGraf();
    ~FrmGraf() override;

    static constexpr int BoxCount = 7; // CkDraw and PicColor 1..7; 6 and 7 carry no curve
    static constexpr double StartSpanMs = 30000;

    // ---- Declared interface ---------------------------------------------------------
    clsGraph& Grafico() { return *m_grafico; }
    // State of the Start/Stop button: true while it shows "Stop".
    bool bGraphRunning() const { return m_running; }
    TrendCheckBox* CkDraw(int n) const;       // 1..7, nullptr otherwise
    Trend::PictureBox* PicColor(int n) const; // 1..7, nullptr otherwise
    uint32_t CurveColor(int n) const;         // back colour of PicColor(n)
    void SetCurveColor(int n, uint32_t bgr);
    // The pressure unit the right axis shows: "bar" or "PSI".
    const QString& PressureUnit() const { return m_pressureUnit; }

    // The File menu: each entry runs its hook; an entry without a hook stays disabled.
    struct FileMenuHooks {
        std::function<void()> SaveImage, SaveValues, LoadValues, MergeValues;
    };
    void setFileMenuHooks(FileMenuHooks hooks);
    // The view gestures of the engine (zoom in and out, arrow keys, the reset at each
    // activation); the zoom buttons stay disabled without their hook.
    struct ViewHooks {
        std::function<void(clsGraph&)> ZoomPiu, ZoomMeno, ResetInterfaceStatus;
        std::function<void(clsGraph&, int keyCode)> KeyMng;
    };
    void setViewHooks(ViewHooks hooks);

    // ---- Procedures -------------------------------------------------------------------
    void AddPoint(const TrendSample& valori);
    // Index 1..5: flg restores a grayed box (unticked, shown, enabled) and leaves a box
    // the user ticked or unticked as it is; !flg grays, disables and hides box, colour
    // and the curve's value label.
    void SetCkDraw(int16_t index, bool flg);
    void RiconfiguraGrafico();
    void CheckCkDraw();
    void PulisciNumeriGrafico();
    void VisualizzaNumeriGrafico(bool si_no);
    // The manual setpoint typed in TPosGraf, -20..120 %; false (with an event-list line)
    // for a text that is not a number or out of range.
    bool GetTPosGraf(float& position);
    void ImpostaUnitaPressione();
    void ImpostaTitoloAsseY();
    // Another operation (a file dialog) has ended the trend: the value labels are emptied
    // and the button shows "Start". Nothing while the trend still runs.
    void ShowTrendStopped();

    // ---- Form events and handlers -------------------------------------------------------
    // Form Load: the trend view set up (runs once, at creation).
    void InizializzaGrafico();
    // Activation as the window system reports it calls this; tests call it directly.
    void Form_Activate();
    void Form_KeyDown(int keyCode);
    // The main window's "&Graph": show modeless and bring to the front.
    void ShowWindow();
    void CmdStartGraf_Click();
    void CmdEsc_Click();
    void CmdMove_Click();
    void CmdClear_Click();
    void CmdRefresh_Click();
    void CmdZall_Click();
    void CmdZallHor_Click();
    void CmdZallVert_Click();
    void cmdZoomIn_Click();
    void cmdZoomOut_Click();
    void CkAllinea_Click();
    void CkInverted_Click();
    void CkDraw_Click(int n);
    void PicColor_Click(int n);
    void CmbUmXGraph_Click();

    // ---- Controls ---------------------------------------------------------------------------
    QMenuBar* MenuBar = nullptr;
    QMenu* MnuFile = nullptr; // "File"
    QAction* MnuSaveGraf = nullptr;
    QAction* MnuSaveValues = nullptr;
    QAction* MnuLoadValues = nullptr;
    QAction* MnuMergeValues = nullptr;
    Trend::PictureBox* PicCrv = nullptr;
    Trend::PictureBox* picAsseY1 = nullptr;
    Trend::PictureBox* picAsseY2 = nullptr;
    Trend::PictureBox* PicAsseX = nullptr;
    QGroupBox* FrGrCfg = nullptr;
    QLabel* LbActPosition = nullptr;
    QLabel* LbReqPosition = nullptr;
    QLabel* LbPa = nullptr; // PI
    QLabel* LbPb = nullptr; // PA
    QLabel* LbDP = nullptr;
    QPushButton* CmdStartGraf = nullptr;
    QPushButton* CmdMove = nullptr;
    QLineEdit* TPosGraf = nullptr;
    QPushButton* CmdClear = nullptr;
    QCheckBox* CkAllinea = nullptr;  // "Roll"
    QCheckBox* CkInverted = nullptr; // " 0 - Top"
    QPushButton* CmdZall = nullptr;
    QPushButton* CmdZallVert = nullptr;
    QPushButton* CmdZallHor = nullptr;
    QPushButton* cmdZoomIn = nullptr;
    QPushButton* cmdZoomOut = nullptr;
    QPushButton* CmdRefresh = nullptr;
    QComboBox* CmbYDxUmGraph = nullptr;
    QComboBox* CmbUmXGraph = nullptr; // hidden
    QLabel* LbY = nullptr;
    QLabel* LbX = nullptr;
    QLabel* LbY2 = nullptr;
    QLabel* LbDTime = nullptr;
    QLabel* LbDPerc = nullptr;
    QLabel* LbDPres = nullptr;
    QLabel* LbErrRunGraph = nullptr;
    QPushButton* CmdEsc = nullptr; // "Exit Graph"

protected:
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls();
    void connectControls();
    void installSeams();
    // Stop from a button of the window: the caption and the labels follow whether the
    // trend really stopped; false when the device did not confirm the stop.
    bool stopFromWindow();
    std::array<QLabel*, 5> valueLabels() const;
    // The value label of curve n (1..5) shown or hidden with its box.
    void showCurveValue(int n, bool shown);

    std::unique_ptr<clsGraph> m_grafico;
    std::unique_ptr<Trend::ComboUnitsList> m_y2List;
    std::array<TrendCheckBox*, BoxCount> m_CkDraw{};
    std::array<Trend::PictureBox*, BoxCount> m_PicColor{};
    bool m_running = false;
    QString m_pressureUnit = QStringLiteral("bar");
    FileMenuHooks m_fileHooks;
    ViewHooks m_viewHooks;
};

// The hidden holder "Graph Configuration" of the trend curves' start colours and enables;
// never shown. Created on first use.
class FrmCfgGraf : public QWidget {
    Q_OBJECT
public:
    static FrmCfgGraf& instance();
    FrmCfgGraf();

    // Set whenever one of its boxes changes; nothing else acts on it.
    bool DatiModificati = false;

    TrendCheckBox* CkDraw(int n) const;       // 1..7
    Trend::PictureBox* PicColor(int n) const; // 1..7
    uint32_t CurveColor(int n) const;
    // As FrmGraf::SetCkDraw, for the indexes 1..7.
    void SetCkDraw(int16_t index, bool flg);
    // Form Load: boxes 6 and 7 grayed and hidden.
    void Form_Load();

private:
    std::array<TrendCheckBox*, FrmGraf::BoxCount> m_CkDraw{};
    std::array<Trend::PictureBox*, FrmGraf::BoxCount> m_PicColor{};
};
