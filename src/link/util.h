// The log file and the hexadecimal formatters shared by every subsystem.
//
// The log file gets one appended line per call: the date and time in the locale's
// short form, a blank, the text, CR LF. It is opened for every line so that nothing is
// lost when the tool is ended hard. A line that cannot be written is dropped: logging
// never stops the tool; the first failure for a log file is reported once in the event
// list.
#pragma once

#include <QDateTime>
#include <QString>
#include <cstdint>

namespace Util {

// Appends text to the log file at programState().LogFilePath; with post the text also
// goes to the event list as a warning. An empty path (before start-up chose one) writes
// no file.
void AggiornaLog(const QString& text, bool post);

// A date and time in the locale's default short form, as the log file and the message
// window show it.
QString DateTimeText(const QDateTime& when);

// The log-file line for text at the given moment, line end included.
QString LogFileLine(const QString& text, const QDateTime& when);

// Where the log file goes: "Tarlix.log" in programDir when it can be written there,
// otherwise in userDataDir (created when missing).
QString ChooseLogFilePath(const QString& programDir, const QString& userDataDir);
// ChooseLogFilePath for the running program and the per-user data folder.
QString DefaultLogFilePath();

// Upper-case hexadecimal of the value's two's complement, padded with "0" and cut to
// the last 2, 4 or 6 digits. Hex6 rounds to a whole number first (halves to even).
QString Hex2(int16_t value);
QString Hex4(int32_t value);
QString Hex6(double value);

} // namespace Util
