// Login levels and their passwords: loading and storing the protected passwords,
// matching a typed password, the checks of a password change, and what a change of
// level applies to the main window.
#pragma once

#include <QString>
#include <array>
#include <optional>

namespace Login {

inline constexpr int LevelCount = 3; // levels 1..3 have a password
inline constexpr int MinPasswordLength = 5;

// The installation file of the default passwords beside the program.
inline constexpr const char* DefaultsFileName = "tarlix-defaults.conf";
QString installDefaultsPath();

// The default passwords of an installation file, keyed like the settings (UserPwd,
// AdvancedPwd, AdvancedExtraPwd): std::nullopt when the file cannot be read.
std::optional<std::array<QString, LevelCount>> readDefaultsFile(const QString& path);
// The text of an installation file holding these protected values.
QString defaultsFileText(const std::array<QString, LevelCount>& protectedValues);

// The lowest level (1..3) whose stored password is the typed text, 0 for none.
int matchLevel(const QString& typed);

enum class ChangeCheck { NotLoggedIn, WrongPassword, TooShort, RetypeDiffers, Accepted };
// The checks of a password change for the logged-in level, in their order.
ChangeCheck checkChange(int level, const QString& oldPassword, const QString& newPassword,
                        const QString& retyped);
// The event-list text of a refused change ("" for Accepted) and its message style.
QString changeCheckText(ChangeCheck check);
int changeCheckStyle(ChangeCheck check);

// Stores the new password of a level (1..3) in protected form under the level's
// settings key at once and, only when the file took it, in memory; false when it could
// not be saved (the old password stays in force).
bool storeLevelPassword(int level, const QString& newPassword);
// What the change-password window says when the new password could not be saved.
QString notSavedText();

} // namespace Login

namespace General {

// Fills PasswordKeys and LevelPasswords from the settings; an empty key takes the
// installation default (already protected) and is written back, a clear-text value of
// an earlier installation is protected and written back.
void LoadPasswords();
void LoadPasswordsFrom(const QString& defaultsFile);

// MainTitle + "  (Pwd Level: n)".
QString LevelCaption(const QString& title, int level);
// Sets the main window's caption with the login level.
void ShowLevelInCaption();

// The tab of SSTabMain that is selected after a change to this level.
int RestrictedMainTab(int currentTab, int level);
void RestrictMainTab(int level);

// What every login, failed login and logout applies, in this order: caption, access
// rules, service-mode list, main tab.
void ApplyPasswordLevel();

} // namespace General
