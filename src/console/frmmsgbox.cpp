/*
 * Builds the one message window, refills it for each message and registers it with General as the
 * place where messages appear. The constructor creates the widgets once, with the three pictures
 * hidden; showMessage then makes one picture visible and replaces the texts. The handler set by
 * InstallMessageWindow creates the window at the first message, and only after it has found a
 * QApplication.
 */
#include "console/frmmsgbox.h"

#include "link/eventlist.h"
#include "link/util.h"
#include "console/window_instance.h"

#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>

namespace {

// The label starts explicitly hidden, since a child widget otherwise appears together with its
// parent.
QLabel* picture(QWidget* parent, const char* name, QStyle::StandardPixmap icon) {
    auto* label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    const int size = parent->style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, parent);
    label->setPixmap(parent->style()->standardIcon(icon, nullptr, parent).pixmap(size, size));
    label->setAlignment(Qt::AlignCenter);
    label->hide();
    return label;
}

} // namespace

FrmMsgBox& FrmMsgBox::instance() {
    return WindowInstance::get<FrmMsgBox>();
}

FrmMsgBox::FrmMsgBox(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FrmMsgBox"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setModal(false);

    PictureInf = picture(this, "PictureInf", QStyle::SP_MessageBoxInformation);
    PictureExc = picture(this, "PictureExc", QStyle::SP_MessageBoxWarning);
    PictureCri = picture(this, "PictureCri", QStyle::SP_MessageBoxCritical);

    TxtDate = new QLineEdit(this);
    TxtDate->setObjectName(QStringLiteral("TxtDate"));
    TxtDate->setReadOnly(true);
    TxtDate->setFrame(false);

    TxtMessage = new QPlainTextEdit(this);
    TxtMessage->setObjectName(QStringLiteral("TxtMessage"));
    TxtMessage->setReadOnly(true);
    TxtMessage->setFrameShape(QFrame::NoFrame);
    // Longer messages scroll inside this fixed area, so the window keeps its size.
    TxtMessage->setFixedSize(380, 120);

    CmdOK = new QPushButton(QStringLiteral("OK"), this);
    CmdOK->setObjectName(QStringLiteral("CmdOK"));
    CmdOK->setDefault(true);
    // OK only hides the window; the same object serves the next message.
    connect(CmdOK, &QPushButton::clicked, this, &QWidget::hide);

    // The three pictures share one place at the left; only one is ever shown.
    auto* layout = new QGridLayout(this);
    for (QLabel* p : {PictureInf, PictureExc, PictureCri})
        layout->addWidget(p, 0, 0, 2, 1, Qt::AlignCenter);
    // An icon size of 32 gives a column at least 40 pixels wide.
    layout->setColumnMinimumWidth(0, style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this) + 8);
    layout->addWidget(TxtDate, 0, 1);
    layout->addWidget(TxtMessage, 1, 1);
    layout->addWidget(CmdOK, 2, 1, Qt::AlignRight);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void FrmMsgBox::showMessage(const QString& text, int style, const QString& title, const QDateTime& when) {
    // show() does nothing on a window already visible, so hiding first makes each message a new
    // showing.
    hide();
    // The whole value is compared, not single bits: 48 selects the warning picture, but 49 falls
    // through to the information one.
    QLabel* shown = style == MsgExclamation ? PictureExc : style == MsgCritical ? PictureCri : PictureInf;
    for (QLabel* p : {PictureInf, PictureExc, PictureCri})
        p->setVisible(p == shown);
    setWindowTitle(title);
    TxtDate->setText(Util::DateTimeText(when));
    TxtMessage->setPlainText(u' ' + text);
    show();
    if (isVisible()) {
        raise();
        activateWindow();
        CmdOK->setFocus();
    }
}

namespace General {

void InstallMessageWindow() {
    SetMessageWindow([](const QString& text, int style, const QString& title, const QDateTime& when) {
        // The cast gives null both for no application object and for a plain QCoreApplication. It
        // must come before instance(), because a widget cannot be constructed without a
        // QApplication.
        if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return false;
        FrmMsgBox::instance().showMessage(text, style, title, when);
        return true;
    });
}

} // namespace General
