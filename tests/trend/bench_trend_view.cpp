// Benchmark of the trend view on an 800 x 450 backing image: RefreshView of the default
// view (500 points, 2 curves), of both sets full (2 x 2000 points, all 5 curves, a dead
// band), of the same zoomed to the finest Y step, and an incremental pass with one new
// point. Prints the median and the 90th percentile of each; not a pass/fail test.
#include "trend/clsgraph.h"
#include "trend/imagecanvas.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QTest>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

// The trend's curves: colours, offsets (DP at 5000), all drawn with scale 1.
constexpr uint32_t kColors[] = {0, 0xFF0000, 0x0000FF, 0x80FFFF, 0x80C0FF, 0xFFC0C0};

struct Trend5 {
    Trend::ImageCanvas pic{800, 450};
    clsGraph g;
    int32_t t = 0;

    Trend5(int enabledCurves, bool deadBand) {
        g.SetPicture(&pic);
        for (int set = 0; set < 2; ++set) {
            g.SetNumCurve(5, set);
            for (int n = 1; n <= 5; ++n) {
                g.SetCurveColor(n, kColors[n], set);
                g.SetCurveEnabled(n, n <= enabledCurves, set);
                g.SetCurveScale(n, 1, set);
                g.SetCurveOffset(n, n == 5 ? 5000 : 0, set);
            }
        }
        if (deadBand) g.SetCurveDeadBand(2, 50, 0);
        g.SetMUName(0, QStringLiteral("Position (%)"));
        g.SetMUScale(0, 0.01);
        g.SetMUForm(0, QStringLiteral("0.00"), QStringLiteral("%"));
        g.SetDxMUScale(0, 0.001);
        g.SetDxMUForm(0, QStringLiteral("0.00"), QStringLiteral("bar"));
        g.CurveSet(1)->SetTimeType(0);
        g.SetScorrimento(false);
    }

    void add(int set, int32_t time) {
        const double phase = time / 1000.0;
        const std::vector<int32_t> v{time,
                                     int32_t(5000 + 4000 * std::sin(phase)),
                                     int32_t(5000 + 4000 * std::sin(phase + 0.3)),
                                     int32_t(3000 + 1000 * std::cos(phase)),
                                     int32_t(2500 + 800 * std::sin(2 * phase)),
                                     int32_t(-1000 + 500 * std::cos(3 * phase)),
                                     0,
                                     0};
        g.AddPoint(v, set);
    }
    void fill(int set, int points) {
        for (int i = 0; i < points; ++i) add(set, i * 60 + (set == 1 ? 30 : 0));
        t = points * 60;
    }
};

struct Figures {
    double median;
    double p90;
};

Figures measure(int runs, const std::function<void()>& body) {
    std::vector<double> ms;
    ms.reserve(runs);
    for (int i = 0; i < 5; ++i) body(); // warm up
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        body();
        ms.push_back(timer.nsecsElapsed() / 1e6);
    }
    std::sort(ms.begin(), ms.end());
    return {ms[ms.size() / 2], ms[size_t(ms.size() * 0.9)]};
}

void report(const char* what, const Figures& f) {
    std::printf("%-58s median %7.3f ms   p90 %7.3f ms\n", what, f.median, f.p90);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    const int runs = 200;

    {
        Trend5 v(2, false);
        v.fill(0, 500);
        v.g.RefreshView();
        v.g.ZoomAll(4000);
        report("RefreshView, default view, 500 points, 2 curves", measure(runs, [&] { v.g.RefreshView(); }));
    }
    {
        Trend5 v(5, true);
        v.fill(0, 2000);
        v.fill(1, 2000);
        v.g.RefreshView();
        v.g.ZoomAll(4000);
        report("RefreshView, both sets full (2 x 2000), 5 curves, dead band",
               measure(runs, [&] { v.g.RefreshView(); }));

        // The finest Y step (0.01 of the range): a view 150 units tall.
        v.pic.SetScaleTop(5075);
        v.pic.SetScaleHeight(-150);
        report("RefreshView, the same at the finest Y step", measure(runs, [&] { v.g.RefreshView(); }));

        // The new points come into view (the window scrolls as they arrive).
        v.g.ZoomAll(4000);
        v.pic.SetScaleWidth(v.pic.ScaleWidth() + runs * 5 * 60 + 1000);
        v.g.RefreshView();
        report("DisegnaCurve, incremental pass with one new point", measure(runs * 5, [&] {
                   v.add(0, v.t);
                   v.t += 60;
                   v.g.DisegnaCurve();
               }));
    }
    return 0;
}
