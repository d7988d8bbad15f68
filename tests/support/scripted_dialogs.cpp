/*
 * Handles every dialog in the same order: append an entry to asked, run onAsk with that entry,
 * then take the front of the matching answer queue. Because the answer is taken last, onAsk can
 * still queue the answer for the very dialog that is being asked.
 */
#include "scripted_dialogs.h"

namespace {

// Removes the answer it returns, so each queued answer serves one dialog; cancelled is the result
// once the queue is empty.
template <class T>
T take(std::deque<T>& queue, T cancelled) {
    if (queue.empty()) return cancelled;
    T value = queue.front();
    queue.pop_front();
    return value;
}

} // namespace

ScriptedDialogs& ScriptedDialogs::install() {
    auto owned = std::make_unique<ScriptedDialogs>();
    // Taken before the move, because owned is null afterwards.
    ScriptedDialogs& self = *owned;
    Dialogs::setDialogService(std::move(owned));
    return self;
}

void ScriptedDialogs::uninstall() { Dialogs::setDialogService(nullptr); }

QString ScriptedDialogs::openFileName(QWidget*, const QString& title, Dialogs::FileKind kind) {
    asked.append(
        {QStringLiteral("open"), title, Dialogs::QtNameFilters(Dialogs::KindFilter(kind)).value(0), kind});
    if (onAsk) onAsk(asked.last());
    return take(openAnswers, QString());
}

QString ScriptedDialogs::saveFileName(QWidget*, const QString& title, Dialogs::FileKind kind) {
    asked.append(
        {QStringLiteral("save"), title, Dialogs::QtNameFilters(Dialogs::KindFilter(kind)).value(0), kind});
    if (onAsk) onAsk(asked.last());
    return take(saveAnswers, QString());
}

std::optional<uint32_t> ScriptedDialogs::color(QWidget*, uint32_t) {
    asked.append({QStringLiteral("color"), QString(), QString(), {}});
    if (onAsk) onAsk(asked.last());
    return take(colorAnswers, std::optional<uint32_t>());
}

bool ScriptedDialogs::question(QWidget*, const QString& title, const QString& text) {
    asked.append({QStringLiteral("question"), title, text, {}});
    if (onAsk) onAsk(asked.last());
    return take(questionAnswers, false);
}
