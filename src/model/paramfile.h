// The parameter file (".zwp"): the configuration in the fields as text, one line per
// saved Cfg_Param index in increasing order, "Cfg_Param-" + index + " = " + value,
// every line ending with CR LF. What each index saves follows its file kind in the
// catalogue (T the field's number, C the check value, L / O / S a code followed by two
// blanks, "-", a blank and the code's text, V the value of a store). A field unchanged
// since the device gave its value holds the device's value exactly, any other field
// what it shows; a load takes a line's number as the device value where it is one.
//
// Writing and reading are pure: Compose turns the configuration into the file's bytes,
// Read turns a file's bytes into the values a load would set, or refuses the file with
// the reason (and the line at fault) before anything is set. The windows side
// (console/paramfile_windows.h) reads the fields and applies what Read staged.
//
// One 8-bit encoding both ways: the tool writes ASCII only, and every byte read decodes
// (as Latin-1); a UTF-8 byte-order mark in front is skipped.
#pragma once

#include <QByteArray>
#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <optional>

namespace ParamTransfer {
class ConfigValues;
}

namespace ParamFile {

inline constexpr int16_t IndexCount = 92;

// Larger files are refused unread: a whole configuration takes about 3 kB.
inline constexpr qint64 MaxFileBytes = 16 * 1024 * 1024;

// "Cfg_Param-" + index + " = "
QString Key(int16_t index);

// The value text of an index as the file saves it; none for an index the file does not
// save. listText gives the text a list shows (48: the wizard's list). A field that
// still shows what the device gave (ConfigValues::DeviceValue) saves the device's value
// exactly, in the field's units and the shortest text that reads back to it (Kp 3.35,
// not the "3.3" shown; an enable of 3, not the unticked box's 0; a list code, option or
// size as the device gave it); any other field saves what it shows, as typed.
std::optional<QString> SavedValue(int16_t index, const ParamTransfer::ConfigValues& values,
                                  const std::function<QString(int16_t)>& listText);

// The whole file: the lines of every saved index in increasing order, CR LF after each.
QByteArray Compose(const ParamTransfer::ConfigValues& values,
                   const std::function<QString(int16_t)>& listText);

// What a load sets, by index; an index without a value is left as it is (its field
// keeps its content, or keeps what the load's reset put there).
struct Loaded {
    // T: the field's new text, the number as plain text of the user's locale, or ""
    // when the line's value is no number.
    std::array<std::optional<QString>, IndexCount> text;
    // C: ticked when the value reads as 1, else cleared.
    std::array<std::optional<bool>, IndexCount> ticked;
    // L, O: the code (-1 when the first word is no number); S: the size code.
    std::array<std::optional<int16_t>, IndexCount> code;
    // V 51..66: the user curve point.
    std::array<std::optional<double>, IndexCount> point;
    // V 68, 69: the output mask; 65536 (not defined) for a value outside 0..65535.
    std::array<std::optional<int32_t>, IndexCount> mask;
    // The device value (device units: the single, the integer or byte before scaling)
    // that the line's number carries exactly for the index's wire type: Kp 3.35 as
    // the single 3.35, a dead band of 0.25 as 25, an enable of 3 as 3. The load keeps
    // it as the field's device value, so an upload writes it unchanged. None for a line
    // without a number, -1 (nothing chosen), a mask not defined, or a number the wire
    // cannot hold exactly (a dead band of 0.255).
    std::array<std::optional<double>, IndexCount> device;
    // Lines whose key names a saved index (duplicates counted).
    int keyLines = 0;

    bool sets(int16_t index) const;
};

// Why a file was not loaded: the line at fault (1 for the first, 0 when no single line
// is) and the reason, ready to be shown.
struct Refusal {
    int line = 0;
    QString reason;
};

struct ReadResult {
    std::optional<Loaded> loaded; // none when refused
    Refusal refusal;
    bool ok() const { return loaded.has_value(); }
};

// Reads a whole file. A line ends with CR LF, LF or CR alone. Lines are taken in file
// order; a key is compared at the line's start, character by character and
// case-sensitive; the last line of an index wins; lines without a key of a saved index
// are ignored. The file is refused, with nothing staged and the line named, when it
// holds a NUL byte or other binary data, when a value is a number that does not fit
// its target (beyond single precision, a code beyond 16 bits, a mask beyond 32 bits,
// inf, nan), when a size or option code is none of the codes the window offers (-1,
// nothing chosen, is one), when no line names a saved index, when its last line has no
// line end (the file was cut short), or when it is larger than MaxFileBytes.
ReadResult Read(const QByteArray& bytes);

} // namespace ParamFile
