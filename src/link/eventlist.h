// The event list and the way to the message window: where failures and notices reach
// the user.
//
// The event list (shown by FrmLog) lives as long as the program and keeps the last 101
// lines; each new line flags the main window's diagnostics button CmdDiag until the
// user closes the list with OK. The message window FrmMsgBox shows one message at a
// time, modeless; the windows install it here (SetMessageWindow).
#pragma once

#include <QDateTime>
#include <QString>
#include <QStringListModel>

#include <functional>

// Message styles as the callers pass them.
enum MsgStyle : int {
    MsgCritical = 16,
    MsgQuestion = 32,
    MsgExclamation = 48,
    MsgInformation = 64,
};

// The lines of the event list; FrmLog shows this model.
class EventList : public QStringListModel {
    Q_OBJECT
public:
    static constexpr int MaxLines = 101;

    using QStringListModel::QStringListModel;
    // Removes the oldest line when more than MaxLines - 1 are held, then appends.
    void addLine(const QString& line);
    void clear();
    int count() const { return rowCount(); }
    QString line(int row) const;

signals:
    // A line was appended at row (the newest, to be selected).
    void lineAdded(int row);
};

EventList& eventList();

// The main window's diagnostics button. The main window registers itself; without it
// the flag is only remembered.
class DiagIndicator {
public:
    virtual ~DiagIndicator() = default;
    // alert: bold with the alert picture; otherwise normal weight with the normal picture.
    virtual void setDiagAlert(bool alert) = 0;
};

namespace General {

// "War: " for 48, "Err: " for 16, "Inf: " for any other style.
QString EventStylePrefix(int style);
// The event-list line for text at the given moment.
QString EventListLine(const QString& text, int style, const QDateTime& when);

// Adds one event-list line and flags CmdDiag; the title is not used.
void AddLogEvent(const QString& text, int style, const QString& title);
// With toLog an event-list line, otherwise the message window; when no message window
// can show it (none installed, or no window system) the message goes to the log file.
void MsgBoxMessage(const QString& text, int style, const QString& title, bool toLog);

// Shows one message (the style picks the picture) stamped with when; false when it
// could not be shown.
using MessageWindowFn =
    std::function<bool(const QString& text, int style, const QString& title, const QDateTime& when)>;
// The message window MsgBoxMessage shows into; an empty function removes it.
void SetMessageWindow(MessageWindowFn window);

void SetDiagIndicator(DiagIndicator* indicator);
void SetDiagAlert(bool alert);
bool DiagAlert();

} // namespace General
