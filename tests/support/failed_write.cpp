/*
 * Makes file writes fail on purpose for data-driven tests and checks what the user is then told. A
 * test takes a fault from the addRows() rows, gets a path from target(), passes its writer to
 * run() and asks toldFailure() for the first thing that is missing. SizeLimit works through
 * process state that run() changes and puts back; the other two faults lie in the path alone, so
 * run() just calls the writer.
 */
#include "failed_write.h"

#include "link/eventlist.h"
#include "console/frmmsgbox.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <sys/resource.h>

namespace FailedWrite {

namespace {

// The file size limit: far below what any writer writes, above the old file.
constexpr rlim_t kLimitBytes = 64;

// A folder where nobody may create a file, the super-user included.
const QString kNoPermissionFolder = QStringLiteral("/sys/kernel");

} // namespace

bool available(Fault fault) {
    // Only where the kernel's folder is there to refuse the file.
    return fault != Fault::NoPermission || QFileInfo(kNoPermissionFolder).isDir();
}

void addRows(const char* prefix) {
    QTest::addColumn<Fault>("fault");
    const QByteArray p(prefix);
    QTest::newRow(p + "size limit") << Fault::SizeLimit;
    QTest::newRow(p + "missing folder") << Fault::MissingFolder;
    if (available(Fault::NoPermission)) QTest::newRow(p + "no permission") << Fault::NoPermission;
}

// The old file is written here, before run() lowers the limit, so it is complete when the writer
// meets it. The missing folder is never created, and sysfs refuses new files even to root.
QString target(Fault fault, const QTemporaryDir& dir, const QString& fileName, const QByteArray& oldBytes) {
    switch (fault) {
    case Fault::SizeLimit: {
        const QString path = dir.filePath(fileName);
        QFile old(path);
        if (old.open(QIODevice::WriteOnly)) old.write(oldBytes);
        return path;
    }
    case Fault::MissingFolder:
        return dir.filePath(QStringLiteral("no such folder/") + fileName);
    case Fault::NoPermission:
        return kNoPermissionFolder + u'/' + fileName;
    }
    return QString();
}

void run(Fault fault, const std::function<void()>& write) {
    if (fault != Fault::SizeLimit) {
        write();
        return;
    }
    // Writing past RLIMIT_FSIZE raises SIGXFSZ, whose default action ends the process. Ignored, it
    // lets the write fail with EFBIG instead. Hence the order: ignore the signal before the limit
    // drops, restore it after the limit is back.
    const auto previous = std::signal(SIGXFSZ, SIG_IGN);
    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    rlimit small = old;
    // Only the soft limit moves. An unprivileged process may raise that again up to the hard
    // limit, but could not undo a lowered hard limit.
    small.rlim_cur = kLimitBytes;
    setrlimit(RLIMIT_FSIZE, &small);
    write();
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, previous);
}

int errorNumber(Fault fault) {
    switch (fault) {
    case Fault::SizeLimit:
        return 61;
    case Fault::MissingFolder:
        return 76;
    case Fault::NoPermission:
        return 70;
    }
    return 0;
}

QString cause(Fault fault) {
    switch (fault) {
    case Fault::SizeLimit:
        return QStringLiteral("no space left on the device");
    case Fault::MissingFolder:
        return QStringLiteral("the folder does not exist");
    case Fault::NoPermission:
        return QStringLiteral("no permission to write");
    }
    return QString();
}

// Returns at the first failed check, so the result names one problem even if several exist. Number
// and cause come from errorNumber() and cause(), and must match the writers' wording exactly:
// SizeLimit with sub "Save" looks for "Error 61 in Sub 'Save'".
QString toldFailure(Fault fault, const QString& path, const QString& sub) {
    FrmMsgBox& box = FrmMsgBox::instance();
    const QString message = box.TxtMessage->toPlainText();
    if (!box.isVisible()) return QStringLiteral("no message window");
    if (!message.contains(QStringLiteral("File not saved: ") + QDir::toNativeSeparators(path)))
        return QStringLiteral("the message does not name the file: ") + message;
    if (!message.contains(cause(fault)))
        return QStringLiteral("the message does not name the cause: ") + message;
    const QString error = QStringLiteral("Error %1 in Sub '%2'").arg(errorNumber(fault)).arg(sub);
    for (int i = 0; i < eventList().count(); ++i)
        if (eventList().line(i).contains(error)) return QString();
    return QStringLiteral("no event-list line with ") + error;
}

} // namespace FailedWrite
