// Where the reply decoder of clsPacket puts what a reply carries: the identity and
// address fields, the live values, the status words, the parameter fields and the
// trend. The tool's implementation (WindowDecodeHost) writes the windows and stores
// of the running program; tests use it over real windows or put a fake in its place.
#pragma once

#include <QString>
#include <array>
#include <cstdint>

// One command-160 sample: 0 time in ms, 1 actual and 2 requested position in
// 0.01 %, 3 PI, 4 PA and 5 DP in mbar, 6 and 7 zero.
using TrendSample = std::array<int32_t, 8>;

class DecodeHost {
public:
    virtual ~DecodeHost() = default;

    // Versions window: THARTRevision ("6.0") and TDeviceRevision.
    virtual void SetRevisions(const QString& hartRevision, const QString& deviceRevision) = 0;
    // The text of TCfg_Param(49), the device id as six hex digits.
    virtual QString DeviceIdText() const = 0;
    // LbSerialNumber and TCfg_Param(49) from a 24-bit device id.
    virtual void ShowDeviceId(double id) = 0;
    // LbSerialNumber and TCfg_Param(49) emptied: the device is to be identified anew.
    virtual void ClearDeviceId() = 0;

    virtual void SetPollingAddressText(const QString& text) = 0; // txtPollingAddress
    virtual void ShowMessage(const QString& text) = 0;           // txtHARTMessage, LbMessage
    virtual void ShowTag(const QString& text) = 0;               // txtHARTTag, LbTag
    virtual void ShowDescriptor(const QString& text) = 0;        // txtHARTDesc, LbDesc
    virtual void ShowDate(const QString& text) = 0;              // txtHARTDate, "mm/dd/yyyy"

    // Live values (DSModule.ShowDevVar, EnableDevVar, ShowElabVar) and the store DevVar.
    virtual void ShowDevVar(int16_t index, float value) = 0;
    virtual float DevVar(int16_t index) const = 0;
    virtual void EnableDevVar(int16_t index, bool flag) = 0;
    virtual void ShowElabVar(int16_t index, double value) = 0;
    // DSModule.ShowStatusWord.
    virtual void ShowStatusWord(int16_t word, int32_t value, int16_t nbytes) = 0;

    // A good reply to 128..133 for a catalogue index; true when the reply asks for
    // the device to be identified again (its device id was written).
    virtual bool ParameterReply(int16_t command, int16_t index, double value) = 0;
    // The firmware version text (Cfg_Param 83) arrived.
    virtual void FirmwareVersionText(const QString& text) = 0;

    // FrmGraf.AddPoint.
    virtual void TrendAddPoint(const TrendSample& sample) = 0;
    // frmMain.HARTRunRequest(150, 1, "1", 5): restarts the device's stream and tick
    // count. It runs inside the exchange that delivered the sample.
    virtual bool RestartTrendStream() = 0;
};

// The decode host every packet starts with: the one installed, in the running tool the
// windows' host (console/window_hosts); before any is installed, a host that keeps the
// live values in the program state and shows nothing.
DecodeHost& DefaultDecodeHost();
// Makes host the default of packets made from now on; nullptr goes back to the host
// that shows nothing. host must outlive every packet that uses it.
void SetDefaultDecodeHost(DecodeHost* host);
