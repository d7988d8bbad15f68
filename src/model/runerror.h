// One home for the run-time error texts that routines write to the log and the event
// list ("Error 75 in Sub 'SalvaValoriSonda'" CR LF "Path/File access error"), and for
// the numbers of file errors, so that every file writer and reader reports a failure
// with the same number and description. The texts only; link/runerror.h sends them to
// the log, the event list and the message window.
#pragma once

#include <QString>

class QFileDevice;

namespace Util {

// A run-time error: its number and its description.
struct RunError {
    int number = 0;
    QString description;
};

// "Error " + number + " in Sub '" + sub + "'" + CR LF + description.
QString SubErrorText(int number, const QString& sub, const QString& description);
QString SubErrorText(const RunError& error, const QString& sub);

// A file the user asked to write and that was not written: "File not saved: " + the
// file, then the cause in words (no right to write there, no space left, the folder
// missing) and that a file of that name which was there before is unchanged.
QString FailedWriteText(const RunError& error, const QString& path);

// The file error for an errno value: 53 "File not found", 76 "Path not found",
// 70 "Permission denied", 61 "Disk full", 57 "Device I/O error", 67 "Too many files",
// 52 "Bad file name or number", 75 "Path/File access error" for anything else.
RunError FileRunError(int errnum);

// The file error of a failed open, write, read or commit of file. savedErrno is errno
// taken right after the failing call (0 when unknown); without it the kind of the
// device's error and the file's path decide.
RunError FileRunError(const QFileDevice& file, int savedErrno = 0);

} // namespace Util
