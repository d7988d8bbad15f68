// Linked parameters as data: pairs that the tool keeps in step. The closing twins of
// the tuning parameters follow their opening ones while "MONO" asks for one setting
// for both directions; the hidden travel limits follow the cutoff points; the limit
// enables go off where a cutoff is on; the fixed output is read again after the
// service mode changed to a fixed mode. Also: the captions that depend on whether the
// valve is closed or open at 0 % signal, and the availability of the two analog-output
// DAC limits that gates their calibration. The writes to the main window and the
// device are in console/general_linked.h.
#pragma once

#include <QList>
#include <QString>
#include <cstdint>

namespace General {

// How the twin is made equal to its source and what its write carries.
enum class LinkKind {
    TextAsShown, // text box copy; the twin's text travels as shown (128, 132)
    TextScaled,  // text box copy; the twin's number x the twin's scale (130)
    // For both, and for CheckCopy, a source unchanged since the device gave its value
    // sends the twin that value instead.
    CheckOff,  // the twin's check box := 0 (132)
    CheckCopy, // the twin's check box := the source's (132)
    ReadAgain, // no copy; the twin is read again with empty data (131)
};

// A source index, its twin, how the twin follows and the command that writes it.
struct LinkedParam {
    int16_t index;
    int16_t twin;
    LinkKind kind;
    int16_t command;
};

// The link of a source index (0, 2, 4, 18, 21, 22, 24, 29, 30, 32 and 42 have one);
// nullptr for any other.
const LinkedParam* FindLinkedParam(int16_t index);

// The twin of an index (the field written by SendLinkedParam); -1 when it has none.
int16_t LinkedTwin(int16_t index);

// The caption of the label of index for a list-48 code (0 or 1); "" for an index
// whose caption does not depend on the direction or another code.
QString DirectionLabel(int16_t index, int code);
// The indexes whose label caption depends on the direction, in index order.
QList<int16_t> DirectionLabelIndexes();
// The axis captions for a list-48 code: the curve editor's requested-position axis,
// and the trend windows' position axis normal (0) and inverted (1). "" for another code.
QString TableAxisCaptionFor(int code);
QString GraphAxisCaptionFor(int code, int inverted);

// Availability of the DAC limits 75 (4 mA) and 76 (20 mA); False for any other index.
bool GetDacLimitAvailable(int16_t index);
void SetDacLimitAvailable(int16_t index, bool value);

} // namespace General
