/*
 * Registers the window-side receivers for decoded replies and for messages; takes no ownership.
 */
#include "console/window_hosts.h"

#include "console/frmmsgbox.h"
#include "console/window_decodehost.h"
#include "link/decodehost.h"

namespace Console {

void InstallWindowHosts() {
    SetDefaultDecodeHost(&TheWindowDecodeHost());
    General::InstallMessageWindow();
}

} // namespace Console
