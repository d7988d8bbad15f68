/*
 * Builds a small dialog-style window from a stretching, word-wrapped label and an OK button.
 * WindowInstance supplies the shared object, and since the button only hides it, a caller can put
 * new text in the label and show it again.
 */
#include "console/frmok.h"

#include "model/program_state.h"
#include "console/window_instance.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

frmOK& frmOK::instance() {
    return WindowInstance::get<frmOK>();
}

frmOK::frmOK(QWidget* parent) : QWidget(parent, Qt::Dialog) {
    setObjectName(QStringLiteral("frmOK"));
    // The title is read once, at construction, so a later change of MainTitle does not reach a
    // window that already exists.
    setWindowTitle(programState().MainTitle);

    LblStato = new QLabel(this);
    LblStato->setObjectName(QStringLiteral("LblStato"));
    LblStato->setAlignment(Qt::AlignCenter);
    LblStato->setWordWrap(true);
    QFont bold = LblStato->font();
    bold.setBold(true);
    LblStato->setFont(bold);

    CmdOK = new QPushButton(QStringLiteral("OK"), this);
    CmdOK->setObjectName(QStringLiteral("CmdOK"));
    CmdOK->setDefault(true);

    auto* v = new QVBoxLayout(this);
    v->addWidget(LblStato, 1);
    v->addWidget(CmdOK, 0, Qt::AlignHCenter);
    resize(340, 130);

    connect(CmdOK, &QPushButton::clicked, this, &frmOK::CmdOK_Click);
}

void frmOK::CmdOK_Click() {
    hide();
}
