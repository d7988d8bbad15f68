// "Parameter Send" for a text: the identity editor of the device's message, tag,
// descriptor and date. The caller fills its public variables (SendStrVars), the field
// name and the current text, then shows it; Send checks the text and writes it with
// one request (command 17 or 18), Cancel only closes. There is one editor window:
// opening it again re-targets it.
#pragma once

#include "console/access_source.h"
#include "console/sendstr_logic.h"

#include <QDialog>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;

class FrmSendStr : public QDialog {
    Q_OBJECT
public:
    // The one editor window, created hidden on first use.
    static FrmSendStr& instance();
    explicit FrmSendStr(QWidget* parent = nullptr);

    // Hides LbErr; sets LbNomePar, TStrGen and the public variables. The source is the
    // box whose access rule allowed the opening: Send checks it again and, once it is no
    // longer allowed, sends nothing and says so in LbErr and the event list.
    void Open(const QString& name, const QString& text, const SendStrVars& vars,
              std::optional<AccessSource> source);
    // Shows the window modeless, centred on the screen (or, when it is open already,
    // sets it up for the new target and brings it to the front).
    void ShowModeless();

    const SendStrVars& vars() const { return m_vars; }

    void Form_Activate(); // each time the window becomes active
    void CmdInvia_Click();
    void CmdAnnulla_Click();

    QLabel* LbErr = nullptr;           // error line, hidden until a check fails
    QLabel* LbNomePar = nullptr;       // field name
    QLineEdit* TStrGen = nullptr;      // the text, right-aligned
    QPushButton* CmdInvia = nullptr;   // send
    QPushButton* CmdAnnulla = nullptr; // cancel

protected:
    void changeEvent(QEvent* event) override;
    void reject() override; // Esc: Cancel

private:
    void showError(const QString& text);

    SendStrVars m_vars;
    std::optional<AccessSource> m_source;
    bool m_sending = false; // a Send waits for its request
    unsigned m_opening = 0; // counts openings, so a send sees a re-targeting
};
