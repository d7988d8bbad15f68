/*
 * Fills the password of each login level at load, checks typed and new passwords against them, and
 * applies a level change to the main window. The passwords live in programState().LevelPasswords,
 * where level n sits at index n - 1; LoadPasswordsFrom fills them, and matchLevel and checkChange
 * read them, so loading comes first. A password change runs checkChange and then
 * storeLevelPassword, which itself checks no more than the level's range. ApplyPasswordLevel reads
 * programState().PasswordLevel, so the new level must be set there before the call.
 */
#include "console/general_login.h"

#include "console/dsmodule_lists.h"
#include "console/access_apply.h"
#include "console/password_hash.h"
#include "console/settings.h"
#include "link/eventlist.h"
#include "model/program_state.h"
#include "link/util.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTabWidget>
#include <QTextStream>
#include <QWidget>

namespace Login {

QString installDefaultsPath() {
    // Built from the executable's folder, so the result does not depend on the working directory.
    // The application object must exist by then.
    return QDir(QCoreApplication::applicationDirPath()).filePath(QString::fromLatin1(DefaultsFileName));
}

// A file that opens but lacks a key gives an empty string for that level; std::nullopt is kept for
// a file that cannot be opened, and LoadPasswordsFrom logs the two cases differently.
std::optional<std::array<QString, LevelCount>> readDefaultsFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return std::nullopt;
    std::array<QString, LevelCount> values;
    QTextStream in(&file);
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        // Section headers are skipped without being checked, so a key counts under whatever
        // section it stands.
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')) || line.startsWith(QLatin1Char('[')))
            continue;
        // The first '=' splits the line, so a value may itself contain the sign: "key = a=b" gives
        // "a=b".
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq < 0) continue;
        const QString key = line.left(eq).trimmed();
        // An unknown key matches no level and is dropped; when a key is repeated, the last line
        // wins.
        for (int i = 0; i < LevelCount; ++i)
            if (key == Settings::PasswordKey(i + 1)) values[i] = line.mid(eq + 1).trimmed();
    }
    return values;
}

// readDefaultsFile reads this text back: it skips the comment lines and [Config]. It trims each
// value and works line by line, so a value must have no outer spaces and no line break.
QString defaultsFileText(const std::array<QString, LevelCount>& protectedValues) {
    QString text =
        QStringLiteral("# Tarlix installation default passwords, one per login level, in protected form.\n"
                       "# They fill a level whose stored password is empty; change them at the first "
                       "login.\n[Config]\n");
    for (int i = 0; i < LevelCount; ++i)
        text += Settings::PasswordKey(i + 1) + QLatin1Char('=') + protectedValues[i] + QLatin1Char('\n');
    return text;
}

int matchLevel(const QString& typed) {
    // Empty text never matches, whatever is stored for a level.
    if (typed.isEmpty()) return 0;
    const auto& stored = programState().LevelPasswords;
    // Levels are tried upwards, so when levels 1 and 3 share a password, typing it gives level 1.
    for (int i = 0; i < LevelCount; ++i)
        if (PasswordHash::verify(typed, stored[i])) return i + 1;
    return 0;
}

ChangeCheck checkChange(int level, const QString& oldPassword, const QString& newPassword,
                        const QString& retyped) {
    // This comes first because level - 1 is an array index below: level 0, nobody logged in, would
    // read index -1.
    if (level < 1 || level > LevelCount) return ChangeCheck::NotLoggedIn;
    if (!PasswordHash::verify(oldPassword, programState().LevelPasswords[level - 1]))
        return ChangeCheck::WrongPassword;
    // Counts code points, not UTF-16 units: four characters outside the basic plane have a QString
    // size of 8 but count as 4 and are refused.
    if (newPassword.toUcs4().size() < MinPasswordLength) return ChangeCheck::TooShort;
    if (retyped != newPassword) return ChangeCheck::RetypeDiffers;
    return ChangeCheck::Accepted;
}

QString changeCheckText(ChangeCheck check) {
    switch (check) {
    case ChangeCheck::NotLoggedIn:
        return QStringLiteral("Operation NOT allowed. You must login before.");
    case ChangeCheck::WrongPassword:
        return QStringLiteral("Wrong Password");
    case ChangeCheck::TooShort:
        return QStringLiteral("Password min. 5 characters");
    case ChangeCheck::RetypeDiffers:
        return QStringLiteral("Error retyping password");
    case ChangeCheck::Accepted:
        break;
    }
    return QString();
}

int changeCheckStyle(ChangeCheck check) {
    return check == ChangeCheck::NotLoggedIn ? MsgExclamation : MsgInformation;
}

bool storeLevelPassword(int level, const QString& newPassword) {
    if (level < 1 || level > LevelCount) return false;
    // Protected once, so the settings file and the memory hold the very same value.
    const QString value = PasswordHash::protect(newPassword);
    // Not saved: the old password stays in force, now and after the next start.
    if (!Settings::WritePassword(level, value)) return false;
    programState().LevelPasswords[level - 1] = value;
    return true;
}

QString notSavedText() {
    return QStringLiteral("The new password could not be saved (the settings file cannot be written): the "
                          "old password is still valid.");
}

} // namespace Login

namespace General {

void LoadPasswords() {
    LoadPasswordsFrom(Login::installDefaultsPath());
}

void LoadPasswordsFrom(const QString& defaultsFile) {
    ProgramState& ps = programState();
    std::optional<std::array<QString, Login::LevelCount>> defaults;
    // Kept apart from defaults, which is also empty after a failed read. Without this flag a
    // missing file would be opened and logged again for each level with an empty password, up to
    // three times.
    bool defaultsRead = false;

    for (int level = 1; level <= Login::LevelCount; ++level) {
        const QString key = Settings::PasswordKey(level);
        ps.PasswordKeys[level - 1] = key;
        QString value = Settings::ReadPassword(level);
        if (value.isEmpty()) {
            if (!defaultsRead) {
                defaultsRead = true;
                defaults = Login::readDefaultsFile(defaultsFile);
                if (!defaults)
                    Util::AggiornaLog(
                        QStringLiteral("Default passwords file not found: ") + defaultsFile +
                            QStringLiteral(" (a level without a stored password cannot log in)"),
                        true);
            }
            if (defaults) {
                const QString& fallback = (*defaults)[level - 1];
                // A default must already be in protected form; unlike a stored clear-text value it
                // is not converted here. Otherwise the level keeps its empty value and the log
                // names the key.
                if (PasswordHash::isWellFormed(fallback)) {
                    value = fallback;
                    Settings::StorePassword(level, value);
                } else {
                    Util::AggiornaLog(QStringLiteral("No valid default password for ") + key +
                                          QStringLiteral(" in ") + defaultsFile,
                                      true);
                }
            }
        } else if (!PasswordHash::hasMarker(value)) {
            // Clear text of an earlier installation: the same password, now protected.
            value = PasswordHash::protect(value);
            Settings::StorePassword(level, value);
        } else if (!PasswordHash::isWellFormed(value)) {
            // A damaged value is only reported: it is neither replaced by the default nor cleared,
            // since the defaults serve empty values alone.
            Util::AggiornaLog(QStringLiteral("Stored password ") + key +
                                  QStringLiteral(" is damaged (that level cannot log in)"),
                              true);
        }
        // Reached on every path, also for an empty or damaged value, so a second load leaves no
        // password of the first one behind.
        ps.LevelPasswords[level - 1] = value;
    }
}

QString LevelCaption(const QString& title, int level) {
    return title + QStringLiteral("  (Pwd Level: ") + QString::number(level) + QLatin1Char(')');
}

void ShowLevelInCaption() {
    if (QWidget* main = AccessApply::window(AccessWindows::frmMain))
        main->setWindowTitle(LevelCaption(programState().MainTitle, programState().PasswordLevel));
}

// Kept free of widgets. Level 0 goes to tab 0; level 1 keeps tabs 0 to 2, so tab 3 becomes 0 and
// tab 2 stays; higher levels keep the current tab.
int RestrictedMainTab(int currentTab, int level) {
    if (level <= 0) return 0;
    if (level == 1 && currentTab > 2) return 0;
    return currentTab;
}

void RestrictMainTab(int level) {
    QWidget* main = AccessApply::window(AccessWindows::frmMain);
    auto* tabs = main ? main->findChild<QTabWidget*>(QStringLiteral("SSTabMain")) : nullptr;
    if (!tabs) return;
    const int tab = RestrictedMainTab(tabs->currentIndex(), level);
    if (tab != tabs->currentIndex()) tabs->setCurrentIndex(tab);
}

void ApplyPasswordLevel() {
    const int level = programState().PasswordLevel;
    ShowLevelInCaption();
    ApplyAccessRulesCurrent();
    DSModule::SetServiceModeList(int16_t(level));
    RestrictMainTab(level);
}

} // namespace General
