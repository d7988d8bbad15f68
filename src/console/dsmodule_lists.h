// The drop-down lists of the enumerated parameters: filling them, reading the
// selected code, selecting by code.
//
// Every entry carries its code as item data. A code that has no entry (a device
// value the list does not offer, or -1) leaves the list with no selection and
// shows the code's text as the box's placeholder text: a non-editable
// QComboBox with current index -1 paints its placeholder. The text a list
// shows is therefore the selected entry's text or, with no selection, the
// placeholder (ListShownText).
//
// Every selection made here from code runs under UpdatingControlsGuard, so a
// list's change handler that writes to the device sees UpdatingControls > 0
// and sends nothing: filling or rebuilding a list never changes a device value.
#pragma once

#include <QList>
#include <QString>
#include <cstdint>

class QComboBox;

namespace DSModule {

// The windows hand their list boxes over when they are built: the main window
// those of 18, 26, 67, 70, 71, 79 and 80, the set-up wizard the one of 48.
// A box that is destroyed later counts as missing.
void RegisterCmbCfg_Param(int16_t index, QComboBox* box);
// The registered box of an index, nullptr when none.
QComboBox* CmbCfg_ParamBox(int16_t index);

// Fills the index's list: 26 is emptied and refilled (keeping the selected
// position when it still exists), with "Feedback Linearization" only for
// firmware 1.6 or newer; 18, 48, 67, 70, 71, 79, 80 get their entries
// appended (they are filled once at start-up). Any other index: nothing.
void InitData_CmbCfg_Param(int16_t index);

// Rebuilds the service-mode list for a login level (manual and in service
// below 2, all five modes from 2), unless it already has the level's entries.
// The text shown before stays shown; when the new list has an entry with that
// text, that entry is selected, so the selected code keeps telling the
// device's mode.
void SetServiceModeList(int16_t loginLevel);

// The text the index's list shows; "" when it has no box.
QString GetText_CmbCfg_Param(int16_t index);
// The selected entry's code; -1 when nothing is selected or the box is missing.
int32_t GetData_CmbCfg_Param(int16_t index);
// Selects the entry with that code, or clears the selection and shows the
// code's text. A missing box is logged and posted to the event list.
void SetData_CmbCfg_Param(int16_t index, int32_t code);

// The service mode the positioner is in, for everything that depends on it (the
// access rules, the editor's row 47): the code selected in the service-mode list, or,
// when the list holds no entry for it (below level 2 it offers no fixed mode), the
// mode the device gave last; -1 when neither is known.
int32_t CurrentServiceMode();

// The same rules on a given box.
QString ListShownText(const QComboBox* box);
int32_t ListSelectedCode(const QComboBox* box);
void ListSelectCode(QComboBox* box, int16_t index, int32_t code);
// Appends the entries of the codes with their texts of the index.
void ListAppendEntries(QComboBox* box, int16_t index, const QList<int16_t>& codes);
// Empties the transfer-function list and fills it again, keeping the selected
// position when it is below the new entry count; otherwise the text shown
// before stays shown with no selection (a device value the shorter list no
// longer offers keeps its name on screen).
void FillTransferFunctionList(QComboBox* box, bool feedbackLinearizationOffered);
// Rebuilds a service-mode list for a login level (see SetServiceModeList).
void RebuildServiceModeList(QComboBox* box, int16_t loginLevel);

// Failures of the list operations, reported in the log and the event list.
enum class ListError : int { NoListBox = 1 };
QString ListErrorText(ListError error, int16_t index);

} // namespace DSModule
