// Benchmark (not a timed test): how long the window waits for a password check. A
// failed login checks all three levels, so its worst case is three checks at the
// largest iteration count a stored value may carry; the target is under one second.
#include "console/password_hash.h"

#include <QElapsedTimer>
#include <QTest>
#include <algorithm>
#include <vector>

namespace {

double medianVerifyMs(int iterations, int runs) {
    const QString stored = PasswordHash::protectWithSalt(QStringLiteral("12345"), QByteArray(16, 's'), iterations);
    std::vector<double> times;
    QElapsedTimer clock;
    for (int k = 0; k < runs; ++k) {
        clock.start();
        if (PasswordHash::verify(QStringLiteral("54321"), stored)) qFatal("a wrong password matched");
        times.push_back(double(clock.nsecsElapsed()) / 1e6);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

} // namespace

class BenchLogin : public QObject {
    Q_OBJECT
private slots:
    void passwordChecks() {
        const double usual = medianVerifyMs(PasswordHash::DefaultIterations, 9);
        const double largest = medianVerifyMs(PasswordHash::MaxIterations, 5);
        qInfo().noquote() << QStringLiteral("one check at %1 iterations: median %2 ms; a failed login (3 levels): %3 ms")
                                 .arg(PasswordHash::DefaultIterations)
                                 .arg(usual, 0, 'f', 1)
                                 .arg(3 * usual, 0, 'f', 1);
        qInfo().noquote() << QStringLiteral("worst case, 3 levels at the bound of %1 iterations: %2 ms")
                                 .arg(PasswordHash::MaxIterations)
                                 .arg(3 * largest, 0, 'f', 1);
    }
};

QTEST_GUILESS_MAIN(BenchLogin)
#include "bench_login.moc"
