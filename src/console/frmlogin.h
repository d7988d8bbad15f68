// The login window and the change-password window, created on first use and hidden,
// not destroyed, after use; both modeless.
#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

class frmLogin : public QDialog {
    Q_OBJECT
public:
    explicit frmLogin(QWidget* parent = nullptr);

    // The one window, created on first use.
    static frmLogin* instance(QWidget* parent = nullptr);

    void CmdOK_Click();
    void CmdCancel_Click();
    void Form_Activate();

protected:
    bool event(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void ApplyPasswordLevel();

    QLineEdit* txtPassword;
    QPushButton* CmdOK;
    QPushButton* CmdCancel;
};

class frmChPwd : public QDialog {
    Q_OBJECT
public:
    explicit frmChPwd(QWidget* parent = nullptr);

    static frmChPwd* instance(QWidget* parent = nullptr);

    void CmdOK_Click();
    void CmdCancel_Click();
    void Form_Activate();

protected:
    bool event(QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void clearBoxes();
    void hideAndForget();
    // Why the change was refused, in the window itself (empty and hidden otherwise).
    void showRefusal(const QString& text);

    QLineEdit* txtPassword[3];
    QLabel* LbErr;
    QPushButton* CmdOK;
    QPushButton* CmdCancel;
};

// Handlers the main window connects: menu "&Password" / "&Login", the Login button and
// menu "&Password" / "&Change".
namespace LoginHandlers {
void MnuLogin_Click(QWidget* mainWindow);
void CmdLogin_Click(QWidget* mainWindow);
void MnuCambioPwd_Click(QWidget* mainWindow);
} // namespace LoginHandlers
