// The tool's persistent choices in the per-user settings store of application
// "QuorvinPelvo" (~/.config/QuorvinPelvo/QuorvinPelvo.conf), sections "Config" and
// "HART". Every value is stored as text and read with a default; numbers are read with
// either decimal separator and rounded to a whole number (halves to even), and each
// reader applies its key's rule for a value out of range. The group "Ports" of the same
// store belongs to the port map of the platform layer.
#pragma once

#include <QString>

namespace Settings {

inline const QString Application = QStringLiteral("QuorvinPelvo");
inline const QString SectionConfig = QStringLiteral("Config");
inline const QString SectionHart = QStringLiteral("HART");

// The settings file (~/.config/QuorvinPelvo/QuorvinPelvo.conf). A file larger than
// SettingsFile::LimitBytes is refused: every read gives its default and no write
// touches the file.
QString FileName();

// The store's two operations: read with a default (used only when the key is missing)
// and write as text. A write of the text the key holds already leaves the file as it
// is; any other rewrites the file once.
QString Read(const QString& section, const QString& key, const QString& defaultText);
void Write(const QString& section, const QString& key, const QString& text);
// A write whose outcome matters: true only when the file holds the value. Refused
// access, a refused file, or a value that does not read back, is a failure (a line of
// the file the store cannot parse is not: the value is saved all the same); the key
// then keeps the value it had, so that a later save of another setting does not store
// it after all, and the failure goes to the log. Inside a batch it writes the batch's
// changes so far with its own.
bool WriteVerified(const QString& section, const QString& key, const QString& text);

// Writes in one: while a Batch lives, the writes (Write) that change a value are kept,
// reads see them, and they reach the file in one rewrite when it ends; a failure is
// logged as for WriteVerified. A batch made while one is open is part of that one.
class Batch {
public:
    Batch();
    ~Batch();
    Batch(const Batch&) = delete;
    Batch& operator=(const Batch&) = delete;

private:
    bool m_owner = false;
};

// A stored number as the tool reads it: ValSingle, rounded halves to even, kept within
// the 16-bit range.
int ToWholeNumber(const QString& text);

// "ModCom": 0 RS232, 1 HART modem; a value outside 0..1 selects the HART modem.
int ReadComMode();
// "PortCom": the n of "COM" + n, or -1 ("NOPORT") for a stored 0 or less.
int ReadPortCom();
// "AutoComm", read as a plain number without rounding: any value but 0 is on.
bool ReadAutoComm();
// "MeasUnits": 0 metric, 1 imperial; anything else counts as metric.
int ReadMeasUnits();
// "SendReceiveMode" of section HART: the HART timing mode 0 or 1; anything else is 0.
int ReadSendReceiveMode();

// OK of the communication window: the mode's index, the port number (-1 for
// "NOPORT") and the automatic option.
void WriteCommChoice(int comMode, int portNumber, bool autoComm);
void WriteMeasUnits(int unitSystem);
void WriteSendReceiveMode(int mode);

// The password keys of login levels 1, 2 and 3 ("UserPwd", "AdvancedPwd",
// "AdvancedExtraPwd"), in protected form; "" when missing or for another level.
QString PasswordKey(int level);
QString ReadPassword(int level);
// True when the settings file took the value (WriteVerified).
bool WritePassword(int level, const QString& protectedText);
// Start-up's write-back of a filled or converted password (Write): what it returns
// would change nothing there, so it goes with start-up's other writes.
void StorePassword(int level, const QString& protectedText);

} // namespace Settings
