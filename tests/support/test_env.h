// Shared test set-up: isolated per-user settings and a clean program state.
#pragma once

#include <QLocale>
#include <QString>

namespace TestEnv {
// Points QSettings (and the standard per-user folders) at a fresh temporary
// folder so that a test never reads or writes the real user's settings.
void isolateSettings();
QString settingsDir();

// Makes a locale the default for the scope's life and gives the previous one back.
class LocaleScope {
public:
    explicit LocaleScope(const QLocale& locale) { QLocale::setDefault(locale); }
    ~LocaleScope() { QLocale::setDefault(m_previous); }
    LocaleScope(const LocaleScope&) = delete;
    LocaleScope& operator=(const LocaleScope&) = delete;

private:
    QLocale m_previous;
};
} // namespace TestEnv
