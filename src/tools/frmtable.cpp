#include "tools/frmtable.h"

#include "catalogue/gestgen.h"
#include "console/access_apply.h"
#include "console/access_rules.h"
#include "link/window_instance.h"
#include "tools/curve_tables.h"

#include <QAction>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>

namespace {

QLineEdit* makePointBox(QWidget* parent, const QString& name) {
    auto* box = new QLineEdit(parent);
    box->setObjectName(name);
    box->setAlignment(Qt::AlignRight);
    box->setFixedWidth(52);
    return box;
}

QLabel* makeLabel(QWidget* parent, const QString& text, const QString& name) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    return label;
}

QFrame* makeStrip(QWidget* parent, const QString& name, int width, int height) {
    auto* strip = new QFrame(parent);
    strip->setObjectName(name);
    strip->setFrameShape(QFrame::Box);
    strip->setAutoFillBackground(true);
    QPalette pal = strip->palette();
    pal.setColor(QPalette::Window, Qt::white);
    strip->setPalette(pal);
    if (width > 0) strip->setFixedWidth(width);
    if (height > 0) strip->setFixedHeight(height);
    return strip;
}

} // namespace

FrmTable& FrmTable::instance() {
    return WindowInstance::get<FrmTable>();
}

FrmTable::FrmTable() : QWidget(nullptr, Qt::Window) {
    setObjectName(QStringLiteral("FrmTable"));
    setWindowTitle(QStringLiteral("Transfer Function Curve"));
    auto* outer = new QVBoxLayout(this);

    MenuBar = new QMenuBar(this);
    MenuBar->setObjectName(QStringLiteral("MenuBar"));
    MnuFile = MenuBar->addMenu(QStringLiteral("File"));
    MnuFile->setObjectName(QStringLiteral("MnuFile"));
    MnuLoad = MnuFile->addAction(QStringLiteral("Load Table"));
    MnuLoad->setObjectName(QStringLiteral("MnuLoad"));
    MnuSave = MnuFile->addAction(QStringLiteral("Save Table"));
    MnuSave->setObjectName(QStringLiteral("MnuSave"));
    MnuTCurve = MnuFile->addAction(QStringLiteral("Load Theoric Curve"));
    MnuTCurve->setObjectName(QStringLiteral("MnuTCurve"));
    outer->setMenuBar(MenuBar);
    // The point pop-up is never part of the menu bar.
    MnuPoint = new QMenu(this);
    MnuPoint->setObjectName(QStringLiteral("MnuPoint"));
    MnuSetPoint = MnuPoint->addAction(QStringLiteral("Set"));
    MnuSetPoint->setObjectName(QStringLiteral("MnuSetPoint"));
    MnuSetPoint->setCheckable(true);
    MnuAutoPoint = MnuPoint->addAction(QStringLiteral("Auto"));
    MnuAutoPoint->setObjectName(QStringLiteral("MnuAutoPoint"));
    MnuAutoPoint->setCheckable(true);

    auto* plot = new QGridLayout;
    picAsseY = makeStrip(this, QStringLiteral("picAsseY"), 28, 0);
    PicCrv = makeStrip(this, QStringLiteral("PicCrv"), 0, 0);
    PicCrv->setMinimumSize(560, 330);
    PicAsseX = makeStrip(this, QStringLiteral("PicAsseX"), 0, 28);
    plot->addWidget(picAsseY, 0, 0);
    plot->addWidget(PicCrv, 0, 1);
    plot->addWidget(PicAsseX, 1, 1);
    outer->addLayout(plot, 1);

    auto* readouts = new QHBoxLayout;
    LbDialog = makeLabel(this, QString(), QStringLiteral("LbDialog"));
    LbX = makeLabel(this, QString(), QStringLiteral("LbX"));
    LbY = makeLabel(this, QString(), QStringLiteral("LbY"));
    readouts->addWidget(LbDialog, 1);
    readouts->addWidget(LbX);
    readouts->addWidget(LbY);
    outer->addLayout(readouts);

    FrameTranFuncCurve = new QGroupBox(QStringLiteral("Curve Data"), this);
    FrameTranFuncCurve->setObjectName(QStringLiteral("FrameTranFuncCurve"));
    auto* rows = new QGridLayout(FrameTranFuncCurve);
    rows->setHorizontalSpacing(2);
    LabelX = makeLabel(FrameTranFuncCurve, QStringLiteral("X %"), QStringLiteral("LabelX"));
    LCfg_Param_51_66 =
        makeLabel(FrameTranFuncCurve, QStringLiteral("Y %"), QStringLiteral("LCfg_Param_51_66"));
    LbUsr = makeLabel(FrameTranFuncCurve, QStringLiteral("Usr"), QStringLiteral("LbUsr"));
    rows->addWidget(LabelX, 0, 0);
    rows->addWidget(LCfg_Param_51_66, 1, 0);
    rows->addWidget(LbUsr, 2, 0);
    DSModule::CurveTable grid{};
    DSModule::GetCurveTable(0, grid);
    for (int i = 1; i <= PointCount; ++i) {
        auto* tx = makePointBox(FrameTranFuncCurve, indexedName(u"TX", i));
        tx->setReadOnly(true);
        tx->setText(GestGen::Format(grid[size_t(i)], QStringLiteral("0.00")));
        auto* ty = makePointBox(FrameTranFuncCurve, indexedName(u"TY", i));
        auto* usr = makePointBox(FrameTranFuncCurve, indexedName(u"TXUsr", i));
        usr->setReadOnly(true);
        rows->addWidget(tx, 0, i);
        rows->addWidget(ty, 1, i);
        rows->addWidget(usr, 2, i);
        m_TX[size_t(i - 1)] = tx;
        m_TY[size_t(i - 1)] = ty;
        m_TXUsr[size_t(i - 1)] = usr;
    }
    outer->addWidget(FrameTranFuncCurve);

    auto* bottom = new QHBoxLayout;
    CmdFbLWz = new QPushButton(QStringLiteral("FB Lin. Wizard"), this);
    CmdFbLWz->setObjectName(QStringLiteral("CmdFbLWz"));
    LbSetPoint = makeLabel(this, QStringLiteral("Manual Setpoint"), QStringLiteral("LbSetPoint"));
    TReqPos = makePointBox(this, QStringLiteral("TReqPos"));
    TReqPos->setReadOnly(true);
    LbProbeValue = makeLabel(this, QStringLiteral("Probe Value"), QStringLiteral("LbProbeValue"));
    TProbe = makePointBox(this, QStringLiteral("TProbe"));
    TProbe->setReadOnly(true);
    CmdInvia = new QPushButton(QStringLiteral("Send"), this);
    CmdInvia->setObjectName(QStringLiteral("CmdInvia"));
    CmdEsc = new QPushButton(QStringLiteral("Close"), this);
    CmdEsc->setObjectName(QStringLiteral("CmdEsc"));
    for (QWidget* w :
         {static_cast<QWidget*>(CmdFbLWz), static_cast<QWidget*>(LbSetPoint), static_cast<QWidget*>(TReqPos),
          static_cast<QWidget*>(LbProbeValue), static_cast<QWidget*>(TProbe)})
        bottom->addWidget(w);
    bottom->addStretch(1);
    bottom->addWidget(CmdInvia);
    bottom->addWidget(CmdEsc);
    outer->addLayout(bottom);
    AccessApply::registerWindow(this);
}

void FrmTable::SetPosLimitInf(double d) {
    PosLimInf = d;
}

void FrmTable::SetPosLimitSup(double d) {
    PosLimSup = d;
}

void FrmTable::SetProbePosition(double d) {
    if (!isVisible()) return;
    if (PosLimInf > 0 && PosLimSup > 0 && std::fabs(PosLimSup - PosLimInf) > 1)
        d = (d - PosLimInf) * 100 / (PosLimSup - PosLimInf);
    TProbe->setText(GestGen::Format(d, QStringLiteral("0.00")));
}

QLineEdit* FrmTable::TX(int i) const {
    return i >= 1 && i <= PointCount ? m_TX[size_t(i - 1)] : nullptr;
}
QLineEdit* FrmTable::TY(int i) const {
    return i >= 1 && i <= PointCount ? m_TY[size_t(i - 1)] : nullptr;
}
QLineEdit* FrmTable::TXUsr(int i) const {
    return i >= 1 && i <= PointCount ? m_TXUsr[size_t(i - 1)] : nullptr;
}
