#include "console/access_apply.h"

#include "console/dsmodule_binding.h"
#include "console/dsmodule_lists.h"
#include "console/general_linked.h"
#include "console/access_seams.h"
#include "console/access_source.h"
#include "model/general_firmware.h"
#include "link/interlock.h"
#include "model/program_state.h"
#include "link/util.h"

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QLayout>
#include <QMenu>
#include <QPointer>
#include <QTabWidget>
#include <QWidget>
#include <cstdint>
#include <memory>
#include <utility>

namespace {

// Applications are frequent (every download step, every refresh cycle) and a search of
// a window's tree by name costs a walk over all its objects, so each registered window
// keeps a table from a control's objectName to the control, filled by one walk of its
// tree. An entry is trusted only while its control lives (QPointer), still carries that
// name and still belongs to the window. A name missing from the table, or an entry no
// longer trusted, walks the tree again, at most once in one lookup pass (an application,
// a registration, a direct call from outside), so a control created or renamed later is
// found at the next application while a name the window never holds costs one walk.
std::uint64_t g_pass = 0;
int g_passDepth = 0;

class LookupPass {
public:
    LookupPass() {
        if (g_passDepth++ == 0) ++g_pass;
    }
    ~LookupPass() { --g_passDepth; }
    LookupPass(const LookupPass&) = delete;
    LookupPass& operator=(const LookupPass&) = delete;
};

bool belongsTo(const QObject* obj, const QObject* window) {
    for (const QObject* p = obj->parent(); p; p = p->parent())
        if (p == window) return true;
    return false;
}

class ControlTable {
public:
    explicit ControlTable(QWidget* window) : m_window(window) {}

    // The descendant of the window that findChild<QObject*>(name) gives, or nullptr.
    QObject* find(const QString& name) {
        if (!m_window) return nullptr;
        if (QObject* obj = trusted(name)) return obj;
        if (m_walkedInPass == g_pass)
            return m_controls.contains(name) ? m_window->findChild<QObject*>(name) : nullptr;
        walk();
        return trusted(name);
    }

private:
    QObject* trusted(const QString& name) const {
        const auto it = m_controls.constFind(name);
        if (it == m_controls.constEnd()) return nullptr;
        QObject* obj = it->data();
        return obj && obj->objectName() == name && belongsTo(obj, m_window) ? obj : nullptr;
    }

    void walk() {
        m_walkedInPass = g_pass;
        m_controls.clear();
        QStringList twice;
        const QList<QObject*> all = m_window->findChildren<QObject*>();
        for (QObject* obj : all) {
            QString name = obj->objectName();
            if (name.isEmpty()) continue;
            if (m_controls.contains(name))
                twice.append(name);
            else
                m_controls.insert(std::move(name), obj);
        }
        // A name held twice: the one findChild gives, as for a window without a table.
        for (const QString& name : std::as_const(twice))
            m_controls.insert(name, m_window->findChild<QObject*>(name));
    }

    QPointer<QWidget> m_window;
    QHash<QString, QPointer<QObject>> m_controls;
    std::uint64_t m_walkedInPass = 0;
};

struct Registered {
    QPointer<QWidget> window;
    std::shared_ptr<ControlTable> controls;
};

QList<Registered>& registry() {
    static QList<Registered> windows;
    return windows;
}

ControlTable* tableOf(const QWidget* window) {
    for (const Registered& r : registry())
        if (r.window == window) return r.controls.get();
    return nullptr;
}

// The control of that name in the window, as window->findChild<T*>(name) finds it.
template <typename T = QObject> T* control(QWidget* window, const QString& name, ControlTable* table) {
    if (!window) return nullptr;
    if (!table) return window->findChild<T*>(name);
    QObject* obj = table->find(name);
    if (!obj) return nullptr;
    if (T* t = qobject_cast<T*>(obj)) return t;
    return window->findChild<T*>(name); // another object of the same name comes first
}

template <typename T = QObject> T* control(QWidget* window, const QString& name) {
    return control<T>(window, name, tableOf(window));
}

// The property is looked up first because setProperty on an object without it would add a dynamic
// property and change nothing visible. Unlike setText, this needs a non-null object.
void setReadOnly(QObject* obj, bool on) {
    if (obj->metaObject()->indexOfProperty("readOnly") >= 0) obj->setProperty("readOnly", on);
}

void setText(QObject* obj, const QString& text) {
    if (obj && obj->metaObject()->indexOfProperty("text") >= 0) obj->setProperty("text", text);
}

bool applyOne(QWidget* window, ControlTable* table, const QString& name, const ControlState& st) {
    QObject* obj = window->objectName() == name ? window : control(window, name, table);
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
    auto* tabs = control<QTabWidget>(window, QStringLiteral("SSTabMain"));
    if (!tabs) return;
    // Tab 0 is always available. Moving there before disabling the current tab keeps
    // Qt from picking a neighbour of its own; General::RestrictMainTab then decides.
    const int n = std::min(tabs->count(), MainTabCount);
    for (int i = 1; i < n; ++i)
        if (!state.mainTabAvailable[i] && tabs->currentIndex() == i) tabs->setCurrentIndex(0);
    // The rules run at every refresh cycle and mostly find the tabs as they are: the tab
    // bar then is neither laid out nor painted again; the page still takes the state.
    for (int i = 0; i < n; ++i) {
        const bool available = state.mainTabAvailable[i];
        if (tabs->isTabEnabled(i) != available)
            tabs->setTabEnabled(i, available);
        else if (QWidget* page = tabs->widget(i))
            page->setEnabled(available);
    }
}

// Searches nested layouts depth first. An item that is no layout passes null down, which ends the
// recursion at once.
bool layoutHolds(const QLayout* layout, const QWidget* widget) {
    for (int i = 0; layout && i < layout->count(); ++i) {
        QLayoutItem* item = layout->itemAt(i);
        if (item->widget() == widget || layoutHolds(item->layout(), widget)) return true;
    }
    return false;
}

// Nested layouts hang below the parent's own layout, so searching from there covers them. A widget
// without a parent counts as outside.
bool inLayout(const QWidget* widget) {
    const QWidget* parent = widget->parentWidget();
    return parent && layoutHolds(parent->layout(), widget);
}

void applyMainSpecials(QWidget* window, const AccessState& state) {
    applyMainTabs(window, state);
    if (state.warningCaption) setText(control(window, QStringLiteral("LbWarning")), *state.warningCaption);
    if (state.box47AtBox38Place) {
        // A layout that gives both boxes one place already puts 47 where 38 stood; a
        // move would put it at 38's last position (stale while 38 is hidden) until the
        // layout runs again. Only a box outside any layout is moved.
        auto place = [window](const QString& from, const QString& to) {
            auto* target = control<QWidget>(window, to);
            auto* anchor = control<QWidget>(window, from);
            if (target && anchor && !inLayout(target)) target->move(anchor->pos());
        };
        place(QStringLiteral("TCfg_Param_38"), QStringLiteral("TCfg_Param_47"));
        place(QStringLiteral("LCfg_Param_38"), QStringLiteral("LCfg_Param_47"));
    }
    if (state.box47Caption) setText(control(window, QStringLiteral("LCfg_Param_47")), *state.box47Caption);
}

} // namespace

namespace AccessApply {

QStringList applyStates(QWidget* window, const ControlStates& states) {
    QStringList missing;
    if (!window) return missing;
    const LookupPass pass;
    ControlTable* table = tableOf(window);
    for (auto it = states.cbegin(); it != states.cend(); ++it)
        if (!applyOne(window, table, it.key(), it.value())) missing.append(it.key());
    missing.sort();
    return missing;
}

void applyToWindow(QWidget* window, const AccessState& state) {
    if (!window) return;
    const LookupPass pass;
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
    // A window registered again gets a fresh table: its tree may have been rebuilt.
    list.removeIf([window](const Registered& r) {
        return r.window.isNull() || r.window == window || r.window->objectName() == window->objectName();
    });
    list.append(Registered{window, std::make_shared<ControlTable>(window)});
    applyToWindow(window, AccessRules::lastState());
}

void unregisterWindow(QWidget* window) {
    registry().removeIf([window](const Registered& r) { return r.window.isNull() || r.window == window; });
}

QWidget* window(const QString& name) {
    for (const Registered& r : registry())
        if (r.window && r.window->objectName() == name) return r.window;
    return nullptr;
}

void applyToRegistered(const AccessState& state) {
    const LookupPass pass;
    // Copy: applying may run code that registers or destroys windows.
    const QList<Registered> windows = registry();
    for (const Registered& r : windows)
        if (r.window) applyToWindow(r.window, state);
}

bool isTicked(QWidget* window, const QString& name) {
    const LookupPass pass;
    auto* button = control<QAbstractButton>(window, name);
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

    // May be null before the main window is registered; isTicked then answers false for the three
    // boxes below.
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
    // Without its page registered, an input keeps the default of AccessInputs, and the rule for
    // that page's button works with that default.
    if (window(AccessWindows::FrmSetupActType)) in.actuatorType = DSModule::GetData_OptCfg_Param(81);
    if (window(AccessWindows::FrmSetupBoostType)) in.boosterCode = DSModule::GetData_OptCfg_Param(85);
    if (window(AccessWindows::FrmSetupNSupplyPress))
        in.supplyPressureValid = DSModule::CheckData_TCfg_Param_82();

    // Runs after the fields above are filled, so nothing here overwrites what the sources set.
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
    const LookupPass pass; // the inputs and the states share one pass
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
