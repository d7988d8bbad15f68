// The per-user settings file as a file: where it is and whether the tool may use it.
// The tool's own keys and a port map fill a few hundred bytes; a file far beyond that
// is not one the tool wrote (or it is damaged), and the settings reader would take
// seconds and hundreds of megabytes to parse it at each read. Such a file is refused:
// nothing is read from it and nothing is written to it, so that it stays as it is.
#pragma once

#include <QString>
#include <QtGlobal>

namespace SettingsFile {

// The largest settings file the tool reads or writes.
constexpr qint64 DefaultLimitBytes = 1024 * 1024;
qint64 LimitBytes();
// Sets the limit; a value of 0 or less restores the default.
void SetLimitBytes(qint64 bytes);

// The file of the per-user settings of organization and application (both named),
// found without reading it.
QString PathOf(const QString& organization, const QString& application);
// The same for the names the application gave itself (a default-constructed QSettings).
QString ApplicationPath();

// The size of the file at path when it is larger than the limit, else -1 (also when
// it does not exist).
qint64 RefusedSize(const QString& path);
inline bool Refused(const QString& path) {
    return RefusedSize(path) >= 0;
}

// What the tool tells about a refused file: the file, its size and the limit, and
// that the tool goes on with the defaults and leaves the file alone.
QString RefusalText(const QString& path, qint64 size);

} // namespace SettingsFile
