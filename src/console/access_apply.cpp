#include "console/access_apply.h"

#include "catalogue/dsmodule_binding.h"
#include "catalogue/dsmodule_lists.h"
#include "catalogue/general_linked.h"
#include "console/access_seams.h"
#include "console/access_source.h"
#include "console/general_firmware.h"
#include "link/interlock.h"
#include "link/program_state.h"
#include "link/util.h"

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QLayout>
#include <QMenu>
#include <QPointer>
#include <QTabWidget>
#include <QWidget>

namespace {

QList<QPointer<QWidget>>& registry() {
    static QList<QPointer<QWidget>> windows;
    return windows;
}

void setReadOnly(QObject* obj, bool on) {
    if (obj->metaObject()->indexOfProperty("readOnly") >= 0) obj->setProperty("readOnly", on);
}

void setText(QObject* obj, const QString& text) {
    if (obj && obj->metaObject()->indexOfProperty("text") >= 0) obj->setProperty("text", text);
}

bool applyOne(QWidget* window, const QString& name, const ControlState& st) {
    QObject* obj = window->objectName() == name ? window : window->findChild<QObject*>(name);
    if (!obj) return false;
    // A menu is switched through its entry in the menu bar.
    if (auto* menu = qobject_cast<QMenu*>(obj)) obj = menu->menuAction();
    if (auto* action = qobject_cast<QAction*>(obj)) {
        if (st.enabled) action->setEnabled(*st.enabled);
        if (st.visible) action->setVisible(*st.visible);
    } else if (auto* w = qobject_cast<QWidget*>(obj)) {
        if (st.enabled) w->setEnabled(*st.enabled);
        if (st.visible) w->setVisible(*st.visible);
    }
    if (st.readOnly) setReadOnly(obj, *st.readOnly);
    return true;
}

void applyMainTabs(QWidget* window, const AccessState& state) {
    auto* tabs = window->findChild<QTabWidget*>(QStringLiteral("SSTabMain"));
    if (!tabs) return;
    // Tab 0 is always available. Moving there before disabling the current tab keeps
    // Qt from picking a neighbour of its own; General::RestrictMainTab then decides.
    const int n = std::min(tabs->count(), MainTabCount);
    for (int i = 1; i < n; ++i)
        if (!state.mainTabAvailable[i] && tabs->currentIndex() == i) tabs->setCurrentIndex(0);
    for (int i = 0; i < n; ++i)
        tabs->setTabEnabled(i, state.mainTabAvailable[i]);
}

bool layoutHolds(const QLayout* layout, const QWidget* widget) {
    for (int i = 0; layout && i < layout->count(); ++i) {
        QLayoutItem* item = layout->itemAt(i);
        if (item->widget() == widget || layoutHolds(item->layout(), widget)) return true;
    }
    return false;
}

bool inLayout(const QWidget* widget) {
    const QWidget* parent = widget->parentWidget();
    return parent && layoutHolds(parent->layout(), widget);
}

void applyMainSpecials(QWidget* window, const AccessState& state) {
    applyMainTabs(window, state);
    if (state.warningCaption)
        setText(window->findChild<QObject*>(QStringLiteral("LbWarning")), *state.warningCaption);
    if (state.box47AtBox38Place) {
        // A layout that gives both boxes one place already puts 47 where 38 stood; a
        // move would put it at 38's last position (stale while 38 is hidden) until the
        // layout runs again. Only a box outside any layout is moved.
        auto place = [window](const QString& from, const QString& to) {
            auto* target = window->findChild<QWidget*>(to);
            auto* anchor = window->findChild<QWidget*>(from);
            if (target && anchor && !inLayout(target)) target->move(anchor->pos());
        };
        place(QStringLiteral("TCfg_Param_38"), QStringLiteral("TCfg_Param_47"));
        place(QStringLiteral("LCfg_Param_38"), QStringLiteral("LCfg_Param_47"));
    }
    if (state.box47Caption)
        setText(window->findChild<QObject*>(QStringLiteral("LCfg_Param_47")), *state.box47Caption);
}

} // namespace

namespace AccessApply {

QStringList applyStates(QWidget* window, const ControlStates& states) {
    QStringList missing;
    if (!window) return missing;
    for (auto it = states.cbegin(); it != states.cend(); ++it)
        if (!applyOne(window, it.key(), it.value())) missing.append(it.key());
    missing.sort();
    return missing;
}

void applyToWindow(QWidget* window, const AccessState& state) {
    if (!window) return;
    const QString name = window->objectName();
    const auto section = state.windows.constFind(name);
    if (section != state.windows.constEnd()) applyStates(window, *section);
    if (name == AccessWindows::frmMain)
        applyMainSpecials(window, state);
    else if (name == AccessWindows::FrmTable)
        window->setProperty("MfyPoint", state.curveMfyPoint);
}

void registerWindow(QWidget* window) {
    if (!window) return;
    auto& list = registry();
    list.removeIf([window](const QPointer<QWidget>& w) {
        return w.isNull() || w == window || w->objectName() == window->objectName();
    });
    list.append(window);
    applyToWindow(window, AccessRules::lastState());
}

void unregisterWindow(QWidget* window) {
    registry().removeIf([window](const QPointer<QWidget>& w) { return w.isNull() || w == window; });
}

QWidget* window(const QString& name) {
    for (const QPointer<QWidget>& w : registry())
        if (w && w->objectName() == name) return w;
    return nullptr;
}

void applyToRegistered(const AccessState& state) {
    // Copy: applying may run code that registers or destroys windows.
    const QList<QPointer<QWidget>> windows = registry();
    for (const QPointer<QWidget>& w : windows)
        if (w) applyToWindow(w, state);
}

bool isTicked(QWidget* window, const QString& name) {
    auto* button = window ? window->findChild<QAbstractButton*>(name) : nullptr;
    if (!button) return false;
    if (auto* check = qobject_cast<QCheckBox*>(button)) return check->checkState() == Qt::Checked;
    return button->isChecked();
}

AccessInputs gatherInputs(int mode, int level) {
    const ProgramState& ps = programState();
    AccessInputs in;
    in.mode = mode;
    in.level = level;
    in.selfTuneRunning = ps.OperationBusy[OpSelfTune];
    in.fileLoaded = ps.ConfigFromFile != 0;
    in.rs232 = ps.ComMode == ComModeRS232;
    in.autoCommEnabled = ps.AutoCommEnabled;
    in.downloadDone = ps.DownloadDone;
    in.tuneResultOk = General::GetTuneResultOk();
    in.firmwareMinorAtLeast2 = General::FirmwareMinorAtLeast2();
    in.firmwareMinorAtLeast3 = General::FirmwareMinorAtLeast3();
    in.dacLimit75 = General::GetDacLimitAvailable(75);
    in.dacLimit76 = General::GetDacLimitAvailable(76);

    QWidget* main = window(AccessWindows::frmMain);
    in.mono = isTicked(main, QStringLiteral("CckTuningMONO"));
    in.openingIntegralEnabled = isTicked(main, QStringLiteral("CckCfg_Param_2"));
    in.closingIntegralEnabled = isTicked(main, QStringLiteral("CckCfg_Param_3"));
    in.transferFunction = DSModule::GetData_CmbCfg_Param(26);
    in.closeCutoffMode = DSModule::GetData_CmbCfg_Param(79);
    in.openCutoffMode = DSModule::GetData_CmbCfg_Param(80);
    in.failPosition = DSModule::GetData_CmbCfg_Param(48);
    in.loopCurrentFailOut1 =
        isTicked(window(AccessWindows::FrmDigOutsCfg), QStringLiteral("CckCfg_Param_68_5"));
    // The wizard's values are read only from pages that exist: the rules never create a window.
    if (window(AccessWindows::FrmSetupActSize)) in.actuatorSizeValid = DSModule::CheckData_SliCfg_Param_84();
    if (window(AccessWindows::FrmSetupActType)) in.actuatorType = DSModule::GetData_OptCfg_Param(81);
    if (window(AccessWindows::FrmSetupBoostType)) in.boosterCode = DSModule::GetData_OptCfg_Param(85);
    if (window(AccessWindows::FrmSetupNSupplyPress))
        in.supplyPressureValid = DSModule::CheckData_TCfg_Param_82();

    AccessSeams::fillInputs(in);
    return in;
}

} // namespace AccessApply

namespace General {

void ApplyAccessRulesCurrent() {
    ApplyAccessRules(DSModule::CurrentServiceMode(), programState().PasswordLevel);
}

} // namespace General

namespace General {

void ApplyAccessRules(int mode, int level) {
    const AccessState state = AccessRules::compute(AccessApply::gatherInputs(mode, level));
    AccessRules::setLastState(state);
    AccessApply::applyToRegistered(state);
}

} // namespace General

namespace AccessRules {

void ReportRefused(const QString& what) {
    Util::AggiornaLog(what + QStringLiteral(": not sent, ") + refusedReason(), true);
}

} // namespace AccessRules
