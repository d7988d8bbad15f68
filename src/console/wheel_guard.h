// A control whose choice reaches the device takes that choice only from the user's own
// act on it: an entry picked from a list's pop-up, a key pressed while it has the focus,
// a drag of a slider's handle. A wheel turn is no such act: the pointer merely rests over
// the control while the user scrolls or moves on, yet Qt steps a list to the next entry
// on a turn (reporting it as activated, as a pick is) and gives it the focus on the way.
//
// A guarded control leaves every wheel turn, focused or not, to the window under it, so
// its selection stays as it is, and the wheel gives it no focus.
#pragma once

class QWidget;

namespace WheelGuard {

// Guards the control for as long as it lives; guarding it again changes nothing.
void Guard(QWidget* control);

} // namespace WheelGuard
