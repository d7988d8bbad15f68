/*
 * Builds the shared controls as children of the given window, which therefore deletes them, and
 * returns plain pointers to them. Laying them out and connecting the buttons is left to the
 * caller.
 */
#include "console/editor_controls.h"

#include <QLabel>
#include <QPushButton>
#include <QStyle>

EditorControls MakeEditorControls(QWidget* window) {
    EditorControls c;
    c.LbErr = new QLabel(window);
    c.LbErr->setObjectName(QStringLiteral("LbErr"));
    c.LbErr->setAlignment(Qt::AlignCenter);
    c.LbErr->setStyleSheet(QStringLiteral("color: #FF0000; font-weight: bold;"));
    c.LbErr->hide();

    c.LbNomePar = new QLabel(window);
    c.LbNomePar->setObjectName(QStringLiteral("LbNomePar"));

    // The window's style supplies the pictures, so the window must not be null.
    c.CmdInvia =
        new QPushButton(window->style()->standardIcon(QStyle::SP_DialogApplyButton), QString(), window);
    c.CmdInvia->setObjectName(QStringLiteral("CmdInvia"));
    c.CmdInvia->setToolTip(QStringLiteral("Send"));
    c.CmdAnnulla =
        new QPushButton(window->style()->standardIcon(QStyle::SP_DialogCancelButton), QString(), window);
    c.CmdAnnulla->setObjectName(QStringLiteral("CmdAnnulla"));
    c.CmdAnnulla->setToolTip(QStringLiteral("Cancel"));
    for (QPushButton* b : {c.CmdInvia, c.CmdAnnulla})
        b->setIconSize(QSize(24, 24));
    return c;
}
