// The parameter file through the started main window: "&Save" and "&Load" with the
// file dialog, the exact file of a fresh start, a load into the fields, stores and
// wizard with the marking of a configuration from a file, a refused file that changes
// nothing, a failed save that keeps the previous file, and the round trip device ->
// file -> device against the virtual positioner.
#include "model/device_values.h"
#include "console/dsmodule_binding.h"
#include "model/dsmodule_catalogue.h"
#include "console/dsmodule_lists.h"
#include "console/general_linked.h"
#include "model/param_transfer.h"
#include "model/paramfile.h"
#include "console/frmok.h"
#include "console/pos_sensor_strip.h"
#include "console/shapes.h"
#include "failed_write.h"
#include "link/eventlist.h"
#include "console/frmmsgbox.h"
#include "link/interlock.h"
#include "model/program_state.h"
#include "mainroad_fixture.h"
#include "scripted_dialogs.h"
#include "test_env.h"
#include "model/curve_tables.h"
#include "tools/frmdigoutscfg.h"
#include "tools/frmsetup_pages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <bit>

using MainRoad::Fixture;

namespace {

// Device values whose fields show them rounded, or not at all: Kp 3.35 shows 3.3, Ti
// 77.7 shows 78, Td 0.45 shows 0, an enable of 3 an unticked box; a single that needs
// nine digits, integers beyond what a single carries, scaled integers to the last unit.
const std::map<int16_t, VpParameter>& awkwardValues() {
    static const std::map<int16_t, VpParameter> values = {
        {0, VpParameter::ofFloat(3.35f)},
        {1, VpParameter::ofFloat(0.123817444f)},
        {2, VpParameter::ofFloat(77.7f)},
        {3, VpParameter::ofFloat(0.4f)}, // shows 0 and an unticked "Enabled"
        {4, VpParameter::ofFloat(0.45f)},
        {5, VpParameter::ofFloat(1.0e-7f)},
        {6, VpParameter::ofInt32(2147483647)}, // dead band in hundredths
        {7, VpParameter::ofInt32(123456789)},
        {8, VpParameter::ofInt32(-2147483647 - 1)},
        {9, VpParameter::ofInt32(-7)},       // DP offset in twentieths: -0.35 shows -0.35
        {10, VpParameter::ofInt32(-1234567)}, // -61728.35
        {23, VpParameter::ofByte(2)},
        {25, VpParameter::ofByte(3)},
        {26, VpParameter::ofByte(15)}, // Feedback Linearization
        {31, VpParameter::ofInt32(123457)},
        {40, VpParameter::ofInt32(55)},
        {42, VpParameter::ofByte(200)},
        {44, VpParameter::ofByte(255)},
        {45, VpParameter::ofByte(3)}, // an enable of 3
        {48, VpParameter::ofByte(1)},
        {52, VpParameter::ofInt32(667)},
        {68, VpParameter::ofInt32(40961)},
        {72, VpParameter::ofInt32(1001)},
        {74, VpParameter::ofByte(7)},
        {75, VpParameter::ofInt32(16777217)}, // no single holds it
        {79, VpParameter::ofByte(2)},
        {81, VpParameter::ofByte(3)},
        {84, VpParameter::ofByte(7)},
        {85, VpParameter::ofByte(1)},
        {91, VpParameter::ofByte(5)},
    };
    return values;
}

// The parameters a file holds, by device parameter number.
QList<int> savedParameters() {
    QList<int> out;
    for (int16_t i = 0; i < 92; ++i)
        if (DSModule::Row(i)->file != DSModule::FileKind::None) out << DSModule::GetHARTParNum(i);
    return out;
}

// A parameter as the device replies with it: its type and the bytes of its value.
QString wireValue(const VpParameter& p) {
    switch (p.type) {
    case VpWireType::Float:
        return QStringLiteral("F %1").arg(std::bit_cast<uint32_t>(p.f), 8, 16, QChar(u'0'));
    case VpWireType::Int32:
        return QStringLiteral("I %1").arg(uint32_t(p.i), 8, 16, QChar(u'0'));
    case VpWireType::Byte:
        return QStringLiteral("B %1").arg(p.b, 2, 16, QChar(u'0'));
    case VpWireType::Text:
        break;
    }
    return QStringLiteral("T ") + QString::fromLatin1(p.text.toHex());
}

QStringList deviceValues(const VirtualPositioner& vp, const QList<int>& parameters) {
    QStringList out;
    for (int par : parameters)
        out << QStringLiteral("%1: %2").arg(par).arg(wireValue(*vp.parameter(par)));
    return out;
}

QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// The configuration the windows show, as the file writer sees it.
QByteArray shownConfiguration(frmMain& w) {
    return ParamFile::Compose(*w.ConfigurationValues(),
                              [](int16_t i) { return DSModule::GetText_CmbCfg_Param(i); });
}

// The marker's centre inside the position-sensor strip of a form (to the pixel its
// placement rounds to).
bool markerOnStrip(QWidget* form, int index) {
    auto* strip = form->findChild<QWidget*>(QStringLiteral("PicturePosADC"));
    auto* marker = form->findChild<QWidget*>(QStringLiteral("PictureLimitPosADC_%1").arg(index));
    if (!strip || !marker) return false;
    const QPoint centre = marker->mapTo(form, QPoint(marker->width() / 2, 0));
    const QRect s(strip->mapTo(form, QPoint(0, 0)), strip->size());
    return centre.x() >= s.left() - 1 && centre.x() <= s.right() + 1;
}

} // namespace

class TestParamFileDevice : public QObject {
    Q_OBJECT
    std::unique_ptr<Fixture> f;
    QTemporaryDir dir;
    ScriptedDialogs* dialogs = nullptr;

    frmMain& start() {
        f = std::make_unique<Fixture>();
        QString error;
        if (!f->start(false, &error)) qFatal("start-up failed: %s", qPrintable(error));
        dialogs = &ScriptedDialogs::install();
        return f->window();
    }
    QString path(const char* name) const { return dir.filePath(QLatin1String(name)); }
    void save(frmMain& w, const QString& file) {
        dialogs->saveAnswers.push_back(file);
        w.MnuSave_Click();
    }
    void load(frmMain& w, const QString& file) {
        dialogs->openAnswers.push_back(file);
        w.MnuLoad_Click();
    }

private slots:
    void initTestCase() { TestEnv::isolateSettings(); }
    void cleanup() {
        ScriptedDialogs::uninstall();
        FrmMsgBox::instance().hide();
        f.reset();
    }

    void freshStartSavesEveryIndexEmpty();
    void loadSetsTheWindowsAndMarksTheFile();
    void refusedFileChangesNothing_data();
    void refusedFileChangesNothing();
    void failedSaveKeepsThePreviousFile_data();
    void failedSaveKeepsThePreviousFile();
    void oneDialogAtATimeAndCancelChangesNothing();
    void roundTripThroughTheDevice();
    void exactValuesRestoreAnotherDevice();
    void olderFileLoadsAsBefore();
    void changedFieldIsSavedAsTyped();
    void everyLineEndLoadsAlike_data();
    void everyLineEndLoadsAlike();
};

// Nothing read yet: empty boxes end their line after " = ", lists, options and size
// show "- Unknown -" with code -1, the curve is all 0 and the masks not defined.
void TestParamFileDevice::freshStartSavesEveryIndexEmpty() {
    frmMain& w = start();
    save(w, path("fresh.zwp"));
    QCOMPARE(dialogs->asked.size(), 1);
    QCOMPARE(dialogs->asked.first().kind, QStringLiteral("save"));
    QCOMPARE(dialogs->asked.first().filter, QStringLiteral("Formato ZWP (*.zwp)"));

    QString expected;
    const QList<int> notSaved = {18, 19, 20, 21, 22, 27, 28, 29, 30, 35, 36, 37,
                                 38, 39, 47, 49, 50, 82, 83, 86, 87, 88, 89, 90};
    for (int i = 0; i < 92; ++i) {
        if (notSaved.contains(i)) continue;
        QString value; // T: the empty box
        if (QList<int>{23, 24, 25, 45, 91}.contains(i))
            value = QStringLiteral("0");
        else if (QList<int>{26, 48, 67, 70, 71, 79, 80, 81, 84, 85}.contains(i))
            value = i == 48 ? QStringLiteral("-1  - 'Please Select'") // what the wizard's list shows
                            : QStringLiteral("-1  - - Unknown -");
        else if (i >= 51 && i <= 66)
            value = QStringLiteral("0");
        else if (i == 68 || i == 69)
            value = QStringLiteral("65536");
        expected += QStringLiteral("Cfg_Param-%1 = %2\r\n").arg(i).arg(value);
    }
    const QStringList got = QString::fromLatin1(readAll(path("fresh.zwp"))).split(QStringLiteral("\r\n"));
    QCOMPARE(got, expected.split(QStringLiteral("\r\n")));
    QCOMPARE(f->vp.journalCount(), 0); // the file never touches the link
}

void TestParamFileDevice::loadSetsTheWindowsAndMarksTheFile() {
    frmMain& w = start();
    QVERIFY(w.DownloadParametri(false));
    w.CckTuningMONO->setCheckState(Qt::Checked);
    const QString shownBefore5 = w.TCfg_Param(5)->text();
    QVERIFY(!shownBefore5.isEmpty());
    QCOMPARE(w.TCfg_Param(4)->text(), QStringLiteral("50"));
    QVERIFY(DeviceValues::IsUnchanged(4, QStringLiteral("50")));
    QVERIFY(writeFile(path("some.zwp"), "Cfg_Param-0 = 3,5\r\n"
                                        "Cfg_Param-4 = 50\r\n" // the text the device's value shows
                                        "Cfg_Param-2 = 0\r\n"
                                        "Cfg_Param-6 = \r\n"
                                        "Cfg_Param-7 = 1e30\r\n"
                                        "Cfg_Param-8 = -1e30\r\n"
                                        "Cfg_Param-25 = 1\r\n"
                                        "Cfg_Param-26 = 3  - User curve\r\n"
                                        "Cfg_Param-48 = 1  - Open\r\n"
                                        "Cfg_Param-53 = 12.5\r\n"
                                        "Cfg_Param-68 = 5\r\n"
                                        "Cfg_Param-73 = 80\r\n"
                                        "Cfg_Param-81 = 1  - Single Acting\r\n"
                                        "Cfg_Param-84 = 0  - Don't Know\r\n"));
    f->vp.clearJournal();
    // As the wizard's start leaves them: nothing typed on a page yet.
    FrmSetupIni::instance().DatiModificati = false;
    FrmSetupActSize::instance().DatiModificati = false;
    FrmSetupActType::instance().DatiModificati = false;
    FrmSetupBoostType::instance().DatiModificati = false;
    load(w, path("some.zwp"));

    QCOMPARE(dialogs->asked.last().kind, QStringLiteral("open"));
    QCOMPARE(dialogs->asked.last().filter, QStringLiteral("Formato ZWP (*.zwp)"));
    QCOMPARE(f->vp.journalCount(), 0);
    QCOMPARE(programState().UpdatingControls, 0);
    QVERIFY(!General::OperationBusy(OpFileDialog));
    // Neither the resets nor the values count as the user's input on a wizard page.
    QVERIFY(!FrmSetupIni::instance().DatiModificati);
    QVERIFY(!FrmSetupActSize::instance().DatiModificati);
    QVERIFY(!FrmSetupActType::instance().DatiModificati);
    QVERIFY(!FrmSetupBoostType::instance().DatiModificati);
    // The fields with a line take its value, the others keep theirs.
    QCOMPARE(w.TCfg_Param(0)->text(), QStringLiteral("3.5"));
    QCOMPARE(w.TCfg_Param(6)->text(), QString());
    QCOMPARE(w.TCfg_Param(5)->text(), shownBefore5);
    // A value the line carries exactly is the field's device value now, beside the text
    // the load shows; every other value the load set, and every store it reset, is no
    // longer the device's, even where the text is the same; a field without a line
    // still holds the device's.
    QCOMPARE(w.TCfg_Param(4)->text(), QStringLiteral("50"));
    const QList<QPair<int16_t, double>> carried = {{0, 3.5},  {4, 50},   {25, 1},  {26, 3}, {48, 1},
                                                    {53, 1250}, {68, 5}, {73, 8000}, {81, 1}, {84, 0}};
    for (const auto& [i, raw] : carried)
        QVERIFY2(DeviceValues::Unchanged(i, DSModule::FieldShownText(i)) == raw, qPrintable(QString::number(i)));
    for (int16_t i : {6, 7, 8, 51, 69, 82, 85})
        QVERIFY2(!DeviceValues::Get(i), qPrintable(QString::number(i)));
    QVERIFY(DeviceValues::IsUnchanged(5, shownBefore5));
    QCOMPARE(w.TCfg_Param(7)->text(), QStringLiteral("1e+30"));
    QCOMPARE(w.CckCfg_Param(25)->checkState(), Qt::Checked);
    QCOMPARE(DSModule::GetData_CmbCfg_Param(26), 3);
    QCOMPARE(DSModule::GetData_CmbCfg_Param(48), 1);
    QCOMPARE(FrmDigOutsCfg::instance().TCfg_Param_72_74(2)->text(), QStringLiteral("80"));
    QCOMPARE(DSModule::GetData_OptCfg_Param(81), int16_t(1));
    QCOMPARE(DSModule::GetData_SliCfg_Param_84(), int16_t(0));
    // The stores: reset, then what the file holds.
    QCOMPARE(DSModule::GetUserCurvePoint(3), 12.5f);
    QCOMPARE(DSModule::GetUserCurvePoint(2), 0.0f);
    QCOMPARE(DSModule::GetDigOutCfg(1), 5);
    QCOMPARE(DSModule::GetDigOutCfg(2), DSModule::kDigOutCfgUndefined);
    QCOMPARE(FrmDigOutsCfg::instance().CckCfg_Param_68(0)->checkState(), Qt::Checked);
    QCOMPARE(FrmDigOutsCfg::instance().CckCfg_Param_68(2)->checkState(), Qt::Checked);
    QCOMPARE(FrmDigOutsCfg::instance().CckCfg_Param_68(1)->checkState(), Qt::Unchecked);
    QCOMPARE(DSModule::GetData_OptCfg_Param(85), int16_t(-1));
    // What follows the values: Ti enable from its time, the DP row hidden for a
    // single-acting actuator, the captions for a valve open at 0 %, the markers.
    QCOMPARE(w.CckCfg_Param(2)->checkState(), Qt::Unchecked);
    QVERIFY(!w.TDEVVAR(DSModule::DevVarDP)->isVisibleTo(&w));
    QCOMPARE(w.LCfg_Param(0)->text(), QStringLiteral(" Kp closing"));
    for (QWidget* form : {static_cast<QWidget*>(&w), static_cast<QWidget*>(&FrmSetupPosSens::instance())}) {
        QVERIFY(markerOnStrip(form, 0));
        QVERIFY(markerOnStrip(form, 1));
    }
    // Marked as the file's: yellow panels, no live values, no refresh, MONO off and
    // the controls that need the device's own configuration disabled.
    QCOMPARE(programState().ConfigFromFile, 1);
    QCOMPARE(w.Shape(QStringLiteral("ShapeCfg1"))->fillColor(), VbColor::WarningYellow);
    QCOMPARE(w.TDEVVAR(0)->text(), QString());
    QCOMPARE(w.CckTuningMONO->checkState(), Qt::Unchecked);
    QVERIFY(!w.CckTuningMONO->isEnabled());
    QVERIFY(!w.CmdDPOffsetMap->isEnabled());
}

void TestParamFileDevice::refusedFileChangesNothing_data() {
    QTest::addColumn<QByteArray>("file"); // "" : no file at all
    QTest::addColumn<QString>("reason");
    QTest::newRow("missing") << QByteArray() << "Error 53 in Sub 'CaricaParametriZW'\r\nFile not found";
    QTest::newRow("value beyond its target on the last line")
        << QByteArray("Cfg_Param-0 = 9\r\nCfg_Param-6 = 9\r\nCfg_Param-84 = 99999\r\n")
        << "Line 3: the value of Cfg_Param-84 does not fit (99999)";
    QTest::newRow("size code the slider does not have")
        << QByteArray("Cfg_Param-0 = 9\r\nCfg_Param-84 = 11  - \r\nCfg_Param-6 = 9\r\n")
        << "Line 2: the value of Cfg_Param-84 is none of its codes (11)";
    QTest::newRow("binary") << QByteArray("Cfg_Param-0 = 9\r\n\x01\x02\x03", 20)
                            << "Line 2 holds binary data (byte 01): not a parameter file";
    QTest::newRow("cut short") << QByteArray("Cfg_Param-0 = 9\r\nCfg_Param-6 = 1")
                               << "Line 2 has no line end: the file was cut short";
}

void TestParamFileDevice::refusedFileChangesNothing() {
    QFETCH(QByteArray, file);
    QFETCH(QString, reason);
    frmMain& w = start();
    QVERIFY(w.DownloadParametri(false));
    const QString name = path("refused.zwp");
    QFile::remove(name);
    if (!file.isEmpty()) QVERIFY(writeFile(name, file));
    const QByteArray before = shownConfiguration(w);
    const QString kp = w.TCfg_Param(0)->text();

    load(w, name);

    QCOMPARE(shownConfiguration(w), before);
    QCOMPARE(w.TCfg_Param(0)->text(), kp);
    QCOMPARE(programState().ConfigFromFile, 0);
    QCOMPARE(w.Shape(QStringLiteral("ShapeCfg1"))->fillColor(), VbColor::NormalPanel);
    QCOMPARE(programState().UpdatingControls, 0);
    QVERIFY(!General::OperationBusy(OpFileDialog));
    QVERIFY(FrmMsgBox::instance().isVisible());
    QCOMPARE(FrmMsgBox::instance().TxtMessage->toPlainText().trimmed().replace(u'\n', QStringLiteral("\r\n")),
             QStringLiteral("Parameter file not loaded: ") + name + QStringLiteral("\r\n") + reason);
}

// The save writes a temporary file and replaces the old one only when everything was
// written: with the disk full half-way (a file size limit), a folder that does not exist
// or one without the right to write, the previous file is intact, the failure is in the
// event list and the message window names the file and the cause.
void TestParamFileDevice::failedSaveKeepsThePreviousFile_data() {
    FailedWrite::addRows();
}

void TestParamFileDevice::failedSaveKeepsThePreviousFile() {
    QFETCH(FailedWrite::Fault, fault);
    frmMain& w = start();
    QVERIFY(w.DownloadParametri(false));
    const QByteArray old("Cfg_Param-0 = 1\r\n");
    const QString name = FailedWrite::target(fault, dir, QStringLiteral("kept.zwp"), old);
    eventList().clear();
    FrmMsgBox::instance().hide();

    FailedWrite::run(fault, [&] { save(w, name); });

    const QString told = FailedWrite::toldFailure(fault, name, QStringLiteral("SalvaParametriZW"));
    QVERIFY2(told.isEmpty(), qPrintable(told));
    QVERIFY(!General::OperationBusy(OpFileDialog));
    if (fault != FailedWrite::Fault::SizeLimit) return;
    QCOMPARE(readAll(name), old);
    QCOMPARE(QDir(dir.path()).entryList({QStringLiteral("kept*")}, QDir::Files),
             QStringList{QStringLiteral("kept.zwp")}); // no temporary file left behind
    save(w, name); // and a save that can write replaces the file
    QCOMPARE(readAll(name), shownConfiguration(w));
}

void TestParamFileDevice::oneDialogAtATimeAndCancelChangesNothing() {
    frmMain& w = start();
    QVERIFY(w.DownloadParametri(false));
    const QByteArray before = shownConfiguration(w);
    // While a dialog is open a second Save or Load does nothing.
    dialogs->onAsk = [&](const ScriptedDialogs::Asked&) {
        QVERIFY(General::OperationBusy(OpFileDialog));
        w.MnuSave_Click();
        w.MnuLoad_Click();
    };
    w.MnuLoad_Click(); // cancelled
    w.MnuSave_Click(); // cancelled
    QCOMPARE(dialogs->asked.size(), 2);
    QCOMPARE(shownConfiguration(w), before);
    QCOMPARE(programState().ConfigFromFile, 0);
    QVERIFY(!General::OperationBusy(OpFileDialog));
}

// Download, save, the device changed and read again, load, upload: the positioner holds
// every saved value again, each written once, and the load itself sent nothing.
void TestParamFileDevice::roundTripThroughTheDevice() {
    frmMain& w = start();
    QVERIFY(w.DownloadParametri(false));
    QList<int> parameters;
    for (int16_t i = 0; i < 92; ++i)
        if (DSModule::Row(i)->file != DSModule::FileKind::None) parameters << DSModule::GetHARTParNum(i);
    std::map<int, VpParameter> saved;
    for (int par : parameters)
        saved[par] = *f->vp.parameter(par);
    save(w, path("roundtrip.zwp"));

    // Another configuration in the device, and in the fields.
    for (int par : parameters) {
        VpParameter p = saved[par];
        p.f += 1;
        p.i += 1;
        p.b = uint8_t(p.b == 0 ? 1 : 0);
        f->vp.setParameter(par, p);
    }
    QVERIFY(w.DownloadParametri(false));
    QVERIFY(w.TCfg_Param(0)->text() != QStringLiteral("2.5"));

    f->vp.clearJournal();
    load(w, path("roundtrip.zwp"));
    QCOMPARE(f->vp.journalCount(), 0);
    QCOMPARE(programState().ConfigFromFile, 1);
    w.MnuUploadCompleto_Click();
    QCOMPARE(frmOK::instance().LblStato->text(), QStringLiteral("Upload ok"));

    QStringList differ;
    for (int par : parameters) {
        const VpParameter now = *f->vp.parameter(par);
        const VpParameter& was = saved[par];
        const bool same = was.type == VpWireType::Float  ? now.f == was.f
                          : was.type == VpWireType::Byte ? now.b == was.b
                                                         : now.i == was.i;
        if (!same) differ << QString::number(par);
    }
    QCOMPARE(differ, QStringList());
    // Each parameter written once: no handler of a control wrote it again when its
    // reply set the box or list.
    QStringList written;
    for (const VpRequest& r : f->vp.journal())
        if (r.command == 128 || r.command == 130 || r.command == 132)
            written << QString::number(r.parameterNumber);
    QCOMPARE(written.size(), parameters.size() + 1); // and the store
    QCOMPARE(QSet<QString>(written.begin(), written.end()).size(), written.size());
}

// The awkward device downloaded and saved; a second device downloaded, the file
// loaded and uploaded: the second device holds every saved value of the first, to the
// byte, though the fields showed them rounded.
void TestParamFileDevice::exactValuesRestoreAnotherDevice() {
    frmMain& w = start();
    for (const auto& [i, value] : awkwardValues())
        f->vp.setParameter(DSModule::GetHARTParNum(i), value);
    QVERIFY(w.DownloadParametri(false));
    QCOMPARE(w.TCfg_Param(0)->text(), QStringLiteral("3.3"));
    QCOMPARE(w.TCfg_Param(2)->text(), QStringLiteral("78"));
    QCOMPARE(w.TCfg_Param(4)->text(), QStringLiteral("0"));
    QCOMPARE(w.CckCfg_Param(45)->checkState(), Qt::Unchecked);
    const QList<int> parameters = savedParameters();
    const QStringList first = deviceValues(f->vp, parameters);
    save(w, path("device.zwp"));
    const QString file = QString::fromLatin1(readAll(path("device.zwp")));
    for (const char* line : {"Cfg_Param-0 = 3.35\r\n", "Cfg_Param-1 = 0.123817444\r\n",
                             "Cfg_Param-2 = 77.7\r\n", "Cfg_Param-4 = 0.45\r\n",
                             "Cfg_Param-6 = 21474836.47\r\n", "Cfg_Param-7 = 123456789\r\n",
                             "Cfg_Param-9 = -0.35\r\n", "Cfg_Param-45 = 3\r\n",
                             "Cfg_Param-26 = 15  - Feedback Linearization\r\n", "Cfg_Param-52 = 6.67\r\n"})
        QVERIFY2(file.contains(QLatin1String(line)), line);
    f.reset();
    ScriptedDialogs::uninstall();

    // Another positioner, with its own (factory) values, in a session of its own.
    frmMain& second = start();
    QVERIFY(second.DownloadParametri(false));
    QVERIFY(deviceValues(f->vp, parameters) != first);
    f->vp.clearJournal();
    load(second, path("device.zwp"));
    QCOMPARE(f->vp.journalCount(), 0);
    QVERIFY(!FrmMsgBox::instance().isVisible());
    // The fields show the file's numbers as a load shows them.
    QCOMPARE(second.TCfg_Param(0)->text(), QStringLiteral("3.35"));
    QCOMPARE(second.TCfg_Param(7)->text(), QStringLiteral("1.234568e+08"));
    QCOMPARE(second.CckCfg_Param(45)->checkState(), Qt::Unchecked);

    second.MnuUploadCompleto_Click();
    QCOMPARE(frmOK::instance().LblStato->text(), QStringLiteral("Upload ok"));
    QCOMPARE(deviceValues(f->vp, parameters), first);

    // A linked write from a loaded source carries the file's value too (Kp to its twin).
    load(second, path("device.zwp"));
    f->vp.clearJournal();
    QVERIFY(General::SendLinkedParam(0));
    QCOMPARE(MainRoad::writes(f->vp.journal()), QStringList{QStringLiteral("128/18=3.35")});
}

// A file as the tool wrote it before it saved device values (the numbers as shown):
// the fields show them and an upload writes them, as before; only a number a single
// cannot carry (a sensor limit of 123456789) now reaches the device as the file has it,
// not rounded to seven digits (123456800).
void TestParamFileDevice::olderFileLoadsAsBefore() {
    frmMain& w = start();
    QVERIFY(w.DownloadParametri(false));
    // The user curve as the linear one, each point as a single of seven digits.
    QByteArray curve;
    for (int k = 0; k < 16; ++k)
        curve += QStringLiteral("Cfg_Param-%1 = %2\r\n")
                     .arg(51 + k)
                     .arg(QString::number(double(float((k * 10000 + 7) / 15 / 100.0)), 'g', 7))
                     .toLatin1();
    QVERIFY(writeFile(path("older.zwp"), curve + "Cfg_Param-0 = 3.3\r\n"
                                         "Cfg_Param-2 = 78\r\n"
                                         "Cfg_Param-4 = 0\r\n"
                                         "Cfg_Param-6 = 0.50\r\n"
                                         "Cfg_Param-7 = 123456789\r\n"
                                         "Cfg_Param-45 = 0\r\n"
                                         "Cfg_Param-26 = 3  - User curve\r\n"
                                         "Cfg_Param-68 = 65536\r\n"
                                         "Cfg_Param-69 = 5\r\n"
                                         "Cfg_Param-81 = 2  - Double Acting\r\n"
                                         "Cfg_Param-84 = 5  - MEDIUM\r\n"
                                         "Cfg_Param-85 = 0  - No\r\n"));
    load(w, path("older.zwp"));
    QCOMPARE(w.TCfg_Param(0)->text(), QStringLiteral("3.3"));
    QCOMPARE(w.TCfg_Param(2)->text(), QStringLiteral("78"));
    QCOMPARE(w.CckCfg_Param(2)->checkState(), Qt::Checked);
    QCOMPARE(w.TCfg_Param(6)->text(), QStringLiteral("0.5"));
    QCOMPARE(w.CckCfg_Param(45)->checkState(), Qt::Unchecked);
    QCOMPARE(DSModule::GetData_CmbCfg_Param(26), 3);
    QCOMPARE(DSModule::GetUserCurvePoint(2), 6.67f);
    // A mask the file holds as not defined stays so: the Data Check names it.
    QCOMPARE(DSModule::GetDigOutCfg(1), DSModule::kDigOutCfgUndefined);
    QCOMPARE(*ParamTransfer::DataCheckFailure(*w.ConfigurationValues(), false),
             QStringLiteral("Parameter <Digital OUT 1> NOT defined!"));
    DSModule::SetDigOutCfg(1, 0);

    f->vp.clearJournal();
    w.MnuUploadCompleto_Click();
    QCOMPARE(frmOK::instance().LblStato->text(), QStringLiteral("Upload ok"));
    const auto device = [&](int16_t i) { return wireValue(*f->vp.parameter(DSModule::GetHARTParNum(i))); };
    QCOMPARE(device(0), wireValue(VpParameter::ofFloat(3.3f)));
    QCOMPARE(device(2), wireValue(VpParameter::ofFloat(78.0f)));
    QCOMPARE(device(4), wireValue(VpParameter::ofFloat(0.0f)));
    QCOMPARE(device(6), wireValue(VpParameter::ofInt32(50)));
    QCOMPARE(device(7), wireValue(VpParameter::ofInt32(123456789)));
    QCOMPARE(device(45), wireValue(VpParameter::ofByte(0)));
    QCOMPARE(device(26), wireValue(VpParameter::ofByte(3)));
    QCOMPARE(device(69), wireValue(VpParameter::ofInt32(5)));
    for (int k = 0; k < 16; ++k)
        QCOMPARE(device(int16_t(51 + k)), wireValue(VpParameter::ofInt32((k * 10000 + 7) / 15)));
}

// A field the user changed is saved as typed, beside the exact device values of the
// others; the file brings the typed value to the device.
void TestParamFileDevice::changedFieldIsSavedAsTyped() {
    frmMain& w = start();
    for (const auto& [i, value] : awkwardValues())
        f->vp.setParameter(DSModule::GetHARTParNum(i), value);
    QVERIFY(w.DownloadParametri(false));
    w.TCfg_Param(0)->setText(QStringLiteral("3.456"));
    w.TCfg_Param(9)->setText(QStringLiteral("-0.30"));
    save(w, path("typed.zwp"));
    const QString file = QString::fromLatin1(readAll(path("typed.zwp")));
    for (const char* line : {"Cfg_Param-0 = 3.456\r\n", "Cfg_Param-9 = -0.30\r\n",
                             "Cfg_Param-2 = 77.7\r\n", "Cfg_Param-45 = 3\r\n"})
        QVERIFY2(file.contains(QLatin1String(line)), line);

    load(w, path("typed.zwp"));
    w.MnuUploadCompleto_Click();
    QCOMPARE(frmOK::instance().LblStato->text(), QStringLiteral("Upload ok"));
    const auto device = [&](int16_t i) { return wireValue(*f->vp.parameter(DSModule::GetHARTParNum(i))); };
    QCOMPARE(device(0), wireValue(VpParameter::ofFloat(3.456f)));
    QCOMPARE(device(9), wireValue(VpParameter::ofInt32(-6)));
    QCOMPARE(device(2), wireValue(VpParameter::ofFloat(77.7f)));
    QCOMPARE(device(45), wireValue(VpParameter::ofByte(3)));
}

void TestParamFileDevice::everyLineEndLoadsAlike_data() {
    QTest::addColumn<QByteArray>("end");
    QTest::newRow("LF") << QByteArray("\n");
    QTest::newRow("CR") << QByteArray("\r");
}

// A saved configuration with its line ends changed (another system's editor) loads
// into the windows as the file the tool wrote.
void TestParamFileDevice::everyLineEndLoadsAlike() {
    QFETCH(QByteArray, end);
    frmMain& w = start();
    QVERIFY(w.DownloadParametri(false));
    save(w, path("crlf.zwp"));
    QByteArray file = readAll(path("crlf.zwp"));
    file.replace("\r\n", end);
    QVERIFY(writeFile(path("line-ends.zwp"), file));
    // Other values in the fields before each load, so that the load has to set each one.
    QVERIFY(writeFile(path("other.zwp"), "Cfg_Param-0 = 9\r\nCfg_Param-26 = 1  - x\r\n"
                                         "Cfg_Param-51 = 7\r\nCfg_Param-84 = 2  - SMALL\r\n"));
    load(w, path("crlf.zwp"));
    const QByteArray loaded = shownConfiguration(w);
    load(w, path("other.zwp"));
    QVERIFY(shownConfiguration(w) != loaded);

    load(w, path("line-ends.zwp"));
    QVERIFY(!FrmMsgBox::instance().isVisible());
    QCOMPARE(shownConfiguration(w), loaded);
}

QTEST_MAIN(TestParamFileDevice)
#include "tst_paramfile_device.moc"
