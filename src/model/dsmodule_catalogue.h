// The parameter catalogue: one row per configuration parameter index (Cfg_Param
// 0..91) with its device parameter number, wire type, download read, write
// command and scale, display format, field and caption, parameter-file kind and
// upload rule. Every unit that reads, writes, shows, saves or uploads a
// configuration parameter takes these facts from here instead of keeping its own
// list, so the device map exists exactly once.
#pragma once

#include <QString>
#include <array>
#include <cstdint>
#include <optional>

// Type of a parameter's value on the wire (read / write command).
enum class ParamWireType : char {
    F = 'F', // IEEE single: read 129, write 128
    I = 'I', // signed 32-bit integer: read 131, write 130
    B = 'B', // one byte 0..255: read 133, write 132
    S = 'S', // 16-character packed-ASCII text: read 135, never written
};

namespace DSModule {

constexpr int16_t CfgParamCount = 92;

// Firmware condition of a download read.
enum class ReadCondition : uint8_t {
    Always,
    FirmwareMinorAtLeast2, // read only when General::FirmwareMinorAtLeast2()
    FirmwareMinorAtLeast3, // read only when General::FirmwareMinorAtLeast3()
};

// What a write carries as its value text.
enum class WriteValue : uint8_t {
    None,       // no window writes the parameter
    Number,     // the number shown, times the row's scale
    Code,       // the list, option or slider code
    CheckValue, // the check box value 0 or 1
};

// How a reply's value is shown in the field.
enum class ShownKind : uint8_t {
    Pattern,            // formatted with the row's pattern after dividing by the scale
    PatternCheckAbove0, // pattern; the row's check box ticked when the number is above 0
    CheckIsOne,         // check box ticked when the value is 1
    ListEntry,          // the list entry whose item data is the value code
    Option,             // the option button of the code
    Slider,             // the slider position of the code
    Store,              // kept in a store of its own, not in a text field
    CalibStatusText,    // calibration status text of the code
    TuneStatusText,     // self-tune progress or error text of the code
    DataSourceText,     // calibration data source text of the code
    DeviceIdHex,        // six hex digits; the serial label "P" + seven digits
    Text,               // the text as received
    StatusWordHex,      // four hex digits; the status-word lines
    VersionText,        // the minimum required tool version
};

// How the parameter file saves the field.
enum class FileKind : char {
    T = 'T',    // the field's text as shown
    C = 'C',    // the check box value 0 or 1
    L = 'L',    // list code, "  - " and the list's text
    O = 'O',    // option code, "  - " and the option's text
    S = 'S',    // actuator size code, "  - " and the size text
    V = 'V',    // the value of the parameter's store
    None = '-', // not saved
};

// Whether an upload writes the parameter.
enum class UploadRule : char {
    A = 'A',    // every upload
    K = 'K',    // only an upload with calibration data
    G = 'G',    // every upload while General::FirmwareMinorAtLeast3() holds
    None = '-', // never
    X = 'X',    // the closing store action of the upload
};

// The window that holds the parameter's field.
enum class FieldWindow : uint8_t {
    frmMain,
    frmAbout,             // versions window
    FrmSetupIni,          // wizard: initial page
    FrmSetupActType,      // wizard: actuator type
    FrmSetupNSupplyPress, // wizard: supply pressure box
    FrmSetupActSize,      // wizard: actuator size
    FrmSetupBoostType,    // wizard: boosters
    FrmTable,             // curve editor (with the store UserCurve)
    FrmDigOutsCfg,        // digital outputs window (with the stores DigOutCfg)
};

// Kind of the control that shows the value.
enum class FieldControl : uint8_t {
    TextBox,  // TCfg_Param(i) on frmMain, or the named box of another window
    List,     // CmbCfg_Param(i) on frmMain, or the named list of another window
    CheckBox, // CckCfg_Param(i) on frmMain
    Options,  // option buttons of a wizard page
    Slider,   // the actuator size slider of the wizard
    Store,    // a store of its own, shown by another window
};

struct CatalogueRow {
    int16_t index;      // Cfg_Param index, equal to the row's position
    uint16_t parNum;    // device parameter number of commands 128..135
    ParamWireType wire; // value type on the wire; gives the read and write commands
    ReadCondition read; // firmware condition of the download read
    uint8_t writeCmd;   // 128, 130 or 132; 0 when nothing writes it
    WriteValue writeValue;
    uint8_t scale; // device value = shown value x scale (1, 10, 20, 100)
    ShownKind shown;
    const char* format; // display pattern ("0", "0.0", "0.00"); "" when not a pattern
    FileKind file;
    UploadRule upload;
    FieldWindow window;
    FieldControl control;
    bool withCheck;           // a check box beside the field: CckCfg_Param(i) / CckCfg_Param_84
    const char* field;        // control (or store) name in its window; "" for frmMain arrays
    const char* caption;      // the caption of the field's label; "" when it has none
    const char* checkCaption; // the caption of the check box itself; "" when none
    const char* frame;        // caption of the frame that holds the field; "" when none named
    bool frameHidden;         // the frame is hidden for good at start-up
    const char* codes;        // name of the code table of a list, option, slider or status
    const char* purpose;      // what the parameter is (for developers; never shown)
};

// The whole catalogue, indexed by Cfg_Param index.
const std::array<CatalogueRow, CfgParamCount>& Catalogue();
// The row of an index; nullptr outside 0..91.
const CatalogueRow* Row(int index);

// Device parameter number of an index; -1 for any index outside 0..91.
int32_t GetHARTParNum(int16_t index);
// Index of a device parameter number; -1 for a number outside the map.
int16_t GetCfgParamIndex(uint16_t parNum);

// Commands of a wire type.
constexpr int ReadCommand(ParamWireType wire) {
    switch (wire) {
    case ParamWireType::F:
        return 129;
    case ParamWireType::I:
        return 131;
    case ParamWireType::B:
        return 133;
    case ParamWireType::S:
        return 135;
    }
    return 0;
}
constexpr int WriteCommand(ParamWireType wire) {
    switch (wire) {
    case ParamWireType::F:
        return 128;
    case ParamWireType::I:
        return 130;
    case ParamWireType::B:
        return 132;
    case ParamWireType::S:
        return 0;
    }
    return 0;
}

// Command that a download sends for the index, or 0 when the firmware condition
// does not hold (the download then skips the index but still counts its step)
// or the index is outside 0..91.
int DownloadCommand(int16_t index);

// Command that an upload sends for the index (128, 130, 132), or 0 when the
// upload does not write it: rule "-", the store action X (sent on its own at the
// end), K without calibration data, G without General::FirmwareMinorAtLeast3().
int UploadCommand(int16_t index, bool completo);

// True when a write sends the field's text exactly as shown (the float rows and
// the unscaled byte rows); all other number writes go through ScaledWriteText.
bool WritesFieldTextAsShown(const CatalogueRow& row);

// frmMain parameter controls of an index (all false outside 0..91).
bool HasTCfg_Param(int16_t index);
bool HasCmbCfg_Param(int16_t index);
bool HasCckCfg_Param(int16_t index);
bool HasLCfg_Param(int16_t index);
// Caption of the index's label ("" when none or outside 0..91).
QString Caption(int16_t index);

// Number text of request data in the invariant form: a leading blank for a
// value that is not negative (also -0), "-" otherwise, "." as decimal point, at
// most seven significant digits. Used for scaled numbers, codes and check values.
// No value when it is not a finite number.
std::optional<QString> InvariantNumberText(float value);
// The scaled write of a shown value: shown x scale in double precision, rounded
// to single precision, as invariant text. No value when the product does not
// fit a single (the write must then not be sent).
std::optional<QString> ScaledWriteText(float shownValue, int scale);
// The same from a field's text, read with GestGen::ValSingle (point or comma).
std::optional<QString> ScaledWriteTextFromField(const QString& fieldText, int scale);
// The same with the scale of the index's row; no value outside 0..91.
std::optional<QString> ScaledWriteTextFromField(int16_t index, const QString& fieldText);
// A list, option or slider code or a check box value (0, 1) as request data:
// " 3", " 0", "-1".
QString CodeWriteText(int code);

// The write of a field's text for the row: the float rows and the unscaled byte rows
// send the text itself (with "." for a decimal separator the device cannot read),
// the others its number times the row's scale (ScaledWriteTextFromField).
std::optional<QString> FieldWriteText(const CatalogueRow& row, const QString& fieldText);
// The write of a value the device gave (device units, unscaled), so that it reaches
// the device exactly as it came: a whole number for the integer and byte rows, for
// the float rows seven significant digits, or up to nine where seven would read back
// as another single (the invariant form's limit of seven would change it). Leading blank
// when not negative, "." as decimal point. No value when it is not finite or not a
// whole number of an integer or byte row.
std::optional<QString> RawWriteText(const CatalogueRow& row, double raw);

// A value the device gave (device units) as the number of its field, exactly: the
// device value divided by the row's scale for the integer and byte rows (in hundredths
// at most, written out in full), the single itself for the float rows, each in the
// shortest plain text of the user's locale that reads back to it (GestGen). No value
// when it is not finite or, for an integer or byte row, not a signed 32-bit integer.
std::optional<QString> RawFieldText(const CatalogueRow& row, double raw);
// The device value a field's number stands for exactly, the inverse of RawFieldText:
// a float row's number as a single; for an integer or byte row the number times the
// scale when that is a whole number of the wire type (a signed 32-bit integer, a byte
// 0..255) and the number is exactly its field text. No value otherwise: a fraction of
// a scaled integer (0.255 of a dead band), a number beyond the wire, -1 for a byte.
std::optional<double> RawOfFieldNumber(const CatalogueRow& row, double number);

} // namespace DSModule
