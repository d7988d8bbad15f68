// frmMain's "&Save" and "&Load" of the parameter file: one file dialog at a time (the
// file dialog operation, which also stops the refresh for the time of the dialog),
// then the writer or the reader; a loaded configuration is marked as the file's.
#include "console/frmmain.h"

#include "console/paramfile_windows.h"
#include "console/access_apply.h"
#include "console/dialogs.h"
#include "link/interlock.h"
#include "model/program_state.h"

#include <QCheckBox>

void frmMain::MnuSave_Click() {
    if (General::OperationBusy(OpFileDialog)) return;
    General::BeginOperation(OpFileDialog);
    const QString name = Dialogs::saveFileName(this, QString(), Dialogs::FileKind::ParameterFile);
    if (!name.isEmpty()) Util::SalvaParametriZW(name);
    General::EndOperation(OpFileDialog);
}

void frmMain::MnuLoad_Click() {
    if (General::OperationBusy(OpFileDialog)) return;
    General::BeginOperation(OpFileDialog);
    const QString name = Dialogs::openFileName(this, QString(), Dialogs::FileKind::ParameterFile);
    if (!name.isEmpty()) {
        if (Util::CaricaParametriZW(name)) {
            SegnaDatiDaFile(1, true);
            // A loaded configuration is not MONO; the handler re-applies the rules.
            CckTuningMONO->setCheckState(Qt::Unchecked);
            CckTuningMONO_Click();
        }
        General::ApplyAccessRulesCurrent();
    }
    General::EndOperation(OpFileDialog);
}
