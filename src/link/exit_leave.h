// Leaving temporary device states at exit. A window that holds the device in a state
// meant only for while it is open (the position sensor adjustment's fixed differential
// pressure) registers how to leave it; the exit runs every registered leaving while the
// port is still open and requests still go out, whichever way the tool ends: File >
// Exit, the versions window's Run, the main window's close box.
#pragma once

#include <QObject>
#include <functional>

namespace ExitLeave {

using Action = std::function<void()>;

// Registers the owner's leaving, replacing one it had; it ends with Unregister or when
// the owner is destroyed.
void Register(QObject* owner, Action action);
void Unregister(QObject* owner);
bool IsRegistered(const QObject* owner);

// Runs every registered leaving once, the newest first, and forgets them; each may run
// requests (and so let events in). A call made while they run returns at once.
void RunAll();

} // namespace ExitLeave
