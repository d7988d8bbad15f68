// The one serial port of the program: opened at start-up with the port and mode
// chosen in "Select Communication", reopened by the request engine after a
// time-out or when a request found it closed, closed by the exit tick. The handle
// lives in programState().ComPortHandle and is handed to the packet on every change.
#pragma once

class clsPacket;

namespace PortLink {

// frmMain.InizializzaSeriale: opens and sets up the port of ComPortNumber (nothing
// for "NOPORT"); true when a handle was obtained. A failure is logged and posted.
bool InizializzaSeriale(clsPacket& packet);

// frmMain.DeinizializzaSeriale: closes the port when it is open; a close failure
// is ignored.
void DeinizializzaSeriale(clsPacket& packet);

} // namespace PortLink
