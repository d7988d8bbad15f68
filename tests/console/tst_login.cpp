/*
 * Exercises the password levels of the console with Qt Test, from key derivation and the stored
 * form up to the login and change windows. init() puts a fresh defaults file on disk before a
 * test; tests of stored values then call General::LoadPasswordsFrom, which brings the values into
 * the settings and programState(), where Login::matchLevel looks them up. Window tests also build
 * a MainTree, work the controls through their object names and compare level, caption, tabs,
 * events and settings. The windows, the program state and the event list are shared by the whole
 * process, so init() and cleanup() must put back what a test changes.
 */
#include "console/dsmodule_lists.h"
#include "console/access_apply.h"
#include "console/access_rules.h"
#include "console/access_seams.h"
#include "console/frmlogin.h"
#include "console/general_login.h"
#include "console/password_hash.h"
#include "console/settings.h"
#include "link/eventlist.h"
#include "console/frmmsgbox.h"
#include "model/program_state.h"
#include "test_env.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

// Clear texts of the test installation; the defaults file holds them protected.
const std::array<QString, 3> kDefaults = {QStringLiteral("24680"), QStringLiteral("13579"),
                                          QStringLiteral("97531")};
const QString kTitle = QStringLiteral("Vardo - Pelvo Positioner System - Quorvin");
// A low work factor keeps the stored test values quick to check; the tool's own new
// values use the default count.
constexpr int kTestIterations = 1000;

// The path has to be the one the Settings calls write to: init() deletes this file to get a first
// start, and unsavedChangeKeepsTheOldPassword() puts a folder in its place.
QString settingsFile() {
    return QDir(TestEnv::settingsDir()).filePath(QStringLiteral("QuorvinPelvo/QuorvinPelvo.conf"));
}

// Reads the raw bytes from disk, not through a settings object, so cached values cannot hide what
// was stored. A missing file gives an empty array, so a check that some text is absent needs
// another one showing that the file was written.
QByteArray settingsBytes() {
    QFile f(settingsFile());
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A stand-in of the main window: its caption, the tab strip, the service-mode list and
// one parameter box.
struct MainTree {
    // Owns the whole tree: the tabs, their pages and both controls are children of the window, so
    // the raw pointers below stay valid just as long as this member.
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
    QTabWidget* tabs = nullptr;
    QLineEdit* box = nullptr;
    QComboBox* modes = nullptr;
    MainTree() {
        window->setObjectName(AccessWindows::frmMain);
        tabs = new QTabWidget(window.get());
        tabs->setObjectName(QStringLiteral("SSTabMain"));
        // The order gives the tab indexes used throughout the tests: Vardo 0, CFG 1, HART 2, ADV
        // 3.
        for (const char* caption : {"Vardo", "CFG", "HART", "ADV"})
            tabs->addTab(new QWidget, QString::fromLatin1(caption));
        // Both controls sit on the CFG page. Qt reports a child as disabled when its parent is,
        // and a disabled tab disables its page, so box->isEnabled() is true only if tab and box
        // are both open.
        box = new QLineEdit(tabs->widget(1));
        box->setObjectName(QStringLiteral("TCfg_Param_0"));
        modes = new QComboBox(tabs->widget(1));
        modes->setObjectName(QStringLiteral("CmbCfg_Param_18"));
        // The list is registered under its index 18, filled, and only then set, since a mode can
        // be selected only among entries that exist. The window itself is registered last, when
        // its controls have their names.
        DSModule::RegisterCmbCfg_Param(18, modes);
        DSModule::InitData_CmbCfg_Param(18);
        DSModule::SetData_CmbCfg_Param(18, ServiceModeManual);
        AccessApply::registerWindow(window.get());
    }
};

// An empty list gives an empty string instead of asking for line -1, so a test that expects an
// event fails in its comparison.
QString lastEvent() {
    return eventList().count() ? eventList().line(eventList().count() - 1) : QString();
}

} // namespace

// Qt Test runs the private slots in the order declared here and calls init() and cleanup() around
// each test, for data-driven tests around each row. A slot ending in _data supplies the rows for
// the slot of the same name. The helpers stand outside the slots section so that they are not run
// as tests.
class TestLogin : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void pbkdf2KnownVectors_data();
    void pbkdf2KnownVectors();
    void protectedForm();
    void verifyRejectsDamagedValues_data();
    void verifyRejectsDamagedValues();

    void freshSettingsTakeTheInstallationDefaults();
    void missingDefaultsFileLeavesLevelsUnreachable();
    void clearTextOfAnEarlierInstallationIsProtected();
    void damagedStoredValueMatchesNothing();
    void defaultsFileRoundTrip();
    void defaultsFileOfTheBuild();

    void matchingLevels_data();
    void matchingLevels();

    void loginWindow();
    void failedLoginAtLevel3DropsToZero();
    void tabAfterLogin_data();
    void tabAfterLogin();
    void cancelAndEscLogOut();
    void closeBoxKeepsTheLevel();
    void levelChangeRebuildsTheServiceModeList();

    void changePassword_data();
    void changePassword();
    void changePasswordWindow();
    void changeOnlyTouchesTheLoggedInLevel();
    void unsavedChangeKeepsTheOldPassword();

    void windowTexts_data();
    void windowTexts();
    void captionWithLevel();
    void settingsHoldNoClearText();

private:
    void writeDefaults(const std::array<QString, 3>& values);
    void typeAndLogin(frmLogin* w, const QString& text);

    QTemporaryDir m_dir;
    QString m_defaults;
};

// Settings are redirected before any test can read or write them. The temporary folder is checked
// because the defaults file and the log of every test are placed in it.
void TestLogin::initTestCase() {
    TestEnv::isolateSettings();
    QVERIFY(m_dir.isValid());
    m_defaults = m_dir.filePath(QString::fromLatin1(Login::DefaultsFileName));
}

// Gives each test, and each data row, the state of a first start: no settings, no log, no events,
// level 0 and a defaults file with known passwords. A test that wants something else changes it
// afterwards.
void TestLogin::init() {
    QFile::remove(settingsFile());
    QFile::remove(m_defaults);
    // The reset comes before the title and the log path are assigned, so that it cannot undo them.
    resetProgramState();
    programState().MainTitle = kTitle;
    programState().LogFilePath = m_dir.filePath(QStringLiteral("Tarlix.log"));
    // The log keeps the same name for all tests, so the previous one has to go:
    // missingDefaultsFileLeavesLevelsUnreachable() counts its lines exactly.
    QFile::remove(programState().LogFilePath);
    eventList().clear();
    // The input sources and the last computed access state live outside programState(), so the
    // reset above is not relied on for them. Without these two calls a mode or level from the
    // previous test could decide which controls are enabled.
    AccessSeams::clearInputSources();
    AccessRules::setLastState(AccessRules::compute(AccessInputs{}));
    writeDefaults(kDefaults);
}

// Both windows are single instances that outlive a test. Qt Test calls this after a failed test
// too, so an open window does not reach the next one. hide() sends no close event, so the windows'
// own close handling does not run here.
void TestLogin::cleanup() {
    frmLogin::instance()->hide();
    frmChPwd::instance()->hide();
}

// Each level gets its own fixed salt, sixteen times 'a', 'b' or 'c', so the file content is the
// same at every run and the three values differ. The file object closes when the function returns,
// which flushes the text before a caller loads it.
void TestLogin::writeDefaults(const std::array<QString, 3>& values) {
    std::array<QString, 3> protectedValues;
    for (int i = 0; i < 3; ++i)
        protectedValues[i] =
            PasswordHash::protectWithSalt(values[i], QByteArray(16, char('a' + i)), kTestIterations);
    QFile f(m_defaults);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Text));
    f.write(Login::defaultsFileText(protectedValues).toUtf8());
}

// Goes through the real button, so the window's own handler does the login. click() works on a
// hidden window too, as long as the button is enabled; several tests log in this way without
// opening the window first.
void TestLogin::typeAndLogin(frmLogin* w, const QString& text) {
    w->findChild<QLineEdit*>(QStringLiteral("txtPassword"))->setText(text);
    w->findChild<QPushButton*>(QStringLiteral("CmdOK"))->click();
}

// The expected hex text also sets how many bytes are derived, so a row needs no length column.
void TestLogin::pbkdf2KnownVectors_data() {
    QTest::addColumn<QByteArray>("password");
    QTest::addColumn<QByteArray>("salt");
    QTest::addColumn<int>("iterations");
    QTest::addColumn<QByteArray>("hex");
    QTest::newRow("1 iteration") << QByteArray("password") << QByteArray("salt") << 1
                                 << QByteArray(
                                        "120fb6cffcf8b32c43e7225256c4f837a86548c92ccc35480805987cb70be17b");
    QTest::newRow("4096 iterations")
        << QByteArray("password") << QByteArray("salt") << 4096
        << QByteArray("c5e478d59288c841aa530db6845c4c8d962893a001ce4e11a4963873aa98134a");
    // The expected 80 hex digits are 40 bytes, more than the 32 bytes of one SHA-256 result, so
    // the derivation has to compute a second block and cut it to 8 bytes.
    QTest::newRow("two blocks")
        << QByteArray("passwordPASSWORDpassword") << QByteArray("saltSALTsaltSALTsaltSALTsaltSALTsalt")
        << 4096
        << QByteArray("348c89dbcbd32b2f32d814b8116e84cf2b17347ebc1800181c4e2a1fb8dd53e1c635518c7dac47e9");
    QTest::newRow("64-byte output") << QByteArray("passwd") << QByteArray("salt") << 1
                                    << QByteArray("55ac046e56e3089fec1691c22544b605f94185216dde0465e68b9d57c20dac"
                                                  "bc49ca9cccf179b645991664b39d77ef317c71b845b1e30bd509112041d3a19783");
    // A key longer than a block is hashed first; a key of exactly one block and a salt
    // that fills the first block up to its length field take the padding's edge cases.
    QTest::newRow("key longer than a block")
        << QByteArray(100, 'K') << QByteArray("pepper") << 3
        << QByteArray("f9e7c6951777428dddec5d22d06b8a5729a3946ee66186432a8a5f2a6f252960");
    QTest::newRow("key of one block, salt at the padding edge")
        << QByteArray(64, 'x') << QByteArray(55, 's') << 2
        << QByteArray("9874feabae7710149fc0c625a5aae71c55104fe2edb311f98d87ca02248956bc");
}

void TestLogin::pbkdf2KnownVectors() {
    QFETCH(QByteArray, password);
    QFETCH(QByteArray, salt);
    QFETCH(int, iterations);
    QFETCH(QByteArray, hex);
    // Two hex digits make one byte: 64 digits ask for 32 bytes. toHex() writes lower case, so the
    // expected values must be in lower case as well.
    QCOMPARE(PasswordHash::pbkdf2Sha256(password, salt, iterations, int(hex.size() / 2)).toHex(), hex);
}

// Covers the stored text form, a marker, the iteration count, the salt and the hash separated by
// '$', and shows that verify() takes the salt and the count from that text and needs nothing else.
void TestLogin::protectedForm() {
    const QString a = PasswordHash::protect(QStringLiteral("abcde"));
    const QString b = PasswordHash::protect(QStringLiteral("abcde"));
    QVERIFY(a.startsWith(QStringLiteral("$pbkdf2-sha256$") +
                         QString::number(PasswordHash::DefaultIterations) + '$'));
    QVERIFY(a != b); // a fresh salt each time
    QVERIFY(!a.contains(QStringLiteral("abcde")));
    QVERIFY(PasswordHash::isWellFormed(a));
    QVERIFY(PasswordHash::verify(QStringLiteral("abcde"), a));
    QVERIFY(PasswordHash::verify(QStringLiteral("abcde"), b));
    QVERIFY(!PasswordHash::verify(QStringLiteral("abcdE"), a)); // case matters
    // The typed text is not trimmed: a trailing space makes it another password.
    QVERIFY(!PasswordHash::verify(QStringLiteral("abcde "), a));
    QVERIFY(!PasswordHash::verify(QString(), a));
    // The stored count is the one used.
    const QString quick = PasswordHash::protectWithSalt(QStringLiteral("xyzzy"), QByteArray(16, 's'), 7);
    QVERIFY(quick.startsWith(QStringLiteral("$pbkdf2-sha256$7$")));
    QVERIFY(PasswordHash::verify(QStringLiteral("xyzzy"), quick));
}

// The rows are built around a genuine value for "abcde", so that each one differs from a good
// value in a known way.
void TestLogin::verifyRejectsDamagedValues_data() {
    QTest::addColumn<QString>("stored");
    const QString good = PasswordHash::protectWithSalt(QStringLiteral("abcde"), QByteArray(16, 'q'), 10);
    const QStringList parts = good.split('$'); // "", "pbkdf2-sha256", count, salt, hash
    QTest::newRow("clear text") << QStringLiteral("abcde");
    QTest::newRow("empty") << QString();
    QTest::newRow("marker only") << QStringLiteral("$pbkdf2-sha256$");
    // Salt and hash are the genuine ones here, which leaves the count as the only possible reason
    // for a refusal.
    QTest::newRow("zero iterations") << QStringLiteral("$pbkdf2-sha256$0$%1$%2").arg(parts[3], parts[4]);
    // 999999999 still fits a 32-bit int, so it is the upper bound that has to refuse it and not an
    // overflow while reading the number.
    QTest::newRow("huge iterations")
        << QStringLiteral("$pbkdf2-sha256$999999999$%1$%2").arg(parts[3], parts[4]);
    // Above the bound a stored count could stall the window at every failed login.
    QTest::newRow("one above the bound")
        << QStringLiteral("$pbkdf2-sha256$%1$%2$%3").arg(PasswordHash::MaxIterations + 1).arg(parts[3], parts[4]);
    QTest::newRow("bad salt") << QStringLiteral("$pbkdf2-sha256$10$@@@$%1").arg(parts[4]);
    // Eight characters of the right hash are still a correct beginning, so this row fails if a
    // comparison stops at the shorter length.
    QTest::newRow("short hash") << QStringLiteral("$pbkdf2-sha256$10$%1$%2").arg(parts[3], parts[4].left(8));
    QTest::newRow("extra field") << good + QStringLiteral("$x");
}

// The typed password is the right one for the salt and hash in the rows, so the refusal comes from
// the form alone. In the row with the clear text both sides are equal, which shows that verify()
// never falls back to comparing plain strings.
void TestLogin::verifyRejectsDamagedValues() {
    QFETCH(QString, stored);
    QVERIFY(!PasswordHash::isWellFormed(stored));
    QVERIFY(!PasswordHash::verify(QStringLiteral("abcde"), stored));
}

// On a first start the values of the defaults file are copied as they stand, without hashing them
// again. The loop follows each one from the file to the settings and to the program state, and
// then logs in with its clear text. Levels count from 1 and the arrays from 0, hence level - 1.
void TestLogin::freshSettingsTakeTheInstallationDefaults() {
    QVERIFY(!QFile::exists(settingsFile()));
    General::LoadPasswordsFrom(m_defaults);
    const auto fromFile = Login::readDefaultsFile(m_defaults);
    QVERIFY(fromFile);
    for (int level = 1; level <= 3; ++level) {
        QCOMPARE(programState().PasswordKeys[level - 1], Settings::PasswordKey(level));
        const QString stored = Settings::ReadPassword(level);
        QCOMPARE(stored, (*fromFile)[level - 1]);
        QCOMPARE(programState().LevelPasswords[level - 1], stored);
        QCOMPARE(Login::matchLevel(kDefaults[level - 1]), level);
    }
    // Taking over the defaults is the normal course of a first start and must not be reported as
    // an event.
    QCOMPARE(eventList().count(), 0);
}

void TestLogin::missingDefaultsFileLeavesLevelsUnreachable() {
    QFile::remove(m_defaults);
    // Level 2 gets a stored password of its own before the load, so the missing file can only
    // affect levels 1 and 3.
    Settings::WritePassword(2, PasswordHash::protect(QStringLiteral("kept2")));
    General::LoadPasswordsFrom(m_defaults);

    QCOMPARE(eventList().count(), 1); // one line for the missing file, not one per level
    QVERIFY(lastEvent().contains(m_defaults));
    QFile log(programState().LogFilePath);
    QVERIFY(log.open(QIODevice::ReadOnly));
    QCOMPARE(log.readAll().count('\n'), 1);

    QVERIFY(programState().LevelPasswords[0].isEmpty());
    QVERIFY(programState().LevelPasswords[2].isEmpty());
    QVERIFY(Settings::ReadPassword(1).isEmpty());
    QVERIFY(Settings::ReadPassword(3).isEmpty());
    // The usual default passwords must not work without the file, so no built-in copy of them may
    // serve as a fallback. 0 is the answer for no matching level.
    for (const QString& typed : kDefaults)
        QCOMPARE(Login::matchLevel(typed), 0);
    QCOMPARE(Login::matchLevel(QStringLiteral("kept2")), 2);

    // A file with one level missing: that level alone stays unreachable.
    QFile f(m_defaults);
    // UserPwd is the key of level 1 and AdvancedExtraPwd that of level 3. Level 2 is not in this
    // file, but the settings still hold "kept2" for it, so the single event expected below is
    // about level 3.
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Text));
    f.write("[Config]\nUserPwd=" +
            PasswordHash::protectWithSalt(QStringLiteral("11223"), QByteArray(16, 'z'), kTestIterations)
                .toUtf8() +
            "\nAdvancedExtraPwd=33333\n");
    // Closing flushes the text; the load that follows opens the file by its path and would
    // otherwise find it incomplete.
    f.close();
    eventList().clear();
    General::LoadPasswordsFrom(m_defaults);
    QCOMPARE(Login::matchLevel(QStringLiteral("11223")), 1);
    QCOMPARE(Login::matchLevel(QStringLiteral("33333")), 0); // clear text is no installation default
    QVERIFY(Settings::ReadPassword(3).isEmpty());
    QCOMPARE(eventList().count(), 1);
    QVERIFY(lastEvent().contains(QStringLiteral("AdvancedExtraPwd")));
}

// A stored value without the marker is taken as a clear text password: the load protects it and
// writes it back, and the same password still logs in at its level. The raw file is checked as
// well, since the clear text must be gone from the disk.
void TestLogin::clearTextOfAnEarlierInstallationIsProtected() {
    Settings::WritePassword(1, QStringLiteral("OldUser1"));
    General::LoadPasswordsFrom(m_defaults);
    const QString converted = Settings::ReadPassword(1);
    QVERIFY(PasswordHash::isWellFormed(converted));
    QVERIFY(!settingsBytes().contains("OldUser1"));
    QCOMPARE(Login::matchLevel(QStringLiteral("OldUser1")), 1);
    QCOMPARE(Login::matchLevel(kDefaults[0]), 0); // the default does not replace it

    // The next start finds it protected and leaves it as it is.
    resetProgramState();
    General::LoadPasswordsFrom(m_defaults);
    // The whole text is compared, salt included. Protecting the value a second time would hash the
    // protected text and the old password would stop working.
    QCOMPARE(Settings::ReadPassword(1), converted);
    QCOMPARE(Login::matchLevel(QStringLiteral("OldUser1")), 1);
}

// The value begins with the marker but has no usable fields. It is kept unchanged and reported
// once, and level 3 stays closed.
void TestLogin::damagedStoredValueMatchesNothing() {
    const QString damaged = QStringLiteral("$pbkdf2-sha256$oops");
    Settings::WritePassword(3, damaged);
    General::LoadPasswordsFrom(m_defaults);
    QCOMPARE(Settings::ReadPassword(3), damaged); // not taken for clear text
    // Had the load treated the value as clear text and protected it, typing the damaged text
    // itself would log in at level 3.
    QCOMPARE(Login::matchLevel(damaged), 0);
    // The default password of the level does not step in for a damaged value; only a level with
    // nothing stored takes the default.
    QCOMPARE(Login::matchLevel(kDefaults[2]), 0);
    QCOMPARE(eventList().count(), 1);
}

// Passwords and salts differ for each level, so a writer and a reader that disagree on the order
// of the levels would be noticed. A missing file gives an empty result, which callers must test
// before using it.
void TestLogin::defaultsFileRoundTrip() {
    const std::array<QString, 3> values = {
        PasswordHash::protectWithSalt(QStringLiteral("10000"), QByteArray(16, '1'), 5),
        PasswordHash::protectWithSalt(QStringLiteral("20000"), QByteArray(16, '2'), 5),
        PasswordHash::protectWithSalt(QStringLiteral("30000"), QByteArray(16, '3'), 5)};
    QFile f(m_defaults);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Text));
    f.write(Login::defaultsFileText(values).toUtf8());
    f.close();
    const auto read = Login::readDefaultsFile(m_defaults);
    QVERIFY(read);
    QCOMPARE(*read, values);
    QVERIFY(!Login::readDefaultsFile(m_dir.filePath(QStringLiteral("none.conf"))));
}

void TestLogin::defaultsFileOfTheBuild() {
    // The build writes the installation file beside the program.
    const QString path =
        QStringLiteral(QT_TESTCASE_BUILDDIR "/../src/") + QString::fromLatin1(Login::DefaultsFileName);
    // Not every build tree holds the file, so its absence skips the test instead of failing it.
    if (!QFile::exists(path)) QSKIP("no installation file in this build tree");
    const auto values = Login::readDefaultsFile(path);
    QVERIFY(values);
    for (const QString& v : *values) {
        QVERIFY2(PasswordHash::isWellFormed(v), qPrintable(v));
        // The installed values must carry the default work factor, unlike the low one of the
        // values made in this test.
        QVERIFY(v.startsWith(QStringLiteral("$pbkdf2-sha256$") +
                             QString::number(PasswordHash::DefaultIterations)));
    }
    // With a salt for each value the stored texts differ, even where two passwords are the same.
    QVERIFY((*values)[0] != (*values)[1]);
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    for (const char* shipped : {"11111", "22222", "33333"})
        QVERIFY2(!bytes.contains(shipped), shipped);
}

void TestLogin::matchingLevels_data() {
    QTest::addColumn<QStringList>("passwords"); // levels 1..3 in clear
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("level");
    const QStringList distinct{"user1", "advanced2", "extra3"};
    QTest::newRow("level 1") << distinct << "user1" << 1;
    QTest::newRow("level 2") << distinct << "advanced2" << 2;
    QTest::newRow("level 3") << distinct << "extra3" << 3;
    QTest::newRow("wrong") << distinct << "extra4" << 0;
    QTest::newRow("case differs") << distinct << "USER1" << 0;
    QTest::newRow("empty") << distinct << "" << 0;
    // The lowest matching level wins: with "same5" at levels 2 and 3 the answer is 2, and with
    // "same5" at all three it is 1. A higher level cannot be reached while it shares its password
    // with a lower one.
    QTest::newRow("levels 2 and 3 equal") << QStringList{"user1", "same5", "same5"} << "same5" << 2;
    QTest::newRow("all equal") << QStringList{"same5", "same5", "same5"} << "same5" << 1;
}

// Fills the program state directly, so neither the settings nor the defaults file has a part in
// the result. The salts differ for each level, so equal passwords have different stored texts and
// the typed text must be checked against each level with that level's own salt.
void TestLogin::matchingLevels() {
    QFETCH(QStringList, passwords);
    QFETCH(QString, typed);
    QFETCH(int, level);
    for (int i = 0; i < 3; ++i)
        programState().LevelPasswords[i] =
            PasswordHash::protectWithSalt(passwords[i], QByteArray(16, char('k' + i)), kTestIterations);
    QCOMPARE(Login::matchLevel(typed), level);
}

// Follows one window through a good login and a refused one. After the good login it hides itself,
// empties its box, and the caption, the tabs and the parameter box follow the new level.
void TestLogin::loginWindow() {
    MainTree main;
    General::LoadPasswordsFrom(m_defaults);
    // The rules and the caption are applied by hand to start from level 0; later in the test the
    // login button does both.
    General::ApplyAccessRules(ServiceModeManual, 0);
    General::ShowLevelInCaption();
    QCOMPARE(main.window->windowTitle(), kTitle + QStringLiteral("  (Pwd Level: 0)"));

    LoginHandlers::MnuLogin_Click(main.window.get());
    frmLogin* w = frmLogin::instance();
    QVERIFY(w->isVisible());
    QCOMPARE(w->windowTitle(), QStringLiteral("Login"));
    auto* box = w->findChild<QLineEdit*>(QStringLiteral("txtPassword"));
    QCOMPARE(box->echoMode(), QLineEdit::Password);
    QVERIFY(w->findChild<QPushButton*>(QStringLiteral("CmdOK"))->isDefault());
    // Opening from the other control must bring up the same window, otherwise two windows could
    // hold different typed texts.
    LoginHandlers::CmdLogin_Click(main.window.get());
    QCOMPARE(frmLogin::instance(), w); // one window

    typeAndLogin(w, kDefaults[1]);
    // QCOMPARE takes two values of the same type, hence the cast to the type of PasswordLevel.
    QCOMPARE(programState().PasswordLevel, int16_t(2));
    QVERIFY(!w->isVisible());
    QVERIFY(box->text().isEmpty());
    QCOMPARE(main.window->windowTitle(), kTitle + QStringLiteral("  (Pwd Level: 2)"));
    QVERIFY(main.box->isEnabled());
    QVERIFY(main.tabs->isTabEnabled(3));

    // An empty password never matches.
    LoginHandlers::MnuLogin_Click(main.window.get());
    typeAndLogin(w, QString());
    // The level was 2 before this attempt: a refused password does not keep the old level, it logs
    // the user out.
    QCOMPARE(programState().PasswordLevel, int16_t(0));
    QVERIFY(w->isVisible());
    QCOMPARE(FrmMsgBox::instance().TxtMessage->toPlainText().trimmed(), QStringLiteral("Password not valid"));
    QCOMPARE(FrmMsgBox::instance().windowTitle(), QStringLiteral("Login"));
    QCOMPARE(eventList().count(), 0); // the message window, not the event list
}

// A refused login takes back everything level 3 had opened: the caption, the edit right, the
// parameter box and the tabs. It starts on the ADV tab so that the forced move to the first tab
// can be seen.
void TestLogin::failedLoginAtLevel3DropsToZero() {
    MainTree main;
    General::LoadPasswordsFrom(m_defaults);
    LoginHandlers::MnuLogin_Click(main.window.get());
    frmLogin* w = frmLogin::instance();
    typeAndLogin(w, kDefaults[2]);
    QCOMPARE(programState().PasswordLevel, int16_t(3));
    main.tabs->setCurrentIndex(3);
    QVERIFY(main.box->isEnabled());

    LoginHandlers::MnuLogin_Click(main.window.get());
    typeAndLogin(w, QStringLiteral("not-it"));
    QCOMPARE(programState().PasswordLevel, int16_t(0));
    QVERIFY(main.window->windowTitle().endsWith(QStringLiteral("(Pwd Level: 0)")));
    QVERIFY(!main.box->isEnabled());
    QVERIFY(!AccessRules::conditions().EditAllowed);
    QCOMPARE(main.tabs->currentIndex(), 0);
    QVERIFY(!main.tabs->isTabEnabled(1));
    QVERIFY(w->isVisible()); // stays open, text selected for a new try
    auto* box = w->findChild<QLineEdit*>(QStringLiteral("txtPassword"));
    // setText() leaves nothing selected, so a full selection shows that the window made it after
    // refusing the text.
    QCOMPARE(box->selectedText(), QStringLiteral("not-it"));
    QCOMPARE(FrmMsgBox::instance().TxtMessage->toPlainText().trimmed(), QStringLiteral("Password not valid"));
}

void TestLogin::tabAfterLogin_data() {
    QTest::addColumn<int>("level");
    QTest::addColumn<int>("tabBefore");
    QTest::addColumn<int>("tabAfter");
    // Level 1 loses only the ADV tab: a user on index 3 is sent to index 0, while indexes 1 and 2
    // are kept. Levels 2 and 3 stay where they were.
    QTest::newRow("level 1 from ADV") << 1 << 3 << 0;
    QTest::newRow("level 1 from CFG") << 1 << 1 << 1;
    QTest::newRow("level 1 from HART") << 1 << 2 << 2;
    QTest::newRow("level 2 from ADV") << 2 << 3 << 3;
    QTest::newRow("level 3 from HART") << 3 << 2 << 2;
}

void TestLogin::tabAfterLogin() {
    QFETCH(int, level);
    QFETCH(int, tabBefore);
    QFETCH(int, tabAfter);
    // The rule is first checked on its own and then through a real login. Without a level the
    // answer is the first tab, whichever one was open.
    QCOMPARE(General::RestrictedMainTab(tabBefore, level), tabAfter);
    QCOMPARE(General::RestrictedMainTab(tabBefore, 0), 0);

    MainTree main;
    General::LoadPasswordsFrom(m_defaults);
    frmLogin* w = frmLogin::instance();
    // Level 3 comes first because a new MainTree starts on the first tab and not every tab in the
    // rows is open to the lower levels. The second login then changes the level directly, with no
    // logout in between.
    typeAndLogin(w, kDefaults[2]); // level 3: every tab open
    main.tabs->setCurrentIndex(tabBefore);
    typeAndLogin(w, kDefaults[level - 1]);
    QCOMPARE(programState().PasswordLevel, int16_t(level));
    QCOMPARE(main.tabs->currentIndex(), tabAfter);
}

// Cancel and Esc both mean logout, even though the user was logged in when the window opened. The
// half typed password is dropped and the parameter box is closed again.
void TestLogin::cancelAndEscLogOut() {
    MainTree main;
    General::LoadPasswordsFrom(m_defaults);
    frmLogin* w = frmLogin::instance();
    auto* box = w->findChild<QLineEdit*>(QStringLiteral("txtPassword"));
    typeAndLogin(w, kDefaults[0]);
    QCOMPARE(programState().PasswordLevel, int16_t(1));

    LoginHandlers::MnuLogin_Click(main.window.get());
    box->setText(QStringLiteral("half typed"));
    w->findChild<QPushButton*>(QStringLiteral("CmdCancel"))->click();
    QCOMPARE(programState().PasswordLevel, int16_t(0));
    QVERIFY(box->text().isEmpty());
    QVERIFY(!w->isVisible());
    QVERIFY(!main.box->isEnabled());

    // Cancel has brought the level to 0, so a new login is needed; otherwise the check after Esc
    // would pass without Esc doing anything.
    typeAndLogin(w, kDefaults[0]);
    LoginHandlers::MnuLogin_Click(main.window.get());
    QTest::keyClick(w, Qt::Key_Escape);
    QCOMPARE(programState().PasswordLevel, int16_t(0));
    QVERIFY(!w->isVisible());
}

void TestLogin::closeBoxKeepsTheLevel() {
    MainTree main;
    General::LoadPasswordsFrom(m_defaults);
    frmLogin* w = frmLogin::instance();
    typeAndLogin(w, kDefaults[1]);
    LoginHandlers::MnuLogin_Click(main.window.get());
    auto* box = w->findChild<QLineEdit*>(QStringLiteral("txtPassword"));
    box->setText(QStringLiteral("secret"));
    // The stock QDialog ends in reject() for the close box as it does for Esc. Here the close box
    // keeps level 2 and Esc logs out, so the window has to keep the two apart.
    w->close();
    QVERIFY(!w->isVisible());
    QCOMPARE(programState().PasswordLevel, int16_t(2));
    QVERIFY(box->text().isEmpty()); // nothing typed stays behind in the hidden window
}

// The service mode list depends on the level: two entries at level 0 and five at level 2. A login
// rebuilds it and must carry the selected mode over, because the access rules take the mode from
// this list.
void TestLogin::levelChangeRebuildsTheServiceModeList() {
    MainTree main;
    General::LoadPasswordsFrom(m_defaults);
    QCOMPARE(main.modes->count(), 2); // manual and in service
    DSModule::SetData_CmbCfg_Param(18, ServiceModeInService);
    frmLogin* w = frmLogin::instance();
    typeAndLogin(w, kDefaults[1]);
    QCOMPARE(AccessRules::lastState().inputs.mode, int(ServiceModeInService));
    QVERIFY(!main.box->isEnabled()); // in service
    // The list stays open while the parameter box is closed, since it is the way out of service.
    QVERIFY(main.modes->isEnabled());
    QCOMPARE(main.modes->count(), 5);
    QCOMPARE(DSModule::GetData_CmbCfg_Param(18), int(ServiceModeInService));

    // Out of service is not among the two entries of level 0, so it can be selected only after the
    // login. The rules are then applied explicitly, so that the check does not rest on a signal of
    // the list.
    DSModule::SetData_CmbCfg_Param(18, ServiceModeOutOfService);
    General::ApplyAccessRulesCurrent();
    QVERIFY(main.box->isEnabled());
    typeAndLogin(w, QStringLiteral("wrong"));
    QCOMPARE(main.modes->count(), 2);
    QVERIFY(!main.modes->isEnabled());
    QVERIFY(!main.box->isEnabled());
}

// An empty message means that the change is accepted. Otherwise the first five characters are the
// kind of event and the rest is its text. staysOpen is true for refusals the user can correct in
// the window, and false when nobody is logged in.
void TestLogin::changePassword_data() {
    QTest::addColumn<int>("level");
    QTest::addColumn<QString>("oldPassword");
    QTest::addColumn<QString>("newPassword");
    QTest::addColumn<QString>("retyped");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("staysOpen");

    const QString old2 = kDefaults[1];
    QTest::newRow("not logged in") << 0 << old2 << "abcde"
                                   << "abcde"
                                   << "War: Operation NOT allowed. You must login before." << false;
    // Both faults are present, and the message shows which check comes first: the old password is
    // judged before the length of the new one.
    QTest::newRow("wrong old password, new too short") << 2 << "nope"
                                                       << "abc"
                                                       << "abc"
                                                       << "Inf: Wrong Password" << true;
    // A password valid for level 1 does not count as the old password at level 2; it has to belong
    // to the level that is logged in.
    QTest::newRow("old password of another level") << 2 << kDefaults[0] << "abcde"
                                                   << "abcde"
                                                   << "Inf: Wrong Password" << true;
    // With the row of five characters below, this fixes the limit: "abcd" is refused and "abcde"
    // is accepted.
    QTest::newRow("4 characters") << 2 << old2 << "abcd"
                                  << "abcd"
                                  << "Inf: Password min. 5 characters" << true;
    QTest::newRow("retyped differs") << 2 << old2 << "abcde"
                                     << "abcdf"
                                     << "Inf: Error retyping password" << true;
    QTest::newRow("5 characters") << 2 << old2 << "abcde"
                                  << "abcde"
                                  << "" << false;
    QTest::newRow("level 1, any characters")
        << 1 << kDefaults[0] << QString::fromUtf8("pä ss!") << QString::fromUtf8("pä ss!") << "" << false;
}

// Drives the change window once for each row and compares all the places where the outcome shows:
// the window, the event list, the settings and the label in the window.
void TestLogin::changePassword() {
    QFETCH(int, level);
    QFETCH(QString, oldPassword);
    QFETCH(QString, newPassword);
    QFETCH(QString, retyped);
    QFETCH(QString, message);
    QFETCH(bool, staysOpen);

    General::LoadPasswordsFrom(m_defaults);
    // The level is set directly, so the row does not depend on the login window having worked.
    programState().PasswordLevel = int16_t(level);
    MainTree main;
    LoginHandlers::MnuCambioPwd_Click(main.window.get());
    frmChPwd* w = frmChPwd::instance();
    // Called by hand so that the test does not wait for the window system to activate the window.
    // It must come before the boxes are filled, because it empties them.
    w->Form_Activate();
    QVERIFY(w->isVisible());
    // There is no stored password for level 0, so the settings are read only for levels 1 to 3.
    const QString before = level >= 1 ? Settings::ReadPassword(level) : QString();
    w->findChild<QLineEdit*>(QStringLiteral("txtPassword_0"))->setText(oldPassword);
    w->findChild<QLineEdit*>(QStringLiteral("txtPassword_1"))->setText(newPassword);
    w->findChild<QLineEdit*>(QStringLiteral("txtPassword_2"))->setText(retyped);
    w->findChild<QPushButton*>(QStringLiteral("CmdOK"))->click();

    QCOMPARE(w->isVisible(), staysOpen);
    if (message.isEmpty()) {
        QCOMPARE(eventList().count(), 0);
        QVERIFY(Settings::ReadPassword(level) != before);
        QCOMPARE(Login::matchLevel(newPassword), level);
        // The old password only has to stop opening this level, so the result is compared with the
        // level and not with 0.
        QVERIFY(Login::matchLevel(oldPassword) != level);
        QVERIFY(w->findChild<QLineEdit*>(QStringLiteral("txtPassword_1"))->text().isEmpty());
    } else {
        QCOMPARE(eventList().count(), 1);
        // "War: " or "Inf: ", the time, the text.
        const QString prefix = message.left(5);
        // "Inf: Wrong Password" splits into "Inf: " and "Wrong Password". The time between them
        // changes from run to run, so only the beginning and the end of the event are compared.
        const QString text = message.mid(5);
        QVERIFY2(lastEvent().startsWith(prefix) && lastEvent().endsWith(QLatin1Char(' ') + text),
                 qPrintable(lastEvent()));
        if (level >= 1) QCOMPARE(Settings::ReadPassword(level), before);
    }
    if (message.endsWith(QStringLiteral("Wrong Password")))
        QCOMPARE(w->findChild<QLineEdit*>(QStringLiteral("txtPassword_0"))->selectedText(), oldPassword);
    if (message.endsWith(QStringLiteral("Error retyping password")))
        QCOMPARE(w->findChild<QLineEdit*>(QStringLiteral("txtPassword_2"))->selectedText(), retyped);
    // A refusal that leaves the window open is said in the window too; the next
    // activation starts without it.
    auto* refusal = w->findChild<QLabel*>(QStringLiteral("LbErr"));
    QVERIFY(refusal);
    // When nobody is logged in the window closes, and the refusal then stands only in the event
    // list.
    QCOMPARE(refusal->isVisible(), staysOpen);
    QCOMPARE(refusal->text(), staysOpen ? message.mid(5) : QString());
    w->Form_Activate();
    // isHidden() looks at the label's own state. isVisible() would not do here, as it is also
    // false when merely the window around the label is closed.
    QVERIFY(refusal->text().isEmpty() && refusal->isHidden());
}

// Text left over in the boxes must not survive an activation, and the caption takes the level at
// that moment. The passwords typed afterwards would be accepted, so Cancel alone is what keeps
// them from being stored.
void TestLogin::changePasswordWindow() {
    General::LoadPasswordsFrom(m_defaults);
    programState().PasswordLevel = 3;
    frmChPwd* w = frmChPwd::instance();
    for (int i = 0; i < 3; ++i) {
        auto* box = w->findChild<QLineEdit*>(QStringLiteral("txtPassword_%1").arg(i));
        QCOMPARE(box->echoMode(), QLineEdit::Password);
        box->setText(QStringLiteral("left over"));
    }
    w->Form_Activate();
    QCOMPARE(w->windowTitle(), QStringLiteral("Change Password  (Pwd Level: 3)"));
    for (int i = 0; i < 3; ++i)
        QVERIFY(w->findChild<QLineEdit*>(QStringLiteral("txtPassword_%1").arg(i))->text().isEmpty());

    // Cancel stores nothing.
    const QByteArray before = settingsBytes();
    w->findChild<QLineEdit*>(QStringLiteral("txtPassword_0"))->setText(kDefaults[2]);
    w->findChild<QLineEdit*>(QStringLiteral("txtPassword_1"))->setText(QStringLiteral("fresh3"));
    w->findChild<QLineEdit*>(QStringLiteral("txtPassword_2"))->setText(QStringLiteral("fresh3"));
    w->show();
    w->findChild<QPushButton*>(QStringLiteral("CmdCancel"))->click();
    QVERIFY(!w->isVisible());
    // Comparing the whole file also catches a write to another key or level.
    QCOMPARE(settingsBytes(), before);
    QCOMPARE(Login::matchLevel(kDefaults[2]), 3);
}

// Works without the window, on the two steps of a change: checkChange() judges the texts and
// storeLevelPassword() stores the new one. The other two levels must keep their stored texts to
// the last character.
void TestLogin::changeOnlyTouchesTheLoggedInLevel() {
    General::LoadPasswordsFrom(m_defaults);
    const QString user = Settings::ReadPassword(1);
    const QString extra = Settings::ReadPassword(3);
    programState().PasswordLevel = 2;
    QCOMPARE(Login::checkChange(2, kDefaults[1], QStringLiteral("newAdv"), QStringLiteral("newAdv")),
             Login::ChangeCheck::Accepted);
    Login::storeLevelPassword(2, QStringLiteral("newAdv"));
    QCOMPARE(Settings::ReadPassword(1), user);
    QCOMPARE(Settings::ReadPassword(3), extra);
    QVERIFY(PasswordHash::verify(QStringLiteral("newAdv"), Settings::ReadPassword(2)));

    // The next start keeps the changed password.
    resetProgramState();
    // The defaults file still holds the old password of level 2. The stored value has to win, or
    // each start would undo the change.
    General::LoadPasswordsFrom(m_defaults);
    QCOMPARE(Login::matchLevel(QStringLiteral("newAdv")), 2);
    QCOMPARE(Login::matchLevel(kDefaults[1]), 0);
    QCOMPARE(Login::matchLevel(kDefaults[0]), 1);
}

void TestLogin::unsavedChangeKeepsTheOldPassword() {
    General::LoadPasswordsFrom(m_defaults);
    programState().PasswordLevel = 2;
    MainTree main;
    LoginHandlers::MnuCambioPwd_Click(main.window.get());
    frmChPwd* w = frmChPwd::instance();
    w->Form_Activate();
    // The settings file cannot be written: a folder stands where it should be.
    const QString file = settingsFile();
    const QString aside = file + QStringLiteral(".aside");
    // QFile::rename() does not overwrite, so a file left under this name would make the next step
    // fail.
    QFile::remove(aside);
    QVERIFY(QFile::rename(file, aside));
    // Opening a folder for writing fails whatever rights the user has, which a read-only file
    // would not ensure.
    QVERIFY(QDir().mkdir(file));
    w->findChild<QLineEdit*>(QStringLiteral("txtPassword_0"))->setText(kDefaults[1]);
    w->findChild<QLineEdit*>(QStringLiteral("txtPassword_1"))->setText(QStringLiteral("unsaved2"));
    w->findChild<QLineEdit*>(QStringLiteral("txtPassword_2"))->setText(QStringLiteral("unsaved2"));
    w->findChild<QPushButton*>(QStringLiteral("CmdOK"))->click();

    // The window stays open and warns, so that the user does not take the new password for stored.
    QVERIFY(w->isVisible());
    QCOMPARE(eventList().count(), 1);
    QVERIFY2(lastEvent().startsWith(QStringLiteral("War: ")) && lastEvent().endsWith(Login::notSavedText()),
             qPrintable(lastEvent()));
    // The old password is still in force in the running program too; memory and settings must not
    // disagree until the next start.
    QCOMPARE(Login::matchLevel(kDefaults[1]), 2);
    QCOMPARE(Login::matchLevel(QStringLiteral("unsaved2")), 0);

    // The file is back; a later save of another setting does not store the refused
    // password after all, and the next start finds the old one in force.
    QVERIFY(QDir().rmdir(file));
    QVERIFY(QFile::rename(aside, file));
    // QSettings holds on to a value it could not write and writes it at a later sync. The refused
    // password therefore has to be taken back there as well, or this unrelated write would store
    // it.
    Settings::WriteMeasUnits(1);
    resetProgramState();
    General::LoadPasswordsFrom(m_defaults);
    QCOMPARE(Login::matchLevel(kDefaults[1]), 2);
    QCOMPARE(Login::matchLevel(QStringLiteral("unsaved2")), 0);
}

void TestLogin::windowTexts_data() {
    QTest::addColumn<bool>("changeWindow");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    // A name equal to the window's own object name stands for the caption; other names are looked
    // up among its children.
    QTest::newRow("login caption") << false << "frmLogin"
                                   << "Login";
    QTest::newRow("login label") << false << "lblLabels"
                                 << "&Password:";
    QTest::newRow("login OK") << false << "CmdOK"
                              << "OK";
    QTest::newRow("login Cancel") << false << "CmdCancel"
                                  << "Cancel";
    QTest::newRow("change caption") << true << "frmChPwd"
                                    << "Change Password";
    QTest::newRow("old password") << true << "lblLabels_0"
                                  << " &Old Password:";
    QTest::newRow("new password") << true << "lblLabels_1"
                                  << " &New Password:";
    QTest::newRow("retyped password") << true << "lblLabels_2"
                                      << " &ReType New Password:";
    QTest::newRow("change OK") << true << "CmdOK"
                               << "OK";
    QTest::newRow("change Cancel") << true << "CmdCancel"
                                   << "Cancel";
}

// The captions of both windows; each label names its box; OK is the default button.
void TestLogin::windowTexts() {
    QFETCH(bool, changeWindow);
    QFETCH(QString, name);
    QFETCH(QString, text);
    // The two instances have different types, so one is cast to the common base to let the
    // conditional operator yield a single type.
    QDialog* w = changeWindow ? static_cast<QDialog*>(frmChPwd::instance()) : frmLogin::instance();
    if (name == w->objectName()) {
        // The change window's caption gains the level at each activation.
        if (changeWindow)
            QVERIFY2(w->windowTitle().startsWith(text), qPrintable(w->windowTitle()));
        else
            QCOMPARE(w->windowTitle(), text);
        return;
    }
    // findChild() searches only below the window and never returns the window itself, which is why
    // the caption is handled before this.
    QObject* control = w->findChild<QObject*>(name);
    QVERIFY2(control, qPrintable(name));
    if (auto* label = qobject_cast<QLabel*>(control)) {
        QCOMPARE(label->text(), text);
        // The '&' in a label's text gives a shortcut only if the label has a buddy to pass the
        // focus to.
        QVERIFY(qobject_cast<QLineEdit*>(label->buddy()));
    } else {
        auto* button = qobject_cast<QPushButton*>(control);
        QVERIFY(button);
        QCOMPARE(button->text(), text);
        QCOMPARE(button->isDefault(), name == QStringLiteral("CmdOK"));
    }
}

// Level 0 is shown as well: the caption names the level even when nobody is logged in. Two spaces
// separate it from the title.
void TestLogin::captionWithLevel() {
    for (int level = 0; level <= 3; ++level)
        QCOMPARE(General::LevelCaption(kTitle, level),
                 QStringLiteral("Vardo - Pelvo Positioner System - Quorvin  (Pwd Level: %1)").arg(level));
}

// Types a different password in each step and then searches for all of these texts, so a hit names
// the step that let it through. The steps build on each other: the refused login leaves level 0,
// and the login with the first default is needed before the change window accepts anything.
void TestLogin::settingsHoldNoClearText() {
    MainTree main;
    Settings::WritePassword(3, QStringLiteral("LegacyX9"));
    General::LoadPasswordsFrom(m_defaults);

    // Every login path: a good login, a failed one typed over a password, the close
    // box with a typed text, Cancel (logout), then a refused and an accepted change.
    frmLogin* login = frmLogin::instance();
    LoginHandlers::MnuLogin_Click(main.window.get());
    typeAndLogin(login, QStringLiteral("LegacyX9"));
    QCOMPARE(programState().PasswordLevel, int16_t(3));
    LoginHandlers::MnuLogin_Click(main.window.get());
    typeAndLogin(login, QStringLiteral("Wrong7pass"));
    QCOMPARE(programState().PasswordLevel, int16_t(0));
    login->findChild<QLineEdit*>(QStringLiteral("txtPassword"))->setText(QStringLiteral("Closed8box"));
    login->close();
    QVERIFY(login->findChild<QLineEdit*>(QStringLiteral("txtPassword"))->text().isEmpty());
    LoginHandlers::MnuLogin_Click(main.window.get());
    typeAndLogin(login, kDefaults[0]);
    QCOMPARE(programState().PasswordLevel, int16_t(1));
    frmChPwd* w = frmChPwd::instance();
    w->Form_Activate();
    // The new password is long enough and typed the same twice, so only the wrong old password can
    // cause the refusal. Its event also ensures that the event list searched below is not empty.
    w->findChild<QLineEdit*>(QStringLiteral("txtPassword_0"))->setText(QStringLiteral("Bad6old"));
    w->findChild<QLineEdit*>(QStringLiteral("txtPassword_1"))->setText(QStringLiteral("Short"));
    w->findChild<QLineEdit*>(QStringLiteral("txtPassword_2"))->setText(QStringLiteral("Short"));
    w->findChild<QPushButton*>(QStringLiteral("CmdOK"))->click();
    QCOMPARE(lastEvent().contains(QStringLiteral("Wrong Password")), true);
    w->Form_Activate();
    w->findChild<QLineEdit*>(QStringLiteral("txtPassword_0"))->setText(kDefaults[0]);
    w->findChild<QLineEdit*>(QStringLiteral("txtPassword_1"))->setText(QStringLiteral("Brand9new"));
    w->findChild<QLineEdit*>(QStringLiteral("txtPassword_2"))->setText(QStringLiteral("Brand9new"));
    w->findChild<QPushButton*>(QStringLiteral("CmdOK"))->click();
    QCOMPARE(Login::matchLevel(QStringLiteral("Brand9new")), 1);

    const QByteArray bytes = settingsBytes();
    // Shows that the file exists and has password keys; on an empty result all the searches below
    // would pass without meaning anything.
    QVERIFY(bytes.contains("UserPwd"));
    const char* const clearTexts[] = {"LegacyX9", "Brand9new", "Wrong7pass", "Closed8box",
                                      "Bad6old",  "24680",     "13579",      "97531"};
    for (const char* clear : clearTexts)
        QVERIFY2(!bytes.contains(clear), clear);
    // The values in memory have to be protected too, including the one converted from clear text
    // and the one just changed.
    for (const QString& value : programState().LevelPasswords)
        QVERIFY(PasswordHash::isWellFormed(value));
    // Nor do the log and the event list.
    QFile log(programState().LogFilePath);
    const QByteArray logged = log.open(QIODevice::ReadOnly) ? log.readAll() : QByteArray();
    for (int i = 0; i < eventList().count(); ++i)
        for (const char* clear : clearTexts)
            QVERIFY2(!eventList().line(i).contains(QLatin1String(clear)), clear);
    for (const char* clear : clearTexts)
        QVERIFY2(!logged.contains(clear), clear);
}

// Creates the application object the widgets need and runs the slots. The class is declared in a
// source file, so the generated moc code has to be included after it for Q_OBJECT to link.
QTEST_MAIN(TestLogin)
#include "tst_login.moc"
