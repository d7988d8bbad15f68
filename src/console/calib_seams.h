// Seam to the position sensor adjustment window FrmPressurizeAB: the confirmed
// "Position Sensor Adjustment" of the main window and the wizard's sensor page open it
// through here. The main window installs the window when it is built; before that
// (and after a test emptied the seam) nothing opens.
#pragma once

#include <QPoint>
#include <functional>

namespace Seams {

// Places FrmPressurizeAB with its top left at the point and shows it modeless.
using ShowPressurizeABFn = std::function<void(QPoint topLeft)>;
void SetShowPressurizeAB(ShowPressurizeABFn fn);
// Calls the installed window; false when none is installed (nothing opened).
bool ShowPressurizeAB(QPoint topLeft);

} // namespace Seams
