// The help picture viewer "Help": one picture from the help folder beside the program,
// stretched over its area, or "No Help available" over a placeholder when the picture
// is missing or cannot be read. A new window for each showing; Close unloads it.
#pragma once

#include <QWidget>

class QLabel;
class QPushButton;

class frmHelp : public QWidget {
    Q_OBJECT
public:
    frmHelp();

    // Set before Form_Load: the caption suffix and the picture path relative to the
    // program folder ("help/HelpDigitalOutputs.png"; "\" separators are read as "/").
    QString TitleHelp;
    QString ImageFileHelp;

    // Caption, then the picture or the notice; the picture is read from disk each time.
    void Form_Load();
    void CmdClose_Click();

    // Creates a window for title and picture, loads it and shows it modeless; it goes
    // away when closed.
    static frmHelp* ShowHelp(const QString& title, const QString& imageFile);

    // The folder the picture paths are relative to: the program's own folder unless a
    // test sets another (an empty text puts the program's folder back).
    static QString ProgramFolder();
    static void SetProgramFolder(const QString& folder);

    QLabel* ImageHelp = nullptr; // bordered picture area, the picture stretched
    QLabel* LabelHelp = nullptr; // "No Help available"
    QPushButton* CmdClose = nullptr;
};
