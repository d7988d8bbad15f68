// The number and text readers: arbitrary text (the bytes read as UTF-8 and as Latin-1)
// through the numeric test and the number readers, the settings' whole-number reader,
// the parameter editor's check of a typed value and the request-data rules of the
// write commands.
//
// Properties: a text the numeric test accepts reads as a finite number; a value the
// editor accepts is finite and within its limits; data the write rule accepts is data
// the request builder takes.
#include "fuzz_target.h"

#include "model/gestgen.h"
#include "console/sendpar_logic.h"
#include "console/settings.h"
#include "link/clspacket.h"
#include "link/packetlink.h"
#include "recording_packet_host.h"

#include <QCoreApplication>
#include <QString>
#include <cmath>
#include <optional>
#include <memory>

namespace {

class NoLink final : public PacketLink {
public:
    int SendReceive(int32_t, const uint8_t*, uint8_t, uint8_t*, int32_t& replyLen, int32_t, int16_t) override {
        replyLen = 0;
        return 2;
    }
    int SendReceiveCom(int32_t, const uint8_t*, uint8_t, uint8_t*, int32_t& replyLen, int32_t) override {
        replyLen = 0;
        return 2;
    }
};

// Kept for the whole process and never destroyed: libFuzzer and the replay end the
// process without unwinding the application object.
QCoreApplication* g_app = nullptr;

void checkText(const QString& text) {
    if (const std::optional<double> typed = GestGen::TypedNumber(text)) {
        FUZZ_CHECK(GestGen::IsNumeric(text), "a typed number that fails the numeric test");
        FUZZ_CHECK(*typed == GestGen::ValDouble(text), "a typed number that the reader reads otherwise");
    }
    if (GestGen::IsNumeric(text)) {
        FUZZ_CHECK(std::isfinite(GestGen::ValDouble(text)), "a numeric text that reads as no finite number");
        FUZZ_CHECK(std::isfinite(GestGen::ValSingle(text)) || std::fabs(GestGen::ValDouble(text)) > 3.4e38,
                   "a numeric text that reads as no finite single");
    }
    (void)Settings::ToWholeNumber(text);
    (void)GestGen::DividiParole(text);
    (void)GestGen::FormattaNumero(text, QStringLiteral("0.00"));

    SendParVars vars;
    vars.LimInf = -20;
    vars.LimSup = 120;
    vars.FatMolt = 100;
    vars.FormatStr = QStringLiteral("0.00");
    vars.HARTsetcmd = 130;
    vars.HARTparcmd = 129;
    const SendPar::SendCheck check = SendPar::CheckSend(text, vars);
    if (check.error.isEmpty()) {
        FUZZ_CHECK(std::isfinite(check.value) && check.value >= vars.LimInf && check.value <= vars.LimSup,
                   "the editor accepted a value outside its limits");
        FUZZ_CHECK(clsPacket::WriteDataFits(130, check.data), "the editor's data does not fit its command");
    }

    static RecordingPacketHost host;
    static NoLink link;
    for (const int16_t command : {int16_t(128), int16_t(130), int16_t(132)}) {
        if (!clsPacket::WriteDataFits(command, text)) continue;
        clsPacket packet(host, link);
        FUZZ_CHECK(packet.Prepare(command, 26, text), "data the write rule accepts that the builder refuses");
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    g_app = new QCoreApplication(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 4096) return 0;
    const char* bytes = reinterpret_cast<const char*>(data);
    checkText(QString::fromUtf8(bytes, qsizetype(size)));
    checkText(QString::fromLatin1(bytes, qsizetype(size)));
    return 0;
}
