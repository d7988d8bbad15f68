// The linked parameters' writes: copying a source's value into its twin's field on
// the main window and writing the twin to the device, the direction-dependent
// captions of the main window, and the Ti enable boxes. The links, captions and the
// DAC limits' availability as data are in model/general_linked.h.
#pragma once

#include "model/general_linked.h"

#include <QString>
#include <cstdint>

class QCheckBox;

namespace General {

// Copies the index's value into its twin's field and writes the twin to the device
// through frmMain.HARTRunRequest (5 attempts); the result of that write. The write
// carries the value the device gave for the source while the source field still shows
// it (DeviceValues), else the twin's text (as number text the device reads). False, with
// nothing copied or sent, for an index without twin (0, 2, 4, 18, 21, 22, 24, 29, 30,
// 32 and 42 have one). A twin write that fails keeps the copied text in its field.
bool SendLinkedParam(int16_t index);

// The direction-dependent captions of the main window and the axis captions of the
// curve editor and the trend windows, by the code selected in the wizard's list 48
// (0 closed at 0 % signal, 1 open); nothing changes while nothing is selected.
void SetDirectionLabels();

// box := 1 when the number in TCfg_Param(index) is above 0, else 0.
void SetCheckFromParam(QCheckBox* box, int16_t index);

} // namespace General
