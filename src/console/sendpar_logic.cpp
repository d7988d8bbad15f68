#include "console/sendpar_logic.h"

#include "model/dsmodule_catalogue.h"
#include "model/gestgen.h"

#include <QLocale>
#include <array>
#include <cmath>
#include <limits>

namespace SendPar {

std::optional<int32_t> RoundToInt32(double value) {
    const double r = GestGen::RoundHalfEven(value);
    if (!std::isfinite(r) || r < double(std::numeric_limits<int32_t>::min()) ||
        r > double(std::numeric_limits<int32_t>::max()))
        return std::nullopt;
    return int32_t(r);
}

SliderSetup InitSlider(const SendParVars& v) {
    SliderSetup s;
    if (v.LimInf == v.LimSup) return s;
    const double t = (v.LimSup - v.LimInf) * v.FatSlider / 20;
    const std::optional<int32_t> tick = t > 1 ? RoundToInt32(t) : std::optional<int32_t>(1);
    const std::optional<int32_t> maximum = RoundToInt32(v.FatSlider * v.LimSup);
    const std::optional<int32_t> minimum = RoundToInt32(v.FatSlider * v.LimInf);
    if (!tick || !maximum || !minimum) return s; // the slider cannot show it
    s.enabled = true;
    s.tickFrequency = *tick;
    // The maximum is set before the minimum: a minimum above the maximum wins.
    s.maximum = std::max(*maximum, *minimum);
    s.minimum = *minimum;
    s.lbMin = GestGen::Format(v.LimInf, v.FormatStr);
    s.lbMax = GestGen::Format(v.LimSup, v.FormatStr);
    return s;
}

std::optional<int> SliderPosition(double value, double fatSlider, int minimum, int maximum) {
    const double p = value * fatSlider;
    if (p < minimum) return minimum;
    if (p > maximum) return maximum;
    return RoundToInt32(p);
}

QString SliderText(int position, const SendParVars& vars) {
    return GestGen::Format(position / vars.FatSlider, vars.FormatStr);
}

QString GeneralNumber(double value) {
    if (value == 0) return QStringLiteral("0"); // also -0
    QString text = QString::number(value, 'G', 15);
    // The request layer reads "," and "." alike and nothing else: a locale whose
    // separator is another sign (the Arabic decimal separator U+066B) keeps the point, or 1.5
    // would reach the device as 1.
    const QString point = QLocale().decimalPoint();
    if (point == QLatin1String(",")) text.replace(u'.', u',');
    return text;
}

QString NotANumberText() {
    return QStringLiteral("Value is not a Number");
}

QString OutOfRangeText(double limInf, double limSup) {
    return QStringLiteral("Value out of range ") + GeneralNumber(limInf) + u' ' + GeneralNumber(limSup);
}

QString RunTimeErrorText(const QString& description) {
    return QStringLiteral("Error ") + description + QStringLiteral(" on value");
}

SendCheck CheckSend(const QString& text, const SendParVars& vars) {
    SendCheck c;
    const std::optional<double> typed = GestGen::TypedNumber(text);
    if (!typed) {
        c.error = NotANumberText();
        return c;
    }
    c.numeric = true;
    c.value = *typed;
    if (c.value < vars.LimInf || c.value > vars.LimSup) {
        c.error = OutOfRangeText(vars.LimInf, vars.LimSup);
        return c;
    }
    c.device = c.value * vars.FatMolt;
    if (!std::isfinite(c.device)) {
        c.error = RunTimeErrorText(QStringLiteral("Overflow"));
        return c;
    }
    // A polling address is one of the whole numbers of its range, sent and stored as
    // plain decimal text.
    if (IsPollingAddressEditor(vars)) {
        if (c.device != std::floor(c.device)) {
            c.error = OutOfRangeText(vars.LimInf, vars.LimSup);
            return c;
        }
        c.data = QString::number(qint64(c.device));
        return c;
    }
    c.data = GeneralNumber(c.device);
    return c;
}

bool IsPollingAddressEditor(const SendParVars& vars) {
    return vars.HARTsetcmd == 6 || (vars.HARTsetcmd < 0 && vars.HARTparcmd == SendParPollingAddress);
}

SendParVars PollingAddressVars(int lastAddress, bool identified) {
    SendParVars v;
    v.LimInf = 0;
    v.LimSup = lastAddress;
    v.FatMolt = 1;
    v.FatSlider = 1;
    v.FormatStr = QStringLiteral("0");
    // Without an identified device only the box changes: the next request identifies
    // the device at the new address. Otherwise command 6 writes it to the device.
    v.HARTsetcmd = identified ? 6 : -1;
    v.HARTparcmd = identified ? 0 : SendParPollingAddress;
    return v;
}

} // namespace SendPar

namespace ParamEditor {

namespace {

// Placements of the rows.
constexpr Placement kTwoSixthsThird{2, 6, 1, 3};
constexpr Placement kHalfThird{1, 2, 1, 3};
constexpr Placement kHalfLeft{1, 2, 0, 1};
constexpr Placement kThreeSeventhsThird{3, 7, 1, 3};
constexpr Placement kThreeSeventhsLeft{3, 7, 0, 1};
constexpr Placement kSixthThird{1, 6, 1, 3};
constexpr Placement kFourSixthsThird{4, 6, 1, 3};

// Limits that depend on other boxes or the service mode.
enum class Dynamic { None, Row33, Row34, Row47 };

// One row of the editor table. The write command and the scale factor come from the
// catalogue; the slider factor is the scale factor unless given.
struct TableRow {
    int first;
    int last;
    double limInf;
    double limSup;
    double fatSlider; // 0: the scale factor
    const char* format;
    Placement placement;
    Dynamic dynamic = Dynamic::None;
};

constexpr std::array<TableRow, 20> kRows = {{
    {0, 1, 0.1, 25, 10, "0.0", kTwoSixthsThird},                    // proportional gains
    {2, 3, 10, 100000, 0, "0", kTwoSixthsThird},                    // integral times (ms)
    {4, 5, 0, 1000, 0, "0", kHalfThird},                            // derivative times (ms)
    {6, 6, 0, 10, 0, "0.00", kHalfThird},                           // dead band (%)
    {7, 8, 0, 4095, 0, "0", kHalfLeft},                             // position sensor limits (ADC counts)
    {9, 17, -5, 5, 0, "0.00", kHalfThird},                          // DP offsets at 10 % .. 90 % (bar)
    {31, 32, 0, 327.67, 0, "0.00", kHalfThird},                     // velocity limits (s/100 %)
    {33, 33, 0, 0, 0, "0.00", kHalfThird, Dynamic::Row33},          // lower range value (%)
    {34, 34, 0, 100, 0, "0.00", kHalfThird, Dynamic::Row34},        // upper range value (%)
    {38, 38, -20, 120, 0, "0.00", kThreeSeventhsThird},             // manual setpoint (%)
    {40, 41, 0, 10, 0, "0.0", kSixthThird},                         // tight close / open pressure (bar)
    {42, 42, 0, 255, 0, "0", kFourSixthsThird},                     // damping factor
    {46, 46, 0, 255, 0, "0", kFourSixthsThird},                     // damping factor
    {43, 43, 0, 100, 0, "0.00", kFourSixthsThird},                  // switched control error threshold (%)
    {44, 44, 0, 10, 0, "0.0", kFourSixthsThird},                    // sweep pressure (bar)
    {47, 47, 0, 1023, 0, "0", kThreeSeventhsThird, Dynamic::Row47}, // fixed output
    {50, 50, 0, 65535, 0, "0", kThreeSeventhsLeft},                 // request register
    {75, 76, 0, 1023, 0, "0", kHalfLeft},                           // analog output DAC limits (bits)
    {77, 77, 0, 50, 10, "0.0", kSixthThird},                        // close cutoff or limit (%)
    {78, 78, 50, 100, 10, "0.0", kSixthThird},                      // open cutoff or limit (%)
}};

// Service mode "Out Of Service (FIXED DP)": box 47 is the DP in mbar.
constexpr int kServiceModeFixedDp = 2;
// The range values keep at least this much apart (%).
constexpr double kRangeGap = 20;

} // namespace

bool IgnoresIndex(int index) {
    return (index >= 27 && index <= 30) || (index >= 35 && index <= 37) || index == 39 || index == 49 ||
           (index >= 86 && index <= 89);
}

int16_t ReadFirstCommand(int index) {
    if (index >= 0 && index <= 5) return 129;
    if (index == 42 || index == 44 || index == 46) return 133;
    return 131;
}

QPoint Place(const Placement& p, const QRect& main) {
    const double top = main.top() + double(p.topNum) * main.height() / p.topDen;
    const double left = main.left() + double(p.leftNum) * main.width() / p.leftDen;
    return QPoint(int(GestGen::RoundHalfEven(left)), int(GestGen::RoundHalfEven(top)));
}

std::optional<EditorRow> RowFor(int index, const RowInputs& in) {
    if (IgnoresIndex(index)) return std::nullopt;
    const DSModule::CatalogueRow* cat = DSModule::Row(index);
    if (!cat || cat->writeCmd == 0) return std::nullopt;
    for (const TableRow& r : kRows) {
        if (index < r.first || index > r.last) continue;
        EditorRow row;
        SendParVars& v = row.vars;
        v.LimInf = r.limInf;
        v.LimSup = r.limSup;
        switch (r.dynamic) {
        case Dynamic::None:
            break;
        case Dynamic::Row33:
            v.LimSup = GestGen::IsNumeric(in.box34Text) ? GestGen::ValDouble(in.box34Text) - kRangeGap : 100;
            break;
        case Dynamic::Row34:
            v.LimInf = GestGen::IsNumeric(in.box33Text)
                           ? GestGen::RoundHalfEven(GestGen::ValDouble(in.box33Text) + kRangeGap)
                           : 0;
            break;
        case Dynamic::Row47:
            if (in.serviceMode == kServiceModeFixedDp) {
                v.LimInf = -10000;
                v.LimSup = 10000;
            }
            break;
        }
        v.FatMolt = cat->scale;
        v.FatSlider = r.fatSlider > 0 ? r.fatSlider : cat->scale;
        v.FormatStr = QString::fromLatin1(r.format);
        v.HARTsetcmd = int16_t(cat->writeCmd);
        v.HARTparcmd = DSModule::GetHARTParNum(int16_t(index));
        row.placement = r.placement;
        return row;
    }
    return std::nullopt;
}

} // namespace ParamEditor
