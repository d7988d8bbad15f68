// The controls the editor windows (FrmSendPar, FrmSendStr) share: the error line across
// the top, the name label and the two picture buttons, with the names the windows give
// them.
#pragma once

class QLabel;
class QPushButton;
class QWidget;

struct EditorControls {
    QLabel* LbErr = nullptr;           // red and bold, hidden until a check fails
    QLabel* LbNomePar = nullptr;       // the name of what is edited
    QPushButton* CmdInvia = nullptr;   // send (tool tip "Send")
    QPushButton* CmdAnnulla = nullptr; // cancel (tool tip "Cancel")
};

EditorControls MakeEditorControls(QWidget* window);
