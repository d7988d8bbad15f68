// The reply decoder of clsPacket: the only way device data reaches the windows
// and stores (identity, live variables, message, tag, descriptor and date,
// additional status, firmware version, trend samples, parameter values).
//
// Every branch first checks that the reply carries all the bytes its layout
// reads: a shorter reply changes nothing and the exchange is classified as an
// invalid response, so no field ever shows a 0 that stands for a missing byte.
#include "model/dsmodule_binding.h"
#include "model/dsmodule_catalogue.h"
#include "model/gestgen.h"
#include "model/general_firmware.h"
#include "link/clspacket.h"
#include "link/decodehost.h"
#include "model/program_state.h"
#include "platform/qvlib.h"

namespace {

// Byte counts (status bytes included) that each layout needs.
constexpr int kStatusOnly = 2;
constexpr int kIdentityCount = 14;  // bytes 2..13
constexpr int kDynamicCount = 16;   // current, PV unit and value, SV unit and value
constexpr int kPollingCount = 3;    // the address
constexpr int kMessageCount = 26;   // 24 packed bytes
constexpr int kTagDateCount = 23;   // 6 + 12 packed bytes, day, month, year
constexpr int kSlotSize = 6;        // command 33: code, unit, single
constexpr int kStatusCount = 7;     // command 48: three bytes and one 16-bit word
constexpr int kParamFourCount = 8;  // number and a 4-byte value
constexpr int kParamByteCount = 5;  // number and a byte
constexpr int kParamTextCount = 14; // number and 12 packed bytes
constexpr int kTrendCount = 14;     // tick count and five 16-bit values

constexpr uint8_t kUnitBar = 7;
constexpr uint8_t kUnitCelsius = 32;
constexpr int16_t kFirmwareIndex = 83;
constexpr uint32_t kNoSerial = 0xFFFFFF;

// A sample later than this (ms) restarts the device's stream and its tick count.
constexpr int32_t kTrendRestartMs = 8999;
constexpr double kTrendTickMs = 15.6;
constexpr int kLiveValuesEvery = 20;

float singleAt(const uint8_t* p) {
    float v = 0;
    qvlib::getSingleIeeeINV(p, v);
    return v;
}
int32_t ushortAt(const uint8_t* p) {
    int32_t v = 0;
    qvlib::getUShortIeeeINV(p, v);
    return v;
}
int16_t shortAt(const uint8_t* p) {
    int16_t v = 0;
    qvlib::getShortIeeeINV(p, v);
    return v;
}

// Holds the flag that allows one command-150 restart at a time.
class FlagHolder {
public:
    explicit FlagHolder(bool& flag) : m_flag(flag) { m_flag = true; }
    ~FlagHolder() { m_flag = false; }
    FlagHolder(const FlagHolder&) = delete;
    FlagHolder& operator=(const FlagHolder&) = delete;

private:
    bool& m_flag;
};

} // namespace

void clsPacket::RequireByteCount(int count) const {
    if (RxByteCount < count) throw ReplyTooShortSignal{};
}

void clsPacket::DecodeResponse() {
    // A reply with only the two status bytes carries no values: its response
    // code has classified it already.
    if (RxByteCount <= kStatusOnly) return;
    const UpdatingControlsGuard updating;
    DecodeHost& host = DecodeTo();
    const uint8_t* d = RxData.data();
    switch (RxCommand) {
    case 0:
    case 11:
    case 21:
        DecodeIdentity();
        break;
    case 3:
        DecodeDynamicVariables();
        break;
    case 6:
        RequireByteCount(kPollingCount);
        host.SetPollingAddressText(QString::number(d[2]));
        break;
    case 12:
    case 17: {
        RequireByteCount(kMessageCount);
        QString text;
        if (PackedAscii(PackedAsciiDirection::Unpack, 24, text, 2, RxData) == 32) host.ShowMessage(text);
        break;
    }
    case 13:
    case 18: {
        RequireByteCount(kTagDateCount);
        QString tag;
        if (PackedAscii(PackedAsciiDirection::Unpack, 6, tag, 2, RxData) != 8) break;
        host.ShowTag(tag);
        QString desc;
        if (PackedAscii(PackedAsciiDirection::Unpack, 12, desc, 8, RxData) != 16) break;
        host.ShowDescriptor(desc);
        host.ShowDate(QStringLiteral("%1/%2/%3")
                          .arg(d[21], 2, 10, QLatin1Char('0'))
                          .arg(d[20], 2, 10, QLatin1Char('0'))
                          .arg(int(d[22]) + 1900, 4, 10, QLatin1Char('0')));
        break;
    }
    case 33:
        DecodeDeviceVariables();
        break;
    case 48:
        RequireByteCount(kStatusCount);
        host.ShowStatusWord(1, d[2], 1);
        host.ShowStatusWord(2, d[3], 1);
        host.ShowStatusWord(3, d[4], 1);
        host.ShowStatusWord(4, ushortAt(d + 5), 2);
        break;
    case 128:
    case 129:
    case 130:
    case 131:
    case 132:
    case 133:
        DecodeParameter(RxCommand);
        break;
    case 135:
        DecodeParameterText();
        break;
    case 160:
        DecodeTrendSample();
        break;
    default: // 150 and any other command: nothing to show
        break;
    }
}

void clsPacket::DecodeIdentity() {
    RequireByteCount(kIdentityCount);
    const uint8_t* d = RxData.data();
    SetNumPreambles(d[5]);
    DecodeTo().SetRevisions(QString::number(double(d[6]), 'f', 1), QString::number(d[7]));
    // A device id the box already holds as a number (read, written or typed)
    // is not replaced by the identity's.
    if (GestGen::IsNumeric(DecodeTo().DeviceIdText())) return;
    const uint32_t id = (uint32_t(d[11]) << 16) | (uint32_t(d[12]) << 8) | d[13];
    DecodeTo().ShowDeviceId(double(id));
}

void clsPacket::DecodeDynamicVariables() {
    RequireByteCount(kDynamicCount);
    const uint8_t* d = RxData.data();
    DecodeHost& host = DecodeTo();
    host.ShowDevVar(DSModule::DevVarInput, singleAt(d + 2));
    host.ShowDevVar(DSModule::DevVarActPos, singleAt(d + 7));
    host.ShowDevVar(DSModule::DevVarReqPos, singleAt(d + 12));
    host.ShowElabVar(DSModule::ElabVarPosError,
                     double(host.DevVar(DSModule::DevVarReqPos) - host.DevVar(DSModule::DevVarActPos)));
}

void clsPacket::DecodeDeviceVariables() {
    // One slot per code of the request, in its order; only the slots that the
    // reply carries whole, and only with the code that was asked for there.
    const int requested = ReqDataLen;
    const int carried = (RxByteCount - kStatusOnly) / kSlotSize;
    if (requested > 0) RequireByteCount(kStatusOnly + kSlotSize);
    DecodeHost& host = DecodeTo();
    for (int k = 0; k < requested && k < carried; ++k) {
        const uint8_t* slot = RxData.data() + kStatusOnly + k * kSlotSize;
        const uint8_t code = slot[0];
        const uint8_t unit = slot[1];
        const float value = singleAt(slot + 2);
        if (code != ReqData[size_t(k)]) continue;
        switch (code) {
        case DSModule::DevVarActPos:
        case DSModule::DevVarInput:
        case DSModule::DevVarVI:
            host.ShowDevVar(int16_t(code), value);
            break;
        case DSModule::DevVarReqPos:
            host.ShowDevVar(int16_t(code), value);
            host.ShowElabVar(DSModule::ElabVarPosError, double(value - host.DevVar(DSModule::DevVarActPos)));
            break;
        case DSModule::DevVarPI:
        case DSModule::DevVarPA:
        case DSModule::DevVarDP:
            if (unit != kUnitBar) break;
            host.ShowDevVar(int16_t(code), value);
            if (code == DSModule::DevVarPI) host.ShowElabVar(DSModule::ElabVarSupplyPressure, double(value));
            break;
        case DSModule::DevVarTE:
            if (unit == kUnitCelsius) host.ShowDevVar(int16_t(code), value);
            break;
        default:
            break;
        }
    }
}

void clsPacket::DecodeParameter(int16_t command) {
    const bool oneByte = command == 132 || command == 133;
    RequireByteCount(oneByte ? kParamByteCount : kParamFourCount);
    const uint8_t* d = RxData.data();
    const int16_t index = DSModule::GetCfgParamIndex(uint16_t(ushortAt(d + 2)));
    if (index < 0) return; // a number outside the catalogue changes nothing
    double value = 0;
    if (oneByte) {
        value = d[4];
    } else if (command == 128 || command == 129) {
        value = double(singleAt(d + 4));
    } else {
        double whole = 0;
        qvlib::getLongDIeeeINV(d + 4, whole);
        value = whole;
    }
    if (DecodeTo().ParameterReply(command, index, value)) ResetRequestLongAddress();
}

void clsPacket::DecodeParameterText() {
    RequireByteCount(kParamTextCount);
    const int16_t index = DSModule::GetCfgParamIndex(uint16_t(ushortAt(RxData.data() + 2)));
    QString text;
    if (PackedAscii(PackedAsciiDirection::Unpack, 12, text, 4, RxData) != 16) return;
    if (index == kFirmwareIndex) DecodeTo().FirmwareVersionText(text);
}

void clsPacket::DecodeTrendSample() {
    RequireByteCount(kTrendCount);
    ProgramState& ps = programState();
    const uint8_t* d = RxData.data();
    const int32_t tick = ushortAt(d + 2);
    // The first sample after a restart of the device's count starts the run anew.
    if (ps.TrendSampleCount == 1 && tick <= 4) ps.TrendSampleCount = 0;

    TrendSample sample{};
    sample[0] = int32_t(GestGen::RoundHalfEven(tick * kTrendTickMs));
    sample[1] = shortAt(d + 4);
    sample[2] = shortAt(d + 6);
    sample[3] = shortAt(d + 12);
    sample[5] = shortAt(d + 10);
    // A single-acting actuator on firmware 1.0 or 1.1 reports its pressure as DP.
    sample[4] =
        General::IsFirmware1_0or1_1() && DSModule::GetActuatorType() == 1 ? sample[5] : shortAt(d + 8);
    DecodeHost& host = DecodeTo();
    host.TrendAddPoint(sample);

    // The nested request clears this object's reply data: everything needed
    // below has been taken from it above.
    if (sample[0] > kTrendRestartMs && !TrendRestartInFlight && !PassingOverStream) {
        const FlagHolder inFlight(TrendRestartInFlight);
        host.RestartTrendStream();
    }

    if (ps.TrendSampleCount % kLiveValuesEvery == 0) {
        host.EnableDevVar(DSModule::DevVarInput, false);
        host.ShowDevVar(DSModule::DevVarActPos, float(sample[1] / 100.0));
        host.ShowDevVar(DSModule::DevVarReqPos, float(sample[2] / 100.0));
        host.ShowElabVar(DSModule::ElabVarPosError,
                         double(host.DevVar(DSModule::DevVarReqPos) - host.DevVar(DSModule::DevVarActPos)));
        const float pi = float(sample[3] / 1000.0);
        host.ShowDevVar(DSModule::DevVarPI, pi);
        host.ShowElabVar(DSModule::ElabVarSupplyPressure, double(pi));
        host.ShowDevVar(DSModule::DevVarPA, float(sample[4] / 1000.0));
        host.ShowDevVar(DSModule::DevVarDP, float(sample[5] / 1000.0));
    }
    ++ps.TrendSampleCount;
}
