// The main window's navigation buttons: they only open other windows. A button
// whose window is not part of the tool yet stays disabled, whatever the access
// rules ask: its holder widget (and, for menu entries, their action group) is
// switched off. Once the window's owner registers how to open it, the button shows
// its own state again, which the rules set meanwhile.
#include "console/frmmain.h"

#include "console/frmlog.h"
#include "console/frmlogin.h"
#include "console/general_indicators.h"
#include "link/eventlist.h"
#include "tools/frmdigoutscfg.h"
#include "tools/frmtable.h"
#include "trend_windows/frmcfgrec.h"
#include "trend_windows/frmgraf.h"

#include <QAction>
#include <QActionGroup>
#include <QPointer>
#include <QPushButton>
#include <vector>

class NavigationGate : public QObject {
public:
    explicit NavigationGate(QObject* parent) : QObject(parent), m_actions(new QActionGroup(this)) {
        m_actions->setExclusionPolicy(QActionGroup::ExclusionPolicy::None);
        m_actions->setEnabled(false);
    }

    // The button must sit in a holder widget of its own (see the layout).
    void addButton(QPushButton* button) {
        QWidget* holder = button->parentWidget();
        Q_ASSERT(holder && holder->objectName() == button->objectName() + QLatin1String("Holder"));
        holder->setEnabled(hasTarget());
        m_holders.push_back(holder);
    }
    void addAction(QAction* action) { m_actions->addAction(action); }

    void setTarget(std::function<void()> open) {
        m_open = std::move(open);
        for (auto& holder : m_holders)
            if (holder) holder->setEnabled(hasTarget());
        m_actions->setEnabled(hasTarget());
    }
    bool hasTarget() const { return bool(m_open); }
    void open() const {
        if (m_open) m_open();
    }

private:
    std::vector<QPointer<QWidget>> m_holders;
    QActionGroup* m_actions; // disabled while there is no target; keeps each entry's own state
    std::function<void()> m_open;
};

namespace {

size_t slot(frmMain::Navigation which) {
    return size_t(which);
}

// The event list flags CmdDiag through this: bold with the alert picture.
class MainDiagIndicator : public DiagIndicator {
public:
    explicit MainDiagIndicator(frmMain* w) : m_w(w) {}
    void setDiagAlert(bool alert) override {
        General::ApplyDiagLook(*m_w->CmdDiag, m_w->ImgCmdDiag(0), m_w->ImgCmdDiag(1), alert);
    }

private:
    frmMain* m_w;
};

} // namespace

void frmMain::connectNavigation() {
    for (auto& gate : m_navGates)
        gate = new NavigationGate(this);

    m_navGates[slot(Navigation::EventList)]->addButton(CmdDiag);
    m_navGates[slot(Navigation::CurveEditor)]->addButton(CmdTranFuncCurve);
    m_navGates[slot(Navigation::DigitalOutputs)]->addButton(CmdDigitalOutputs);
    m_navGates[slot(Navigation::TrendWindow)]->addAction(MnuGraph);
    m_navGates[slot(Navigation::TrendWindow)]->addButton(CmdGraph);
    m_navGates[slot(Navigation::Login)]->addAction(MnuLogin);
    m_navGates[slot(Navigation::Login)]->addButton(CmdLogin);
    // Entries whose work arrives with its owner: the gate runs what the owner registers.
    const std::pair<Navigation, QAction*> entries[] = {
        {Navigation::ParameterFileSave, MnuSave},
        {Navigation::ParameterFileLoad, MnuLoad},
        {Navigation::Report, MnuReport},
        {Navigation::VersionsWindow, MnuInfo},
        {Navigation::RecorderStatus, MnuStatusRec},
        {Navigation::RecorderStartStop, MnuStartStopRec},
    };
    for (const auto& [which, action] : entries) {
        m_navGates[slot(which)]->addAction(action);
        connect(action, &QAction::triggered, this, [this, which = which] { openNavigation(which); });
    }
    const std::pair<Navigation, QPushButton*> buttons[] = {
        {Navigation::DevicePolling, CmdPoll},
        {Navigation::DPOffsetMapCopy, CmdDPOffsetMap},
    };
    for (const auto& [which, button] : buttons) {
        m_navGates[slot(which)]->addButton(button);
        connect(button, &QPushButton::clicked, this, [this, which = which] { openNavigation(which); });
    }

    // The event list, the login window, the curve editor, the trend window, the digital
    // outputs, the report and the recorder are there from the start.
    setNavigationTarget(Navigation::EventList, [] { General::ShowEventLog(); });
    setNavigationTarget(Navigation::CurveEditor, [] { FrmTable::instance().ShowEditor(); });
    setNavigationTarget(Navigation::TrendWindow, [] { FrmGraf::instance().ShowWindow(); });
    setNavigationTarget(Navigation::DigitalOutputs, [] {
        FrmDigOutsCfg& w = FrmDigOutsCfg::instance();
        w.InitForm();
        w.show();
        w.raise();
        w.activateWindow();
    });
    setNavigationTarget(Navigation::Login, [this] { LoginHandlers::MnuLogin_Click(this); });
    setNavigationTarget(Navigation::Report, [this] { MnuReport_Click(); });
    setNavigationTarget(Navigation::RecorderStatus, [] { FrmCfgRec::ShowView(FrmCfgRec::StatusView); });
    setNavigationTarget(Navigation::RecorderStartStop, [] { FrmCfgRec::ShowView(FrmCfgRec::StartStopView); });
    connect(MnuCambioPwd, &QAction::triggered, this, [this] { LoginHandlers::MnuCambioPwd_Click(this); });
    m_diagIndicator = new MainDiagIndicator(this);
    General::SetDiagIndicator(m_diagIndicator);

    connect(CmdDiag, &QPushButton::clicked, this, &frmMain::CmdDiag_Click);
    connect(CmdTranFuncCurve, &QPushButton::clicked, this, &frmMain::CmdTranFuncCurve_Click);
    connect(CmdDigitalOutputs, &QPushButton::clicked, this, &frmMain::CmdDigitalOutputs_Click);
    connect(MnuGraph, &QAction::triggered, this, &frmMain::MnuGraph_Click);
    connect(CmdGraph, &QPushButton::clicked, this, &frmMain::MnuGraph_Click);
    connect(MnuLogin, &QAction::triggered, this, &frmMain::MnuLogin_Click);
    connect(CmdLogin, &QPushButton::clicked, this, &frmMain::CmdLogin_Click);
}

void frmMain::releaseIndicators() {
    General::SetDiagIndicator(nullptr);
    delete m_diagIndicator;
    m_diagIndicator = nullptr;
}

void frmMain::setNavigationTarget(Navigation which, std::function<void()> open) {
    m_navGates[slot(which)]->setTarget(std::move(open));
}

bool frmMain::hasNavigationTarget(Navigation which) const {
    return m_navGates[slot(which)]->hasTarget();
}

void frmMain::openNavigation(Navigation which) {
    m_navGates[slot(which)]->open();
}

void frmMain::CmdDiag_Click() {
    m_navGates[slot(Navigation::EventList)]->open();
}
void frmMain::CmdTranFuncCurve_Click() {
    m_navGates[slot(Navigation::CurveEditor)]->open();
}
void frmMain::CmdDigitalOutputs_Click() {
    m_navGates[slot(Navigation::DigitalOutputs)]->open();
}
void frmMain::MnuGraph_Click() {
    m_navGates[slot(Navigation::TrendWindow)]->open();
}
void frmMain::MnuLogin_Click() {
    m_navGates[slot(Navigation::Login)]->open();
}
// The login button runs the menu's handler.
void frmMain::CmdLogin_Click() {
    MnuLogin_Click();
}
