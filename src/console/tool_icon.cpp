/*
 * Gathers six PNG resources, one per pixel size, into a single icon and sets it application-wide.
 */
#include "console/tool_icon.h"

#include <QApplication>

namespace General {

QIcon ToolIcon() {
    QIcon icon;
    for (int size : {16, 32, 48, 64, 128, 256})
        icon.addFile(QStringLiteral(":/icons/tarlix-%1.png").arg(size), QSize(size, size));
    return icon;
}

void ApplyToolIcon() {
    QApplication::setWindowIcon(ToolIcon());
}

} // namespace General
