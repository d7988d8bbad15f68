#include "link/decodehost.h"

#include "model/program_state.h"

namespace {

// Without windows the decoder's results go nowhere but the live values' store, which
// the request code reads back (DevVar); nothing claims a restart it did not make.
class StoreOnlyDecodeHost final : public DecodeHost {
public:
    void SetRevisions(const QString&, const QString&) override {}
    QString DeviceIdText() const override { return QString(); }
    void ShowDeviceId(double) override {}
    void ClearDeviceId() override {}
    void SetPollingAddressText(const QString&) override {}
    void ShowMessage(const QString&) override {}
    void ShowTag(const QString&) override {}
    void ShowDescriptor(const QString&) override {}
    void ShowDate(const QString&) override {}
    void ShowDevVar(int16_t index, float value) override {
        if (index >= 0 && index < static_cast<int16_t>(programState().DevVar.size()))
            programState().DevVar[static_cast<size_t>(index)] = value;
    }
    float DevVar(int16_t index) const override {
        if (index < 0 || index >= static_cast<int16_t>(programState().DevVar.size())) return 0.0f;
        return programState().DevVar[static_cast<size_t>(index)];
    }
    void EnableDevVar(int16_t, bool) override {}
    void ShowElabVar(int16_t, double) override {}
    void ShowStatusWord(int16_t, int32_t, int16_t) override {}
    bool ParameterReply(int16_t, int16_t, double) override { return false; }
    void FirmwareVersionText(const QString&) override {}
    void TrendAddPoint(const TrendSample&) override {}
    bool RestartTrendStream() override { return false; }
};

DecodeHost* g_installed = nullptr;

} // namespace

DecodeHost& DefaultDecodeHost() {
    static StoreOnlyDecodeHost storeOnly;
    return g_installed ? *g_installed : storeOnly;
}

void SetDefaultDecodeHost(DecodeHost* host) { g_installed = host; }
