/*
 * Turns numeric codes into display texts by scanning constant tables from the top and returning
 * the first matching row, with a fallback text when nothing matches. Parameter texts go through
 * tableForIndex, which picks the table for a configuration index, while the status and data-source
 * functions scan their own tables. The choice lists are spelled out separately in ListCodes and
 * ServiceModeListCodes, so a new code needs a table row for its text and a list entry to be
 * offered. The only mutable state is the last self-tune status, kept at file level behind a reset,
 * a setter and a getter.
 */
#include "model/dsmodule_texts.h"

#include "model/gestgen.h"

#include <cmath>
#include <iterator>

namespace DSModule {

namespace {

// Returned both for an index without a table and for a code without a row, so a caller cannot tell
// the two cases apart by the text.
const QString kUnknownText = QStringLiteral("- Unknown -");

// One row of a lookup table. The text is a plain literal that is converted with fromLatin1 on
// lookup, so it must stay within Latin-1.
struct CodeText {
    int16_t code;
    const char* text;
};

// Row order has no effect on what the user is offered; the order of the list comes from
// ServiceModeListCodes.
constexpr CodeText kServiceModeTexts[] = {
    {ServiceOutOfService, "Out Of Service"},
    {ServiceOutOfServiceFixedPwm, "Out Of Service (FIXED PWM)"},
    {ServiceOutOfServiceFixedDp, "Out Of Service (FIXED DP)"},
    {ServiceInService, "In Service"},
    {ServiceOutOfServiceManual, "Out Of Service (Manual)"},
};

// The codes have gaps (5 is followed by 9, and 10 by 15), so a row's position is not its code and
// the table has to be searched rather than indexed.
constexpr CodeText kTransferFunctionTexts[] = {
    {TfLinear, "Linear"},
    {TfStandard1_50, "Standard curve 1-50"},
    {TfStandard50_1, "Standard curve 50-1"},
    {TfUserCurve, "User curve"},
    {TfStandard1_25, "Standard curve 1-25"},
    {TfStandard25_1, "Standard curve 25-1"},
    {TfStandard1_30, "Standard curve 1-30"},
    {TfStandard30_1, "Standard curve 30-1"},
    {TfFeedbackLinearization, "Feedback Linearization"},
};

constexpr CodeText kFailPositionTexts[] = {{0, "Close"}, {1, "Open"}};
constexpr CodeText kAnalogFeedbackTexts[] = {{0, "Actuator Position"}, {1, "'Reverse' Actuator Position"}};
constexpr CodeText kDigitalInputTexts[] = {{0, "Off"}, {1, "Shut Down"}, {2, "Pressurize PORT 'A'"}};
constexpr CodeText kCutoffModeTexts[] = {{0, "Off"}, {1, "Limit"}, {2, "Cut Off"}};

// A half-open range over a table. It drops the array length from the type, so tables of different
// sizes can be returned from one function.
struct CodeTable {
    const CodeText* begin;
    const CodeText* end;
};

// Taking the array by reference keeps its length N. The returned pointers stay valid because the
// tables passed here have static storage.
template <std::size_t N> constexpr CodeTable tableOf(const CodeText (&rows)[N]) {
    return {std::begin(rows), std::end(rows)};
}

CodeTable tableForIndex(int16_t index) {
    switch (index) {
    case kIdxServiceMode:
        return tableOf(kServiceModeTexts);
    case kIdxTransferFunction:
        return tableOf(kTransferFunctionTexts);
    case kIdxFailPosition:
        return tableOf(kFailPositionTexts);
    case kIdxAnalogFeedback:
        return tableOf(kAnalogFeedbackTexts);
    case kIdxDigitalInput1:
    case kIdxDigitalInput2:
        return tableOf(kDigitalInputTexts);
    case kIdxCloseCutoff:
    case kIdxOpenCutoff:
        return tableOf(kCutoffModeTexts);
    default:
        // Two null pointers compare equal, so a loop from begin to end runs zero times and the
        // caller needs no separate test for a missing table.
        return {nullptr, nullptr};
    }
}

// Calibration, store and restore actions with their three outcomes; the
// device reports the action code + 1, + 2 or + 15.
struct CalibAction {
    // The base code. The device value is this plus the outcome, so the base alone matches none of
    // the three texts.
    int action;
    const char* completed;  // + 1
    const char* inProgress; // + 2
    const char* failed;     // + 15
};

// The bases are distinct multiples of 16 and the largest outcome is 15, so the ranges cannot
// overlap: 0x2000 + 15 is 0x200F, still below 0x2010. A new base must keep that spacing, or one
// value could match two rows.
constexpr CalibAction kCalibActions[] = {
    {0x2000, "System calibration completed", "System calibration in progress", "System calibration failed"},
    {0x2010, "Hard limits calibr.completed", "Hard limits calibr.in progress", "Hard limits calibr.failed"},
    {0x1010, "Loop curr.ADC 4mA calib.completed", "Loop curr.ADC 4mA calib.in progress",
     "Loop curr.ADC 4mA calib.failed"},
    {0x1020, "Loop curr.ADC 20mA calib.completed", "Loop curr.ADC 20mA calib.in progress",
     "Loop curr.ADC 20mA calib.failed"},
    {0x1030, "Pos.ADC 0degrees calib.completed", "Pos.ADC 0degrees calib.in progress",
     "Pos.ADC 0degrees calib.failed"},
    {0x1040, "Pos.ADC 90degrees calib.completed", "Pos.ADC 90degrees calib.in progress",
     "Pos.ADC 90degrees calib.failed"},
    {0x1050, "DP Press.Sens.0bar calib.completed", "DP Press.Sens.0bar calib.in progress",
     "DP Press.Sens.0bar calib.failed"},
    {0x1060, "DP Press.Sens.6bar calib.completed", "DP Press.Sens.6bar calib.in progress",
     "DP Press.Sens.6bar calib.failed"},
    {0x1070, "PI Press.Sens.0bar calib.completed", "PI Press.Sens.0bar calib.in progress",
     "PI Press.Sens.0bar calib.failed"},
    {0x1080, "PI Press.Sens.6bar calib.completed", "PI Press.Sens.6bar calib.in progress",
     "PI Press.Sens.6bar calib.failed"},
    {0x1090, "PA Press.Sens.0bar calib.completed", "PA Press.Sens.0bar calib.in progress",
     "PA Press.Sens.0bar calib.failed"},
    {0x10A0, "PA Press.Sens.6bar calib.completed", "PA Press.Sens.6bar calib.in progress",
     "PA Press.Sens.6bar calib.failed"},
    {0x10B0, "Inner loop drive DAC 0bar calib.completed", "Inner loop drive DAC 0bar calib.in progress",
     "Inner loop drive DAC 0bar calib.failed"},
    {0x10C0, "Inner loop drive DAC 6bar calib.completed", "Inner loop drive DAC 6bar calib.in progress",
     "Inner loop drive DAC 6bar calib.failed"},
    {0x10D0, "Dec TE Offset by 0.1deg calib.completed", "Dec TE Offset by 0.1deg calib.in progress",
     "Dec TE Offset by 0.1deg failed"},
    {0x10E0, "Inc TE Offset by 0.1deg calib.completed", "Inc TE Offset by 0.1deg calib.in progress",
     "Inc TE Offset by 0.1deg calib.failed"},
    {0x10F0, "Analog out DAC 4mA calib.completed", "Analog out DAC 4mA calib.in progress",
     "Analog out DAC 4mA failed"},
    {0x1100, "Analog out DAC 20mA calib.completed", "Analog out DAC 20mA calib.in progress",
     "Analog out DAC 20mA calib.failed"},
    {0x3010, "Store RAM to user flash completed", "Store RAM to user flash in progress",
     "Store RAM to user flash failed"},
    {0x3020, "Store RAM to factory flash completed", "Store RAM to factory flash in progress",
     "Store RAM to factory flash failed"},
    {0x3030, "Restore to factory settings completed", "Restore to factory settings in progress",
     "Restore to factory settings failed"},
};

// The rows are not sorted (-416 stands after -431), so the table suits a linear scan but not a
// binary search.
constexpr struct {
    int code;
    const char* text;
} kAutoConfigErrors[] = {
    {-1, "Invalid AutoConfig Request"},
    {-111, "Limits Phase1: Encoder Out Of Range Before Stroke"},
    {-121, "Limits Phase1: UpStepTime Max Exceeded"},
    {-131, "Limits Phase1: DownStepWait Time Exceeded"},
    {-141, "Limits Phase1: DownStepTime Max Exceeded"},
    {-151, "Limits Phase1: Encoder Out Of Range During Stroke"},
    {-152, "Physical Limits: Min Diff Not Met"},
    {-211, "Time Phase1: StepWaitTime Exceeded UpStep"},
    {-221, "Time Phase1: Invalid RiseTime"},
    {-222, "Time Phase1: PostStepSettleTime Max Exceeded UpStep"},
    {-231, "Time Phase1: StepWaitTime Exceeded DownStep"},
    {-241, "Time Phase1: Invalid FallTime"},
    {-242, "Time Phase1: PostStepSettleTime Max Exceeded DownStep"},
    {-311, "Map Phase1: UpStrokeTime Max Exceeded"},
    {-321, "Map Phase1: DownStrokeTime Max Exceeded"},
    {-331, "Map Phase2: PreMoveWaitTime Exceeded"},
    {-341, "Map Phase2: MoveTime Max Exceeded"},
    {-351, "Map Phase2: SetpointErr Max Exceeded1"},
    {-361, "Map Phase2: SetpointErr Max Exceeded2"},
    {-381, "Map Phase3: PreMoveWaitTime Exceeded"},
    {-386, "Map Phase3: MoveTime Max Exceeded"},
    {-391, "Map Phase3: SetpointErr Max Exceeded1"},
    {-396, "Map Phase3: SetpointErr Max Exceeded2"},
    {-411, "Tune Phase1: PreStepSettleTime Max Exceeded"},
    {-421, "Tune Phase1: StartStepWaitTime Max Exceeded"},
    {-431, "Tune Phase1: PostStepSettleTime Max Exceeded"},
    {-416, "Tune Phase1: Oscillated Before Step"},
    {-422, "Tune Phase1: Num Setpoint Incs Max Exceeded"},
    {-432, "Tune Phase1: Position Move Too Small"},
    {-441, "Tune Phase1: Could Not Calculate Pid Params"},
    {-997, "Digital Input Abort"},
    {-998, "User Abort"},
    {-999, "Feature Not Implemented"},
};

// Codes 3 to 6 have no row and get the fallback text of DataSourceText.
constexpr CodeText kDataSourceTexts[] = {
    {0, "Hard coded defaults (uncalibrated)"}, {1, "Factory stage 1 calibration done"},
    {2, "Factory stage 2 calibration done"},   {7, "Partial calibration settings"},
    {8, "Factory calibration settings"},       {9, "Field calibrated by user"},
};

// The finiteness test is needed because trunc leaves an infinity unchanged, which would then pass
// as a whole number. NaN is rejected as well.
bool isWholeNumber(double v) {
    return std::isfinite(v) && std::trunc(v) == v;
}

// One value shared by the whole program, with no history: each set replaces the one before.
double g_tuneStatus = 0.0;

} // namespace

// The text does not depend on what the list currently offers: code 15 of the transfer function has
// its text even when ListCodes leaves it out.
QString CmbCfg_ParamText(int16_t index, int16_t code) {
    const CodeTable table = tableForIndex(index);
    for (const CodeText* row = table.begin; row != table.end; ++row) {
        if (row->code == code) return QString::fromLatin1(row->text);
    }
    return kUnknownText;
}

QList<int16_t> ListCodes(int16_t index, bool feedbackLinearizationOffered) {
    switch (index) {
    case kIdxServiceMode:
        // Level 0 is below 2, so this takes the short list of ServiceModeListCodes.
        return ServiceModeListCodes(0);
    case kIdxTransferFunction: {
        QList<int16_t> codes{TfLinear,       TfStandard1_50, TfStandard50_1, TfUserCurve,
                             TfStandard1_25, TfStandard25_1, TfStandard1_30, TfStandard30_1};
        // Appended last, so the positions of the other eight entries are the same with and without
        // it.
        if (feedbackLinearizationOffered) codes.append(TfFeedbackLinearization);
        return codes;
    }
    case kIdxFailPosition:
    case kIdxAnalogFeedback:
        return {0, 1};
    case kIdxDigitalInput1:
    case kIdxDigitalInput2:
    case kIdxCloseCutoff:
    case kIdxOpenCutoff:
        return {0, 1, 2};
    default:
        return {};
    }
}

// A position in the list is not the code: in the long list the fourth entry is code 4 and the
// fifth is code 3. Callers must map a selection through the returned codes. Any level below 2,
// negative ones included, gets the short list.
QList<int16_t> ServiceModeListCodes(int16_t loginLevel) {
    if (loginLevel < 2) return {ServiceOutOfServiceManual, ServiceInService};
    return {ServiceOutOfService, ServiceOutOfServiceFixedPwm, ServiceOutOfServiceFixedDp,
            ServiceOutOfServiceManual, ServiceInService};
}

// Searches for a row whose base lies 1, 2 or 15 below the value. For example 8210 is 0x2012:
// subtracting 0x2010 leaves 2, which gives "Hard limits calibr.in progress".
QString CalibStatusText(double value) {
    if (!isWholeNumber(value)) return QStringLiteral("Unknown state");
    if (value == 0) return QString();
    // A bare 15 is a failure without an action. No row has base 0, so the loop would report it as
    // an unknown state.
    if (value == 15) return QStringLiteral("Operation failed");
    for (const CalibAction& row : kCalibActions) {
        // Whole numbers of this size are exact in a double, so the equality tests below are
        // reliable.
        const double outcome = value - row.action;
        if (outcome == 1) return QString::fromLatin1(row.completed);
        if (outcome == 2) return QString::fromLatin1(row.inProgress);
        if (outcome == 15) return QString::fromLatin1(row.failed);
    }
    return QStringLiteral("Unknown state");
}

// The sign selects the meaning. NaN is neither zero nor positive and is not whole, so it falls
// through to the generic error text at the end.
QString AutoConfigStatusText(double value) {
    if (value == 0) return QString();
    if (value > 0) {
        // A fractional step is rounded for display only, and with no decimals.
        return QStringLiteral("Calibration in progress (step %1)")
            .arg(QString::number(GestGen::RoundHalfEven(value), 'f', 0));
    }
    if (isWholeNumber(value)) {
        for (const auto& row : kAutoConfigErrors) {
            if (row.code == value) return QString::fromLatin1(row.text);
        }
    }
    // An unlisted negative value is shown as it is, with up to 15 significant digits and no
    // padding zeros: -5 gives "Error -5" and -12.5 gives "Error -12.5".
    return QStringLiteral("Error ") + QString::number(value, 'g', 15);
}

QString DataSourceText(uint8_t code) {
    for (const CodeText& row : kDataSourceTexts) {
        if (row.code == code) return QString::fromLatin1(row.text);
    }
    // This fallback has no dashes, unlike kUnknownText.
    return QStringLiteral("Unknown");
}

// Zero is also the value for which AutoConfigStatusText returns an empty string, so a reset status
// displays as nothing.
void ResetTuneStatus() {
    g_tuneStatus = 0.0;
}
// Stored without checks; fractions and unlisted codes are handled when the text is made.
void SetTuneStatus(double value) {
    g_tuneStatus = value;
}
double GetTuneStatus() {
    return g_tuneStatus;
}

} // namespace DSModule
