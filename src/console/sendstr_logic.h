// The identity editor FrmSendStr without its window: the public variables its callers
// fill, the checks of the typed text with their error texts, and the rows of the main
// window's identity boxes (name, read-first command, write command, field, check,
// length).
#pragma once

#include <QString>
#include <cstdint>
#include <optional>

// StrType: what Send checks besides the text being there.
enum StrTypeCode : int16_t {
    StrTypeLength = 1, // at most MaxStrLen characters, each one packed ASCII carries
    StrTypeDate = 2,   // a calendar date written mm/dd/yyyy
};

// The public variables of FrmSendStr, in declaration order; the caller sets all of
// them before showing the window.
struct SendStrVars {
    int16_t MaxStrLen = 0;  // longest text: 32 message, 8 tag, 16 descriptor, 10 date
    int16_t HARTsetcmd = 0; // write command: 17 message, 18 tag, descriptor and date
    int32_t HARTparcmd = 0; // the field: 0 message, 1 tag, 2 descriptor, 3 date
    int16_t StrType = StrTypeLength;
};

namespace SendStr {

// The LbErr text for the typed text; empty when it may be sent as typed.
QString CheckText(const QString& text, const SendStrVars& vars);

// A calendar date mm/dd/yyyy (two-digit month, "/", two-digit day, "/", four-digit
// year) whose year the device can hold (1900..2155).
bool IsValidDate(const QString& text);

// Every character, its ASCII letters upper-cased as the request layer does, is one
// that HART packed ASCII carries (0x20..0x5F).
bool FitsPackedAscii(const QString& text);

// The identity boxes of the main window.
enum class IdentityBox { Message, Tag, Descriptor, Date };

struct IdentityRow {
    QString name;        // LbNomePar
    int16_t readCommand; // read first when a box it fills is empty: 12 or 13
    SendStrVars vars;
};
IdentityRow RowFor(IdentityBox box);

} // namespace SendStr
