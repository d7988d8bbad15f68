// Linked parameters: pairs that the tool keeps in step. The closing twins of the
// tuning parameters follow their opening ones while "MONO" asks for one setting for
// both directions; the hidden travel limits follow the cutoff points; the limit
// enables go off where a cutoff is on; the fixed output is read again after the
// service mode changed to a fixed mode. Also: the captions that depend on whether
// the valve is closed or open at 0 % signal, the Ti enable boxes, and the
// availability of the two analog-output DAC limits that gates their calibration.
#pragma once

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

// The twin of an index (the field written by SendLinkedParam); -1 when it has none.
int16_t LinkedTwin(int16_t index);

// The direction-dependent captions of the main window and the axis captions of the
// curve editor and the trend windows, by the code selected in the wizard's list 48
// (0 closed at 0 % signal, 1 open); nothing changes while nothing is selected.
void SetDirectionLabels();

// The caption of the label of index for a list-48 code (0 or 1); "" for an index
// whose caption does not depend on the direction or another code.
QString DirectionLabel(int16_t index, int code);
// The axis captions for a list-48 code: the curve editor's requested-position axis,
// and the trend windows' position axis normal (0) and inverted (1). "" for another code.
QString TableAxisCaptionFor(int code);
QString GraphAxisCaptionFor(int code, int inverted);

// box := 1 when the number in TCfg_Param(index) is above 0, else 0.
void SetCheckFromParam(QCheckBox* box, int16_t index);

// Availability of the DAC limits 75 (4 mA) and 76 (20 mA); False for any other index.
bool GetDacLimitAvailable(int16_t index);
void SetDacLimitAvailable(int16_t index, bool value);

} // namespace General
