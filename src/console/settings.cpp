#include "console/settings.h"

#include "model/gestgen.h"
#include "link/util.h"
#include "platform/settings_file.h"
#include "platform/settingtext.h"

#include <QSettings>
#include <QStringList>
#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <vector>

namespace {

// Reader and writer of a setting share these constants. Changing one makes values already stored
// under the old key read as missing.
const QString KeyModCom = QStringLiteral("ModCom");
const QString KeyPortCom = QStringLiteral("PortCom");
const QString KeyAutoComm = QStringLiteral("AutoComm");
const QString KeyMeasUnits = QStringLiteral("MeasUnits");
const QString KeySendReceiveMode = QStringLiteral("SendReceiveMode");

int readConfigNumber(const QString& key, const QString& defaultText) {
    return Settings::ToWholeNumber(Settings::Read(Settings::SectionConfig, key, defaultText));
}

// The fallback differs by key: a stored 7 becomes 1 for ModCom but 0 for MeasUnits.
int zeroOrOne(int value, int otherwise) {
    return value == 0 || value == 1 ? value : otherwise;
}

// A change on its way to the file, with the value the key had before it.
struct Change {
    QString path;
    QString text;
    QVariant before;
};

// The open batch: while it lives every read and write goes through this one object,
// and its changes reach the file when it ends. A second QSettings object made
// meanwhile would write them out as it reads the file.
struct OpenBatch {
    QSettings store{Settings::Application, Settings::Application};
    std::vector<Change> changes;
};
std::unique_ptr<OpenBatch> g_batch;

bool holds(const QSettings& store, const QString& path, const QString& text) {
    return store.contains(path) && SettingText::Of(store.value(path)) == text;
}

void logUnsaved(const QString& path, const QString& file, const QString& why = QString()) {
    Util::AggiornaLog(QStringLiteral("The setting %1 could not be saved in %2%3").arg(path, file, why),
                      false);
}

// Whether the file may be used; a refused one is left alone (SettingsFile).
bool usable(const QString& file) {
    return !SettingsFile::Refused(file);
}

// Writes the changes to the file in one rewrite and returns the paths that failed.
// Only a refused access or a value that does not read back is a failure (a line the
// settings reader cannot parse, as a "#" comment, makes the status a format error
// although the values were saved); a key that failed gets its earlier value back, so
// that a later save of another setting does not store it after all.
QStringList commit(QSettings& store, const std::vector<Change>& changes) {
    QStringList failed;
    if (changes.empty()) return failed;
    for (const Change& c : changes)
        store.setValue(c.path, c.text);
    store.sync();
    const bool accessible = store.status() != QSettings::AccessError;
    const QSettings check(Settings::Application, Settings::Application);
    for (const Change& c : changes) {
        if (accessible && SettingText::Of(check.value(c.path)) == c.text) continue;
        failed << c.path;
        if (c.before.isValid())
            store.setValue(c.path, c.before);
        else
            store.remove(c.path);
        logUnsaved(c.path, store.fileName());
    }
    return failed;
}

// Keeps a change in the open batch (a second change of the same key replaces the
// first); false when the key holds the text already.
bool stage(const QString& path, const QString& text) {
    if (holds(g_batch->store, path, text)) return false;
    auto& changes = g_batch->changes;
    const auto known =
        std::find_if(changes.begin(), changes.end(), [&](const Change& c) { return c.path == path; });
    if (known != changes.end())
        known->text = text;
    else
        changes.push_back({path, text, g_batch->store.value(path)});
    g_batch->store.setValue(path, text);
    return true;
}

} // namespace

namespace Settings {

QString FileName() {
    return SettingsFile::PathOf(Application, Application);
}

Batch::Batch() {
    if (!g_batch && usable(FileName())) {
        g_batch = std::make_unique<OpenBatch>();
        m_owner = true;
    }
}

Batch::~Batch() {
    if (!m_owner) return;
    const std::unique_ptr<OpenBatch> batch = std::move(g_batch);
    (void)commit(batch->store, batch->changes);
}

QString Read(const QString& section, const QString& key, const QString& defaultText) {
    const QString path = section + u'/' + key;
    if (g_batch) return SettingText::Of(g_batch->store.value(path, defaultText));
    if (!usable(FileName())) return defaultText;
    const QSettings store(Application, Application);
    return SettingText::Of(store.value(path, defaultText));
}

void Write(const QString& section, const QString& key, const QString& text) {
    const QString path = section + u'/' + key;
    if (g_batch) {
        (void)stage(path, text);
        return;
    }
    (void)WriteVerified(section, key, text);
}

bool WriteVerified(const QString& section, const QString& key, const QString& text) {
    const QString path = section + u'/' + key;
    if (g_batch) {
        if (!stage(path, text) && g_batch->changes.empty()) return true;
        std::vector<Change> changes;
        changes.swap(g_batch->changes);
        return !commit(g_batch->store, changes).contains(path);
    }
    const QString file = FileName();
    if (const qint64 size = SettingsFile::RefusedSize(file); size >= 0) {
        logUnsaved(path, file,
                   QStringLiteral(": the file holds %1 bytes, more than %2, and is left as it is")
                       .arg(size)
                       .arg(SettingsFile::LimitBytes()));
        return false;
    }
    QSettings store(Application, Application);
    // The value stored already: nothing to write, the file stays as it is.
    if (holds(store, path, text)) return true;
    return commit(store, {{path, text, store.value(path)}}).isEmpty();
}

int ToWholeNumber(const QString& text) {
    const double value = GestGen::RoundHalfEven(GestGen::ValSingle(text));
    // NaN makes both comparisons below false and would reach the cast to int, which is undefined
    // for it.
    if (std::isnan(value)) return 0;
    // Limiting happens while the value is still a double, so a huge number cannot overflow the
    // cast: "70000" gives 32767.
    if (value >= std::numeric_limits<int16_t>::max()) return std::numeric_limits<int16_t>::max();
    if (value <= std::numeric_limits<int16_t>::min()) return std::numeric_limits<int16_t>::min();
    return int(value);
}

int ReadComMode() {
    // A missing key and a bad value give different modes: missing reads as "0" and yields 0, while
    // a stored 5 yields 1.
    return zeroOrOne(readConfigNumber(KeyModCom, QStringLiteral("0")), 1);
}

int ReadPortCom() {
    const int port = readConfigNumber(KeyPortCom, QStringLiteral("1"));
    return port > 0 ? port : -1;
}

bool ReadAutoComm() {
    // Without rounding, "0.4" counts as on; ToWholeNumber would have made it 0.
    return GestGen::ValDouble(Read(SectionConfig, KeyAutoComm, QStringLiteral("1"))) != 0.0;
}

int ReadMeasUnits() {
    return zeroOrOne(readConfigNumber(KeyMeasUnits, QStringLiteral("0")), 0);
}

int ReadSendReceiveMode() {
    return zeroOrOne(ToWholeNumber(Read(SectionHart, KeySendReceiveMode, QStringLiteral("0"))), 0);
}

void WriteCommChoice(int comMode, int portNumber, bool autoComm) {
    const Batch together;
    Write(SectionConfig, KeyModCom, QString::number(comMode));
    Write(SectionConfig, KeyPortCom, QString::number(portNumber));
    Write(SectionConfig, KeyAutoComm, QString::number(autoComm ? 1 : 0));
}

void WriteMeasUnits(int unitSystem) {
    Write(SectionConfig, KeyMeasUnits, QString::number(unitSystem));
}

void WriteSendReceiveMode(int mode) {
    Write(SectionHart, KeySendReceiveMode, QString::number(mode));
}

QString PasswordKey(int level) {
    switch (level) {
    case 1:
        return QStringLiteral("UserPwd");
    case 2:
        return QStringLiteral("AdvancedPwd");
    case 3:
        return QStringLiteral("AdvancedExtraPwd");
    default:
        return QString();
    }
}

QString ReadPassword(int level) {
    const QString key = PasswordKey(level);
    // An unknown level must stop here, or Read would be asked for a path without a key name.
    return key.isEmpty() ? QString() : Read(SectionConfig, key, QString());
}

bool WritePassword(int level, const QString& protectedText) {
    const QString key = PasswordKey(level);
    // For an unknown level the result is false and the store is not touched.
    return !key.isEmpty() && WriteVerified(SectionConfig, key, protectedText);
}

void StorePassword(int level, const QString& protectedText) {
    const QString key = PasswordKey(level);
    if (!key.isEmpty()) Write(SectionConfig, key, protectedText);
}

} // namespace Settings
