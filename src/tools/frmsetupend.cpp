#include "tools/frmsetupend.h"

#include "link/window_instance.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

FrmSetupEnd& FrmSetupEnd::instance() {
    return WindowInstance::get<FrmSetupEnd>();
}

FrmSetupEnd::FrmSetupEnd() : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    setObjectName(QStringLiteral("FrmSetupEnd"));
    setWindowTitle(QStringLiteral("Set-up Wizard"));

    LabelTipoTune = new QLabel(QStringLiteral("Self Tune completed."), this);
    LabelTipoTune->setObjectName(QStringLiteral("LabelTipoTune"));
    QFont bold = LabelTipoTune->font();
    bold.setBold(true);
    LabelTipoTune->setFont(bold);

    CckInService = new QCheckBox(QStringLiteral("Return positioner to INSERVICE"), this);
    CckInService->setObjectName(QStringLiteral("CckInService"));
    CckInService->setChecked(true);

    const auto button = [this](const char* name, const char* caption) {
        auto* b = new QPushButton(QLatin1String(caption), this);
        b->setObjectName(QLatin1String(name));
        return b;
    };
    CmdPrev = button("CmdPrev", "< Previous");
    CmdCancel = button("CmdCancel", "Cancel");
    CmdFinish = button("CmdFinish", "Finish");

    auto* v = new QVBoxLayout(this);
    v->addWidget(LabelTipoTune);
    v->addWidget(new QLabel(QStringLiteral("The Set-up Wizard is now complete."), this));
    v->addWidget(new QLabel(QStringLiteral("Click Finish to exit the Set-up Wizard."), this));
    v->addStretch(1);
    v->addWidget(CckInService);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    for (QPushButton* b : {CmdPrev, CmdCancel, CmdFinish})
        buttons->addWidget(b);
    v->addLayout(buttons);
    resize(560, 400);
}
