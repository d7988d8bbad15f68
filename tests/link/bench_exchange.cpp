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
//
// Unpaced, the tool's requests alternate in blocks with bare round trips of the same
// bytes to the same positioner (the floor), each pair of blocks on one processor, all
// processors in turn; the ratio of each block pair is printed with the run's median,
// minimum and maximum.
//
// The full download is timed as the user starts it: the main window shown, the wait
// window moving its bar, against the sum of its own exchanges: each request of that
// download sent once more alone, as a single request of the tool, and timed, in the
// same run.
#include "model/dsmodule_catalogue.h"
#include "model/program_state.h"
#include "mainroad_fixture.h"
#include "platform/exchangetiming.h"
#include "platform/framescan.h"
#include "test_env.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTest>
#include <algorithm>
#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <unistd.h>
#include <vector>

using MainRoad::Fixture;

namespace {

constexpr int Baud = 57600;
constexpr int Requests = 400;
// Unpaced, the requests and the floor's round trips go in alternating blocks, each pair
// of blocks on one processor, every processor the process may use in turn, this many
// rounds.
constexpr int Rounds = 3;
constexpr int BlockRequests = 20;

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

// The tool's requests of one block, each timed alone.
std::vector<double> timeRequests(frmMain& w, int count) {
    const int32_t parameter = DSModule::GetHARTParNum(0); // a single-precision read
    std::vector<double> times;
    times.reserve(size_t(count));
    QElapsedTimer clock;
    for (int k = 0; k < count; ++k) {
        clock.start();
        const bool good = w.HARTRunRequest(129, parameter);
        times.push_back(double(clock.nsecsElapsed()) / 1e6);
        if (!good) qFatal("request %d failed", k);
    }
    return times;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

Figures summarise(Fixture& f, const std::vector<double>& times) {
    frmMain& w = f.window();
    Figures out;
    out.medianMs = median(times);
    for (double t : times)
        out.meanMs += t / double(times.size());
    const VpRequest last = f.vp.journal().last();
    out.wireRequestMs = qvlib::transmissionMs(int(last.frame.size()), Baud);
    out.wireReplyMs = qvlib::transmissionMs(replyCharacters(w.Packet(), f.vp.identity().minPreambles), Baud);
    return out;
}

// The floor: the same request bytes written bare to the same virtual positioner over
// the same pseudo-terminal (a second descriptor of the tool's end), its reply read
// with poll() until the frame is whole. Both sides then wait for the same peer thread,
// so what is left of the ratio is the tool's own work, which holds from machine to
// machine. The floor runs while the tool is idle between its blocks, so the two never
// read the line at once.
class Floor {
public:
    Floor(const QString& path, const QByteArray& request) : m_request(request) {
        m_fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        if (m_fd < 0) qFatal("pseudo-terminal %s could not be opened", qPrintable(path));
    }
    ~Floor() { ::close(m_fd); }
    Floor(const Floor&) = delete;
    Floor& operator=(const Floor&) = delete;

    std::vector<double> time(int count) {
        std::vector<double> times;
        times.reserve(size_t(count));
        QElapsedTimer clock;
        for (int k = 0; k < count; ++k) {
            clock.start();
            if (::write(m_fd, m_request.constData(), size_t(m_request.size())) != ssize_t(m_request.size()) ||
                !readReply())
                qFatal("pseudo-terminal floor could not be measured");
            times.push_back(double(clock.nsecsElapsed()) / 1e6);
        }
        return times;
    }

private:
    // Reads until the reply frame is whole; false on EOF, error or 1 s of silence.
    bool readReply() {
        uint8_t bytes[512];
        size_t got = 0;
        while (got < sizeof bytes) {
            pollfd p{m_fd, POLLIN, 0};
            if (::poll(&p, 1, 1000) <= 0) return false;
            const ssize_t n = ::read(m_fd, bytes + got, sizeof bytes - got);
            if (n <= 0) return false;
            got += size_t(n);
            if (qvlib::scanFrame(bytes, got).state == qvlib::FrameScan::State::Complete) return true;
        }
        return false;
    }

    int m_fd = -1;
    QByteArray m_request;
};

// The processors this process may run on.
std::vector<int> allowedCpus() {
    cpu_set_t set;
    CPU_ZERO(&set);
    std::vector<int> cpus;
    if (::sched_getaffinity(0, sizeof set, &set) != 0) return cpus;
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
        if (CPU_ISSET(cpu, &set)) cpus.push_back(cpu);
    return cpus;
}

// Every thread of the process (the tool's and the positioner's) onto the processors
// of set.
void pinProcess(const cpu_set_t& set) {
    const QDir tasks(QStringLiteral("/proc/self/task"));
    for (const QString& tid : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        (void)::sched_setaffinity(pid_t(tid.toInt()), sizeof set, &set);
}

// The tool and the floor in alternating blocks of one run; the ratio of each block
// pair's medians, and the run's ratio as the median of those.
struct Alternation {
    std::vector<double> toolTimes;
    std::vector<double> floorTimes;
    std::vector<double> ratios;
};

Alternation alternate(Fixture& f) {
    frmMain& w = f.window();
    const VpRequest last = f.vp.journal().last();
    Floor floor(f.vp.toolPath(), last.frame);
    Alternation out;
    // On a shared machine a round trip costs more on some processors than on others
    // (busy siblings, other load), and the scheduler keeps a run on the ones it first
    // chose: a run that walks all of them weighs each alike, run after run.
    cpu_set_t original;
    CPU_ZERO(&original);
    if (::sched_getaffinity(0, sizeof original, &original) != 0) qFatal("no processor affinity");
    const std::vector<int> cpus = allowedCpus();
    for (size_t b = 0; b < cpus.size() * Rounds; ++b) {
        cpu_set_t one;
        CPU_ZERO(&one);
        CPU_SET(cpus[b % cpus.size()], &one);
        pinProcess(one);
        const std::vector<double> floorBlock = floor.time(BlockRequests);
        const std::vector<double> toolBlock = timeRequests(w, BlockRequests);
        out.ratios.push_back(median(toolBlock) / median(floorBlock));
        out.floorTimes.insert(out.floorTimes.end(), floorBlock.begin(), floorBlock.end());
        out.toolTimes.insert(out.toolTimes.end(), toolBlock.begin(), toolBlock.end());
    }
    pinProcess(original);
    return out;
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

double sum(const std::vector<double>& values) {
    double total = 0;
    for (double v : values)
        total += v;
    return total;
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
            Alternation blocks;
            if (pacing)
                blocks.toolTimes = timeRequests(f.window(), Requests);
            else
                blocks = alternate(f);
            const Figures r = summarise(f, blocks.toolTimes);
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
            if (!pacing) {
                const double floorMs = median(blocks.floorTimes);
                std::vector<double> sorted = blocks.ratios;
                std::sort(sorted.begin(), sorted.end());
                QStringList each;
                for (double ratio : blocks.ratios)
                    each << QString::number(ratio, 'f', 2);
                qInfo().noquote() << QStringLiteral("pseudo-terminal floor (bare round trip of the same bytes) "
                                                    "median %1 ms: the tool's request takes %2 x the floor")
                                         .arg(floorMs, 0, 'f', 4)
                                         .arg(median(blocks.ratios), 0, 'f', 2);
                qInfo().noquote() << QStringLiteral("ratio per block pair (%1 x %2 requests, floor and tool "
                                                    "alternating, each pair on one processor in turn): %3; "
                                                    "median %4, middle half %5..%6, min %7, max %8")
                                         .arg(blocks.ratios.size())
                                         .arg(BlockRequests)
                                         .arg(each.join(QStringLiteral(" ")))
                                         .arg(median(blocks.ratios), 0, 'f', 2)
                                         .arg(sorted[sorted.size() / 4], 0, 'f', 2)
                                         .arg(sorted[sorted.size() * 3 / 4], 0, 'f', 2)
                                         .arg(sorted.front(), 0, 'f', 2)
                                         .arg(sorted.back(), 0, 'f', 2);
            }
        }
    }

    void downloadAgainstExchanges() {
        // TARLIX_BENCH_DOWNLOADS sets the count (more for a profile).
        const int Downloads = qMax(1, qEnvironmentVariableIntValue("TARLIX_BENCH_DOWNLOADS")) > 1
                                  ? qEnvironmentVariableIntValue("TARLIX_BENCH_DOWNLOADS")
                                  : 30;
        Fixture f;
        QString error;
        QVERIFY2(f.start(false, &error), qPrintable(error));
        f.window().show();
        QVERIFY(QTest::qWaitForWindowExposed(&f.window()));
        QVERIFY(f.window().DownloadParametri(false)); // identified, firmware known
        std::vector<double> downloads, exchanges, ratios;
        int count = 0;
        for (int k = 0; k < Downloads; ++k) {
            f.vp.clearJournal();
            QElapsedTimer clock;
            clock.start();
            QVERIFY(f.window().DownloadParametri(false));
            downloads.push_back(double(clock.nsecsElapsed()) / 1e6);
            const QList<VpRequest> journal = f.vp.journal();
            count = int(journal.size());
            // The same requests once more, each alone through the request path, right after.
            std::vector<double> each;
            for (const VpRequest& r : journal) {
                QVERIFY2(r.command != 128 && r.command != 130 && r.command != 132, "a download that wrote");
                clock.start();
                QVERIFY(f.window().HARTRunRequest(int16_t(r.command), qMax(0, r.parameterNumber)));
                each.push_back(double(clock.nsecsElapsed()) / 1e6);
            }
            exchanges.push_back(sum(each));
            ratios.push_back(downloads.back() / exchanges.back());
            QCoreApplication::processEvents(); // the window's paints between downloads
        }
        std::vector<double> sorted = ratios;
        std::sort(sorted.begin(), sorted.end());
        qInfo().noquote() << QStringLiteral("full download through the shown main window and the wait window "
                                            "(%1 requests), median of %2: %3 ms; the sum of its exchanges "
                                            "(the same requests, each alone) %4 ms; full download = %5 x the sum "
                                            "of its exchanges (per download: min %6, max %7)")
                                 .arg(count)
                                 .arg(Downloads)
                                 .arg(median(downloads), 0, 'f', 1)
                                 .arg(median(exchanges), 0, 'f', 1)
                                 .arg(median(ratios), 0, 'f', 2)
                                 .arg(sorted.front(), 0, 'f', 2)
                                 .arg(sorted.back(), 0, 'f', 2);
    }
};

QTEST_MAIN(BenchExchange)
#include "bench_exchange.moc"
