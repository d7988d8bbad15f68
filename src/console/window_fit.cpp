/*
 * Shrinks a window to its screen's free area and then shifts it inside. FitToScreen picks the
 * frame margins and feeds them to the two calculations, first size, then position.
 */
#include "console/window_fit.h"

#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <algorithm>

namespace WindowFit {

// With 800 x 600 available and margins 4, 30, 4, 4 the room is 792 x 566, so a wanted 1000 x 500
// becomes 792 x 500.
QSize FittedSize(const QSize& wanted, const QSize& available, const QMargins& frame) {
    const int roomW = available.width() - frame.left() - frame.right();
    const int roomH = available.height() - frame.top() - frame.bottom();
    return QSize(std::max(1, std::min(wanted.width(), roomW)), std::max(1, std::min(wanted.height(), roomH)));
}

QRect FittedFrame(const QRect& frame, const QRect& available) {
    QRect out = frame;
    // Right and bottom first, so that a frame larger than the area keeps its top left
    // corner (title bar and menu) in view.
    if (out.right() > available.right()) out.moveRight(available.right());
    if (out.bottom() > available.bottom()) out.moveBottom(available.bottom());
    if (out.left() < available.left()) out.moveLeft(available.left());
    if (out.top() < available.top()) out.moveTop(available.top());
    return out;
}

void FitToScreen(QWidget& window) {
    const QScreen* screen = window.screen();
    if (!screen) return;
    const QRect available = screen->availableGeometry();
    QMargins frame = AssumedFrame;
    if (window.isVisible() && window.windowHandle()) {
        // Null margins are not taken as a real frame; the assumed one stays in use.
        const QMargins known = window.windowHandle()->frameMargins();
        if (!known.isNull()) frame = known;
    }
    const QSize fitted = FittedSize(window.size(), available.size(), frame);
    if (fitted == window.size()) return;
    window.resize(fitted);
    // For a top-level window pos() is the frame's corner, so the client size must grow by the
    // frame before the two are combined.
    const QRect outer(window.pos(), fitted.grownBy(frame));
    window.move(FittedFrame(outer, available).topLeft());
}

} // namespace WindowFit
