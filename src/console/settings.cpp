/*
 * Reads and writes the tool's settings as text and turns stored text into values the program can
 * use. Number readers go through Read and then ToWholeNumber, and the two-way choices end in
 * zeroOrOne. All writing ends in WriteVerified, which reads the value back and restores the
 * earlier one on failure; Write drops that result, WritePassword returns it. Each call opens its
 * own QSettings object, so no setting is held here between calls.
 */
#include "console/settings.h"

#include "catalogue/gestgen.h"
#include "link/util.h"
#include "platform/settingtext.h"

#include <QSettings>
#include <cmath>
#include <limits>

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

} // namespace

namespace Settings {

QString Read(const QString& section, const QString& key, const QString& defaultText) {
    QSettings store(Application, Application);
    return SettingText::Of(store.value(section + u'/' + key, defaultText));
}

void Write(const QString& section, const QString& key, const QString& text) {
    // The same rule as the passwords: only a refused access or a value that does not read
    // back is a failure. A line the settings reader cannot parse (a "#" comment) makes the
    // status a format error although the value was saved; that is no failure.
    (void)WriteVerified(section, key, text);
}

bool WriteVerified(const QString& section, const QString& key, const QString& text) {
    const QString path = section + u'/' + key;
    QSettings store(Application, Application);
    // Must be taken before setValue, since it is what a failed save puts back.
    const QVariant before = store.value(path);
    store.setValue(path, text);
    // Forces the pending value out to the file now, so that status() tells about this save.
    store.sync();
    bool saved = store.status() != QSettings::AccessError;
    if (saved) {
        const QSettings check(Application, Application);
        saved = SettingText::Of(check.value(path)) == text;
    }
    if (!saved) {
        // An invalid QVariant means the key did not exist. It is then removed again, because
        // storing an empty value would stop later reads from using their default.
        if (before.isValid())
            store.setValue(path, before);
        else
            store.remove(path);
        Util::AggiornaLog(
            QStringLiteral("The setting %1/%2 could not be saved in %3").arg(section, key, store.fileName()),
            false);
    }
    return saved;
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

// Three separate saves. If one fails it is logged and rolled back alone, and the other two still
// take effect. A port of -1 comes back as -1 from ReadPortCom.
void WriteCommChoice(int comMode, int portNumber, bool autoComm) {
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

} // namespace Settings
