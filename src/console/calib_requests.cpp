/*
 * Turns a calibration button index and a list position into the action code to write and the
 * wording of its confirmation. Each list is one array that holds caption, question and code
 * together; the captions are handed out in array order and AlertFor looks the selected position up
 * in the same array, so the two cannot drift apart. Nothing here talks to the device or keeps
 * state beyond constant tables, so results depend on the arguments alone.
 */
#include "console/calib_requests.h"

namespace RequestCodes {

// The size is fixed at 23, and a missing initialiser still compiles: the last row would be
// zero-filled and read as RequestAbort with sentByTool false. Adding a code therefore means
// raising the size here and in the header, and placing its row in value order.
const std::array<Row, 23>& Table() {
    static const std::array<Row, 23> table = {{
        {RequestAbort, true},
        {RequestLoopCurrent4mA, true},
        {RequestLoopCurrent20mA, true},
        {RequestPosAdc0Deg, false},
        {RequestPosAdc90Deg, false},
        {RequestDpSensor0Bar, true},
        {RequestDpSensor6Bar, true},
        {RequestSupplySensor0Bar, true},
        {RequestSupplySensor6Bar, true},
        {RequestPortASensor0Bar, true},
        {RequestPortASensor6Bar, true},
        {RequestInnerLoopDac0Bar, true},
        {RequestInnerLoopDac6Bar, true},
        {RequestTempOffsetDec, false},
        {RequestTempOffsetInc, false},
        {RequestAnalogOutDac4mA, true},
        {RequestAnalogOutDac20mA, true},
        {RequestSelfTuneFull, true},
        {RequestSelfTuneStroke, true},
        {RequestSelfTuneControl, true},
        {RequestStoreUser, true},
        {RequestStoreFactory, false},
        {RequestRestoreFactory, true},
    }};
    return table;
}

// The text is decimal, not hex: RequestLoopCurrent4mA, 0x1010, becomes "4112".
QString WriteText(int32_t code) {
    return QString::number(code);
}

} // namespace RequestCodes

namespace CalibRequests {

namespace {

const QString kAreYouSure = QStringLiteral("Are you sure you want to recalibrate");

struct ListChoice {
    const char* entry;    // the list entry
    const char* question; // LbCalibration2
    RequestCode code;
};

// CmdCalib(2): CmbLCLimsCalib.
constexpr std::array<ListChoice, 2> kLoopCurrent = {{
    {"Loop Current ADC 4mA", "the 4mA ?", RequestLoopCurrent4mA},
    {"Loop Current ADC 20mA", "the 20mA ?", RequestLoopCurrent20mA},
}};

// CmdCalib(3): CmbPressSensCalib.
constexpr std::array<ListChoice, 8> kPressureSensors = {{
    {"DP Sensor 0bar", "the 0bar differential pressure calibration point ?", RequestDpSensor0Bar},
    {"DP Sensor 6bar", "the 6bar differential pressure calibration point ?", RequestDpSensor6Bar},
    {"Supply Pressure Sensor 0bar", "the 0bar supply pressure calibration point ?", RequestSupplySensor0Bar},
    {"Supply Pressure Sensor 6bar", "the 6bar supply pressure calibration point ?", RequestSupplySensor6Bar},
    {"Port A Pressure Sensor 0bar", "the 0bar Port A pressure calibration point ?", RequestPortASensor0Bar},
    {"Port A Pressure Sensor 6bar", "the 6bar Port A pressure calibration point ?", RequestPortASensor6Bar},
    {"Inner loop drive DAC 0bar", "the 0bar Inner loop drive DAC point ?", RequestInnerLoopDac0Bar},
    {"Inner loop drive DAC 6bar", "the 6bar Inner loop drive DAC point ?", RequestInnerLoopDac6Bar},
}};

// Leaves question and code untouched for an entry outside the array, so the -1 set by AlertFor
// survives. The range check works on the signed value before the size_t cast, which would turn -1
// into a huge index. Entry 1 of kLoopCurrent gives "the 20mA ?" and 0x1020.
template <size_t N> void choose(CalibAlert& alert, const std::array<ListChoice, N>& choices, int entry) {
    if (entry < 0 || entry >= int(N)) return; // no selection: no code
    alert.LbCalibration2 = QString::fromLatin1(choices[size_t(entry)].question);
    alert.DataAlertCal = choices[size_t(entry)].code;
}

} // namespace

CalibAlert AlertFor(int index, int listEntry) {
    CalibAlert alert;
    alert.NumAlertCal = int16_t(index);
    // Zero cannot stand for "no code" because it is the value of RequestAbort.
    alert.DataAlertCal = -1;
    alert.LbCalibration1 = kAreYouSure;
    switch (index) {
    case 2:
        choose(alert, kLoopCurrent, listEntry);
        break;
    case 3:
        // Set outside the lookup, so the warning is present even when no entry is selected.
        alert.LbWarning = QStringLiteral("Overrides factory configuration, not recommended");
        choose(alert, kPressureSensors, listEntry);
        break;
    case 4:
        alert.LbCalibration2 = QStringLiteral("ANALOGOP_DAC_4MA ?");
        alert.DataAlertCal = RequestAnalogOutDac4mA;
        break;
    case 5:
        alert.LbCalibration2 = QStringLiteral("ANALOGOP_DAC_20MA ?");
        alert.DataAlertCal = RequestAnalogOutDac20mA;
        break;
    default: // 1 opens the set-up wizard; no confirmation
        break;
    }
    return alert;
}

// Keeps array order, so position n in the list is the row choose() reads for entry n.
template <size_t N> QStringList entriesOf(const std::array<ListChoice, N>& choices) {
    QStringList entries;
    for (const ListChoice& c : choices)
        entries.append(QString::fromLatin1(c.entry));
    return entries;
}

const QStringList& LoopCurrentListEntries() {
    static const QStringList entries = entriesOf(kLoopCurrent);
    return entries;
}

const QStringList& PressureSensorListEntries() {
    static const QStringList entries = entriesOf(kPressureSensors);
    return entries;
}

ActivityTexts ActivityTextsFor(int numAlertAct) {
    switch (numAlertAct) {
    case ActivityPosSensorAdjust:
        return {QStringLiteral("Position sensor adjustment :"), QStringLiteral("Valve will move !")};
    case ActivityFactoryRestore:
        return {QStringLiteral("Restore all to factory settings :"), QString()};
    // An unknown activity gives two empty texts, not an error.
    default:
        return {};
    }
}

int16_t DacLimitIndexOf(int numAlertCal) {
    if (numAlertCal == 4) return 75;
    if (numAlertCal == 5) return 76;
    return -1;
}

} // namespace CalibRequests
