// Sets computed access states on real windows, found by the controls' objectNames.
// A window whose controls the rules touch registers itself when it is created and then
// receives its section at once and at every later ApplyAccessRules. Its controls are
// then found through a table from name to control kept for it, which follows controls
// created, renamed, moved or destroyed later.
#pragma once

#include "console/access_rules.h"

#include <QStringList>

class QWidget;

namespace AccessApply {

// Sets the states of one window's controls (widgets, actions, menus) and returns the
// names that the window does not hold.
QStringList applyStates(QWidget* window, const ControlStates& states);
// Applies everything of the state that belongs to this window (by its objectName):
// its controls, and for frmMain the tab strip, the banner caption and box 47; for
// FrmTable its property MfyPoint.
void applyToWindow(QWidget* window, const AccessState& state);

// Remembers the window (replacing an earlier one of the same objectName) and applies
// the last computed state to it.
void registerWindow(QWidget* window);
void unregisterWindow(QWidget* window);
// The registered live window of that objectName, or nullptr.
QWidget* window(const QString& name);
void applyToRegistered(const AccessState& state);

// A check box (or other checkable button) in the ticked state; a grayed box is not ticked.
bool isTicked(QWidget* window, const QString& name);

// The inputs of the rules as they stand now: program state, the list boxes of DSModule,
// the check boxes of the registered windows and the input sources of AccessSeams.
AccessInputs gatherInputs(int mode, int level);

} // namespace AccessApply

namespace General {
// Recomputes every access rule and applies it to every registered window.
void ApplyAccessRules(int mode, int level);
// The same with the positioner's service mode (DSModule::CurrentServiceMode: the list's
// selection, or the device's mode when the list offers no entry for it) and
// frmLogin.PasswordLevel, as every caller but start-up passes them
// (InterlockHost::ApplyAccessRulesCurrent).
void ApplyAccessRulesCurrent();
} // namespace General
