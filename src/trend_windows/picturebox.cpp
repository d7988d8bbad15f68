/*
 * Turns Qt mouse events into signals carrying numeric codes and canvas coordinates, and paints by
 * copying the canvas image. The canvas's changed handler only schedules a repaint, so several
 * changes can end in one paint event. Resizing the widget resizes the canvas too, which keeps
 * widget and image pixels matched for painting and for converting mouse positions.
 */
#include "trend_windows/picturebox.h"

#include "console/shapes.h"

#include <QMouseEvent>
#include <QPainter>

namespace Trend {

int ButtonCode(Qt::MouseButton button) {
    switch (button) {
    case Qt::LeftButton:
        return 1;
    case Qt::RightButton:
        return 2;
    case Qt::MiddleButton:
        return 4;
    default:
        return 0;
    }
}

// The held buttons are combined as bits: left and right together give 1 | 2 = 3.
int ButtonsCode(Qt::MouseButtons buttons) {
    int code = 0;
    if (buttons & Qt::LeftButton) code |= 1;
    if (buttons & Qt::RightButton) code |= 2;
    if (buttons & Qt::MiddleButton) code |= 4;
    return code;
}

int ShiftCode(Qt::KeyboardModifiers modifiers) {
    int code = 0;
    if (modifiers & Qt::ShiftModifier) code |= 1;
    if (modifiers & Qt::ControlModifier) code |= 2;
    if (modifiers & Qt::AltModifier) code |= 4;
    return code;
}

PictureBox::PictureBox(QWidget* parent) : QWidget(parent), m_canvas(std::max(width(), 1), std::max(height(), 1)) {
    // Qt erases nothing before paintEvent, so the image itself has to cover the whole widget.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Without tracking, Qt sends moves only while a button is held.
    setMouseTracking(true);
    m_canvas.SetFont(font());
    m_canvas.SetChangedHandler([this] { update(); });
}

void PictureBox::SetBackColor(uint32_t bgr) {
    m_canvas.SetBackColor(bgr);
    VbColor::SetFixedBackground(this, VbColor::toQColor(bgr));
}

void PictureBox::SetPictureFont(const QFont& f) {
    setFont(f);
    m_canvas.SetFont(f);
}

void PictureBox::SetFixedPictureSize(int w, int h) {
    setFixedSize(w, h);
    m_canvas.Resize(w, h);
}

void PictureBox::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.drawImage(0, 0, m_canvas.Image());
}

void PictureBox::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    m_canvas.Resize(width(), height());
}

void PictureBox::mousePressEvent(QMouseEvent* e) {
    const QPointF pos = e->position();
    emit MouseDown(ButtonCode(e->button()), ShiftCode(e->modifiers()), m_canvas.UserX(pos.x()),
                   m_canvas.UserY(pos.y()));
}

void PictureBox::mouseMoveEvent(QMouseEvent* e) {
    const QPointF pos = e->position();
    // In a move event button() is always NoButton, so the held buttons are sent: 1 while dragging
    // with the left one, 0 while hovering.
    emit MouseMove(ButtonsCode(e->buttons()), ShiftCode(e->modifiers()), m_canvas.UserX(pos.x()),
                   m_canvas.UserY(pos.y()));
}

void PictureBox::mouseReleaseEvent(QMouseEvent* e) {
    const QPointF pos = e->position();
    emit MouseUp(ButtonCode(e->button()), ShiftCode(e->modifiers()), m_canvas.UserX(pos.x()),
                 m_canvas.UserY(pos.y()));
}

void PictureBox::mouseDoubleClickEvent(QMouseEvent* e) {
    // The press of a double click acts as a press, as on the window system the tool comes from.
    mousePressEvent(e);
    // Sent after the second MouseDown and before its MouseUp.
    emit DblClick();
}

} // namespace Trend
