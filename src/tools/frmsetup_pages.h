// The pages of the set-up wizard: one window per page, each captioned "Set-up
// Wizard", of one fixed size, with "< Previous", "Next >" and "Cancel" along the
// bottom. Every page lives for the whole run and is only shown and hidden, so it
// keeps its selection between visits; instance() creates it hidden on first use.
//
// The page values live in their controls: the catalogue's binders read and write
// them (the list of the fail position, the actuator size slider with its
// "Don't know" box, the actuator type and booster options, the supply pressure
// boxes), the reply decoder fills them, and the access rules enable them.
// FrmSetupNSupplyPress is never shown; it only holds the two supply pressure boxes.
//
// What the pages do: each page reads its setting from the device when it becomes the
// active window (unless the value is known or the configuration came from a file) and
// writes it on Next when the user changed it; a failed write keeps the user on the
// page while a port is chosen. Cancel (and a page's close box) only hides the page.
#pragma once

#include <QWidget>
#include <array>

class CaptionSlider;
class PosSensorStrip;
class QButtonGroup;
class QCheckBox;
class QCloseEvent;
class QEvent;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QPlainTextEdit;
class QVBoxLayout;

// What every page has: its caption, size and colour, its heading, the content area
// and the three buttons.
class FrmSetupPage : public QWidget {
    Q_OBJECT
public:
    static constexpr int PageWidth = 560;
    static constexpr int PageHeight = 400;

    QPushButton* CmdPrev = nullptr;   // "< Previous"
    QPushButton* CmdNext = nullptr;   // "Next >"
    QPushButton* CmdCancel = nullptr; // "Cancel"

    // Form Activate: runs each time the page becomes the active window (tests call it
    // directly). The page's reads, then the focus to Next when it is enabled.
    virtual void Form_Activate();
    virtual void CmdNext_Click() {}
    virtual void CmdPrev_Click() {}
    virtual void CmdCancel_Click(); // hides the page; nothing is written

protected:
    // hint: the line above the buttons ("" for none); shapeName: the panel that holds the
    // page's controls and takes the colour of a configuration loaded from a file ("" for
    // a page without one).
    FrmSetupPage(const QString& objectName, const QString& heading, const QString& hint,
                 const QString& shapeName = QString());
    QVBoxLayout* content() const { return m_content; }
    QLabel* heading() const { return m_heading; }

    // The page's reads on activation.
    virtual void activationReads() {}
    // An input handler's common part: false (do nothing) while the controls are being
    // filled by code; otherwise the page's DatiModificati is set by the caller, and
    // afterInput() runs the access rules when Next is disabled, so that a value that
    // has become valid enables it.
    static bool inputByUser();
    void afterInput();
    // A handler of this page waits for a device request: the page's other handlers and
    // a second click do nothing meanwhile.
    bool running() const { return m_running; }
    class Running {
    public:
        explicit Running(FrmSetupPage& page) : m_page(page) { m_page.m_running = true; }
        ~Running() { m_page.m_running = false; }
        Running(const Running&) = delete;
        Running& operator=(const Running&) = delete;

    private:
        FrmSetupPage& m_page;
    };

    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override; // the close box acts as Cancel

private:
    QVBoxLayout* m_content = nullptr;
    QLabel* m_heading = nullptr;
    bool m_running = false;
};

// Page 1: the valve's action at 0 % signal or signal failure (list 48).
class FrmSetupIni : public FrmSetupPage {
    Q_OBJECT
public:
    static FrmSetupIni& instance();
    FrmSetupIni();

    bool DatiModificati = false; // the user changed the page's value
    QLabel* LCfg_Param_48 = nullptr;
    QComboBox* CmbCfg_Param_48 = nullptr; // entries "Close" 0 and "Open" 1 (filled at start-up)

    void CmbCfg_Param_48_Click();
    // Writes the fail position when changed, then reads the actuator type, size and
    // boosters so that pages 3 to 5 open with the device's values; page 2.
    void CmdNext_Click() override;
    void CmdPrev_Click() override; // hides the page, like Cancel

protected:
    void activationReads() override; // service mode, then the fail position
};

// Page 2: the position sensor reading and limits, with the sensor adjustment.
class FrmSetupPosSens : public FrmSetupPage {
    Q_OBJECT
public:
    static FrmSetupPosSens& instance();
    FrmSetupPosSens();

    QLabel* LbCurrPosADCReading = nullptr;
    QLineEdit* TCurrPosADCReading = nullptr;
    PosSensorStrip* PosADCStrip = nullptr;     // PicturePosADC, SliderPosADC and the markers
    QLineEdit* TCurrPosADCLimits(int i) const; // 0 lower, 1 upper limit; nullptr otherwise
    QPushButton* CmdPosSensorAdjust = nullptr;

    // The position sensor adjustment beside the page; the page stays shown.
    void CmdPosSensorAdjust_Click();
    void CmdNext_Click() override; // page 3; nothing is written
    void CmdPrev_Click() override;

protected:
    void activationReads() override; // the sensor limits and reading the main window lacks

private:
    std::array<QLineEdit*, 2> m_TCurrPosADCLimits{};
};

// Page 3: the actuator volume (size code 84): slider 1..10 and "Don't know".
class FrmSetupActSize : public FrmSetupPage {
    Q_OBJECT
public:
    static FrmSetupActSize& instance();
    FrmSetupActSize();

    bool DatiModificati = false;
    CaptionSlider* SliCfg_Param_84 = nullptr;
    // Tri-state: 0 clear, 1 ticked, 2 grayed (unknown). Code grays it; a click only
    // ticks or clears it.
    QCheckBox* CckCfg_Param_84 = nullptr;

    // Scroll and MouseDown of the slider: the size is chosen, "Don't know" cleared.
    void SliCfg_Param_84_Scroll();
    void CckCfg_Param_84_Click();
    void CmdNext_Click() override;
    void CmdPrev_Click() override;

protected:
    void activationReads() override;
};

// Page 4: the actuator type (code 81), options 1..3 captioned by their labels.
class FrmSetupActType : public FrmSetupPage {
    Q_OBJECT
public:
    static FrmSetupActType& instance();
    FrmSetupActType();

    bool DatiModificati = false;
    QRadioButton* OptCfg_Param_81(int i) const; // 1..3
    QLabel* LCfg_Param_81(int i) const;         // 1..3
    QButtonGroup* OptCfg_Param_81Group = nullptr;
    QLabel* LabelHelp(int i) const; // 0..3
    QLabel* PictureHelp = nullptr;
    QLabel* ImageSingleHelp = nullptr;
    QLabel* ImageDoubleHelp = nullptr;

    void OptCfg_Param_81_Click(int index);
    void UpdateHelp(int code);
    void CmdNext_Click() override;
    void CmdPrev_Click() override;

protected:
    void activationReads() override;

private:
    std::array<QRadioButton*, 3> m_opt{};
    std::array<QLabel*, 3> m_lbl{};
    std::array<QLabel*, 4> m_help{};
};

// Page 5: boosters or quick exhaust (code 85), options 0..1.
class FrmSetupBoostType : public FrmSetupPage {
    Q_OBJECT
public:
    static FrmSetupBoostType& instance();
    FrmSetupBoostType();

    bool DatiModificati = false;
    QLabel* LCfg_Param_85_Gen = nullptr;
    QRadioButton* OptCfg_Param_85(int i) const; // 0..1
    QLabel* LCfg_Param_85(int i) const;         // 0..1
    QButtonGroup* OptCfg_Param_85Group = nullptr;
    QLabel* LabelHelp(int i) const; // 0..1
    QLabel* PictureHelp = nullptr;

    void OptCfg_Param_85_Click(int index);
    void UpdateHelp(int code);
    // Writes the booster choice when changed, reads the live pressures and writes the
    // normal supply pressure from that fresh reading when it lies within 0..10 bar
    // (otherwise says so and writes nothing); then the self-tune page.
    void CmdNext_Click() override;
    void CmdPrev_Click() override;

protected:
    void activationReads() override;

private:
    std::array<QRadioButton*, 2> m_opt{};
    std::array<QLabel*, 2> m_lbl{};
    std::array<QLabel*, 2> m_help{};
};

// The supply pressure boxes that page 5 uses; the page itself is always skipped.
class FrmSetupNSupplyPress : public FrmSetupPage {
    Q_OBJECT
public:
    static FrmSetupNSupplyPress& instance();
    FrmSetupNSupplyPress();

    bool DatiModificati = false;        // the wizard's opening clears it
    bool FormDaSaltare = false;         // the wizard skips this page
    QLineEdit* TELABVAR(int i) const;   // only 1: current supply pressure PI (bar)
    QLabel* LCfg_Param_82 = nullptr;    // " Normal Supply Pressure" (the report reads it)
    QLineEdit* TCfg_Param_82 = nullptr; // normal supply pressure (bar)

private:
    QLineEdit* m_TELABVAR1 = nullptr;
};

// The self-tune page: the kind of self-tune, its progress and its errors.
class FrmSetupTune : public FrmSetupPage {
    Q_OBJECT
public:
    static FrmSetupTune& instance();
    FrmSetupTune();

    QLabel* LabelTipoCalib = nullptr;            // "Self Tune"
    QRadioButton* OptSetupTune(int i) const;     // 0..2
    QLabel* PictureExc = nullptr;                // exclamation picture, hidden until an error
    QPlainTextEdit* TxtSetupTuneError = nullptr; // locked
    QProgressBar* ProgBarSetupTune = nullptr;    // 0..1000
    QLabel* LbMin = nullptr;                     // "0%"
    QLabel* LbMax = nullptr;                     // "100%"
    QPushButton* CmdAbort = nullptr;             // "ABORT", disabled at design
    QPushButton* CmdStart = nullptr;             // "Start"

    // While a self-tune runs its watching refresh is kept running (without beginning
    // the operation again, which would end a running download or trend); then the
    // access rules and the focus to Start.
    void Form_Activate() override;
    // Asks FrmAlertCal to confirm the chosen self-tune; its confirmation writes the code
    // and begins the self-tune operation.
    void CmdStart_Click();
    // Writes the abort code; when that fails the self-tune ends here as the user's abort.
    void CmdAbort_Click();
    void CmdPrev_Click() override; // page 5
    // Cancel hides the page; a running self-tune goes on and keeps being watched.

protected:
    void closeEvent(QCloseEvent* event) override; // Cancel while Cancel is enabled

private:
    std::array<QRadioButton*, 3> m_opt{};
};
