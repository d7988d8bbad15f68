// The rules of moving a whole configuration between the fields and the device,
// apart from any window: which request the download sends for each index, which
// write (command and value text) the upload sends for each index, and the Data
// Check that refuses an upload before anything is sent.
//
// Where the values live (main-window fields, wizard, curve editor, digital outputs
// window, stores) is hidden behind ConfigValues; the main window answers it from
// its controls, the tests from a table.
#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>

namespace ParamTransfer {

// Download: 2 identity reads (12, 13), 92 parameters and 4 consistency fixes.
inline constexpr int DownloadSteps = 98;
// Upload: 92 parameters and the store action.
inline constexpr int UploadSteps = 93;
// RequestCode of the store action that closes an upload (0x3010, store the settings).
inline constexpr int StoreRequestCode = 12304;
// Cfg_Param index of the request register.
inline constexpr int16_t RequestRegisterIndex = 50;

// The bar of the wait window after `step` of `total` steps (whole division).
int ProgressPercent(int step, int total);

// Where the upload and the Data Check read the configuration.
class ConfigValues {
public:
    virtual ~ConfigValues() = default;
    // TCfg_Param(i) of the main window; for 72..74 the box TCfg_Param_72_74(i - 71)
    // of the digital outputs window.
    virtual QString FieldText(int16_t index) const = 0;
    // The caption of the field's label, as the window shows it now: LCfg_Param(i), for
    // 72..74 FrmDigOutsCfg.LCfg_Param_72_74(i - 71).
    virtual QString LabelCaption(int16_t index) const = 0;
    // CckCfg_Param(i): 0 unticked, 1 ticked, 2 grayed.
    virtual int CheckValue(int16_t index) const = 0;
    // The selected list code (48: the wizard's list); -1 when nothing is selected.
    virtual int ListCode(int16_t index) const = 0;
    // The selected option of 81 or 85; -1 none.
    virtual int OptionCode(int16_t index) const = 0;
    // The actuator size code (84) and whether it is a defined one (0..10).
    virtual int SizeCode() const = 0;
    virtual bool SizeCodeValid() const = 0;
    // User curve point 1..16 (%), and the curve type the editor checks points with.
    virtual float UserCurvePoint(int16_t point) const = 0;
    virtual int16_t CurveType() const = 0;
    // FrmTable.LCfg_Param_51_66 caption.
    virtual QString CurveLabelCaption() const = 0;
    // Digital-output mask of output 1 or 2 (65536 = not defined) and the caption of
    // FrmDigOutsCfg.LCfg_Param_68 / LCfg_Param_69.
    virtual int32_t DigOutCfg(int16_t output) const = 0;
    virtual QString DigOutLabelCaption(int16_t output) const = 0;
    // The number in box 1..3 of the digital outputs window (GetData_TCfg_Param_72_74).
    virtual float DigOutsLevel(int16_t box) const = 0;
    // The value the device gave for the index (device units) while its field still
    // shows it unchanged (DeviceValues); none for a field set otherwise.
    virtual std::optional<double> DeviceValue(int16_t) const { return std::nullopt; }
};

// One parameter write of the upload.
struct ParamWrite {
    int16_t command = 0;   // 128, 130 or 132
    int32_t parameter = 0; // device parameter number
    // The request data; none when the value cannot be turned into a number text
    // (a scaled product beyond single precision).
    std::optional<QString> text;
};

// The write the upload sends for an index; none when the upload does not write it
// (never written, calibration data without `completo`, 91 on older firmware, the
// request register, which is written on its own as the store action). A field still
// showing what the device gave sends that value exactly, so an unedited upload
// changes nothing on the device; any other field is written from what it shows.
std::optional<ParamWrite> UploadWrite(int16_t index, bool completo, const ConfigValues& values);

// The Data Check: the message of the first index that fails, in index order; none
// when every checked index passes. Besides the checks of each index's field, a value
// the upload writes must travel in the wire type of its command after scaling (a
// byte 0..255 after rounding, a signed 32-bit integer, a finite single), else it is
// refused with the index's out-of-range message, so an upload never stops half-way
// through the device's configuration on a value it could have refused first.
std::optional<QString> DataCheckFailure(const ConfigValues& values, bool completo);

// The name of an index in messages: its label as the Data Check names it, trimmed;
// "parameter " + the device parameter number where the field has no label.
QString ParameterLabel(const ConfigValues& values, int16_t index);
// The result of an upload whose writes the device refused for parameters it has.
QString RefusedResult(const QStringList& labels);

// The title of the Data Check's event-list lines.
inline const QString DataCheckTitle = QStringLiteral("Data Check");

} // namespace ParamTransfer
