// Benchmark (not a timed test): the cost of one application of the access rules
// (General::ApplyAccessRules: gather the inputs, compute every rule, set the states on
// every registered window) with the real main window started against the virtual
// positioner and shown, a download done, and every window the rules reach loaded as
// start-up loads them (hidden): the trend window, the curve editor, the digital outputs
// window and the seven set-up wizard pages.
//   same inputs   the call a refresh cycle or a download makes: nothing changes;
//   alternating   the login level switches between 1 and 3 at each call, so every
//                 advanced group is shown and hidden again (the setters do work).
// Prints the median and the mean over many applications, and the rule names each
// window does not hold (looked up but not found).
#include "console/access_apply.h"
#include "console/frmmain.h"
#include "model/program_state.h"
#include "mainroad_fixture.h"
#include "test_env.h"

#include <QElapsedTimer>
#include <QTest>
#include <algorithm>
#include <vector>

using MainRoad::Fixture;

namespace {

struct Figures {
    double medianMs = 0;
    double meanMs = 0;
};

Figures time(int runs, const std::function<int(int)>& levelAt) {
    std::vector<double> times;
    times.reserve(size_t(runs));
    QElapsedTimer clock;
    for (int k = 0; k < runs; ++k) {
        const int level = levelAt(k);
        programState().PasswordLevel = int16_t(level);
        clock.start();
        General::ApplyAccessRulesCurrent();
        times.push_back(double(clock.nsecsElapsed()) / 1e6);
    }
    Figures f;
    for (double t : times)
        f.meanMs += t;
    f.meanMs /= double(times.size());
    std::sort(times.begin(), times.end());
    f.medianMs = times[times.size() / 2];
    return f;
}

} // namespace

class BenchAccessRules : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { TestEnv::isolateSettings(); }

    void oneApplication() {
        Fixture f;
        QString error;
        QVERIFY2(f.start(false, &error), qPrintable(error));
        QVERIFY(f.window().DownloadParametri(false));
        f.window().show(); // shown as in the field: a hidden group shown again lays out
        QVERIFY(QTest::qWaitForWindowExposed(&f.window()));

        programState().PasswordLevel = 3;
        General::ApplyAccessRulesCurrent();
        const AccessState& state = AccessRules::lastState();
        int controls = 0;
        for (auto it = state.windows.cbegin(); it != state.windows.cend(); ++it) {
            QWidget* window = AccessApply::window(it.key());
            QVERIFY2(window, qPrintable(it.key() + QStringLiteral(" is not loaded")));
            controls += int(it->size());
            const QStringList missing = AccessApply::applyStates(window, *it);
            if (!missing.isEmpty())
                qInfo().noquote() << it.key() << QStringLiteral("does not hold:") << missing.join(u' ');
        }

        const int runs = 3000;
        time(200, [](int) { return 3; }); // warm-up
        const Figures same = time(runs, [](int) { return 3; });
        const Figures alternating = time(runs, [](int k) { return k % 2 ? 1 : 3; });
        qInfo().noquote()
            << QStringLiteral(
                   "one application (%1 windows, %2 controls), same inputs: median %3 ms, mean %4 ms")
                   .arg(state.windows.size())
                   .arg(controls)
                   .arg(same.medianMs, 0, 'f', 4)
                   .arg(same.meanMs, 0, 'f', 4);
        qInfo().noquote() << QStringLiteral(
                                 "one application, level alternating 1/3: median %1 ms, mean %2 ms")
                                 .arg(alternating.medianMs, 0, 'f', 4)
                                 .arg(alternating.meanMs, 0, 'f', 4);
    }
};

QTEST_MAIN(BenchAccessRules)
#include "bench_access_rules.moc"
