// "Parameter Send": the numeric editor of one value. The caller fills its public
// variables (SendParVars), the parameter name, the current value text and the place,
// then shows it; Send checks the value, scales it to device units and writes it with
// one request (or, with a negative HARTsetcmd, changes a field locally), Cancel only
// closes. There is one editor window: opening it again re-targets it.
//
// The main window shows it modeless; the curve editor's feedback-linearisation wizard
// shows it modal and reads SendParLastText and SendParLastAccepted afterwards.
#pragma once

#include "console/access_source.h"
#include "console/sendpar_logic.h"

#include <QDialog>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;
class QSlider;

class FrmSendPar : public QDialog {
    Q_OBJECT
public:
    // The one editor window, created hidden on first use.
    static FrmSendPar& instance();
    explicit FrmSendPar(QWidget* parent = nullptr);
    ~FrmSendPar() override;

    // ---- Opening protocol ------------------------------------------------------------
    // Hides LbErr; sets LbNomePar, TParGen, every public variable and the place. The
    // source is the control whose access rule allowed the opening: Send checks it again
    // and does nothing once it is no longer allowed; none for a caller without a rule.
    void Open(const QString& name, const QString& valueText, const SendParVars& vars, QPoint topLeft,
              std::optional<AccessSource> source);
    // Shows the window modeless (or, when it is open already, sets it up again for the
    // new target and brings it to the front).
    void ShowModeless();
    // Shows it modal; true when Send closed it (SendParLastAccepted).
    bool ShowModal();

    const SendParVars& vars() const { return m_vars; }
    const std::optional<AccessSource>& source() const { return m_source; }

    // The text of TParGen at the editor's last closing, whichever button closed it, and
    // whether Send closed it (false for Cancel).
    static QString SendParLastText();
    static bool SendParLastAccepted();

    // ---- Procedures and handlers ---------------------------------------------------------
    void InitSliderSendVar();
    void SetSliderSendVar(double value);
    void Form_Activate(); // each time the window becomes active
    void CmdInvia_Click();
    void CmdAnnulla_Click();
    void TParGen_LostFocus();
    void SliderSendPar_Scroll();

    // ---- Controls ----------------------------------------------------------------------------
    QLabel* LbErr = nullptr;      // error line across the top, hidden until a check fails
    QLabel* LbNomePar = nullptr;  // parameter name
    QLineEdit* TParGen = nullptr; // value text, right-aligned
    QLabel* LbMin = nullptr;      // limit labels at the ends of the slider
    QLabel* LbMax = nullptr;
    QSlider* SliderSendPar = nullptr;
    QPushButton* CmdInvia = nullptr;   // send
    QPushButton* CmdAnnulla = nullptr; // cancel

protected:
    void changeEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool previewKey(QKeyEvent* event); // true when the key was Enter or Esc
    void showError(const QString& text);
    void unload(bool accepted); // Form Unload: keeps the text, closes
    void setSliderSilently(int position);

    SendParVars m_vars;
    std::optional<AccessSource> m_source;
    bool m_settingSlider = false; // the slider is moved from code: no Scroll
    bool m_sending = false;       // a Send waits for its request
    unsigned m_opening = 0;       // counts openings, so a send sees a re-targeting
};
