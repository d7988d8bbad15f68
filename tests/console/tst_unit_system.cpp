// The unit system of the started tool against the virtual positioner: the stored choice
// applied at start-up (and written back in its sound form), the menu switch on-line
// (one request of the pressures, shown in the new units) and off-line (setting and
// check marks only), and the checked entry clicked again.
#include "console/frmmain.h"

#include "console/access_apply.h"
#include "console/settings.h"
#include "console/startup_seams.h"
#include "link/interlock.h"
#include "model/program_state.h"
#include "mainroad_fixture.h"
#include "test_env.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

namespace {

constexpr uint8_t kUnitBar = 7;

// A null QString removes the key, which is how the "missing" row is made. An empty but non-null
// text would be stored as a value.
void store(const QString& text) {
    QSettings s(Settings::Application, Settings::Application);
    if (text.isNull())
        s.remove(QStringLiteral("Config/MeasUnits"));
    else
        s.setValue(QStringLiteral("Config/MeasUnits"), text);
}

QString stored() {
    // The fallback text matches no expected value, so a key that was not written back shows up as
    // a failure and not as a default.
    return QSettings(Settings::Application, Settings::Application)
        .value(QStringLiteral("Config/MeasUnits"), QStringLiteral("<missing>"))
        .toString();
}

// "metric" or "imperial" from the two check marks; "both" or "none" when they disagree.
QString marks(const frmMain& w) {
    const bool metric = w.MnuSistemaMisura(0)->isChecked();
    const bool imperial = w.MnuSistemaMisura(1)->isChecked();
    if (metric && imperial) return QStringLiteral("both");
    if (metric) return QStringLiteral("metric");
    if (imperial) return QStringLiteral("imperial");
    return QStringLiteral("none");
}

// The entries are enabled from login level 1 on.
void logIn() {
    programState().PasswordLevel = 1;
    General::ApplyAccessRules(4, 1);
}

QStringList pressureUnits(const frmMain& w) {
    // Both helpers list the variables 3, 4 and 5 in this order, which is also the order PI, PA, DP
    // of the values set in startOnline.
    return {w.LDEVVARUI(3)->text(), w.LDEVVARUI(4)->text(), w.LDEVVARUI(5)->text()};
}
QStringList pressures(const frmMain& w) {
    return {w.TDEVVAR(3)->text(), w.TDEVVAR(4)->text(), w.TDEVVAR(5)->text()};
}

} // namespace

class TestUnitSystem : public QObject {
    Q_OBJECT
    std::unique_ptr<MainRoad::Fixture> f;
    std::unique_ptr<frmMain> offline;
    QTemporaryDir dir;

    // Starts the tool against the virtual positioner and returns with its journal empty, so that a
    // test counts only the requests its own clicks cause. The unit choice has to be stored before
    // the call, because start-up reads it.
    frmMain& startOnline() {
        f = std::make_unique<MainRoad::Fixture>();
        // PI 4 bar, PA 2.5 bar, DP 1.25 bar.
        f->vp.setDeviceVariable(3, kUnitBar, 4.0f);
        f->vp.setDeviceVariable(4, kUnitBar, 2.5f);
        f->vp.setDeviceVariable(5, kUnitBar, 1.25f);
        QString error;
        const bool ok = f->start(false, &error);
        if (!ok) qWarning("%s", qPrintable(error));
        logIn();
        // Identified, the pressures shown once in bar.
        f->window().HARTRunRequest(33, 3, QString(), 5);
        f->vp.clearJournal();
        return f->window();
    }

private slots:
    void initTestCase() {
        TestEnv::isolateSettings();
        QVERIFY(dir.isValid());
    }
    void cleanup() {
        // Both windows go before the host and the seams are reset, so that nothing they still call
        // while being destroyed has been taken away.
        f.reset();
        offline.reset();
        General::SetInterlockHost(nullptr);
        StartupSeams::reset();
    }

    void startupAppliesTheStoredChoice_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("units");
        QTest::addColumn<QString>("after");
        QTest::newRow("1") << "1" << 1 << "1";
        QTest::newRow("0") << "0" << 0 << "0";
        // A value other than 0 or 1 falls back to metric, and the file is corrected as well: after
        // start-up "7" and "-1" both read "0".
        QTest::newRow("7") << "7" << 0 << "0";
        QTest::newRow("-1") << "-1" << 0 << "0";
        QTest::newRow("missing") << QString() << 0 << "0";
    }
    void startupAppliesTheStoredChoice() {
        QFETCH(QString, text);
        QFETCH(int, units);
        QFETCH(QString, after);
        store(text);
        f = std::make_unique<MainRoad::Fixture>();
        f->vp.setDeviceVariable(3, kUnitBar, 4.0f);
        QString error;
        QVERIFY2(f->start(false, &error), qPrintable(error));
        frmMain& w = f->window();
        QCOMPARE(programState().UnitSystem, units);
        QCOMPARE(marks(w), units ? QStringLiteral("imperial") : QStringLiteral("metric"));
        QCOMPARE(stored(), after);
        const QString unit = units ? QStringLiteral("PSI") : QStringLiteral("bar");
        QCOMPARE(pressureUnits(w), QStringList({unit, unit, unit}));
        // Start-up asks the device for nothing on the unit's behalf.
        QVERIFY(!MainRoad::requests(f->vp).contains(QStringLiteral("33")));
        // The first replies show in the chosen units.
        QVERIFY(w.HARTRunRequest(33, 3, QString(), 5));
        // 4 bar times about 14.504 is 58.02, shown with one decimal in PSI. In bar the same value
        // has two decimals.
        QCOMPARE(w.TDEVVAR(3)->text(), units ? QStringLiteral("58.0") : QStringLiteral("4.00"));
    }

    void switchingOnline() {
        store(QStringLiteral("0"));
        frmMain& w = startOnline();
        // Triggering a disabled action does nothing. Without this check the test of the repeated
        // click would pass even if the menu were locked.
        QVERIFY(w.MnuSistemaMisura(0)->isEnabled() && w.MnuSistemaMisura(1)->isEnabled());

        // The checked entry clicked again: nothing is sent or written, the mark stays.
        store(QStringLiteral("untouched"));
        w.MnuSistemaMisura(0)->trigger();
        QCOMPARE(marks(w), QStringLiteral("metric"));
        QCOMPARE(stored(), QStringLiteral("untouched"));
        QCOMPARE(f->vp.journalCount(), 0);

        w.MnuSistemaMisura(1)->trigger();
        const QList<VpRequest> sent = f->vp.journal();
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent[0].command, 33);
        // The three data bytes are the variable numbers 3, 4 and 5, so one request brings back the
        // pressures together.
        QCOMPARE(sent[0].data, QByteArray::fromHex("030405"));
        QCOMPARE(programState().UnitSystem, 1);
        QCOMPARE(marks(w), QStringLiteral("imperial"));
        QCOMPARE(stored(), QStringLiteral("1"));
        QCOMPARE(pressureUnits(w), QStringList({"PSI", "PSI", "PSI"}));
        // From 4, 2.5 and 1.25 bar: 58.02, 36.26 and 18.13 PSI, rounded to one decimal.
        QCOMPARE(pressures(w), QStringList({"58.0", "36.3", "18.1"}));

        f->vp.clearJournal();
        w.MnuSistemaMisura(1)->trigger();
        QCOMPARE(marks(w), QStringLiteral("imperial"));
        QCOMPARE(f->vp.journalCount(), 0);

        // Switching back asks the device once more. The journal was cleared after the first switch
        // and the repeated click added nothing, so exactly one entry is expected.
        w.MnuSistemaMisura(0)->trigger();
        QCOMPARE(f->vp.journalCount(), 1);
        QCOMPARE(marks(w), QStringLiteral("metric"));
        QCOMPARE(stored(), QStringLiteral("0"));
        QCOMPARE(pressureUnits(w), QStringList({"bar", "bar", "bar"}));
        QCOMPARE(pressures(w), QStringList({"4.00", "2.50", "1.25"}));
    }

    void switchingOffline() {
        store(QStringLiteral("0"));
        Settings::WriteCommChoice(ComModeRS232, -1, false);
        resetProgramState();
        StartupSeams::reset();
        offline = std::make_unique<frmMain>();
        // Starts from the real environment and replaces only what would block or end the test, as
        // well as the place of the log file. The library check remains the default one.
        frmMain::StartupEnvironment env = frmMain::DefaultStartupEnvironment();
        env.logFilePath = [this] { return dir.filePath(QStringLiteral("Tarlix.log")); };
        env.showCommDialog = [](QWidget*) {
            ProgramState& s = programState();
            s.CommSetupCancelled = false;
            s.ComMode = ComModeRS232;
            s.ComPortNumber = -1;
            s.AutoCommEnabled = false;
        };
        // Printed instead of shown, so an unexpected warning appears in the test output and does
        // not wait for a click.
        env.showWarning = [](QWidget*, const QString&, const QString& text) { qWarning("%s", qPrintable(text)); };
        env.endProcess = [] {};
        offline->setStartupEnvironment(env);
        offline->Form_Load();
        frmMain& w = *offline;
        QCOMPARE(programState().ComPortHandle, -1);
        logIn();
        // Taken after the start and before the switch. With no port there is no reply to convert,
        // so the boxes must hold the same texts afterwards, while the setting and the check marks
        // do change.
        const QStringList before = pressures(w);

        w.MnuSistemaMisura(1)->trigger();
        QCOMPARE(programState().UnitSystem, 1);
        QCOMPARE(marks(w), QStringLiteral("imperial"));
        QCOMPARE(stored(), QStringLiteral("1"));
        // Nothing answered: the boxes keep their numbers and labels until a reply comes.
        QCOMPARE(pressureUnits(w), QStringList({"bar", "bar", "bar"}));
        QCOMPARE(pressures(w), before);
    }
};

QTEST_MAIN(TestUnitSystem)
#include "tst_unit_system.moc"
