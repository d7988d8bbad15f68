// The windows' side of the lower layers' host interfaces: the program installs them
// once at start, before the first window or request; the tests do the same.
#pragma once

namespace Console {
// Makes the windows the receivers of what the link decodes (DefaultDecodeHost) and
// FrmMsgBox the window of General::MsgBoxMessage.
void InstallWindowHosts();
} // namespace Console
