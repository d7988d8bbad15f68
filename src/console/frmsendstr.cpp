/*
 * Edits one text value in a single shared window and sends it with one request. Open() stores the
 * target, and ShowModeless() then places the window and makes sure Form_Activate() selects the
 * text, whether or not it was already open. CmdInvia_Click() checks access and then the text; a
 * failure of either is shown in LbErr and leaves the window open. m_sending blocks a second send
 * or a cancel during the request, and m_opening tells a finished send whether the window has been
 * given another target.
 */
#include "console/frmsendstr.h"

#include "console/editor_controls.h"
#include "link/hart_request_seam.h"
#include "console/window_instance.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace {
constexpr int kMaxRetry = 5;
} // namespace

FrmSendStr& FrmSendStr::instance() {
    return WindowInstance::get<FrmSendStr>();
}

FrmSendStr::FrmSendStr(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    setObjectName(QStringLiteral("FrmSendStr"));
    setWindowTitle(QStringLiteral("Parameter Send"));
    setModal(false);

    const EditorControls shared = MakeEditorControls(this);
    LbErr = shared.LbErr;
    LbNomePar = shared.LbNomePar;
    CmdInvia = shared.CmdInvia;
    CmdAnnulla = shared.CmdAnnulla;

    TStrGen = new QLineEdit(this);
    TStrGen->setObjectName(QStringLiteral("TStrGen"));
    TStrGen->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    // An auto-default button takes over as default while it has the focus. Switching that off for
    // Cancel keeps Enter tied to Send.
    CmdAnnulla->setAutoDefault(false);
    CmdInvia->setDefault(true); // Enter sends

    auto* row = new QHBoxLayout;
    row->addWidget(LbNomePar, 0);
    row->addWidget(TStrGen, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(CmdInvia);
    buttons->addWidget(CmdAnnulla);
    auto* v = new QVBoxLayout(this);
    v->addWidget(LbErr);
    v->addLayout(row);
    v->addLayout(buttons);
    TStrGen->setMinimumWidth(260);
    setFixedSize(420, 130);

    connect(CmdInvia, &QPushButton::clicked, this, &FrmSendStr::CmdInvia_Click);
    connect(CmdAnnulla, &QPushButton::clicked, this, &FrmSendStr::CmdAnnulla_Click);
}

// Replaces the target even while a send is running; the raised counter is how that send finds out.
// The selection, focus and position are left to ShowModeless().
void FrmSendStr::Open(const QString& name, const QString& text, const SendStrVars& vars,
                      std::optional<AccessSource> source) {
    ++m_opening;
    LbErr->hide();
    LbErr->clear();
    LbNomePar->setText(name);
    TStrGen->setText(text);
    m_vars = vars;
    m_source = std::move(source);
}

void FrmSendStr::ShowModeless() {
    const bool wasVisible = isVisible();
    // Only a hidden window is centred, so re-targeting an open one does not pull it away from
    // where the user has put it.
    if (!wasVisible) {
        if (const QScreen* screen = QGuiApplication::primaryScreen()) {
            // The frame rectangle is used because move() places the frame. On an available area of
            // 1920 by 1080 at the origin, a frame of 420 by 130 gets its top left corner at 750,
            // 475.
            QRect frame = frameGeometry();
            frame.moveCenter(screen->availableGeometry().center());
            move(frame.topLeft());
        }
    }
    show();
    raise();
    activateWindow();
    // A window that was open already does not become active again: set it up here.
    if (wasVisible || !isActiveWindow()) Form_Activate();
}

void FrmSendStr::changeEvent(QEvent* event) {
    QDialog::changeEvent(event);
    // The event also arrives when the window loses activation; only gaining it selects the text
    // and sets the focus.
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) Form_Activate();
}

void FrmSendStr::Form_Activate() {
    TStrGen->selectAll();
    TStrGen->setFocus();
}

void FrmSendStr::showError(const QString& text) {
    LbErr->setText(text);
    LbErr->show();
}

// QDialog calls this for Esc and for a close of the visible window. Going through the Cancel
// handler means that both are ignored while a send is running.
void FrmSendStr::reject() {
    CmdAnnulla_Click();
}

void FrmSendStr::CmdAnnulla_Click() {
    if (m_sending) return; // the running send closes the window when its request returns
    // done() is called directly because reject() is overridden to call this handler, and calling
    // it here would recurse without end.
    done(QDialog::Rejected);
}

void FrmSendStr::CmdInvia_Click() {
    if (m_sending) return;
    if (!AccessRules::stillAllowed(m_source)) {
        showError(QStringLiteral("Not sent: ") + AccessRules::refusedReason());
        AccessRules::ReportRefused(windowTitle() + QStringLiteral(" ") + LbNomePar->text().trimmed());
        return;
    }
    const QString text = TStrGen->text();
    const QString error = SendStr::CheckText(text, m_vars);
    if (!error.isEmpty()) {
        showError(error);
        return;
    }
    // A copy, since Open() may overwrite m_vars before the request returns.
    const SendStrVars target = m_vars;
    // Compared after the request: a send begun at opening 2 finds 3 if Open() ran meanwhile, and
    // then leaves the window to the new target.
    const unsigned opening = m_opening;
    m_sending = true;
    // The text goes as typed: the request layer pads, upper-cases and packs it. The
    // result is not examined; the request layer reports a failure.
    Seams::HARTRunRequest(target.HARTsetcmd, target.HARTparcmd, text, kMaxRetry);
    m_sending = false;
    // Opened for another box while the request waited: that editing stays open.
    if (opening != m_opening) return;
    done(QDialog::Accepted);
}
