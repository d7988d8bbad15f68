#include "link/eventlist.h"

#include "link/util.h"

#include <QLoggingCategory>

namespace {
Q_LOGGING_CATEGORY(lcMessages, "tarlix.messages")
DiagIndicator* g_indicator = nullptr;
bool g_diagAlert = false;
General::MessageWindowFn& messageWindow() {
    static General::MessageWindowFn window;
    return window;
}
} // namespace

void EventList::addLine(const QString& line) {
    // A full list loses its oldest line, row 0, before the new one is appended, so row numbers
    // held elsewhere shift by one.
    if (rowCount() > MaxLines - 1) removeRows(0, 1);
    const int row = rowCount();
    insertRows(row, 1);
    setData(index(row), line);
    // Emitted after the text is stored, so a slot can already read the row.
    emit lineAdded(row);
}

void EventList::clear() {
    removeRows(0, rowCount());
}

QString EventList::line(int row) const {
    return data(index(row), Qt::DisplayRole).toString();
}

EventList& eventList() {
    static EventList list;
    return list;
}

namespace General {

QString EventStylePrefix(int style) {
    // The whole value is compared: a style combined with other flags gets "Inf: ".
    switch (style) {
    case MsgExclamation:
        return QStringLiteral("War: ");
    case MsgCritical:
        return QStringLiteral("Err: ");
    default:
        return QStringLiteral("Inf: ");
    }
}

QString EventListLine(const QString& text, int style, const QDateTime& when) {
    return EventStylePrefix(style) + when.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) + u' ' + text;
}

void AddLogEvent(const QString& text, int style, const QString& title) {
    (void)title;
    eventList().addLine(EventListLine(text, style, QDateTime::currentDateTime()));
    // Raised for every style, informational lines included.
    SetDiagAlert(true);
}

void MsgBoxMessage(const QString& text, int style, const QString& title, bool toLog) {
    if (toLog) {
        AddLogEvent(text, style, title);
        return;
    }
    const MessageWindowFn& window = messageWindow();
    if (window && window(text, style, title, QDateTime::currentDateTime())) return;
    // No window to show it (a program or test without widgets): keep the message in
    // the log file rather than losing it.
    qCWarning(lcMessages).noquote() << title << text;
    Util::AggiornaLog(title + QStringLiteral(": ") + text, false);
}

void SetMessageWindow(MessageWindowFn window) {
    messageWindow() = std::move(window);
}

void SetDiagIndicator(DiagIndicator* indicator) {
    g_indicator = indicator;
    // Hands over the stored state, so an alert raised before registration still shows. The pointer
    // is not owned; pass null before the indicator is destroyed.
    if (g_indicator) g_indicator->setDiagAlert(g_diagAlert);
}

void SetDiagAlert(bool alert) {
    g_diagAlert = alert;
    if (g_indicator) g_indicator->setDiagAlert(alert);
}

bool DiagAlert() {
    return g_diagAlert;
}

} // namespace General
