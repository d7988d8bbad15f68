// The whole tool started as the program starts it: the main window's Form Load with the
// real "Select Communication" window accepted by pressing its OK, against the virtual
// positioner on a pseudo-terminal (settings Ports/COM7), and once with "NOPORT"; the
// rewrites of the settings file during a start-up, counted from outside.
//
// The accepted start runs the main window's own refresh list (ClsRefresh, through the
// start-up hook that the main window fills); the tests only record its ticks or, where
// a test is about the start alone, replace the hook with a counter.
#include "console/frmmain.h"

#include "model/dsmodule_catalogue.h"
#include "console/frmok.h"
#include "model/general_firmware.h"
#include "console/password_hash.h"
#include "console/settings.h"
#include "console/shapes.h"
#include "console/startup_seams.h"
#include "console/frmselezione.h"
#include "link/interlock.h"
#include "model/program_state.h"
#include "link/requestengine.h"
#include "file_writes.h"
#include "mainroad_fixture.h"
#include "platform/settings_file.h"
#include "test_env.h"
#include "virtual_positioner.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

constexpr int VpCom = 7;
constexpr int16_t FirmwareVersionIndex = 83; // read with command 135

// Presses OK of "Select Communication" once it is the modal window (keeping the icon
// it showed when asked; picking the port named, when one is).
void acceptCommDialogWhenShown(int* seen, QIcon* icon = nullptr, const QString& port = QString()) {
    auto* poll = new QTimer(qApp);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, seen, icon, port] {
        auto* dialog = qobject_cast<FrmSelezione*>(QApplication::activeModalWidget());
        if (!dialog) return;
        ++*seen;
        if (icon) *icon = dialog->windowIcon();
        if (!port.isEmpty()) {
            const int entry = dialog->CmbPorta->findText(port);
            if (entry >= 0) dialog->CmbPorta->setCurrentIndex(entry);
        }
        poll->deleteLater();
        dialog->CmdConferma->click();
    });
    poll->start(10);
}

void store(const QString& section, const QString& key, const QString& text) {
    QSettings(Settings::Application, Settings::Application).setValue(section + u'/' + key, text);
}

QString stored(const QString& section, const QString& key) {
    return QSettings(Settings::Application, Settings::Application)
        .value(section + u'/' + key, QStringLiteral("<missing>"))
        .toString();
}

} // namespace

class TestE2eStartup : public QObject {
    Q_OBJECT
    VirtualPositioner vp;
    QTemporaryDir dir;
    std::unique_ptr<frmMain> window;
    int endCalls = 0;
    QStringList warnings;

    frmMain& start() {
        window = std::make_unique<frmMain>();
        frmMain::StartupEnvironment env = frmMain::DefaultStartupEnvironment();
        env.logFilePath = [this] { return dir.filePath(QStringLiteral("Tarlix.log")); };
        env.showWarning = [this](QWidget*, const QString&, const QString& text) { warnings << text; };
        env.endProcess = [this] { ++endCalls; };
        window->setStartupEnvironment(env);
        return *window;
    }

private slots:
    void initTestCase() {
        TestEnv::isolateSettings();
        QVERIFY(dir.isValid());
        QString error;
        QVERIFY2(MainRoad::startOnCom(vp, VpCom, &error), qPrintable(error));
    }
    void init() {
        resetProgramState();
        StartupSeams::reset();
        vp.clearJournal();
        endCalls = 0;
        warnings.clear();
    }
    void cleanup() {
        window.reset();
        StartupSeams::reset();
    }

    void acceptedDialogTalksToThePositioner() {
        Settings::WriteCommChoice(ComModeRS232, VpCom, true);
        frmMain& w = start();
        const int32_t parameter = DSModule::GetHARTParNum(FirmwareVersionIndex);
        QVERIFY(parameter >= 0);
        // The refresh list's own hook, its outcome recorded tick by tick (the stand-in
        // entry would only run if the main window installed no refresh hook).
        const auto listHook = StartupSeams::hooks().SendRefreshCmd;
        QList<std::optional<RequestOutcome>> ticks;
        StartupSeams::hooks().SendRefreshCmd = [&, listHook]() -> std::optional<RequestOutcome> {
            ticks << (listHook ? listHook()
                               : std::optional<RequestOutcome>(RequestEngine::RunFrontRequest(
                                     w, RequestOrigin::Refresh, 135, parameter, QString(), 3)));
            return ticks.last();
        };
        int dialogs = 0;
        acceptCommDialogWhenShown(&dialogs);

        w.Form_Load();
        QCOMPARE(dialogs, 1);
        QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join(u'\n')));
        const ProgramState& s = programState();
        QCOMPARE(s.ComPortNumber, VpCom);
        QCOMPARE(s.ComMode, int(ComModeRS232));
        QVERIFY(s.ComPortHandle >= 0); // the pseudo-terminal is open
        QVERIFY(s.AutoCommEnabled);
        QVERIFY(s.DownloadPending);
        QVERIFY(w.TimerRefresh->isActive());
        QCOMPARE(w.TimerRefresh->interval(), 250);

        w.show();
        w.activateWindow();
        QTRY_VERIFY(!programState().DownloadPending); // the first activation took it

        // The device is identified in a short frame first; every later request goes to its
        // long address, among them the firmware-version read that opens the refresh list.
        const auto firmwareRead = [&] {
            for (const VpRequest& r : vp.journal())
                if (r.command == 135 && r.parameterNumber == parameter) return true;
            return false;
        };
        // The tool runs on this thread: wait with its event loop going (the first
        // activation's download runs before the first refresh tick).
        QTRY_VERIFY_WITH_TIMEOUT(firmwareRead() && !ticks.isEmpty(), 10000);
        const QList<VpRequest> journal = vp.journal();
        QCOMPARE(journal[0].command, 0);
        QVERIFY(!journal[0].longFrame);
        QCOMPARE(journal[0].shortAddress, 0);
        QVERIFY(journal[0].answered);
        for (qsizetype i = 1; i < journal.size(); ++i) {
            QVERIFY(journal[i].longFrame);
            QVERIFY(journal[i].addressedToUs);
        }
        QVERIFY(!ticks.isEmpty());
        QVERIFY(ticks.first() == RequestOutcome::Good);
        QVERIFY(!w.txtLongAddress->text().trimmed().isEmpty()); // the codec's host is the window

        // Exit from the menu: the exit tick closes the port; nothing talks afterwards.
        w.MnuExit->trigger();
        QTRY_COMPARE_WITH_TIMEOUT(endCalls, 1, 5000);
        QCOMPARE(programState().ComPortHandle, -1);
        const int afterExit = vp.journalCount();
        QVERIFY(!w.HARTRunRequest(0, 0));
        QCOMPARE(vp.journalCount(), afterExit);
    }

    // The main road as a user drives it: the accepted start identifies the device and
    // downloads the whole configuration at the first activation, the refresh timer then
    // walks the list at 250 ms, and an upload of the downloaded configuration writes it
    // back unchanged and stores it.
    void mainRoadOfTheStartedTool() {
        Settings::WriteCommChoice(ComModeRS232, VpCom, true);
        frmMain& w = start();
        std::map<int, VpParameter> before;
        for (int n = 0; n < 256; ++n)
            if (const auto p = vp.parameter(n)) before[n] = *p;
        frmOK::instance().LblStato->clear(); // the result window outlives the earlier runs
        int dialogs = 0;
        acceptCommDialogWhenShown(&dialogs);
        w.Form_Load();
        QCOMPARE(dialogs, 1);
        w.show();
        w.activateWindow();
        QTRY_COMPARE_WITH_TIMEOUT(frmOK::instance().LblStato->text(), QStringLiteral("Download ok"), 10000);
        const QStringList download = QStringList{"0"} + MainRoad::downloadReads(6);
        QCOMPARE(MainRoad::requests(vp).mid(0, download.size()), download);

        // Refresh entries 0..9, then the cycle from 3; command 48 after 0, 3, 6 and 9.
        const auto entry = [](int command, int16_t index) {
            return QStringLiteral("%1/%2").arg(command).arg(DSModule::GetHARTParNum(index));
        };
        const QStringList refresh = {entry(135, 83),
                                     "48",
                                     entry(133, 48),
                                     entry(133, 81),
                                     entry(133, 18),
                                     "48",
                                     "3",
                                     "33",
                                     entry(131, 36),
                                     "48",
                                     entry(131, 37),
                                     entry(133, 39),
                                     entry(131, 35),
                                     "48",
                                     entry(133, 18),
                                     "48",
                                     "3"};
        QTRY_VERIFY_WITH_TIMEOUT(vp.journalCount() >= download.size() + refresh.size(), 15000);
        QCOMPARE(MainRoad::requests(vp).mid(download.size(), refresh.size()), refresh);
        QCOMPARE(w.TimerRefresh->interval(), 250);

        // The downloaded configuration goes back as it came and is stored (the menu
        // itself asks for a login level; its handler is what it runs).
        vp.clearJournal();
        w.MnuUploadCompleto_Click();
        QCOMPARE(frmOK::instance().LblStato->text(), QStringLiteral("Upload ok"));
        const QStringList written = MainRoad::writes(vp.journal());
        QVERIFY(!written.isEmpty());
        QCOMPARE(written.last(), QStringLiteral("130/110=12304"));
        QCOMPARE(written.count(QStringLiteral("130/110=12304")), 1);
        for (const auto& [n, p] : before) {
            if (n == 110 || n == 111) continue; // the request register and its status
            const auto now = vp.parameter(n);
            QVERIFY2(now && now->f == p.f && now->i == p.i && now->b == p.b && now->text == p.text,
                     qPrintable(QStringLiteral("parameter %1 changed").arg(n)));
        }

        w.MnuExit->trigger();
        QTRY_COMPARE_WITH_TIMEOUT(endCalls, 1, 5000);
    }

    // The started tool's own request path: each wire type read with HARTRunRequest
    // lands in the main window's fields (not in a test host), as do the status
    // words, the live variables and the identity texts.
    void repliesLandInTheMainWindow() {
        Settings::WriteCommChoice(ComModeRS232, VpCom, false); // no download, no refresh
        frmMain& w = start();
        int dialogs = 0;
        acceptCommDialogWhenShown(&dialogs);
        w.Form_Load();
        QCOMPARE(dialogs, 1);
        QVERIFY(programState().ComPortHandle >= 0);

        const auto put = [&](int16_t index, VpWireType type, double value) {
            // Only the member of the wire type: the value need not fit the others.
            vp.setParameter(DSModule::GetHARTParNum(index),
                            type == VpWireType::Float   ? VpParameter::ofFloat(float(value))
                            : type == VpWireType::Int32 ? VpParameter::ofInt32(int32_t(value))
                                                        : VpParameter::ofByte(uint8_t(value)));
        };
        put(0, VpWireType::Float, 2.5);   // Kp opening, "0.0"
        put(6, VpWireType::Int32, 125);   // dead band in 0.01 %
        put(36, VpWireType::Int32, 4113); // calibration status text
        put(18, VpWireType::Byte, 3);     // service mode
        put(42, VpWireType::Byte, 5);     // damping factor
        vp.setFirmware(VpFirmware::V1_2);
        vp.setAdditionalStatus(QByteArray::fromHex("0100000100"));
        vp.setDeviceVariable(0, 57, 42.5f);
        vp.setDeviceVariable(1, 57, 45.0f);
        vp.setDeviceVariable(2, 39, 12.0f);

        const auto read = [&](int16_t command, int16_t index) {
            return w.HARTRunRequest(command, DSModule::GetHARTParNum(index));
        };
        QVERIFY(read(129, 0));
        QVERIFY(read(131, 6));
        QVERIFY(read(131, 36));
        QVERIFY(read(133, 18));
        QVERIFY(read(133, 42));
        QVERIFY(read(135, FirmwareVersionIndex));
        QVERIFY(w.HARTRunRequest(48, 0));
        QVERIFY(w.HARTRunRequest(3, 0));
        QVERIFY(w.HARTRunRequest(13, 0));
        QCOMPARE(programState().UpdatingControls, 0);

        QCOMPARE(w.LbSerialNumber->text(), QString("P0004779")); // device id 0x0012AB
        QCOMPARE(w.TCfg_Param(49)->text(), QString("0012AB"));
        QCOMPARE(w.TCfg_Param(0)->text(), QString("2.5"));
        QCOMPARE(w.TCfg_Param(6)->text(), QString("1.25"));
        QCOMPARE(w.TCfg_Param(36)->text(), QString("Loop curr.ADC 4mA calib.completed"));
        QCOMPARE(w.CmbCfg_Param(18)->currentText(), QString("In Service"));
        QCOMPARE(w.TCfg_Param(42)->text(), QString("5"));
        QCOMPARE(General::FirmwareMinorAtLeast3(), false); // the 1.2 text reached the predicates
        const QStringList status = w.TxtInfo_uiStatus03->toPlainText().split(u'\n', Qt::SkipEmptyParts);
        QCOMPARE(status.value(0), QString("Error [latched] - user configuration has been reset"));
        QCOMPARE(status.last(), QString("Loop curr.ADC 4mA calib.completed"));
        QCOMPARE(w.ShDigIn(1)->fillColor(), VbColor::Rgb(0, 255, 0));
        QCOMPARE(w.TDEVVAR(0)->text(), QString("42.50"));
        QCOMPARE(w.TDEVVAR(2)->text(), QString("12.00"));
        QCOMPARE(w.TELABVAR(0)->text(), QString("2.50"));
        QCOMPARE(w.ProgBarActPos->value(), 4250);
        QCOMPARE(w.txtHARTTag->text(), QString("PV-101  "));
        QCOMPARE(w.LbDesc->text(), QString("FEED WATER VALVE"));

        // With MONO the write reply of Kp opening writes Kp closing through the
        // window's own request path, nested inside the first exchange.
        w.CckTuningMONO->setCheckState(Qt::Checked);
        QVERIFY(w.HARTRunRequest(128, DSModule::GetHARTParNum(0), QStringLiteral("3.5")));
        QCOMPARE(w.TCfg_Param(0)->text(), QString("3.5"));
        QCOMPARE(w.TCfg_Param(1)->text(), QString("3.5"));
        QCOMPARE(vp.parameter(DSModule::GetHARTParNum(1))->f, 3.5f);
        QCOMPARE(vp.journal().last().command, 128);
        QCOMPARE(vp.journal().last().parameterNumber, DSModule::GetHARTParNum(1));
        QCOMPARE(programState().UpdatingControls, 0);
        QVERIFY(!programState().UserRequestActive);

        w.close();
        QCOMPARE(endCalls, 1);
    }

    // Every top-level window of the started tool, the hidden ones loaded at start-up and
    // "Select Communication" among them, shows the tool's own icon.
    void everyWindowShowsTheToolIcon() {
        Settings::WriteCommChoice(ComModeRS232, -1, false);
        frmMain& w = start();
        int dialogs = 0;
        QIcon dialogIcon;
        acceptCommDialogWhenShown(&dialogs, &dialogIcon);
        w.Form_Load();
        QCOMPARE(dialogs, 1);
        w.show();

        const auto image = [](const QIcon& icon, int size) {
            return icon.pixmap(size).toImage().convertToFormat(QImage::Format_ARGB32);
        };
        const QImage tool = QImage(QStringLiteral(":/icons/tarlix-32.png")).convertToFormat(QImage::Format_ARGB32);
        QVERIFY(!tool.isNull());
        QCOMPARE(image(dialogIcon, 32), tool);
        const QWidgetList windows = QApplication::topLevelWidgets();
        QVERIFY(windows.size() > 5);
        for (QWidget* window : windows) {
            const QString name = window->objectName() + QStringLiteral(" (") +
                                 QString::fromLatin1(window->metaObject()->className()) + u')';
            QVERIFY2(!window->windowIcon().isNull(), qPrintable(name));
            QVERIFY2(image(window->windowIcon(), 32) == tool, qPrintable(name));
            QCOMPARE(window->windowIcon().actualSize(QSize(256, 256)), QSize(256, 256));
        }
        w.close();
    }

    // Start-up writes the settings file at most once: not at all when every setting is
    // stored as it applies it, once when it fills in defaults or normalises values, and
    // never when the file is too large to be read (it says so, naming the file).
    void startupRewritesTheSettingsFileAtMostOnce_data() {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("port");
        QTest::addColumn<int>("rewrites");
        QTest::newRow("defaults to fill") << "ports only" << "COM7" << 1;
        QTest::newRow("nothing changes") << "started before" << "COM7" << 0;
        QTest::newRow("clear-text passwords and timing mode 7") << "old values" << "COM7" << 1;
        QTest::newRow("a settings file too large") << "junk" << "NOPORT" << 0;
    }
    void startupRewritesTheSettingsFileAtMostOnce() {
        QFETCH(QString, before);
        QFETCH(QString, port);
        QFETCH(int, rewrites);
        const QString path = Settings::FileName();
        const auto startOnce = [&] {
            frmMain& w = start();
            StartupSeams::hooks().SendRefreshCmd = []() -> std::optional<RequestOutcome> { return std::nullopt; };
            int dialogs = 0;
            acceptCommDialogWhenShown(&dialogs, nullptr, port);
            w.Form_Load();
            QCOMPARE(dialogs, 1);
        };
        const auto finish = [&] {
            window->close();
            window.reset();
            resetProgramState();
        };
        QSettings(Settings::Application, Settings::Application).clear();
        store("Ports", QStringLiteral("COM%1").arg(VpCom), vp.toolPath());
        if (before == "started before" || before == "old values") {
            startOnce();
            finish();
            QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join(u'\n')));
        }
        if (before == "old values") {
            store("Config", "UserPwd", "first");
            store("Config", "AdvancedPwd", "second");
            store("Config", "AdvancedExtraPwd", "third");
            store("HART", "SendReceiveMode", "7");
        }
        QByteArray junk;
        if (before == "junk") {
            SettingsFile::SetLimitBytes(64 * 1024);
            junk = "[Ports]\nCOM7=" + QFile::encodeName(vp.toolPath()) + "\n";
            for (int i = 0; junk.size() <= 64 * 1024; ++i)
                junk += "junk line " + QByteArray::number(i) + "\n";
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(junk);
        }
        FileWrites writes(path);
        QVERIFY(writes.watching());

        startOnce();
        QCOMPARE(writes.take(), rewrites);
        if (before == "junk") {
            QCOMPARE(warnings.size(), 1);
            QVERIFY2(warnings.first().contains(path), qPrintable(warnings.first()));
            QCOMPARE(programState().ComPortNumber, -1);
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadOnly));
            QCOMPARE(file.readAll(), junk);
        } else {
            QVERIFY2(warnings.isEmpty(), qPrintable(warnings.join(u'\n')));
            QCOMPARE(programState().ComPortNumber, VpCom);
            for (const char* key : {"ModCom", "PortCom", "AutoComm", "MeasUnits"})
                QVERIFY2(stored("Config", key) != "<missing>", key);
            QCOMPARE(stored("HART", "SendReceiveMode"), QStringLiteral("0"));
        }
        if (before == "old values") {
            // The clear-text passwords of an older installation went in protected form.
            for (const char* key : {"UserPwd", "AdvancedPwd", "AdvancedExtraPwd"})
                QVERIFY2(PasswordHash::hasMarker(stored("Config", key)), key);
        }
        finish();
        SettingsFile::SetLimitBytes(0);
        QSettings(Settings::Application, Settings::Application).clear();
        store("Ports", QStringLiteral("COM%1").arg(VpCom), vp.toolPath());
    }

    void noPortRunsOffline() {
        Settings::WriteCommChoice(ComModeRS232, -1, true);
        frmMain& w = start();
        int refreshTicks = 0;
        StartupSeams::hooks().SendRefreshCmd = [&]() -> std::optional<RequestOutcome> {
            ++refreshTicks;
            return std::nullopt;
        };
        int downloads = 0;
        StartupSeams::hooks().MnuDownloadClick = [&] { ++downloads; };
        int dialogs = 0;
        acceptCommDialogWhenShown(&dialogs);

        w.Form_Load();
        QCOMPARE(dialogs, 1);
        QVERIFY(warnings.isEmpty());
        const ProgramState& s = programState();
        QCOMPARE(s.ComPortNumber, -1);
        QCOMPARE(s.ComPortHandle, -1);
        QVERIFY(!s.AutoCommEnabled); // the saved automatic option is overruled
        QVERIFY(!s.DownloadPending);
        QVERIFY(!w.TimerRefresh->isActive());
        QVERIFY(!w.TimerGraf->isActive());
        QVERIFY(!w.ProcessEnded());

        w.show();
        w.activateWindow();
        QTRY_VERIFY(w.isActiveWindow());
        QCOMPARE(downloads, 0);
        QCOMPARE(refreshTicks, 0);
        // Off-line every request returns False at once.
        QVERIFY(!w.HARTRunRequest(0, 0));
        QCOMPARE(vp.journalCount(), 0);

        w.close(); // closing the window runs the exit tick directly
        QCOMPARE(endCalls, 1);
        QVERIFY(w.ProcessEnded());
    }
};

QTEST_MAIN(TestE2eStartup)
#include "tst_e2e_startup.moc"
