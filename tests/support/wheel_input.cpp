/*
 * Builds a wheel event at the middle of a widget and sends it directly, so the widget has handled
 * it when the call returns.
 */
#include "wheel_input.h"

#include <QApplication>
#include <QWheelEvent>
#include <QWidget>

namespace WheelInput {

void turn(QWidget* widget, bool up) {
    const QPointF centre = QRectF(widget->rect()).center();
    // Qt counts wheel angles in eighths of a degree: 120 is a 15 degree notch.
    QWheelEvent notch(centre, widget->mapToGlobal(centre), QPoint(), QPoint(0, up ? 120 : -120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(widget, &notch);
}

} // namespace WheelInput
