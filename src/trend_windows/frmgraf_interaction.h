// The trend window's view interaction and File menu put into the window: the plot's
// gestures, the zoom buttons, the arrow keys, the reset at activation and the four File
// menu entries.
#pragma once

class FrmGraf;

namespace Trend {
void ConnectFrmGrafInteraction(FrmGraf& window);
} // namespace Trend
