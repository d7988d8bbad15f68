/*
 * Holds the login window, the change-password window and the main window's handlers that open
 * them. A login turns the typed password into a level, stores it in the shared program state and
 * then applies it, and the change-password window reads that same level to know whose password is
 * replaced. Both windows are created once and shown modeless. They are hidden rather than
 * destroyed, so the code takes care to empty the password boxes.
 */
#include "console/frmlogin.h"

#include "console/general_login.h"
#include "link/eventlist.h"
#include "model/program_state.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace {

QLineEdit* passwordBox(QWidget* parent, const QString& name) {
    auto* box = new QLineEdit(parent);
    box->setObjectName(name);
    box->setEchoMode(QLineEdit::Password);
    return box;
}

QHBoxLayout* buttonRow(QPushButton* ok, QPushButton* cancel) {
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(ok);
    row->addWidget(cancel);
    return row;
}

// Not modal, so the main window stays usable while a password window is open.
void fixedDialogFlags(QDialog* d) {
    d->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    d->setModal(false);
}

void showModeless(QDialog* d) {
    d->show();
    d->raise();
    d->activateWindow();
}

QPushButton* button(QWidget* parent, const QString& name, const QString& text) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    // Without auto-default, Enter goes to the dialog's default button. It therefore means OK even
    // when Cancel has the focus.
    b->setAutoDefault(false);
    return b;
}

// A window owned by the main window goes with it; one created without a parent is
// released with the application, before the window system goes away.
template <class Window> Window* createOnce(QWidget* parent, void (*release)()) {
    auto* w = new Window(parent);
    // A post routine is a plain function pointer, so the release function passed in must not
    // capture anything. It reaches the window through the static pointer of instance().
    if (!parent) qAddPostRoutine(release);
    return w;
}

} // namespace

// ---- frmLogin ----

frmLogin::frmLogin(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmLogin"));
    setWindowTitle(QStringLiteral("Login"));
    fixedDialogFlags(this);

    txtPassword = passwordBox(this, QStringLiteral("txtPassword"));
    auto* label = new QLabel(QStringLiteral("&Password:"), this);
    label->setObjectName(QStringLiteral("lblLabels"));
    label->setBuddy(txtPassword);
    CmdOK = button(this, QStringLiteral("CmdOK"), QStringLiteral("OK"));
    CmdOK->setDefault(true);
    CmdCancel = button(this, QStringLiteral("CmdCancel"), QStringLiteral("Cancel"));

    auto* grid = new QGridLayout;
    grid->addWidget(label, 0, 0);
    grid->addWidget(txtPassword, 0, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttonRow(CmdOK, CmdCancel));
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(CmdOK, &QPushButton::clicked, this, &frmLogin::CmdOK_Click);
    connect(CmdCancel, &QPushButton::clicked, this, &frmLogin::CmdCancel_Click);
}

frmLogin* frmLogin::instance(QWidget* parent) {
    static QPointer<frmLogin> window;
    // The QPointer turns null when the window is deleted with its parent, so the next call creates
    // a new one instead of returning a dangling pointer. The parent matters just at creation and
    // is ignored while a window exists.
    if (!window) window = createOnce<frmLogin>(parent, [] { delete window.data(); });
    return window;
}

void frmLogin::ApplyPasswordLevel() {
    General::ApplyPasswordLevel();
}

void frmLogin::CmdOK_Click() {
    const int level = Login::matchLevel(txtPassword->text());
    // Levels start at 1, and 0 or less means that no password matched.
    if (level > 0) {
        txtPassword->clear();
        // The level has to be stored before ApplyPasswordLevel runs, because that call takes no
        // argument.
        programState().PasswordLevel = static_cast<int16_t>(level);
        ApplyPasswordLevel();
        hide();
        return;
    }
    txtPassword->setFocus();
    // The rejected text stays selected, so typing replaces it.
    txtPassword->selectAll();
    // A wrong password also ends a login that was in force: a user at level 2 who mistypes is back
    // at level 0.
    programState().PasswordLevel = 0;
    ApplyPasswordLevel();
    General::MsgBoxMessage(QStringLiteral("Password not valid"), MsgInformation, QStringLiteral("Login"),
                           false);
}

// Cancel is a logout, not a way to leave things as they were. The level drops to 0 even if nothing
// was typed.
void frmLogin::CmdCancel_Click() {
    txtPassword->clear();
    programState().PasswordLevel = 0;
    ApplyPasswordLevel();
    hide();
}

void frmLogin::Form_Activate() {
    txtPassword->setFocus();
}

bool frmLogin::event(QEvent* e) {
    // Runs at each activation, also when the user returns from another window, and the event still
    // goes on to QDialog.
    if (e->type() == QEvent::WindowActivate) Form_Activate();
    return QDialog::event(e);
}

void frmLogin::keyPressEvent(QKeyEvent* e) {
    // Esc is the Cancel button (the logout), not a plain close.
    if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier) {
        CmdCancel->click();
        return;
    }
    QDialog::keyPressEvent(e);
}

void frmLogin::closeEvent(QCloseEvent* e) {
    // The close box keeps the level; the typed text does not stay behind in the hidden box.
    txtPassword->clear();
    // Hidden by hand and the event then ignored, so Qt does not carry out the close and the object
    // stays ready for instance().
    hide();
    e->ignore();
}

// ---- frmChPwd ----

frmChPwd::frmChPwd(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmChPwd"));
    setWindowTitle(QStringLiteral("Change Password"));
    fixedDialogFlags(this);

    const QString captions[3] = {QStringLiteral(" &Old Password:"), QStringLiteral(" &New Password:"),
                                 QStringLiteral(" &ReType New Password:")};
    auto* grid = new QGridLayout;
    // The index fixes the meaning of the boxes: 0 is the old password, 1 the new one and 2 its
    // repetition. CmdOK_Click passes them on and picks the box to mend by these numbers.
    for (int i = 0; i < 3; ++i) {
        txtPassword[i] = passwordBox(this, QStringLiteral("txtPassword_%1").arg(i));
        auto* label = new QLabel(captions[i], this);
        label->setObjectName(QStringLiteral("lblLabels_%1").arg(i));
        label->setBuddy(txtPassword[i]);
        grid->addWidget(label, i, 0);
        grid->addWidget(txtPassword[i], i, 1);
    }
    LbErr = new QLabel(this);
    LbErr->setObjectName(QStringLiteral("LbErr"));
    LbErr->setWordWrap(true);
    LbErr->hide();
    CmdOK = button(this, QStringLiteral("CmdOK"), QStringLiteral("OK"));
    CmdOK->setDefault(true);
    CmdCancel = button(this, QStringLiteral("CmdCancel"), QStringLiteral("Cancel"));

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(LbErr);
    layout->addLayout(buttonRow(CmdOK, CmdCancel));
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(CmdOK, &QPushButton::clicked, this, &frmChPwd::CmdOK_Click);
    connect(CmdCancel, &QPushButton::clicked, this, &frmChPwd::CmdCancel_Click);
}

frmChPwd* frmChPwd::instance(QWidget* parent) {
    static QPointer<frmChPwd> window;
    if (!window) window = createOnce<frmChPwd>(parent, [] { delete window.data(); });
    return window;
}

void frmChPwd::clearBoxes() {
    for (QLineEdit* box : txtPassword)
        box->clear();
}

// Empties the boxes before hiding, so no password remains in a hidden window, and removes the
// refusal line so the next opening starts without it.
void frmChPwd::hideAndForget() {
    clearBoxes();
    showRefusal(QString());
    hide();
}

// An empty text hides the line, so one call serves both to show and to clear a refusal.
void frmChPwd::showRefusal(const QString& text) {
    LbErr->setText(text);
    LbErr->setVisible(!text.isEmpty());
}

void frmChPwd::CmdOK_Click() {
    // The level is read at the click, so a login or logout made while this window was open counts.
    const int level = programState().PasswordLevel;
    const Login::ChangeCheck check =
        Login::checkChange(level, txtPassword[0]->text(), txtPassword[1]->text(), txtPassword[2]->text());
    // An accepted check changes nothing yet. The new password takes effect when storeLevelPassword
    // succeeds, and until then the boxes keep their text for another try.
    if (check == Login::ChangeCheck::Accepted) {
        if (Login::storeLevelPassword(level, txtPassword[1]->text())) {
            hideAndForget();
            return;
        }
        // Not saved: the window stays open, and both the message window and the event
        // list say so.
        General::MsgBoxMessage(Login::notSavedText(), MsgExclamation, windowTitle(), false);
        General::MsgBoxMessage(Login::notSavedText(), MsgExclamation, windowTitle(), true);
        return;
    }
    // The box to mend gets the focus with its text selected; the window says what is wrong,
    // besides the event-list line.
    const int box = check == Login::ChangeCheck::WrongPassword   ? 0
                    : check == Login::ChangeCheck::TooShort      ? 1
                    : check == Login::ChangeCheck::RetypeDiffers ? 2
                                                                 : -1;
    // Results that belong to no box give -1 and skip this block. For example, TooShort gives 1, so
    // the new password is selected and its message appears in the window.
    if (box >= 0) {
        txtPassword[box]->setFocus();
        txtPassword[box]->selectAll();
        showRefusal(Login::changeCheckText(check));
    }
    General::MsgBoxMessage(Login::changeCheckText(check), Login::changeCheckStyle(check), windowTitle(),
                           true);
    // With nobody logged in there is no level whose password could be changed, so the window
    // closes once the message is out.
    if (check == Login::ChangeCheck::NotLoggedIn) hideAndForget();
}

void frmChPwd::CmdCancel_Click() {
    hideAndForget();
}

void frmChPwd::Form_Activate() {
    // The title is rebuilt at each activation, because the level may have changed since the last
    // one. At level 2 it ends in "(Pwd Level: 2)".
    setWindowTitle(QStringLiteral("Change Password  (Pwd Level: ") +
                   QString::number(programState().PasswordLevel) + QLatin1Char(')'));
    // Returning from another window also empties the boxes, so a half-typed change has to be
    // entered again.
    clearBoxes();
    showRefusal(QString());
    txtPassword[0]->setFocus();
}

bool frmChPwd::event(QEvent* e) {
    if (e->type() == QEvent::WindowActivate) Form_Activate();
    return QDialog::event(e);
}

void frmChPwd::closeEvent(QCloseEvent* e) {
    hideAndForget();
    // The window is already hidden, and ignoring the event keeps Qt from closing it as well.
    e->ignore();
}

// ---- handlers of the main window ----

namespace LoginHandlers {

void MnuLogin_Click(QWidget* mainWindow) {
    showModeless(frmLogin::instance(mainWindow));
}

// The button and the menu entry share one path, so a change to the menu handler applies to both.
void CmdLogin_Click(QWidget* mainWindow) {
    MnuLogin_Click(mainWindow);
}

void MnuCambioPwd_Click(QWidget* mainWindow) {
    frmChPwd* w = frmChPwd::instance(mainWindow);
    // Centring is limited to a hidden window, so one that is already open stays where the user
    // moved it and just comes to the front.
    const bool wasHidden = !w->isVisible();
    if (wasHidden) {
        // Centred on the screen.
        if (QScreen* screen = w->screen() ? w->screen() : QGuiApplication::primaryScreen()) {
            // The size must be settled before the centre is computed from it. A 300 x 160 window
            // has its centre at (149, 79), so on a screen centred at (960, 520) it moves to (811,
            // 441).
            w->adjustSize();
            w->move(screen->availableGeometry().center() - w->rect().center());
        }
    }
    showModeless(w);
}

} // namespace LoginHandlers
