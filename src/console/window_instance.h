// One program-wide instance of a window that lives for the whole run (the event list,
// the message window): created on first use, deleted when the application object goes
// away, before the window system is shut down.
#pragma once

#include <QCoreApplication>
#include <QPointer>

namespace WindowInstance {

template <class Window> Window& get() {
    static QPointer<Window> window;
    if (!window) {
        window = new Window;
        qAddPostRoutine([] { delete window.data(); });
    }
    return *window;
}

} // namespace WindowInstance
