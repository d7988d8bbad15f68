// The last page of the set-up wizard: shown by the refresh list when the self-tune has
// completed, with the self-tune's name in its heading. Finish (storing the settings
// and returning the positioner to service) belongs to the wizard's own behaviour.
#pragma once

#include <QWidget>

class QCheckBox;
class QLabel;
class QPushButton;

class FrmSetupEnd : public QWidget {
    Q_OBJECT
public:
    // The one end page, created hidden on first use.
    static FrmSetupEnd& instance();
    FrmSetupEnd();

    QLabel* LabelTipoTune = nullptr;   // "Self Tune completed."
    QCheckBox* CckInService = nullptr; // "Return positioner to INSERVICE", checked
    QPushButton* CmdPrev = nullptr;    // "< Previous"
    QPushButton* CmdCancel = nullptr;  // "Cancel"
    QPushButton* CmdFinish = nullptr;  // "Finish"
};
