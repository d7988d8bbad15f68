// A top-level window on a screen that is too small for it (a small display, a large
// desktop scale factor): the window is made as large as the screen's free area allows,
// frame included, and placed inside that area. A window that fits keeps its size.
#pragma once

#include <QMargins>
#include <QRect>
#include <QSize>

class QWidget;

namespace WindowFit {

// The frame a window manager puts around a window, for a window not shown yet (its
// frame is not known before).
inline constexpr QMargins AssumedFrame{4, 30, 4, 4};

// The client size a window of `wanted` client size gets so that it, with `frame`
// around it, lies within `available`: each side no larger than the room left, never
// below 1 pixel.
QSize FittedSize(const QSize& wanted, const QSize& available, const QMargins& frame);

// Where the window's frame goes: where it is when the frame lies within `available`
// at its fitted size, else moved just as far as needed to lie inside.
QRect FittedFrame(const QRect& frame, const QRect& available);

// Resizes (and, when it was too large, places) `window` to fit the free area of its
// screen. Works before and after the window is shown.
void FitToScreen(QWidget& window);

} // namespace WindowFit
