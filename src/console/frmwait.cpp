/*
 * Shows an activity text, a percentage bar and an Abort button in a window that the running
 * operation drives from outside. Abort stops nothing directly: it clears flags in the shared
 * program state, which the working code has to poll, and hides the window.
 */
#include "console/frmwait.h"

#include "model/program_state.h"
#include "console/window_instance.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

FrmWait& FrmWait::instance() {
    return WindowInstance::get<FrmWait>();
}

FrmWait::FrmWait(QWidget* parent)
    : QWidget(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    setObjectName(QStringLiteral("FrmWait"));
    setWindowTitle(QStringLiteral("Waiting"));

    lblAttivita = new QLabel(this);
    lblAttivita->setObjectName(QStringLiteral("lblAttivita"));
    lblAttivita->setAlignment(Qt::AlignCenter);
    QFont bold = lblAttivita->font();
    bold.setBold(true);
    lblAttivita->setFont(bold);

    ProgressBarWait = new QProgressBar(this);
    ProgressBarWait->setObjectName(QStringLiteral("ProgressBarWait"));
    ProgressBarWait->setRange(0, 100);
    ProgressBarWait->setValue(0);

    CmdAbort = new QPushButton(QStringLiteral("Abort"), this);
    CmdAbort->setObjectName(QStringLiteral("CmdAbort"));

    auto* v = new QVBoxLayout(this);
    v->addWidget(lblAttivita);
    v->addWidget(ProgressBarWait);
    v->addWidget(CmdAbort, 0, Qt::AlignHCenter);
    setFixedSize(340, 130);

    connect(CmdAbort, &QPushButton::clicked, this, &FrmWait::CmdAbort_Click);
}

// Touches only the program state, not the window. Of OperationBusy just the three listed kinds are
// cleared; any other entry keeps its value.
void ClearAbortableFlags() {
    ProgramState& s = programState();
    for (int kind : {OpDownload, OpUpload, OpPoll})
        if (s.OperationBusy[size_t(kind)]) s.OperationBusy[size_t(kind)] = false;
    if (s.UserRequestActive) s.UserRequestActive = false;
    if (s.RefreshRequestActive) s.RefreshRequestActive = false;
}

// The bar ignores a value outside its range of 0 to 100: after 40, a call with 120 leaves it at 40
// rather than moving it to the end.
void FrmWait::SetProgress(int percent) {
    ProgressBarWait->setUpdatesEnabled(false); // no paint at once inside setValue
    ProgressBarWait->setValue(percent);
    ProgressBarWait->setUpdatesEnabled(true); // a paint at the next pass, or the request's paced one
}

void FrmWait::CmdAbort_Click() {
    // The flags go first, then the window disappears without waiting for the loop, which may still
    // call SetProgress() on the hidden bar until its next check.
    ClearAbortableFlags();
    hide();
}
