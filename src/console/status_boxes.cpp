/*
 * Routes status texts and lamp colours to whatever plain widgets the host was given. Texts go
 * through a pair of helpers that find the widget's real type by qobject_cast. Lamps are either
 * ShapeLamp objects, which hold their own fill colour, or other widgets, coloured through their
 * palette.
 */
#include "console/status_boxes.h"

#include "console/shapes.h"

#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace DSModule {

namespace {

// A null pointer fails each cast and ends, like an unsupported widget type, in an empty string.
QString widgetText(const QWidget* w) {
    if (auto* e = qobject_cast<const QLineEdit*>(w)) return e->text();
    if (auto* p = qobject_cast<const QPlainTextEdit*>(w)) return p->toPlainText();
    if (auto* t = qobject_cast<const QTextEdit*>(w)) return t->toPlainText();
    if (auto* l = qobject_cast<const QLabel*>(w)) return l->text();
    return QString();
}

void setWidgetText(QWidget* w, const QString& text) {
    if (auto* e = qobject_cast<QLineEdit*>(w))
        e->setText(text);
    else if (auto* p = qobject_cast<QPlainTextEdit*>(w))
        p->setPlainText(text);
    else if (auto* t = qobject_cast<QTextEdit*>(w))
        t->setPlainText(text);
    else if (auto* l = qobject_cast<QLabel*>(w))
        l->setText(text);
}

} // namespace

void StatusWidgetsHost::SetStatusInfoText(const QString& text) {
    if (statusBox != nullptr) setWidgetText(statusBox, text);
}

QString StatusWidgetsHost::CalibStatusFieldText() const {
    return widgetText(calibStatusField);
}

QString StatusWidgetsHost::TuneStatusFieldText() const {
    return widgetText(tuneStatusField);
}

// The lamp's enum value is the index into lamps, so the enum order and the array order must agree.
void StatusWidgetsHost::SetLampColour(DigitalLamp lamp, LampColour colour) {
    QWidget* w = lamps[std::size_t(lamp)].data();
    if (w != nullptr) SetLampWidgetColour(w, QColor::fromRgb(colour));
}

void SetLampWidgetColour(QWidget* lamp, const QColor& colour) {
    if (auto* shape = qobject_cast<ShapeLamp*>(lamp)) {
        shape->setFillColor(VbColor::fromQColor(colour));
        return;
    }
    // The status words come with every refresh, mostly with the colours the lamps have.
    if (lamp->autoFillBackground() && lamp->palette().color(QPalette::Window) == colour) return;
    // Works on a copy so that the palette's other roles keep their colours.
    QPalette palette = lamp->palette();
    palette.setColor(QPalette::Window, colour);
    lamp->setPalette(palette);
    // Qt fills a child widget's background from the Window role only when this flag is set.
    lamp->setAutoFillBackground(true);
    lamp->update();
}

QColor LampWidgetColour(const QWidget* lamp) {
    if (auto* shape = qobject_cast<const ShapeLamp*>(lamp)) return VbColor::toQColor(shape->fillColor());
    return lamp->palette().color(QPalette::Window);
}

} // namespace DSModule
