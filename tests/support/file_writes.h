// Counts the rewrites of one file from outside, whoever writes it: the kernel reports
// to a watch on its folder each time a writer closes the file after writing into it,
// or moves a finished copy onto its name (as the settings store does).
#pragma once

#include <QByteArray>
#include <QString>

class FileWrites {
public:
    // The folder of path must exist.
    explicit FileWrites(const QString& path);
    ~FileWrites();
    FileWrites(const FileWrites&) = delete;
    FileWrites& operator=(const FileWrites&) = delete;

    bool watching() const { return m_fd >= 0; }
    // The rewrites since the watch began or since the last call.
    int take();

private:
    int m_fd = -1;
    QByteArray m_name;
    bool m_modified = false;
};
