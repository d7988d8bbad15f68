// Built into every test program: the windows' hosts are installed before main, as the
// tool does at start, so that the code under test writes the windows it always wrote.
#include "console/window_hosts.h"

namespace {
const bool installed = (Console::InstallWindowHosts(), true);
} // namespace
