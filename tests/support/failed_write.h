// Writes that cannot complete, for the tests of every file writer: a file size limit
// half-way (the disk full), a folder that does not exist and a folder the user may not
// write in. Each test runs its writer under each fault and checks that the user is told
// in the message window and that the file there before is unchanged.
#pragma once

#include <QByteArray>
#include <QMetaType>
#include <QString>
#include <functional>

class QTemporaryDir;

namespace FailedWrite {

enum class Fault { SizeLimit, MissingFolder, NoPermission };

// Whether the fault can be made here: NoPermission needs a folder that refuses even the
// super-user (the kernel's /sys).
bool available(Fault fault);
// Adds the column "fault" and one row per available fault (prefix before each row's name).
void addRows(const char* prefix = "");

// The path a writer is given for the fault. For SizeLimit a file with oldBytes is there
// already (small enough for the limit).
QString target(Fault fault, const QTemporaryDir& dir, const QString& fileName, const QByteArray& oldBytes);

// Runs write under the fault (the file size limit applies only to the call).
void run(Fault fault, const std::function<void()>& write);

// The error number the writer reports for the fault and the cause the message names.
int errorNumber(Fault fault);
QString cause(Fault fault);

// "" when the message window shows that path was not saved, with the cause, and an
// event-list line holds the routine's error; otherwise what is wrong.
QString toldFailure(Fault fault, const QString& path, const QString& sub);

} // namespace FailedWrite

Q_DECLARE_METATYPE(FailedWrite::Fault)
