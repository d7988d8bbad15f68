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
#pragma once

#include <QWidget>
#include <array>

class CaptionSlider;
class PosSensorStrip;
class QButtonGroup;
class QCheckBox;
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

protected:
    // hint: the line above the buttons ("" for none); shapeName: the panel that holds the
    // page's controls and takes the colour of a configuration loaded from a file ("" for
    // a page without one).
    FrmSetupPage(const QString& objectName, const QString& heading, const QString& hint,
                 const QString& shapeName = QString());
    QVBoxLayout* content() const { return m_content; }
    QLabel* heading() const { return m_heading; }

private:
    QVBoxLayout* m_content = nullptr;
    QLabel* m_heading = nullptr;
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
    QCheckBox* CckCfg_Param_84 = nullptr; // tri-state: 0 clear, 1 ticked, 2 grayed (unknown)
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

    bool FormDaSaltare = false;         // the wizard skips this page
    QLineEdit* TELABVAR(int i) const;   // only 1: current supply pressure PI (bar)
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

private:
    std::array<QRadioButton*, 3> m_opt{};
};
