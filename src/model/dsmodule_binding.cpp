/*
 * Converts units for display, reads and writes the digital-output masks, and turns option and
 * actuator-size codes into texts and ranges. The option functions choose their group by parameter
 * index. The masks and the actuator type live in programState(), so nothing that changes is held
 * here.
 */
#include "model/dsmodule_binding.h"

#include "model/program_state.h"

namespace DSModule {

namespace {

constexpr int16_t kIdxActuatorType = 81;
constexpr int16_t kIdxBoosters = 85;

const QString kUnknown = QStringLiteral("- Unknown -");

} // namespace

double BarToPsi(float bar) {
    // The single is widened before the multiplication, so the product has double precision.
    return double(bar) * kPsiPerBar;
}

float CelsiusToFahrenheit(float celsius) {
    return celsius * 1.8f + 32.0f;
}

// ---- Digital-output masks ------------------------------------------------------------

void ClearDigOutCfg() {
    programState().DigOutCfg = {kDigOutCfgUndefined, kDigOutCfgUndefined};
}

int32_t GetDigOutCfg(int16_t output) {
    if (output != 1 && output != 2) return 0;
    return programState().DigOutCfg[size_t(output - 1)];
}

void SetDigOutCfg(int16_t output, int32_t value) {
    if (output != 1 && output != 2) return;
    // Keeping the low 16 bits limits the stored value to 0..65535, so a set mask can never equal
    // the undefined marker: 65536 is stored as 0, and -1 as 65535.
    programState().DigOutCfg[size_t(output - 1)] = value & 65535;
}

// ---- Option groups ---------------------------------------------------------------------

QString OptCfg_ParamText(int16_t index, int16_t code) {
    if (index == kIdxActuatorType) {
        switch (code) {
        case 1:
            return QStringLiteral("Single Acting");
        case 2:
            return QStringLiteral("Double Acting");
        case 3:
            return QStringLiteral("Double Acting with spring");
        default:
            break;
        }
    } else if (index == kIdxBoosters) {
        if (code == 0) return QStringLiteral("No");
        if (code == 1) return QStringLiteral("Yes");
    }
    return kUnknown;
}

OptionRange OptionCodes(int16_t index) {
    if (index == kIdxActuatorType) return {1, 3};
    if (index == kIdxBoosters) return {0, 1};
    // The default range 0..-1 is empty, so IsOptionCode refuses every code of such an index
    // without a check of its own.
    return {};
}

bool IsOptionCode(int16_t index, int code) {
    const OptionRange r = OptionCodes(index);
    return code >= r.first && code <= r.last;
}

int16_t GetActuatorType() {
    return programState().ActuatorType;
}

// ---- Actuator size -------------------------------------------------------------------------

bool IsActSizeCode(int code) {
    return code >= 0 && code <= 10;
}

QString ActSizeText(int16_t code) {
    if (code < 0) return kUnknown;
    if (code == 0) return QStringLiteral("Don't Know");
    // The lines before have taken the negative codes and 0, so the bands are 1..3, 4..7 and 8..10.
    // A code above 10 gives an empty text, not the unknown one.
    if (code <= 3) return QStringLiteral("SMALL");
    if (code <= 7) return QStringLiteral("MEDIUM");
    if (code <= 10) return QStringLiteral("LARGE");
    return QString();
}

} // namespace DSModule
