// The tool's icon, the picture that the installation puts under share/icons: every
// top-level window shows it in its title bar and the desktop's window list.
#pragma once

#include <QIcon>

namespace General {

// The icon in its rendered sizes (16 to 256 pixels), built into the program.
QIcon ToolIcon();
// Makes it the application's window icon, which every window, dialog and message box
// that sets no icon of its own takes.
void ApplyToolIcon();

} // namespace General
