// Device replies: arbitrary bytes handed out as the serial-link library hands out a
// reply (cut where its frame scanner ends a frame), through the codec's reply parser and
// the decoder into a real offscreen main window, for each command the tool sends; the
// linked writes and trend restarts that a reply starts nest on the same packet and take
// the following replies.
//
// Input: byte 0 picks the command, byte 1 the frame form (bit 0 long address, bit 1
// HART-modem exchange), then replies, each a length byte and that many bytes.
//
// Properties: an exchange classed good received a whole slave frame with the right
// check byte for the command that was asked; the UpdatingControls guard is back to 0
// after every request.
#include "fuzz_target.h"

#include "console/frmmain.h"
#include "link/clspacket.h"
#include "link/hart_request_seam.h"
#include "link/packetlink.h"
#include "model/program_state.h"
#include "platform/framescan.h"
#include "platform/qvlib.h"
#include "recording_packet_host.h"

#include <QApplication>
#include <QFontDatabase>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace {

constexpr int16_t kCommands[] = {0, 3, 6, 11, 12, 13, 17, 18, 21, 33, 48, 128, 129, 130, 131, 132, 133, 135, 150, 160};

// Whether bytes hold, anywhere, a slave frame (ACK 0x06 short or 0x86 long) for command
// whose check byte is right: the one thing that may make an exchange good.
bool holdsGoodSlaveFrame(const std::vector<uint8_t>& bytes, int command) {
    for (size_t at = 0; at < bytes.size(); ++at) {
        const uint8_t delimiter = bytes[at];
        if (delimiter != 0x06 && delimiter != 0x86) continue;
        const size_t addressLength = delimiter == 0x86 ? 5 : 1;
        const size_t commandAt = at + 1 + addressLength;
        if (commandAt + 2 > bytes.size()) continue;
        const size_t count = bytes[commandAt + 1];
        const size_t checkAt = commandAt + 2 + count;
        if (checkAt >= bytes.size()) continue;
        if (command >= 0 && bytes[commandAt] != command) continue;
        uint8_t check = 0;
        for (size_t i = at; i < checkAt; ++i) check ^= bytes[i];
        if (check == bytes[checkAt]) return true;
    }
    return false;
}

class FuzzLink final : public PacketLink {
public:
    std::vector<std::vector<uint8_t>> replies;
    size_t next = 0;
    // What each read was handed, in order, with the nesting depth of the request it
    // served (nested requests run inside the decoding of the one that started them; a
    // request that passes over a stream frame reads again).
    struct HandedOut {
        int depth = 0;
        std::vector<uint8_t> bytes;
    };
    std::vector<HandedOut> handedOut;
    const int* depth = nullptr;

    int SendReceive(int32_t, const uint8_t*, uint8_t, uint8_t* reply, int32_t& replyLen, int32_t capacity,
                    int16_t) override {
        return handOut(reply, replyLen, capacity);
    }
    int SendReceiveCom(int32_t, const uint8_t*, uint8_t, uint8_t* reply, int32_t& replyLen,
                       int32_t capacity) override {
        return handOut(reply, replyLen, capacity);
    }

private:
    int handOut(uint8_t* reply, int32_t& replyLen, int32_t capacity) {
        handedOut.push_back({depth ? *depth : 0, {}});
        replyLen = 0;
        if (next >= replies.size()) return qvlib::kExchangeTimeout;
        const std::vector<uint8_t>& bytes = replies[next++];
        if (bytes.empty()) return qvlib::kExchangeTimeout;
        const qvlib::FrameScan scan = qvlib::scanFrame(bytes.data(), bytes.size());
        // A complete frame ends the reply there; anything else ends at the gap.
        size_t length = scan.state == qvlib::FrameScan::State::Complete ? scan.end : bytes.size();
        int result = qvlib::kExchangeReceived;
        if (length > size_t(capacity)) {
            length = size_t(capacity);
            result = qvlib::kExchangeOverflow;
        }
        std::memcpy(reply, bytes.data(), length);
        replyLen = int32_t(length);
        handedOut.back().bytes.assign(bytes.begin(), bytes.begin() + std::ptrdiff_t(length));
        return result;
    }
};

// While one exists, what is allocated is not counted as a leak (a no-op in a build
// without the leak sanitizer).
extern "C" void __lsan_disable() __attribute__((weak));
extern "C" void __lsan_enable() __attribute__((weak));
struct LeakCheckPause {
    LeakCheckPause() {
        if (__lsan_disable) __lsan_disable();
    }
    ~LeakCheckPause() {
        if (__lsan_enable) __lsan_enable();
    }
    LeakCheckPause(const LeakCheckPause&) = delete;
    LeakCheckPause& operator=(const LeakCheckPause&) = delete;
};

// Kept for the whole process: libFuzzer and the replay end it through exit(), without
// unwinding. The window and the application go at exit, before Qt's own statics: the
// font database holds fontconfig's patterns, which otherwise stay behind unreleased.
QApplication* g_app = nullptr;
frmMain* g_main = nullptr;

void releaseApplication() {
    delete g_main;
    g_main = nullptr;
    delete g_app;
    g_app = nullptr;
}

struct Run {
    RecordingPacketHost host;
    FuzzLink link;
    std::unique_ptr<clsPacket> packet;
    bool longFrame = false;
    int depth = 0;

    int16_t request(int16_t command, int32_t parameter, const QString& data) {
        const size_t exchange = link.handedOut.size();
        if (command == 160) {
            packet->ClearAll();
            packet->SendRec(160, QString(), true);
        } else if (packet->Prepare(command, parameter, data)) {
            packet->Complete(command, QStringLiteral("0"), longFrame);
            packet->SendRec(command, QStringLiteral("0"), longFrame);
        }
        const int16_t error = packet->GetError();
        if (error == PacketOk) {
            bool whole = false;
            for (size_t i = exchange; i < link.handedOut.size() && !whole; ++i)
                whole = link.handedOut[i].depth == depth &&
                        holdsGoodSlaveFrame(link.handedOut[i].bytes, packet->GetCommand());
            FUZZ_CHECK(whole, "a good exchange without a whole slave frame for its command");
        }
        return error;
    }
};

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_LOGGING_RULES", "*.debug=false;*.warning=false");
    // The fonts are set up here, once, and not by the first input that lays out a text:
    // fontconfig keeps what it loads in caches of its own until the process ends, which
    // the leak check of libFuzzer would otherwise see as left behind by that input.
    LeakCheckPause pause;
    g_app = new QApplication(*argc, *argv);
    (void)QFontDatabase::families();
    g_main = new frmMain();
    // Laying out and painting the whole window once resolves every font it uses.
    g_main->ensurePolished();
    (void)g_main->grab();
    std::atexit(releaseApplication);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    const int16_t command = kCommands[data[0] % std::size(kCommands)];
    const uint8_t form = data[1];

    Run run;
    for (size_t at = 2; at < size;) {
        const size_t length = std::min<size_t>(data[at], size - at - 1);
        run.link.replies.emplace_back(data + at + 1, data + at + 1 + length);
        at += 1 + length;
    }
    run.link.depth = &run.depth;
    run.packet = std::make_unique<clsPacket>(run.host, run.link);
    run.packet->SetPortHandle(1);
    run.longFrame = (form & 1) != 0;
    run.host.modeIndex = (form & 2) ? 1 : 0;
    programState().UpdatingControls = 0;

    Seams::SetHARTRunRequest([&run](int16_t nested, int32_t parameter, const QString& text, int16_t) {
        // Nesting is bounded by the decoder's own rules; the cap only keeps a broken
        // rule from exhausting the stack before the property below reports it.
        FUZZ_CHECK(run.depth < 8, "requests nest without end");
        ++run.depth;
        const bool good = run.request(nested, parameter, text) == PacketOk;
        --run.depth;
        return good;
    });

    const int16_t error = run.request(command, command >= 128 && command <= 135 ? 26 : 0,
                                      command == 130 ? QStringLiteral("1") :
                                      command == 128 ? QStringLiteral("0.5") :
                                      command == 132 ? QStringLiteral("2") :
                                      command == 150 ? QStringLiteral("1") : QString());
    (void)error;
    FUZZ_CHECK(programState().UpdatingControls == 0, "UpdatingControls left raised after a request");
    Seams::SetHARTRunRequest({});
    return 0;
}
