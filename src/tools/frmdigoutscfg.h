// The digital outputs window "Digital Outputs Configuration": the event masks of OUT 1
// and OUT 2 as two columns of check boxes over the event rows (bit i is row i), and
// the three levels the events refer to (position limits 1 and 2, minimum PI
// pressure). Lives for the whole run; instance() creates it hidden on first use.
//
// The masks live in the catalogue's store (DSModule::GetDigOutCfg); Data2Form shows
// one of them in its column. The level boxes are written by the catalogue's binders.
//
// The main window opens it with InitForm, then shows it modeless. Send writes both
// masks (command 130) under the operation OpDigOutsSend; Send, Cancel and the close
// box hide it, the ticks stay until the next InitForm or decoded reply.
#pragma once

#include <QWidget>
#include <array>
#include <cstdint>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class ShapePanel;

class FrmDigOutsCfg : public QWidget {
    Q_OBJECT
public:
    static FrmDigOutsCfg& instance();
    FrmDigOutsCfg();

    static constexpr int EventRows = 16;

    // A check box of the user changed since the last InitForm.
    bool Modified = false;

    // Shows the stored mask of output ind (1 or 2) in its column: row i ticked when
    // bit i is set. A mask not yet defined (65536) unticks the whole column. Any other
    // ind does nothing. Callers other than the window itself hold UpdatingControls.
    void Data2Form(int16_t ind);

    // Reads what the store and the level boxes lack (nothing with a configuration shown
    // from a file; the first failed read skips the rest), clears Modified and shows
    // both masks.
    void InitForm();

    // Handlers (the tests call them as the events would).
    void CckCfg_Param_68_Click(int row);
    void CckCfg_Param_69_Click(int row);
    void CmdInvia_Click();
    void CmdAnnulla_Click();
    void CmdHelp_Click();
    void TCfg_Param_72_74_DblClick(int i);

    // The mask built from the ticked boxes of output ind (hidden rows included, so the
    // spare bits read from the device go back unchanged); 0 for any other ind.
    int32_t Form2Data(int16_t ind) const;

    QCheckBox* CckCfg_Param_68(int i) const;  // OUT 1, rows 0..15
    QCheckBox* CckCfg_Param_69(int i) const;  // OUT 2, rows 0..15
    QLabel* LCfg_Param_68_69(int i) const;    // row captions 0..15
    QLineEdit* TCfg_Param_72_74(int i) const; // 1..3
    QLabel* LCfg_Param_72_74(int i) const;    // 1..3
    QLabel* LCfg_Param_68 = nullptr;          // "OUT 1"
    QLabel* LCfg_Param_69 = nullptr;          // "OUT 2"
    QPushButton* CmdHelp = nullptr;
    QPushButton* CmdInvia = nullptr;
    QPushButton* CmdAnnulla = nullptr;
    ShapePanel* ShapeDigOutsCfg = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::array<QCheckBox*, EventRows> m_out1{};
    std::array<QCheckBox*, EventRows> m_out2{};
    std::array<QLabel*, EventRows> m_rowCaption{};
    std::array<QLineEdit*, 3> m_levels{};
    std::array<QLabel*, 3> m_levelCaptions{};
};
