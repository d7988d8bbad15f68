#include "model/param_transfer.h"

#include "model/dsmodule_catalogue.h"
#include "model/gestgen.h"
#include "model/wire_data.h"
#include "model/frmtable_points.h"

namespace ParamTransfer {

namespace {

using DSModule::CatalogueRow;
using DSModule::FieldControl;
using DSModule::FieldWindow;

// First point of the user curve and first level box of the digital outputs window,
// as Cfg_Param indexes; the masks follow the curve.
constexpr int16_t FirstCurveIndex = 51;
constexpr int16_t FirstMaskIndex = 68;
constexpr int16_t FirstLevelIndex = 72;

constexpr int32_t LargestMask = 65535;

int16_t curvePoint(int16_t index) {
    return int16_t(index - FirstCurveIndex + 1);
}
int16_t maskOutput(int16_t index) {
    return int16_t(index - FirstMaskIndex + 1);
}
int16_t levelBox(int16_t index) {
    return int16_t(index - FirstLevelIndex + 1);
}

QString notDefined(const QString& label) {
    return QStringLiteral("Parameter <") + label.trimmed() + QStringLiteral("> NOT defined!");
}
QString notNumeric(const QString& label, const QString& text) {
    return QStringLiteral("Parameter <") + label.trimmed() + QStringLiteral("> NOT numeric (") + text +
           QStringLiteral(")!");
}
QString outOfRange(const QString& label) {
    return QStringLiteral("Parameter <") + label.trimmed() + QStringLiteral("> out of range!");
}
QString notValid(const QString& label) {
    return QStringLiteral("Parameter <") + label.trimmed() + QStringLiteral("> NOT valid!");
}

// The kind of check an index gets, and under which condition.
enum class Check {
    None,
    Numeric,        // numeric text of the field
    NumericCalib,   // the same, only with calibration data
    ListCode,       // a list code is selected
    FailPosition,   // the wizard's list 48
    CutoffFunction, // lists 79, 80, labelled after the cutoff boxes 77, 78
    CurvePoint,     // user curve point in 0..100 and valid for the editor
    Mask,           // digital-output mask within 0..65535
    OptionCalib,    // option 81 / 85 chosen, only with calibration data
    SizeCalib,      // actuator size defined, only with calibration data
};

Check checkOf(int16_t i) {
    if ((i >= 0 && i <= 6) || (i >= 31 && i <= 34) || (i >= 40 && i <= 44) || i == 46 || i == 77 || i == 78 ||
        (i >= 72 && i <= 74))
        return Check::Numeric;
    if ((i >= 7 && i <= 17) || i == 75 || i == 76) return Check::NumericCalib;
    if (i == 26 || i == 67 || i == 70 || i == 71) return Check::ListCode;
    if (i == 48) return Check::FailPosition;
    if (i == 79 || i == 80) return Check::CutoffFunction;
    if (i >= 51 && i <= 66) return Check::CurvePoint;
    if (i == 68 || i == 69) return Check::Mask;
    if (i == 81 || i == 85) return Check::OptionCalib;
    if (i == 84) return Check::SizeCalib;
    return Check::None;
}

QString curveLabel(const ConfigValues& v, int16_t point) {
    return QStringLiteral("User Curve ") + v.CurveLabelCaption() + QStringLiteral(" (") +
           QString::number(point) + QStringLiteral(")");
}

// The label an index's messages name.
QString labelOf(const ConfigValues& v, int16_t i) {
    switch (checkOf(i)) {
    case Check::FailPosition:
        return QStringLiteral("0% signal/signal fail position");
    case Check::CutoffFunction:
        return v.LabelCaption(int16_t(i - 2)) + QStringLiteral(" function");
    case Check::CurvePoint:
        return curveLabel(v, curvePoint(i));
    case Check::Mask:
        return QStringLiteral("Digital ") + v.DigOutLabelCaption(maskOutput(i));
    case Check::OptionCalib:
        return i == 81 ? QStringLiteral("Actuator type") : QStringLiteral("Booster type");
    case Check::SizeCalib:
        return QStringLiteral("Actuator size");
    default:
        return v.LabelCaption(i);
    }
}

// The editor's points as the Data Check puts them into its boxes: the stored Y
// values on the X grid the X boxes show.
FrmTablePoints::CurvePoints storedCurve(const ConfigValues& v) {
    FrmTablePoints::CurvePoints points;
    for (int16_t k = 1; k <= FrmTablePoints::kPointCount; ++k) {
        points.X(k) = FrmTablePoints::RoundToHundredths((k - 1) * 100.0 / 15.0);
        points.Y(k) = v.UserCurvePoint(k);
    }
    return points;
}

// The check of one index; the message when it fails.
std::optional<QString> checkIndex(const ConfigValues& v, int16_t i, bool completo) {
    const QString label = labelOf(v, i);
    switch (checkOf(i)) {
    case Check::None:
        return std::nullopt;
    case Check::NumericCalib:
        if (!completo) return std::nullopt;
        [[fallthrough]];
    case Check::Numeric: {
        const QString text = v.FieldText(i);
        if (text.trimmed().isEmpty()) return notDefined(label);
        if (!GestGen::IsNumeric(text)) return notNumeric(label, text);
        return std::nullopt;
    }
    case Check::ListCode:
    case Check::FailPosition:
    case Check::CutoffFunction:
        if (v.ListCode(i) == -1) return notDefined(label);
        return std::nullopt;
    case Check::CurvePoint: {
        const int16_t k = curvePoint(i);
        const float value = v.UserCurvePoint(k);
        if (!(value >= 0.0f && value <= 100.0f)) return outOfRange(label);
        const std::optional<float> allowed = FrmTablePoints::PuntoYVerificato(storedCurve(v), k, value, v.CurveType());
        if (!allowed || *allowed != value) return notValid(label);
        return std::nullopt;
    }
    case Check::Mask: {
        // A mask the device gave beyond 16 bits would reach it cut to its low bits.
        if (const std::optional<double> raw = v.DeviceValue(i); raw && !(*raw >= 0 && *raw <= LargestMask))
            return outOfRange(label);
        const int32_t mask = v.DigOutCfg(maskOutput(i));
        if (mask < 0 || mask > LargestMask) return notDefined(label);
        return std::nullopt;
    }
    case Check::OptionCalib:
        if (completo && v.OptionCode(i) < 0) return notDefined(label);
        return std::nullopt;
    case Check::SizeCalib:
        if (completo && !v.SizeCodeValid()) return notDefined(label);
        return std::nullopt;
    }
    return std::nullopt;
}

// The value text a write of the row carries.
std::optional<QString> writeText(const CatalogueRow& r, const ConfigValues& v) {
    const int16_t i = r.index;
    if (r.writeValue != DSModule::WriteValue::None)
        if (const std::optional<double> raw = v.DeviceValue(i)) return DSModule::RawWriteText(r, *raw);
    switch (r.writeValue) {
    case DSModule::WriteValue::None:
        return std::nullopt;
    case DSModule::WriteValue::CheckValue:
        return DSModule::CodeWriteText(v.CheckValue(i));
    case DSModule::WriteValue::Code:
        if (r.control == FieldControl::Options) return DSModule::CodeWriteText(v.OptionCode(i));
        if (r.control == FieldControl::Slider) return DSModule::CodeWriteText(v.SizeCode());
        return DSModule::CodeWriteText(v.ListCode(i));
    case DSModule::WriteValue::Number:
        break;
    }
    if (r.window == FieldWindow::FrmTable)
        return DSModule::ScaledWriteText(v.UserCurvePoint(curvePoint(i)), r.scale);
    if (r.window == FieldWindow::FrmDigOutsCfg) {
        if (r.control == FieldControl::Store)
            return DSModule::ScaledWriteText(float(v.DigOutCfg(maskOutput(i))), r.scale);
        return DSModule::ScaledWriteText(v.DigOutsLevel(levelBox(i)), r.scale);
    }
    return DSModule::FieldWriteText(r, v.FieldText(i));
}

} // namespace

QString ParameterLabel(const ConfigValues& values, int16_t index) {
    const QString label = labelOf(values, index).trimmed();
    if (!label.isEmpty()) return label;
    return QStringLiteral("parameter ") + QString::number(DSModule::GetHARTParNum(index));
}

QString RefusedResult(const QStringList& labels) {
    return QStringLiteral("Upload failed, refused: ") + labels.join(QStringLiteral(", "));
}

int ProgressPercent(int step, int total) {
    return total > 0 ? step * 100 / total : 0;
}

std::optional<ParamWrite> UploadWrite(int16_t index, bool completo, const ConfigValues& values) {
    const CatalogueRow* r = DSModule::Row(index);
    if (!r) return std::nullopt;
    const int command = DSModule::UploadCommand(index, completo);
    if (command == 0) return std::nullopt;
    return ParamWrite{int16_t(command), DSModule::GetHARTParNum(index), writeText(*r, values)};
}

std::optional<QString> DataCheckFailure(const ConfigValues& values, bool completo) {
    for (int16_t i = 0; i < DSModule::CfgParamCount; ++i) {
        if (auto message = checkIndex(values, i, completo)) return message;
        const std::optional<ParamWrite> write = UploadWrite(i, completo, values);
        if (write && !(write->text && WireData::WriteDataFits(write->command, *write->text)))
            return outOfRange(labelOf(values, i));
    }
    return std::nullopt;
}

} // namespace ParamTransfer
