/*
 * Builds and shows the shared dialog frame. A derived class creates its texts and buttons with
 * line() and button(), hands them to layOut(), and puts its per-activation work in
 * Form_Activate(). That hook runs from ShowModeless() and also from changeEvent(), so one showing
 * can call it more than once and it must tolerate repeats.
 */
#include "console/alert_window.h"

#include "console/frmmain.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

AlertWindow::AlertWindow(const QString& objectName, QWidget* parent)
    : QWidget(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    setObjectName(objectName);
    setWindowTitle(QStringLiteral("Alert"));
}

QLabel* AlertWindow::line(const char* name, const QString& text) {
    auto* label = new QLabel(text, this);
    label->setObjectName(QLatin1String(name));
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    return label;
}

QPushButton* AlertWindow::button(const char* name, const QString& caption) {
    auto* b = new QPushButton(caption, this);
    b->setObjectName(QLatin1String(name));
    return b;
}

// Call this once per window: the outer QVBoxLayout installs itself on the window, and Qt refuses a
// second layout on the same widget.
QLabel* AlertWindow::layOut(const char* pictureName, QStyle::StandardPixmap icon,
                            std::initializer_list<QLabel*> lines,
                            std::initializer_list<QPushButton*> buttons) {
    auto* picture = new QLabel(this);
    picture->setObjectName(QLatin1String(pictureName));
    picture->setPixmap(style()->standardIcon(icon).pixmap(40, 40));
    auto* text = new QVBoxLayout;
    for (QLabel* l : lines)
        text->addWidget(l);
    auto* body = new QHBoxLayout;
    body->addWidget(picture, 0, Qt::AlignTop);
    body->addLayout(text, 1);
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    for (QPushButton* b : buttons)
        row->addWidget(b);
    row->addStretch(1);
    auto* v = new QVBoxLayout(this);
    v->addLayout(body, 1);
    v->addLayout(row);
    return picture;
}

void AlertWindow::ShowModeless() {
    // Owned by the main window, so that it stays in front of it, and centred on it:
    // without a window manager to place it, a window without an owner opens at the
    // screen's corner, over the menu bar and the Login button.
    if (frmMain* main = frmMain::instance()) {
        // The flags are passed again because setParent() without them would turn the dialog into
        // an embedded child. Reparenting also hides the widget, so it has to come before show().
        if (parentWidget() != main) setParent(main, windowFlags());
        const QRect over = main->frameGeometry();
        move(over.center() - QPoint(width() / 2, height() / 2));
    }
    show();
    raise();
    activateWindow();
    Form_Activate();
}

void AlertWindow::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // ActivationChange also arrives when the window stops being active; isActiveWindow() filters
    // that case out.
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) Form_Activate();
}
