// Benchmark (not a timed test): the live trend for a while (120 s unless
// TARLIX_BENCH_SECONDS says otherwise) against the virtual positioner streaming at the
// device's period of 62.4 ms, through the real main window, trend window and trend tick.
// Printed: the share of the streamed frames that reach the live curve set, the lag
// between the newest frame sent and the newest sample drawn, the share of one core that
// the tool's thread takes (the positioner runs on a thread of its own, not counted), and
// the resident memory at the start and the end (TARLIX_BENCH_SECONDS=600: the soak).
//
// Every frame carries its own number in the PI channel (a ramp of one step per frame),
// so each sample drawn is matched with the frame the positioner sent and its send time.
// With TARLIX_SCREENSHOT_DIR set, the trend window is grabbed during the run into
// FrmGraf-live.png there, with the left axis captioned for a valve that fails closed.
#include "console/general_linked.h"
#include "console/decode_seams.h"
#include "console/startup_seams.h"
#include "link/interlock.h"
#include "model/program_state.h"
#include "mainroad_fixture.h"
#include "test_env.h"
#include "trend/clsgraph.h"
#include "trend_windows/frmgraf.h"

#include <QDir>
#include <QFile>
#include <QElapsedTimer>
#include <QPixmap>
#include <QPushButton>
#include <QTest>
#include <algorithm>
#include <chrono>
#include <ctime>
#include <map>
#include <unistd.h>
#include <vector>

using Clock = std::chrono::steady_clock;

namespace {

double threadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

double residentMb() {
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly)) return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toDouble() * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0) : 0;
}

double percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    return v[size_t(std::min<double>(double(v.size() - 1), p * double(v.size() - 1) + 0.5))];
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    TestEnv::isolateSettings();
    const int seconds = qEnvironmentVariableIsSet("TARLIX_BENCH_SECONDS")
                            ? qEnvironmentVariableIntValue("TARLIX_BENCH_SECONDS")
                            : 120;
    const QString shotDir = qEnvironmentVariable("TARLIX_SCREENSHOT_DIR");

    MainRoad::Fixture f;
    QString error;
    if (!f.start(false, &error)) qFatal("start: %s", qPrintable(error));
    VirtualPositioner& vp = f.vp;
    vp.setStreamWaveform(VpStreamChannel::ActPos, VpWaveform{VpWaveform::Kind::Sine, 5000, 3000, 160});
    vp.setStreamWaveform(VpStreamChannel::ReqPos, VpWaveform{VpWaveform::Kind::Step, 3000, 4000, 160});
    vp.setStreamWaveform(VpStreamChannel::PA, VpWaveform{VpWaveform::Kind::Sine, 3000, 1500, 80});
    vp.setStreamWaveform(VpStreamChannel::DP, VpWaveform{VpWaveform::Kind::Ramp, -2000, 4000, 240});
    vp.setStreamWaveform(VpStreamChannel::PI, VpWaveform{VpWaveform::Kind::Ramp, 0, 30000, 30000});

    FrmGraf& g = FrmGraf::instance();
    // The picture shows the left axis as a session that has read the fail position
    // ("Close") labels it.
    if (!shotDir.isEmpty())
        programState().GraphAxisCaptions = {General::GraphAxisCaptionFor(0, 0), General::GraphAxisCaptionFor(0, 1)};
    g.ShowWindow();
    // Every sample that reaches the live set, and every redraw with the newest of them.
    std::map<int, Clock::time_point> reached; // frame number -> when it was added
    int newest = -1;
    struct Redraw {
        Clock::time_point at;
        int newest;
    };
    std::vector<Redraw> redraws;
    Seams::SetTrendAddPoint([&](const TrendSample& s) {
        reached.emplace(s[3], Clock::now());
        newest = std::max(newest, int(s[3]));
        if (FrmGraf* w = FrmGraf::loaded()) w->AddPoint(s);
    });
    StartupSeams::hooks().RefreshTrendView = [&] {
        g.Grafico().RefreshView();
        redraws.push_back({Clock::now(), newest});
    };

    vp.clearStreamJournal();
    const double cpu0 = threadCpuMs();
    const double rss0 = residentMb();
    QElapsedTimer wall;
    wall.start();
    g.CmdStartGraf_Click();
    if (!General::OperationBusy(OpTrend)) qFatal("the trend did not start");
    if (!shotDir.isEmpty()) {
        QTest::qWait(std::min(seconds, 20) * 1000);
        g.Grafico().RefreshView();
        const QString file = QDir(shotDir).absoluteFilePath(QStringLiteral("FrmGraf-live.png"));
        const QPixmap shot = g.grab();
        if (shot.isNull() || !shot.save(file, "PNG"))
            qWarning("screenshot not written: %s (%dx%d)", qPrintable(file), shot.width(), shot.height());
        QTest::qWait(std::max(0, seconds - 20) * 1000);
    } else {
        QTest::qWait(seconds * 1000);
    }
    const double cpuMs = threadCpuMs() - cpu0;
    const double rss1 = residentMb();
    const double wallMs = double(wall.elapsed());
    g.CmdStartGraf_Click();

    // Frames the positioner sent while the trend ran (its journal holds when each went out).
    std::vector<VpStreamRecord> sent;
    for (const VpStreamRecord& r : vp.streamJournal())
        if (r.sent) sent.push_back(r);
    const Clock::time_point runEnd = redraws.empty() ? Clock::now() : redraws.back().at;
    std::map<int, Clock::time_point> sentAt;
    int sentInRun = 0;
    for (const VpStreamRecord& r : sent) {
        sentAt[r.index] = r.sentAt;
        if (r.sentAt <= runEnd) ++sentInRun;
    }
    int arrived = 0;
    for (const auto& [index, at] : reached)
        if (sentAt.count(index) && sentAt[index] <= runEnd) ++arrived;

    // Lag at each redraw: from the newest frame sent by then to the redraw that shows the
    // newest sample, and that sample's own age.
    std::vector<double> lagMs, behind;
    for (const Redraw& r : redraws) {
        if (r.newest < 0 || !sentAt.count(r.newest)) continue;
        lagMs.push_back(std::chrono::duration<double, std::milli>(r.at - sentAt[r.newest]).count());
        int newestSent = r.newest;
        for (auto it = sentAt.upper_bound(r.newest); it != sentAt.end() && it->second <= r.at; ++it)
            newestSent = it->first;
        behind.push_back(double(newestSent - r.newest));
    }
    const double period = VirtualPositioner::kDeviceStreamPeriodMs;
    printf("live trend, %d s, stream period %.1f ms, tick 60 ms\n", seconds, period);
    printf("  frames sent %d, reached the live set %d (%.2f %%), restarts of the stream %d\n", sentInRun,
           arrived, sentInRun ? 100.0 * arrived / sentInRun : 0.0, int(vp.journal().size()) - 2);
    printf(
        "  redraws %zu; lag newest sample drawn: median %.1f ms, 99th %.1f ms, max %.1f ms (%.2f periods)\n",
        redraws.size(), percentile(lagMs, 0.5), percentile(lagMs, 0.99), percentile(lagMs, 1.0),
        percentile(lagMs, 1.0) / period);
    printf("  frames sent but not yet drawn at a redraw: median %.0f, max %.0f\n", percentile(behind, 0.5),
           percentile(behind, 1.0));
    printf("  tool thread CPU %.0f ms of %.0f ms wall: %.2f %% of one core\n", cpuMs, wallMs,
           100.0 * cpuMs / wallMs);
    printf("  resident memory %.1f MB at the start, %.1f MB at the end\n", rss0, rss1);
    StartupSeams::reset();
    return 0;
}
