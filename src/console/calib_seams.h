// Seam to the position sensor adjustment window FrmPressurizeAB, which arrives with
// its own work: the confirmed "Position Sensor Adjustment" opens it through here.
// Until that window installs itself, confirming opens nothing.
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
