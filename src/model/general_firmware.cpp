#include "model/general_firmware.h"

#include "model/program_state.h"

namespace General {

namespace {

enum class NumberRead { Ok, NotNumber, Overflow };

// A number of the version grammar: an optional sign and decimal digits.
NumberRead readNumber(QStringView text, int16_t& out) {
    qsizetype pos = 0;
    bool negative = false;
    if (!text.isEmpty() && (text[0] == u'+' || text[0] == u'-')) {
        negative = text[0] == u'-';
        pos = 1;
    }
    if (pos == text.size()) return NumberRead::NotNumber;
    for (qsizetype i = pos; i < text.size(); ++i)
        if (text[i] < u'0' || text[i] > u'9') return NumberRead::NotNumber;
    int64_t value = 0;
    for (qsizetype i = pos; i < text.size(); ++i) {
        value = value * 10 + (text[i].unicode() - u'0');
        if (value > 32768) return NumberRead::Overflow;
    }
    if (negative) value = -value;
    if (value > INT16_MAX || value < INT16_MIN) return NumberRead::Overflow;
    out = int16_t(value);
    return NumberRead::Ok;
}

// Reads one number of the grammar into target. Returns false when parsing must
// stop: not a number (ok stays true) or an overflow (ok becomes false).
bool takeNumber(QStringView text, int16_t& target, bool& ok) {
    int16_t value = 0;
    switch (readNumber(text, value)) {
    case NumberRead::Ok:
        target = value;
        return true;
    case NumberRead::NotNumber:
        return false;
    case NumberRead::Overflow:
        ok = false;
        return false;
    }
    return false;
}

bool atLeastOrUnknown(int16_t major, int16_t minor) {
    const ProgramState& s = programState();
    if (s.FirmwareKind == VersionUnknown || s.FirmwareKind == VersionDebug) return true;
    return s.FirmwareMajor >= major && s.FirmwareMinor >= minor;
}

} // namespace

bool ParseInfoPelvoSWVersion(const QString& versionText) {
    ProgramState& s = programState();
    s.FirmwareMajor = -1;
    s.FirmwareMinor = -1;
    s.FirmwareBuild = -1;
    s.FirmwareKind = VersionUnknown;

    const QStringView t(versionText);
    if (t.isEmpty()) return true;
    const qsizetype u = t.indexOf(u'_');
    if (u < 0) {
        s.FirmwareKind = VersionDebug;
        return true;
    }
    // The first "." of the whole text must stand at least two places after the
    // first "_", so that the major has a digit.
    const qsizetype d = t.indexOf(u'.');
    if (d < 0 || d - u < 2) return true;

    bool ok = true;
    if (!takeNumber(t.mid(u + 1, d - u - 1), s.FirmwareMajor, ok)) return ok;
    const QStringView r = t.mid(d + 1);
    const qsizetype p = r.indexOf(u'.');
    if (p < 0) return true;
    if (!takeNumber(r.left(p), s.FirmwareMinor, ok)) return ok;
    s.FirmwareKind = (s.FirmwareMinor % 2 != 0) ? VersionWorkInProgress : VersionRelease;

    // The build ends at a blank; one at the very end of the text is not read.
    const QStringView rest = r.mid(p + 1);
    const qsizetype b = rest.indexOf(u' ');
    if (b < 0) return true;
    return takeNumber(rest.left(b), s.FirmwareBuild, ok) || ok;
}

bool IsFirmware1_0() {
    const ProgramState& s = programState();
    return s.FirmwareMajor == 1 && s.FirmwareMinor == 0;
}

bool IsFirmware1_0or1_1() {
    const ProgramState& s = programState();
    return s.FirmwareMajor == 1 && (s.FirmwareMinor == 0 || s.FirmwareMinor == 1);
}

bool FirmwareMinorAtLeast2() {
    return atLeastOrUnknown(1, 2);
}

bool FirmwareMinorAtLeast3() {
    return atLeastOrUnknown(1, 3);
}

bool FirmwareAtLeast(int16_t major, int16_t minor) {
    return atLeastOrUnknown(major, minor);
}

} // namespace General
