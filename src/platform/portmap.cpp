#include "platform/portmap.h"

#include "platform/settings_file.h"
#include "platform/settingtext.h"

#include <QFile>
#include <QFileInfo>
#include <QSettings>

#include <cerrno>
#include <fcntl.h>
#include <linux/serial.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace PortMap {

QString defaultPath(int n) {
    if (n >= 1 && n <= 32) return QStringLiteral("/dev/ttyS%1").arg(n - 1);
    if (n >= 33 && n <= 40) return QStringLiteral("/dev/ttyUSB%1").arg(n - 33);
    if (n >= 41 && n <= 50) return QStringLiteral("/dev/ttyACM%1").arg(n - 41);
    return QString();
}

QString configuredPath(int n) {
    if (n < 1) return QString();
    // A settings file too large to be the tool's is not read (its ports neither).
    if (SettingsFile::Refused(SettingsFile::ApplicationPath())) return QString();
    QSettings settings;
    return SettingText::Of(settings.value(QStringLiteral("Ports/COM%1").arg(n))).trimmed();
}

QString devicePath(int n) {
    const QString configured = configuredPath(n);
    return configured.isEmpty() ? defaultPath(n) : configured;
}

namespace {

// The UART type the kernel reports in sysfs for a serial node ("0" = none),
// readable without opening the port (opening would raise DTR and RTS).
// Returns -1 when sysfs has no such entry.
int sysfsUartType(const QString& name) {
    QFile file(QStringLiteral("/sys/class/tty/%1/type").arg(name));
    if (!file.open(QIODevice::ReadOnly)) return -1;
    bool ok = false;
    const int type = QString::fromLatin1(file.readAll()).trimmed().toInt(&ok);
    return ok ? type : -1;
}

bool isSerialCoreNode(const QString& name) {
    return name.startsWith(QLatin1String("ttyS"));
}

// Opens the node to ask it; used only where sysfs cannot answer.
bool probeByOpening(const QString& path, bool serialCore) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        // A node that exists but may not be opened by this user is still a port;
        // a serial node without a UART fails with EIO.
        return errno == EACCES || errno == EPERM || errno == EBUSY;
    }
    bool present = ::isatty(fd) == 1;
    if (present && serialCore) {
        serial_struct info{};
        if (::ioctl(fd, TIOCGSERIAL, &info) == 0) present = info.type != PORT_UNKNOWN;
    }
    ::close(fd);
    return present;
}

} // namespace

bool isTerminalWithHardware(const QString& path) {
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISCHR(st.st_mode)) return false;
    const QString name = QFileInfo(path).fileName();
    if (isSerialCoreNode(name)) {
        const int type = sysfsUartType(name);
        if (type >= 0) return type != PORT_UNKNOWN;
        return probeByOpening(path, true);
    }
    // Nodes the kernel lists as terminals (ttyUSB, ttyACM, ...) exist only while
    // their hardware is there.
    if (QFileInfo::exists(QStringLiteral("/sys/class/tty/%1").arg(name))) return true;
    return probeByOpening(path, false);
}

bool isPresent(int n) {
    const QString configured = configuredPath(n);
    if (!configured.isEmpty()) return QFileInfo::exists(configured);
    const QString path = defaultPath(n);
    return !path.isEmpty() && isTerminalWithHardware(path);
}

} // namespace PortMap
