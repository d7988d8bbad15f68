#include "link/exit_leave.h"

#include <QPointer>
#include <algorithm>
#include <vector>

namespace ExitLeave {

namespace {

struct Entry {
    QPointer<QObject> owner;
    Action action;
};

std::vector<Entry>& entries() {
    static std::vector<Entry> list;
    return list;
}

bool g_running = false;

} // namespace

void Register(QObject* owner, Action action) {
    if (!owner || !action) return;
    Unregister(owner);
    entries().push_back({owner, std::move(action)});
}

void Unregister(QObject* owner) {
    std::erase_if(entries(), [owner](const Entry& e) { return !e.owner || e.owner == owner; });
}

bool IsRegistered(const QObject* owner) {
    return owner && std::any_of(entries().begin(), entries().end(),
                                [owner](const Entry& e) { return e.owner == owner; });
}

void RunAll() {
    if (g_running) return;
    g_running = true;
    // Taken out one at a time, so that a leaving that ends or registers another window
    // while its requests wait changes the list safely.
    while (!entries().empty()) {
        Entry e = std::move(entries().back());
        entries().pop_back();
        if (e.owner) e.action();
    }
    g_running = false;
}

} // namespace ExitLeave
