// Benchmark (not a timed test): the tool's own time per request and the time of a
// full download, measured through the real main window against the virtual
// positioner on a pseudo-terminal, and printed.
//
// A pseudo-terminal moves bytes at once, so an exchange there costs only the tool's
// own work (frame building, the request engine, the serial-link library, parsing and
// decoding into the window) plus the positioner's turnaround. With the positioner
// pacing its replies at 57600 baud the reply's wire time is added; subtracting it
// again gives the same own time, which shows that the pacing, not the tool, makes up
// the rest. The wire time a real line would add in both directions is printed beside.
#include "catalogue/dsmodule_catalogue.h"
#include "link/program_state.h"
#include "mainroad_fixture.h"
#include "platform/exchangetiming.h"
#include "test_env.h"

#include <QElapsedTimer>
#include <QTest>
#include <algorithm>
#include <atomic>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <thread>
#include <unistd.h>
#include <vector>

using MainRoad::Fixture;

namespace {

constexpr int Baud = 57600;
constexpr int Requests = 400;

// Characters of a reply frame: preambles, delimiter, long address, command, byte
// count, the counted bytes, check byte.
int replyCharacters(const clsPacket& packet, int preambles) {
    return preambles + 1 + 5 + 1 + 1 + packet.ReplyByteCount() + 1;
}

struct Figures {
    double medianMs = 0;
    double meanMs = 0;
    double wireRequestMs = 0;
    double wireReplyMs = 0;
};

Figures measureRequests(Fixture& f) {
    frmMain& w = f.window();
    const int32_t parameter = DSModule::GetHARTParNum(0); // a single-precision read
    std::vector<double> times;
    times.reserve(Requests);
    QElapsedTimer clock;
    for (int k = 0; k < Requests; ++k) {
        clock.start();
        const bool good = w.HARTRunRequest(129, parameter);
        times.push_back(double(clock.nsecsElapsed()) / 1e6);
        if (!good) qFatal("request %d failed", k);
    }
    Figures out;
    std::sort(times.begin(), times.end());
    out.medianMs = times[times.size() / 2];
    for (double t : times)
        out.meanMs += t / double(times.size());
    const VpRequest last = f.vp.journal().last();
    out.wireRequestMs = qvlib::transmissionMs(int(last.frame.size()), Baud);
    out.wireReplyMs = qvlib::transmissionMs(replyCharacters(w.Packet(), f.vp.identity().minPreambles), Baud);
    return out;
}

// Reads exactly length bytes, waiting with poll(); false on EOF, error or 1 s of silence.
bool readAll(int fd, uint8_t* into, size_t length) {
    size_t got = 0;
    while (got < length) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 1000) <= 0) return false;
        const ssize_t n = ::read(fd, into + got, length - got);
        if (n <= 0) return false;
        got += size_t(n);
    }
    return true;
}

// The floor of this machine: a bare write/read round trip of the same sizes over one
// pseudo-terminal pair, poll()-based, with a peer thread that answers each request at
// once. The tool's time is printed as a ratio to it, which holds from machine to machine.
double measureFloorMs(size_t requestLen, size_t replyLen) {
    int master = -1, slave = -1;
    if (::openpty(&master, &slave, nullptr, nullptr, nullptr) != 0) qFatal("openpty failed");
    termios raw{};
    ::tcgetattr(slave, &raw);
    ::cfmakeraw(&raw);
    ::tcsetattr(slave, TCSANOW, &raw);
    std::atomic<bool> peerOk{true};
    std::thread peer([&] {
        std::vector<uint8_t> request(requestLen), reply(replyLen, 0x5A);
        for (int k = 0; k < Requests; ++k) {
            if (!readAll(master, request.data(), requestLen) ||
                ::write(master, reply.data(), replyLen) != ssize_t(replyLen)) {
                peerOk = false;
                return;
            }
        }
    });
    std::vector<uint8_t> request(requestLen, 0xFF), reply(replyLen);
    std::vector<double> times;
    QElapsedTimer clock;
    for (int k = 0; k < Requests; ++k) {
        clock.start();
        if (::write(slave, request.data(), requestLen) != ssize_t(requestLen) ||
            !readAll(slave, reply.data(), replyLen))
            break;
        times.push_back(double(clock.nsecsElapsed()) / 1e6);
    }
    peer.join();
    ::close(master);
    ::close(slave);
    if (!peerOk || times.size() != size_t(Requests)) qFatal("pseudo-terminal floor could not be measured");
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

double measureDownload(Fixture& f, double& wireRequestsMs, double& wireRepliesMs) {
    f.vp.clearJournal();
    QElapsedTimer clock;
    clock.start();
    if (!f.window().DownloadParametri(false)) qFatal("download failed");
    const double ms = double(clock.nsecsElapsed()) / 1e6;
    // Requests out and replies back on a real line (replies estimated from the request
    // of each: parameter number echoed plus the value of the read's type).
    wireRequestsMs = wireRepliesMs = 0;
    for (const VpRequest& r : f.vp.journal()) {
        wireRequestsMs += qvlib::transmissionMs(int(r.frame.size()), Baud);
        int data = 2;
        switch (r.command) {
        case 129:
        case 131:
            data = 2 + 2 + 4;
            break;
        case 133:
            data = 2 + 2 + 1;
            break;
        case 135:
            data = 2 + 2 + 12;
            break;
        case 12:
            data = 2 + 24;
            break;
        case 13:
            data = 2 + 21;
            break;
        default:
            data = 2 + 12;
        }
        wireRepliesMs += qvlib::transmissionMs(5 + 1 + 5 + 1 + 1 + data + 1, Baud);
    }
    return ms;
}

} // namespace

class BenchExchange : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { TestEnv::isolateSettings(); }

    void perRequestAndDownload() {
        for (const int pacing : {0, Baud}) {
            Fixture f;
            f.vp.setLineBaud(pacing);
            QString error;
            QVERIFY2(f.start(false, &error), qPrintable(error));
            QVERIFY(f.window().DownloadParametri(false)); // identified, firmware known
            const Figures r = measureRequests(f);
            const VpRequest last = f.vp.journal().last();
            const double floorMs =
                pacing ? 0 : measureFloorMs(size_t(last.frame.size()),
                                            size_t(replyCharacters(f.window().Packet(), f.vp.identity().minPreambles)));
            double wireRequests = 0, wireReplies = 0;
            const double download = measureDownload(f, wireRequests, wireReplies);
            // Paced, the replies' wire time is in the measurement already.
            const double wireToAdd = pacing ? wireRequests : wireRequests + wireReplies;
            const double own = pacing ? r.medianMs - r.wireReplyMs : r.medianMs;
            qInfo().noquote()
                << QStringLiteral("%1: request median %2 ms (mean %3 ms); tool's own time per request %4 ms; "
                                  "wire time at %5 baud: request %6 ms + reply %7 ms")
                       .arg(pacing ? QStringLiteral("positioner paced at 57600 baud")
                                   : QStringLiteral("pseudo-terminal, unpaced"))
                       .arg(r.medianMs, 0, 'f', 3)
                       .arg(r.meanMs, 0, 'f', 3)
                       .arg(own, 0, 'f', 3)
                       .arg(Baud)
                       .arg(r.wireRequestMs, 0, 'f', 2)
                       .arg(r.wireReplyMs, 0, 'f', 2);
            qInfo().noquote() << QStringLiteral("%1: full download (%2 requests) %3 ms; the same on a real "
                                                "57600-baud line adds about %4 ms of wire time")
                                     .arg(pacing ? QStringLiteral("paced") : QStringLiteral("unpaced"))
                                     .arg(f.vp.journalCount())
                                     .arg(download, 0, 'f', 1)
                                     .arg(wireToAdd, 0, 'f', 1);
            if (!pacing)
                qInfo().noquote() << QStringLiteral("pseudo-terminal floor (bare round trip of the same sizes) "
                                                    "median %1 ms: the tool's request takes %2 x the floor")
                                         .arg(floorMs, 0, 'f', 4)
                                         .arg(r.medianMs / floorMs, 0, 'f', 2);
        }
    }
};

QTEST_MAIN(BenchExchange)
#include "bench_exchange.moc"
