#include "test_env.h"

#include <QCoreApplication>
#include <QDir>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace {
QTemporaryDir* g_dir = nullptr;
}

namespace TestEnv {

void isolateSettings() {
    QStandardPaths::setTestModeEnabled(true);
    if (!g_dir)
        g_dir = new QTemporaryDir(); // lives until the test process ends
    QSettings::setDefaultFormat(QSettings::NativeFormat);
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, g_dir->path());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, g_dir->path());
    // As the program names itself: a default-constructed QSettings then opens
    // <config>/QuorvinPelvo/QuorvinPelvo.conf, the file the README documents.
    QCoreApplication::setOrganizationName(QStringLiteral("QuorvinPelvo"));
    QCoreApplication::setApplicationName(QStringLiteral("QuorvinPelvo"));
}

QString settingsDir() { return g_dir ? g_dir->path() : QString(); }

} // namespace TestEnv
