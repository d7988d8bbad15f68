#include "platform/settings_file.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSettings>

#include <atomic>

namespace {
std::atomic<qint64> g_limit{SettingsFile::DefaultLimitBytes};
} // namespace

namespace SettingsFile {

qint64 LimitBytes() {
    return g_limit.load();
}

void SetLimitBytes(qint64 bytes) {
    g_limit = bytes > 0 ? bytes : DefaultLimitBytes;
}

QString PathOf(const QString& organization, const QString& application) {
    // A QSettings object reads its file as it is made. The settings folder (the user's
    // configuration folder, or the path set with QSettings::setPath) is asked of one for
    // a name that holds no file; the settings file lies beside it.
    const QString probeName = application + QStringLiteral(".path-probe");
    const QSettings probe(QSettings::NativeFormat, QSettings::UserScope, organization, probeName);
    return QDir(QFileInfo(probe.fileName()).absolutePath()).filePath(application + QStringLiteral(".conf"));
}

QString ApplicationPath() {
    return PathOf(QCoreApplication::organizationName(), QCoreApplication::applicationName());
}

qint64 RefusedSize(const QString& path) {
    const QFileInfo info(path);
    if (!info.exists()) return -1;
    const qint64 size = info.size();
    return size > LimitBytes() ? size : -1;
}

QString RefusalText(const QString& path, qint64 size) {
    return QStringLiteral("The settings file %1 is not read: it holds %2 bytes, more than the %3 a settings "
                          "file of this tool can need. The tool starts with the default settings and leaves "
                          "that file as it is; settings chosen now are not saved. Move the file away or "
                          "shorten it to keep your settings.")
        .arg(QDir::toNativeSeparators(path))
        .arg(size)
        .arg(LimitBytes());
}

} // namespace SettingsFile
