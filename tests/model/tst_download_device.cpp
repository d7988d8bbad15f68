// Download through the real main window against the virtual positioner: the exact
// requests for each firmware profile, the fields afterwards, an abort and a device
// that falls silent in the middle, the consistency fixes, and a last parameter the
// device does not implement; the wait window's bar as painted on a slow line.
#include "console/frmok.h"
#include "console/frmwait.h"
#include "link/eventlist.h"
#include "link/interlock.h"
#include "model/program_state.h"
#include "mainroad_fixture.h"
#include "test_env.h"

#include <QCheckBox>
#include <QElapsedTimer>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <algorithm>

using MainRoad::AtRequest;
using MainRoad::Fixture;

namespace {

VpParameter int32(int32_t v) {
    return VpParameter::ofInt32(v);
}
VpParameter byte(uint8_t v) {
    return VpParameter::ofByte(v);
}

// The values the wait window's bar shows on the screen, each with when it was painted.
class PaintedBar : public QObject {
public:
    struct Painted {
        qint64 ms;
        int value;
    };
    explicit PaintedBar(QProgressBar* bar) : m_bar(bar) {
        bar->installEventFilter(this);
        clock.start();
    }
    ~PaintedBar() override { m_bar->removeEventFilter(this); }
    QElapsedTimer clock;
    QList<Painted> painted;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) painted.append({clock.elapsed(), m_bar->value()});
        return false;
    }

private:
    QProgressBar* m_bar;
};

QString result() {
    return frmOK::instance().LblStato->text();
}

} // namespace

class TestDownloadDevice : public QObject {
    Q_OBJECT
    std::unique_ptr<Fixture> f;

    frmMain& start(VpFirmware firmware = VpFirmware::V1_6, int comMode = 0) {
        f = std::make_unique<Fixture>();
        f->comMode = comMode;
        f->vp.setFirmware(firmware);
        QString error;
        if (!f->start(false, &error)) qFatal("start-up failed: %s", qPrintable(error));
        f->vp.clearJournal();
        return f->window();
    }

private slots:
    void initTestCase() { TestEnv::isolateSettings(); }
    void cleanup() {
        f.reset();
        Fixture::useReplyTimeout(0);
    }

    void fullDownload_data();
    void fullDownload();
    void abortKeepsWhatWasRead();
    void waitBarShowsProgressOnASlowLine_data();
    void waitBarShowsProgressOnASlowLine();
    void silentDeviceFailsTheDownload();
    void consistencyFixes();
    void lastParameterNotImplementedStillRunsTheFixes();
    void fixesDecideByDeviceValues_data();
    void fixesDecideByDeviceValues();
    void refusedFixFailsTheDownload();
    void nothingWithoutAnOpenPort();
};

void TestDownloadDevice::fullDownload_data() {
    QTest::addColumn<int>("firmware");
    QTest::addColumn<int>("minor");
    QTest::newRow("1.6") << int(VpFirmware::V1_6) << 6;
    QTest::newRow("1.2") << int(VpFirmware::V1_2) << 2;
    QTest::newRow("1.1") << int(VpFirmware::V1_1) << 1;
}

void TestDownloadDevice::fullDownload() {
    QFETCH(int, firmware);
    QFETCH(int, minor);
    frmMain& w = start(VpFirmware(firmware));
    QVERIFY(w.txtLongAddress->text().trimmed().isEmpty());
    QList<int> bar;
    const auto track = connect(FrmWait::instance().ProgressBarWait, &QProgressBar::valueChanged,
                               [&](int value) { bar << value; });

    w.MnuDownload_Click();
    disconnect(track);

    // The identification first (the device is not known yet), then the identity reads
    // and the parameters; the positioner's configuration is consistent, so no fix.
    QCOMPARE(MainRoad::requests(f->vp), QStringList{"0"} + MainRoad::downloadReads(minor));
    QCOMPARE(result(), QStringLiteral("Download ok"));
    QVERIFY(frmOK::instance().isVisible());
    QVERIFY(!FrmWait::instance().isVisible());
    // Every index counts its step, read or skipped by the firmware: 2 identity reads,
    // 92 indexes and the first fix make 95 of 98 before the bar is set to 100.
    QCOMPARE(bar.mid(bar.size() - 2), QList<int>({95 * 100 / 98, 100}));
    QVERIFY(std::is_sorted(bar.begin(), bar.end()));
    QVERIFY(programState().DownloadDone);
    QVERIFY(!General::OperationBusy(OpDownload));
    QCOMPARE(programState().ConfigFromFile, 0);
    // The fields show the device's values.
    QCOMPARE(w.TCfg_Param(0)->text(), QStringLiteral("2.5"));
    QCOMPARE(w.TCfg_Param(6)->text(), QStringLiteral("0.50"));
    QCOMPARE(w.TCfg_Param(29)->text(), QStringLiteral("1.0"));
    QCOMPARE(w.TCfg_Param(27)->text(), w.TCfg_Param(29)->text());
    QCOMPARE(programState().FirmwareMinor, int16_t(minor));
    QVERIFY(!w.txtHARTTag->text().isEmpty());
}

void TestDownloadDevice::abortKeepsWhatWasRead() {
    frmMain& w = start();
    AtRequest abort(f->vp, 30, [] { FrmWait::instance().CmdAbort->click(); });
    QVERIFY(!w.DownloadParametri(true));
    QCOMPARE(result(), QStringLiteral("Download aborted"));
    QVERIFY(!programState().DownloadDone);
    // The request in progress ends; nothing follows it.
    QVERIFY(f->vp.journalCount() <= 31);
    QCOMPARE(w.TCfg_Param(0)->text(), QStringLiteral("2.5")); // read before the abort
    QVERIFY(w.TCfg_Param(78)->text().isEmpty());              // never read
    QVERIFY(!General::OperationBusy(OpDownload));
}

void TestDownloadDevice::waitBarShowsProgressOnASlowLine_data() {
    QTest::addColumn<int>("comMode");
    QTest::addColumn<int>("baud");
    QTest::addColumn<int>("requests"); // aborted at the positioner's request of this number
    QTest::addColumn<int>("maxPaints");
    // On the modem every exchange blocks for long: the bar is painted before each.
    QTest::newRow("HART modem, 1200 baud") << 1 << 1200 << 10 << 12;
    // Shorter exchanges: painted every fifth of a second or so, not at every step.
    QTest::newRow("RS232, replies at 4800 baud") << 0 << 4800 << 40 << 20;
}

// A download on a slow line shows its progress on the screen at least every half second
// while the request path blocks the event loop.
void TestDownloadDevice::waitBarShowsProgressOnASlowLine() {
    QFETCH(int, comMode);
    QFETCH(int, baud);
    QFETCH(int, requests);
    QFETCH(int, maxPaints);
    frmMain& w = start(VpFirmware::V1_6, comMode);
    f->vp.setLineBaud(baud);
    FrmWait::instance().ProgressBarWait->setValue(0); // shown as the window opens, before the download sets it
    PaintedBar bar(FrmWait::instance().ProgressBarWait);
    qint64 abortedAt = -1;
    AtRequest abort(f->vp, requests, [&] {
        abortedAt = bar.clock.elapsed();
        FrmWait::instance().CmdAbort->click();
    });
    QVERIFY(!w.DownloadParametri(true));
    QCOMPARE(result(), QStringLiteral("Download aborted"));
    QVERIFY(abortedAt > 0);

    // From the bar painted at 0 on, each larger value painted; the first step includes
    // the identification.
    QList<int> shown;
    qint64 last = -1;
    int paints = 0;
    for (const PaintedBar::Painted& p : std::as_const(bar.painted)) {
        if (p.ms > abortedAt) break;
        ++paints;
        if (shown.isEmpty() ? p.value != 0 : p.value <= shown.last()) continue;
        if (last >= 0)
            QVERIFY2(p.ms - last <= 500, qPrintable(QStringLiteral("%1 % painted %2 ms after %3 %")
                                                        .arg(p.value)
                                                        .arg(p.ms - last)
                                                        .arg(shown.last())));
        if (p.value > 0) last = p.ms;
        shown << p.value;
    }
    QVERIFY2(shown.size() >= 5, qPrintable(QStringLiteral("painted values: %1").arg(shown.size())));
    QVERIFY2(abortedAt - last <= 500, qPrintable(QStringLiteral("%1 ms without progress").arg(abortedAt - last)));
    QVERIFY2(paints <= maxPaints, qPrintable(QStringLiteral("%1 paints").arg(paints)));
}

void TestDownloadDevice::silentDeviceFailsTheDownload() {
    frmMain& w = start();
    Fixture::useReplyTimeout(80);
    AtRequest silence(f->vp, 20, [this] { f->vp.setFault(VpFault::Silence); });
    QVERIFY(!w.DownloadParametri(true));
    QCOMPARE(result(), QStringLiteral("Download failed"));
    QVERIFY(!programState().DownloadDone);
    QVERIFY(frmOK::instance().isVisible());
}

void TestDownloadDevice::consistencyFixes() {
    frmMain& w = start();
    f->vp.setParameter(55, int32(1250)); // close point 12.5 %
    f->vp.setParameter(51, int32(1000)); // lower limit 10.0 %
    f->vp.setParameter(39, byte(1));     // lower limit enable, while the close cutoff (42) is on
    w.MnuDownload_Click();
    QCOMPARE(result(), QStringLiteral("Download ok"));
    QCOMPARE(w.TCfg_Param(27)->text(), QStringLiteral("12.5"));
    QCOMPARE(MainRoad::writes(f->vp.journal()), QStringList({"130/51=1250", "132/39=0"}));
    QCOMPARE(f->vp.parameter(51)->i, 1250);
    QCOMPARE(w.CckCfg_Param(19)->checkState(), Qt::Unchecked);
    QCOMPARE(FrmWait::instance().ProgressBarWait->value(), 100);
}

// The device keeps no inconsistent limits because its last parameter is missing.
void TestDownloadDevice::lastParameterNotImplementedStillRunsTheFixes() {
    frmMain& w = start();
    f->vp.removeParameter(183); // index 91, the last read
    f->vp.setParameter(55, int32(1250));
    w.MnuDownload_Click();
    QCOMPARE(result(), QStringLiteral("Download ok"));
    QCOMPARE(MainRoad::writes(f->vp.journal()), QStringList{"130/51=1250"});
    QCOMPARE(w.TCfg_Param(27)->text(), QStringLiteral("12.5"));
}

// The fixes compare the values the device gave, not the one-decimal texts, only for
// partners both read in this download, and copy the device value; a fix that cannot
// run writes nothing and says so in one event-list line.
void TestDownloadDevice::fixesDecideByDeviceValues_data() {
    QTest::addColumn<int>("closePoint"); // parameter 55; -1: the device lacks it
    QTest::addColumn<int>("lowerLimit"); // parameter 51
    QTest::addColumn<bool>("staleBox");  // an earlier device's download left its close point shown
    QTest::addColumn<QStringList>("writes");
    QTest::addColumn<QString>("lowerLimitShown");
    QTest::addColumn<QStringList>("lines");
    const QString cannot = QStringLiteral(
        "War: Download: lower limit against the close point not checked, not both read from the device");
    QTest::newRow("1255 vs 1000") << 1255 << 1000 << false << QStringList{"130/51=1255"} << "12.6"
                                  << QStringList{};
    QTest::newRow("1256 vs 1255, both shown 12.6")
        << 1255 << 1256 << false << QStringList{"130/51=1255"} << "12.6" << QStringList{};
    QTest::newRow("equal") << 1255 << 1255 << false << QStringList{} << "12.6" << QStringList{};
    QTest::newRow("no parameter 55") << -1 << 1000 << false << QStringList{} << "10.0" << QStringList{cannot};
    QTest::newRow("stale close point of an earlier device")
        << -1 << 1000 << true << QStringList{} << "10.0" << QStringList{cannot};
}

void TestDownloadDevice::fixesDecideByDeviceValues() {
    QFETCH(int, closePoint);
    QFETCH(int, lowerLimit);
    QFETCH(bool, staleBox);
    QFETCH(QStringList, writes);
    QFETCH(QString, lowerLimitShown);
    QFETCH(QStringList, lines);
    frmMain& w = start();
    if (staleBox) {
        f->vp.setParameter(55, int32(1250));
        f->vp.setParameter(51, int32(1250));
        QVERIFY(w.DownloadParametri(false));
        QCOMPARE(w.TCfg_Param(29)->text(), QStringLiteral("12.5"));
    }
    if (closePoint < 0)
        f->vp.removeParameter(55);
    else
        f->vp.setParameter(55, int32(closePoint));
    f->vp.setParameter(51, int32(lowerLimit));
    f->vp.clearJournal();
    eventList().clear();

    w.MnuDownload_Click();

    QCOMPARE(result(), QStringLiteral("Download ok"));
    QCOMPARE(MainRoad::writes(f->vp.journal()), writes);
    QCOMPARE(w.TCfg_Param(27)->text(), lowerLimitShown);
    QCOMPARE(f->vp.parameter(51)->i, writes.isEmpty() ? lowerLimit : closePoint);
    // The download's own lines (the request engine lists the unanswered read itself).
    QStringList shown;
    for (int row = 0; row < eventList().count(); ++row) {
        const QString line = eventList().line(row);
        if (const qsizetype at = line.indexOf(QStringLiteral("Download:")); at >= 0)
            shown << line.left(5) + line.mid(at);
    }
    QCOMPARE(shown, lines);
}

// The device read the lower limit, so a refusal of its fix is no missing parameter:
// the limits stay inconsistent on the device, and the download says it failed.
void TestDownloadDevice::refusedFixFailsTheDownload() {
    frmMain& w = start();
    f->vp.setParameter(55, int32(1250));
    f->vp.configureDeviceRules([](VpDeviceRules& rules) { rules.refuseWrites(51, 1, std::nullopt, 2); });
    w.MnuDownload_Click();
    QCOMPARE(MainRoad::writes(f->vp.journal()), QStringList{"130/51=1250"});
    QCOMPARE(f->vp.parameter(51)->i, 100);
    QCOMPARE(result(), QStringLiteral("Download failed"));
    QVERIFY(!programState().DownloadDone);
}

void TestDownloadDevice::nothingWithoutAnOpenPort() {
    frmMain& w = start();
    w.DeinizializzaSeriale();
    QCOMPARE(programState().ComPortHandle, -1);
    frmOK::instance().LblStato->clear();
    w.MnuDownload_Click();
    QCOMPARE(f->vp.journalCount(), 0);
    QVERIFY(result().isEmpty());
}

QTEST_MAIN(TestDownloadDevice)
#include "tst_download_device.moc"
