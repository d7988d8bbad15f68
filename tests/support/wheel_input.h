// A wheel turn as the window system delivers it to the widget under the pointer (QTest
// has no wheel of its own).
#pragma once

class QWidget;

namespace WheelInput {
// One notch over the widget's centre: away from the user (up) or towards.
void turn(QWidget* widget, bool up);
} // namespace WheelInput
