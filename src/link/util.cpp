#include "link/util.h"

#include "model/gestgen.h"
#include "link/eventlist.h"
#include "model/program_state.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QStandardPaths>
#include <cmath>

namespace {

const QString LogFileName = QStringLiteral("Tarlix.log");

// The log file whose failure the user has been told about already.
QString g_reportedFailurePath;

void reportLogFailureOnce(const QString& path, const QString& reason) {
    // Only the last failing path is remembered, so repeated failures on one file give one event
    // and a change of path gives a new one.
    if (g_reportedFailurePath == path) return;
    g_reportedFailurePath = path;
    General::AddLogEvent(QStringLiteral("The log file %1 cannot be written (%2): log lines are dropped.")
                             .arg(QDir::toNativeSeparators(path), reason),
                         MsgExclamation, QStringLiteral("Log Message"));
}

void appendLogLine(const QString& text) {
    const QString path = programState().LogFilePath;
    // Until a path has been set, lines are dropped silently.
    if (path.isEmpty()) return;
    const QByteArray line = Util::LogFileLine(text, QDateTime::currentDateTime()).toUtf8();
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append)) {
        reportLogFailureOnce(path, file.errorString());
        return;
    }
    // The flush pushes buffered bytes out, so that a full disk shows up here and not in close.
    const bool written = file.write(line) == line.size() && file.flush();
    // Taken before close, which clears the error text.
    const QString reason = file.errorString();
    file.close();
    if (!written) reportLogFailureOnce(path, reason);
}

QString hexDigits(uint32_t value, int digits) {
    // Eight digits need their own case because shifting a 32-bit value by 32 is undefined. Two
    // digits give the mask 0xFF.
    const uint32_t mask = digits >= 8 ? 0xFFFFFFFFu : (1u << (4 * digits)) - 1u;
    return QString::number(value & mask, 16).toUpper().rightJustified(digits, u'0');
}

} // namespace

namespace Util {

QString DateTimeText(const QDateTime& when) {
    return QLocale().toString(when, QLocale::ShortFormat);
}

QString LogFileLine(const QString& text, const QDateTime& when) {
    return DateTimeText(when) + u' ' + text + QStringLiteral("\r\n");
}

void AggiornaLog(const QString& text, bool post) {
    appendLogLine(text);
    if (post) General::MsgBoxMessage(text, MsgExclamation, QStringLiteral("Log Message"), true);
}

QString ChooseLogFilePath(const QString& programDir, const QString& userDataDir) {
    const QFileInfo inProgramDir(QDir(programDir), LogFileName);
    // An existing log file must itself be writable; only when there is none does the folder's
    // write right decide.
    const bool programDirUsable = inProgramDir.exists()
                                      ? inProgramDir.isWritable()
                                      : QFileInfo(programDir).isDir() && QFileInfo(programDir).isWritable();
    if (programDirUsable) return inProgramDir.absoluteFilePath();
    QDir().mkpath(userDataDir);
    return QDir(userDataDir).absoluteFilePath(LogFileName);
}

QString DefaultLogFilePath() {
    return ChooseLogFilePath(QCoreApplication::applicationDirPath(),
                             QStandardPaths::writableLocation(QStandardPaths::AppDataLocation));
}

QString Hex2(int16_t value) {
    // Widened with its sign and then cut to the low byte: -1 gives "FF" and 5 gives "05".
    return hexDigits(uint32_t(int32_t(value)), 2);
}

QString Hex4(int32_t value) {
    return hexDigits(uint32_t(value), 4);
}

QString Hex6(double value) {
    const double whole = GestGen::RoundHalfEven(value);
    // Infinity and NaN have no digits and would make the integer cast below undefined, so they
    // read as "000000".
    if (!std::isfinite(whole)) return hexDigits(0, 6);
    // Only the last six digits survive, so the low 24 bits of any whole number will do.
    const double low = std::fmod(whole, 16777216.0);
    // A negative remainder is moved up by 2 to the 24th, as in two's complement: -1 becomes
    // 16777215, "FFFFFF".
    return hexDigits(uint32_t(int64_t(low < 0 ? low + 16777216.0 : low)), 6);
}

} // namespace Util
