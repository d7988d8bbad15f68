#include "file_writes.h"

#include <QFile>
#include <QFileInfo>

#include <cstring>
#include <sys/inotify.h>
#include <unistd.h>

FileWrites::FileWrites(const QString& path) : m_name(QFile::encodeName(QFileInfo(path).fileName())) {
    m_fd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (m_fd < 0) return;
    const QByteArray folder = QFile::encodeName(QFileInfo(path).absolutePath());
    if (::inotify_add_watch(m_fd, folder.constData(), IN_MODIFY | IN_CLOSE_WRITE | IN_MOVED_TO) < 0) {
        ::close(m_fd);
        m_fd = -1;
    }
}

FileWrites::~FileWrites() {
    if (m_fd >= 0) ::close(m_fd);
}

int FileWrites::take() {
    int count = 0;
    // The events of a write are queued when it happens; reading without waiting gets
    // every one that came before this call.
    alignas(inotify_event) char buffer[16 * 1024];
    for (;;) {
        const ssize_t got = ::read(m_fd, buffer, sizeof buffer);
        if (got <= 0) break;
        for (ssize_t at = 0; at < got;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
            if (event->len > 0 && std::strcmp(event->name, m_name.constData()) == 0) {
                // A writer that only opens the file for writing (the settings store
                // does, to lock it) and closes it unchanged has not rewritten it.
                if (event->mask & IN_MODIFY) {
                    m_modified = true;
                } else if (event->mask & IN_MOVED_TO) {
                    ++count;
                } else if ((event->mask & IN_CLOSE_WRITE) && m_modified) {
                    ++count;
                    m_modified = false;
                }
            }
            at += ssize_t(sizeof(inotify_event) + event->len);
        }
    }
    return count;
}
