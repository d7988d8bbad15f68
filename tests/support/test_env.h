// Shared test set-up: isolated per-user settings and a clean program state.
#pragma once

#include <QString>

namespace TestEnv {
// Points QSettings (and the standard per-user folders) at a fresh temporary
// folder so that a test never reads or writes the real user's settings.
void isolateSettings();
QString settingsDir();
} // namespace TestEnv
