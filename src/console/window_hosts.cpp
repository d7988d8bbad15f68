#include "console/window_hosts.h"

#include "console/window_decodehost.h"
#include "link/decodehost.h"

namespace Console {

void InstallWindowHosts() {
    SetDefaultDecodeHost(&TheWindowDecodeHost());
}

} // namespace Console
