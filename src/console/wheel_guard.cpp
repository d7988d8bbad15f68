#include "console/wheel_guard.h"

#include <QEvent>
#include <QVariant>
#include <QWidget>

namespace {

// Marks a guarded control (a property, not an object name: the access rules find the
// controls of a window by their object names, which stay unique).
constexpr char kGuarded[] = "wheelGuarded";

class WheelFilter : public QObject {
public:
    explicit WheelFilter(QObject* parent) : QObject(parent) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Wheel) return QObject::eventFilter(watched, event);
        // Not taken: the application passes the turn on to the parent widgets, so a
        // window that scrolls still scrolls under the pointer.
        event->ignore();
        return true;
    }
};

} // namespace

namespace WheelGuard {

void Guard(QWidget* control) {
    if (!control || control->property(kGuarded).toBool()) return;
    control->setProperty(kGuarded, true);
    if (control->focusPolicy() == Qt::WheelFocus) control->setFocusPolicy(Qt::StrongFocus);
    control->installEventFilter(new WheelFilter(control));
}

} // namespace WheelGuard
