// The program's own message window: one modeless window whose message each call
// replaces, with the date, the text and one of three pictures. General::MsgBoxMessage
// shows into it once InstallMessageWindow has run (Console::InstallWindowHosts, at start).
#pragma once

#include <QDateTime>
#include <QDialog>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

class FrmMsgBox : public QDialog {
    Q_OBJECT
public:
    // The one message window, created on first use and released with the application.
    static FrmMsgBox& instance();

    explicit FrmMsgBox(QWidget* parent = nullptr);

    // Replaces the shown message and shows the window modeless with the focus: the
    // warning picture for 48, the error picture for 16, the information one otherwise.
    void showMessage(const QString& text, int style, const QString& title, const QDateTime& when);

    QLineEdit* TxtDate = nullptr;
    QPlainTextEdit* TxtMessage = nullptr;
    QLabel* PictureInf = nullptr;
    QLabel* PictureExc = nullptr;
    QLabel* PictureCri = nullptr;
    QPushButton* CmdOK = nullptr;
};

namespace General {

// Makes FrmMsgBox the window of General::MsgBoxMessage. Where the program has no window
// system (no QApplication) the message goes on to the log file as before.
void InstallMessageWindow();

} // namespace General
