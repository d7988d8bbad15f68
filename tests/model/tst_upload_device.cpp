// Upload and Data Check through the real main window against the virtual positioner:
// a configuration loaded as a parameter file would load it, the exact writes of an
// upload with and without calibration data, the store action and the panels after it,
// and the Data Check lines that stop an upload before anything is sent.
#include "model/device_values.h"
#include "console/dsmodule_binding.h"
#include "console/dsmodule_lists.h"
#include "console/frmok.h"
#include "console/frmwait.h"
#include "console/shapes.h"
#include "link/eventlist.h"
#include "link/interlock.h"
#include "model/program_state.h"
#include "mainroad_fixture.h"
#include "test_env.h"
#include "model/curve_tables.h"
#include "tools/frmdigoutscfg.h"
#include "tools/frmsetup_pages.h"
#include "tools/frmtable.h"
#include "vp_frame.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

using MainRoad::Fixture;
using MainRoad::writes;

namespace {

void setText(frmMain& w, int i, const char* text) {
    w.TCfg_Param(i)->setText(QString::fromLatin1(text));
}

// A whole configuration as a parameter-file load leaves it in the windows: no field
// holds what a device gave any more.
void loadConfiguration(frmMain& w) {
    const UpdatingControlsGuard quiet;
    for (int16_t i = 0; i < 92; ++i)
        DeviceValues::Forget(i);
    const char* tuning[] = {"2.5", "2.0", "800", "900", "50", "40", "0.50", "410", "3680"};
    for (int i = 0; i <= 8; ++i)
        setText(w, i, tuning[i]);
    for (int i = 9; i <= 17; ++i)
        setText(w, i, "0.10");
    setText(w, 31, "1.00");
    setText(w, 32, "2.00");
    setText(w, 33, "0.00");
    setText(w, 34, "100.00");
    setText(w, 40, "0.0");
    setText(w, 41, "1.5");
    setText(w, 42, "5");
    setText(w, 43, "2.00");
    setText(w, 44, "2.5");
    setText(w, 46, "6");
    setText(w, 75, "819");
    setText(w, 76, "4095");
    setText(w, 77, "1.00");
    setText(w, 78, "99.00");
    for (int i : {23, 24, 45, 91})
        w.CckCfg_Param(i)->setCheckState(Qt::Unchecked);
    w.CckCfg_Param(25)->setCheckState(Qt::Checked);
    for (int i : {26, 48, 67, 70, 71, 80})
        DSModule::SetData_CmbCfg_Param(int16_t(i), 0);
    DSModule::SetData_CmbCfg_Param(79, 1);
    for (int16_t k = 1; k <= 16; ++k)
        DSModule::SetUserCurvePoint(k, (k - 1) * 6.25);
    DSModule::SetDigOutCfg(1, 3);
    DSModule::SetDigOutCfg(2, 4);
    DSModule::SetData_TCfg_Param_72_74(1, 10.0);
    DSModule::SetData_TCfg_Param_72_74(2, 90.0);
    DSModule::SetData_TCfg_Param_72_74(3, 1.5);
    DSModule::SetData_OptCfg_Param(81, 2);
    DSModule::SetData_OptCfg_Param(85, 0);
    DSModule::SetData_SliCfg_Param_84(5);
    w.SegnaDatiDaFile(1, true);
}

// The writes of that configuration, in index order, from the upload's table.
QStringList expectedWrites(bool completo) {
    QStringList out = {"128/17=2.5", "128/18=2",  "128/19=800", "128/20=900",
                       "128/21=50",  "128/22=40", "130/50=50"};
    if (completo) {
        out << "130/60=410"
            << "130/61=3680";
        for (int par = 68; par <= 76; ++par)
            out << QStringLiteral("130/%1=2").arg(par);
    }
    out << "132/44=0"
        << "132/45=0"
        << "132/41=1"
        << "132/47=0"
        << "130/64=100"
        << "130/65=200"
        << "130/53=0"
        << "130/54=10000"
        << "130/58=0"
        << "130/59=15"
        << "132/132=5"
        << "130/118=200"
        << "132/119=25"
        << "132/117=0"
        << "132/131=6"
        << "132/133=0";
    for (int k = 0; k < 16; ++k)
        out << QStringLiteral("130/%1=%2").arg(23 + k).arg(k * 625);
    out << "132/149=0"
        << "130/143=3"
        << "130/144=4"
        << "132/145=0"
        << "132/146=0"
        << "130/134=1000"
        << "130/135=9000"
        << "132/136=15";
    if (completo)
        out << "130/147=819"
            << "130/148=4095";
    out << "130/157=100"
        << "130/158=9900"
        << "132/159=1"
        << "132/160=0";
    if (completo)
        out << "132/161=2"
            << "132/166=5"
            << "132/167=0";
    out << "132/183=0"
        << "130/110=12304";
    return out;
}

// The value bytes a write of the parameter carries for what the positioner holds.
QByteArray valueBytes(const VpParameter& p) {
    QByteArray out;
    if (p.type == VpWireType::Float)
        VpFrame::appendU32(out, std::bit_cast<uint32_t>(p.f));
    else if (p.type == VpWireType::Int32)
        VpFrame::appendU32(out, uint32_t(p.i));
    else if (p.type == VpWireType::Byte)
        out.append(char(p.b));
    return out;
}

// Every parameter write of the journal whose value differs from what the positioner
// held before (the store action aside), as "cmd/par".
QStringList writesThatDiffer(const QList<VpRequest>& journal, const std::map<int, VpParameter>& before) {
    QStringList out;
    for (const VpRequest& r : journal) {
        if (r.command != 128 && r.command != 130 && r.command != 132) continue;
        if (r.parameterNumber == 110) continue;
        const auto held = before.find(r.parameterNumber);
        if (held == before.end() || r.data.mid(2) != valueBytes(held->second))
            out << QStringLiteral("%1/%2").arg(r.command).arg(r.parameterNumber);
    }
    return out;
}

uint32_t fill(frmMain& w, const char* panel) {
    return w.Shape(QLatin1String(panel))->fillColor();
}

// The configuration panels of the other windows, loaded hidden at start-up: the
// wizard pages' shapes and the curve editor's frame and labels.
QList<uint32_t> otherWindowsPanels() {
    const auto shape = [](QWidget& window, const char* name) {
        const auto* panel = window.findChild<ShapePanel*>(QLatin1String(name));
        return panel ? panel->fillColor() : 0u;
    };
    const auto background = [](QWidget* widget) { return widget->palette().color(QPalette::Window).rgb(); };
    FrmTable& table = FrmTable::instance();
    const uint32_t normal = VbColor::toQColor(VbColor::NormalPanel).rgb();
    const uint32_t yellow = VbColor::toQColor(VbColor::WarningYellow).rgb();
    QList<uint32_t> out = {shape(FrmSetupIni::instance(), "ShapeSignalFail"),
                           shape(FrmSetupActSize::instance(), "ShapeActSizeCfg"),
                           shape(FrmSetupActType::instance(), "ShapeActTypeCfg"),
                           shape(FrmSetupBoostType::instance(), "ShapeBoostTypeCfg")};
    for (QWidget* widget :
         {static_cast<QWidget*>(table.FrameTranFuncCurve), static_cast<QWidget*>(table.LabelX),
          static_cast<QWidget*>(table.LCfg_Param_51_66)}) {
        const uint32_t rgb = background(widget);
        out << (rgb == normal ? VbColor::NormalPanel : rgb == yellow ? VbColor::WarningYellow : rgb);
    }
    return out;
}

} // namespace

class TestUploadDevice : public QObject {
    Q_OBJECT
    std::unique_ptr<Fixture> f;

    frmMain& start() {
        f = std::make_unique<Fixture>();
        QString error;
        if (!f->start(false, &error)) qFatal("start-up failed: %s", qPrintable(error));
        return f->window();
    }

private slots:
    void initTestCase() { TestEnv::isolateSettings(); }
    void cleanup() { f.reset(); }

    void upload_data();
    void upload();
    void dataCheckStopsBeforeAnythingIsSent_data();
    void dataCheckStopsBeforeAnythingIsSent();
    void dataCheckUsesTheSelectedCurveType_data();
    void dataCheckUsesTheSelectedCurveType();
    void failedStoreFailsTheUpload();
    void deviceLackingAParameterStillUploads_data();
    void deviceLackingAParameterStillUploads();
    void abortLeavesTheFilesConfiguration();
    void valueThatCannotTravelStopsTheUpload();
    void noPortChosenOnlyChecks();
    void unchangedFieldsGoBackExactly();
    void refusedWriteIsNamed();
};

void TestUploadDevice::upload_data() {
    QTest::addColumn<bool>("completo");
    QTest::newRow("configuration") << false;
    QTest::newRow("with calibration data") << true;
}

void TestUploadDevice::upload() {
    QFETCH(bool, completo);
    frmMain& w = start();
    loadConfiguration(w);
    QCOMPARE(programState().ConfigFromFile, 1);
    QCOMPARE(fill(w, "ShapeCfg1"), VbColor::WarningYellow);
    QCOMPARE(otherWindowsPanels(), QList<uint32_t>(7, VbColor::WarningYellow));
    f->vp.clearJournal();

    completo ? w.MnuUploadCompleto_Click() : w.MnuUpload_Click();

    QCOMPARE(writes(f->vp.journal()), expectedWrites(completo));
    QCOMPARE(frmOK::instance().LblStato->text(), QStringLiteral("Upload ok"));
    QVERIFY(frmOK::instance().isVisible());
    QCOMPARE(w.TCfg_Param(50)->text().trimmed(), QStringLiteral("12304"));
    QCOMPARE(programState().ConfigFromFile, 0);
    QVERIFY(!General::OperationBusy(OpUpload));
    // The configuration panels are the device's now; the calibration panels only
    // when the calibration data went along.
    for (const QString& name : frmMain::ConfigurationPanelNames())
        QCOMPARE(w.Shape(name)->fillColor(), VbColor::NormalPanel);
    for (const QString& name : frmMain::CalibrationPanelNames())
        QCOMPARE(w.Shape(name)->fillColor(), completo ? VbColor::NormalPanel : VbColor::WarningYellow);
    QCOMPARE(FrmDigOutsCfg::instance().ShapeDigOutsCfg->fillColor(), VbColor::NormalPanel);
    QCOMPARE(otherWindowsPanels(), QList<uint32_t>(7, VbColor::NormalPanel));
    // The positioner holds what was written.
    QCOMPARE(f->vp.parameter(50)->i, 50);
    QCOMPARE(f->vp.parameter(24)->i, 625);
}

void TestUploadDevice::dataCheckStopsBeforeAnythingIsSent_data() {
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("completo");
    QTest::addColumn<QString>("line");
    QTest::newRow("Kp empty") << 0 << "" << false << "Inf: Parameter <Kp opening> NOT defined!";
    QTest::newRow("Kp 1.2a") << 0 << "1.2a" << false << "Inf: Parameter <Kp opening> NOT numeric (1.2a)!";
    QTest::newRow("DP offset, with calibration")
        << 9 << "" << true << "Inf: Parameter <DP Offset at 10.0% (bar)> NOT defined!";
    QTest::newRow("byte beyond 255") << 42 << "256" << false
                                     << "Inf: Parameter <Damping factor open> out of range!";
    QTest::newRow("byte x10 beyond 255")
        << 44 << "25.6" << false << "Inf: Parameter <Sweep pressure (bar)> out of range!";
    QTest::newRow("integer beyond 32 bits")
        << 43 << "30000000" << false << "Inf: Parameter <Switched ctrl err threshold (%)> out of range!";
    QTest::newRow("curve point 101") << 51 << "101" << false
                                     << "Inf: Parameter <User Curve Y % (1)> out of range!";
    QTest::newRow("mask never read") << 68 << "" << false << "Inf: Parameter <Digital OUT 1> NOT defined!";
}

void TestUploadDevice::dataCheckStopsBeforeAnythingIsSent() {
    QFETCH(int, index);
    QFETCH(QString, text);
    QFETCH(bool, completo);
    QFETCH(QString, line);
    frmMain& w = start();
    loadConfiguration(w);
    if (index == 51)
        DSModule::SetUserCurvePoint(1, text.toDouble());
    else if (index == 68)
        DSModule::ClearDigOutCfg();
    else
        w.TCfg_Param(index)->setText(text);
    eventList().clear();
    f->vp.clearJournal();

    completo ? w.MnuUploadCompleto_Click() : w.MnuUpload_Click();

    QCOMPARE(f->vp.journalCount(), 0);
    QCOMPARE(eventList().count(), 1);
    const QString shown = eventList().line(0);
    QCOMPARE(shown.left(5) + shown.mid(25), line);
    QCOMPARE(programState().ConfigFromFile, 1);
}

void TestUploadDevice::dataCheckUsesTheSelectedCurveType_data() {
    QTest::addColumn<int>("code");
    QTest::addColumn<bool>("refused");
    QTest::newRow("user curve") << 3 << false;
    QTest::newRow("feedback linearisation") << 15 << true;
}

// A rising curve whose point 2 lies more than 10 % above its X: a valid user curve,
// but not a valid feedback-linearisation curve, whichever curve the editor showed last.
void TestUploadDevice::dataCheckUsesTheSelectedCurveType() {
    QFETCH(int, code);
    QFETCH(bool, refused);
    frmMain& w = start();
    loadConfiguration(w);
    for (int16_t k = 2; k <= 15; ++k)
        DSModule::SetUserCurvePoint(k, std::min(99.5, (k - 1) * 6.25 + 12));
    DSModule::SetUserCurvePoint(1, 0);
    DSModule::SetUserCurvePoint(16, 100);
    DSModule::SetData_CmbCfg_Param(26, code);
    QCOMPARE(DSModule::GetData_CmbCfg_Param(26), code);
    eventList().clear();

    QCOMPARE(w.VerificaParametri(false), !refused);
    QCOMPARE(FrmTable::instance().TY(2)->text(), QStringLiteral("18.25")); // the editor's own form
    if (refused) {
        QCOMPARE(eventList().count(), 1);
        QVERIFY2(eventList().line(0).endsWith(QStringLiteral("Parameter <User Curve Y % (2)> NOT valid!")),
                 qPrintable(eventList().line(0)));
    } else {
        QCOMPARE(eventList().count(), 0);
    }
}

void TestUploadDevice::failedStoreFailsTheUpload() {
    frmMain& w = start();
    loadConfiguration(w);
    // The store is the last write: the positioner refuses it with a device error.
    f->vp.setCommandHandler(130, [](VirtualPositioner& vp, const VpRequest& r) {
        if (r.parameterNumber == 110) return VpAnswer{32, {}}; // busy
        VpParameter p = *vp.parameter(r.parameterNumber);
        p.i = int32_t((uint32_t(uint8_t(r.data.at(2))) << 24) | (uint32_t(uint8_t(r.data.at(3))) << 16) |
                      (uint32_t(uint8_t(r.data.at(4))) << 8) | uint32_t(uint8_t(r.data.at(5))));
        vp.setParameter(r.parameterNumber, p);
        VpAnswer a;
        a.data = r.data.left(6);
        return a;
    });
    w.MnuUpload_Click();
    QCOMPARE(frmOK::instance().LblStato->text(), QStringLiteral("Upload failed"));
    QCOMPARE(programState().ConfigFromFile, 1); // still the file's
    QCOMPARE(fill(w, "ShapeCfg1"), VbColor::WarningYellow);
}

// A write answered "not implemented" is skipped only for a parameter the download
// found missing too; without that download the device refused a write, and the result
// says so.
void TestUploadDevice::deviceLackingAParameterStillUploads_data() {
    QTest::addColumn<bool>("downloadFirst");
    QTest::addColumn<QString>("result");
    QTest::newRow("found missing by the download") << true << "Upload ok";
    QTest::newRow("no download") << false << "Upload failed, refused: parameter 183";
}

void TestUploadDevice::deviceLackingAParameterStillUploads() {
    QFETCH(bool, downloadFirst);
    QFETCH(QString, result);
    frmMain& w = start();
    f->vp.removeParameter(183); // firmware without spool oscillation detection
    if (downloadFirst) QVERIFY(w.DownloadParametri(false));
    loadConfiguration(w);
    f->vp.clearJournal();
    w.MnuUpload_Click();
    QCOMPARE(frmOK::instance().LblStato->text(), result);
    QCOMPARE(writes(f->vp.journal()).last(), QStringLiteral("130/110=12304")); // the upload went on
    QCOMPARE(programState().ConfigFromFile, downloadFirst ? 0 : 1);
}

void TestUploadDevice::abortLeavesTheFilesConfiguration() {
    frmMain& w = start();
    loadConfiguration(w);
    f->vp.clearJournal();
    MainRoad::AtRequest abort(f->vp, 20, [] { FrmWait::instance().CmdAbort->click(); });
    w.MnuUpload_Click();
    QCOMPARE(frmOK::instance().LblStato->text(), QStringLiteral("Upload aborted"));
    QVERIFY(f->vp.journalCount() <= 21);
    QVERIFY(!MainRoad::writes(f->vp.journal()).contains(QStringLiteral("130/110=12304")));
    QCOMPARE(programState().ConfigFromFile, 1);
    QVERIFY(!General::OperationBusy(OpUpload));
}

// A field changed while the upload runs is past the Data Check: a value that cannot
// travel ends the upload as failed, also right behind a parameter the device does
// not implement, and the store is never sent.
void TestUploadDevice::valueThatCannotTravelStopsTheUpload() {
    frmMain& w = start();
    loadConfiguration(w);
    f->vp.removeParameter(22); // index 5 answers "command not implemented"
    f->vp.clearJournal();
    // During the write of index 4 (the identification came first).
    MainRoad::AtRequest change(f->vp, 6, [&w] { w.TCfg_Param(6)->setText(QStringLiteral("1e39")); });
    w.MnuUpload_Click();
    QCOMPARE(frmOK::instance().LblStato->text(), QStringLiteral("Upload failed"));
    QCOMPARE(MainRoad::requests(f->vp),
             QStringList({"0", "128/17", "128/18", "128/19", "128/20", "128/21", "128/22"}));
    QCOMPARE(programState().ConfigFromFile, 1);
}

void TestUploadDevice::noPortChosenOnlyChecks() {
    frmMain& w = start();
    loadConfiguration(w);
    w.TCfg_Param(0)->clear();
    programState().ComPortNumber = -1;
    eventList().clear();
    frmOK::instance().hide();
    f->vp.clearJournal();
    w.MnuUpload_Click(); // the Data Check still lists its failure
    QCOMPARE(eventList().count(), 1);
    w.TCfg_Param(0)->setText(QStringLiteral("2.5"));
    QVERIFY(!w.InviaParametri(false)); // the transfer returns at once, without a window
    QVERIFY(!frmOK::instance().isVisible());
    QVERIFY(!FrmWait::instance().isVisible());
    QCOMPARE(f->vp.journalCount(), 0);
}

// A download then an upload with nothing edited gives the device back exactly what it
// gave, also where the fields round (Kp 2.55 shows 2.5, Ti 123.4 shows 123, Td 0.6
// shows 1, Ti 0.4 shows 0, an enable of 2 shows unticked, Td 1e-7 shows 0); a mask
// beyond 16 bits cannot go back and the Data Check refuses it. With one field edited,
// exactly that field's write differs.
void TestUploadDevice::unchangedFieldsGoBackExactly() {
    frmMain& w = start();
    f->vp.setParameter(17, VpParameter::ofFloat(2.55f));
    f->vp.setParameter(18, VpParameter::ofFloat(1.25f));
    f->vp.setParameter(19, VpParameter::ofFloat(123.4f));
    f->vp.setParameter(20, VpParameter::ofFloat(0.4f));
    f->vp.setParameter(21, VpParameter::ofFloat(0.6f));
    f->vp.setParameter(22, VpParameter::ofFloat(1e-7f));
    f->vp.setParameter(44, VpParameter::ofByte(2));       // close velocity limit enable
    f->vp.setParameter(143, VpParameter::ofInt32(70000)); // digital OUT 1 mask
    QVERIFY(w.DownloadParametri(false));
    QCOMPARE(w.TCfg_Param(0)->text(), QStringLiteral("2.5"));
    QCOMPARE(w.TCfg_Param(3)->text(), QStringLiteral("0"));
    QCOMPARE(w.CckCfg_Param(23)->checkState(), Qt::Unchecked);

    eventList().clear();
    f->vp.clearJournal();
    w.MnuUploadCompleto_Click();
    QCOMPARE(f->vp.journalCount(), 0);
    QCOMPARE(eventList().count(), 1);
    QVERIFY(eventList().line(0).endsWith(QStringLiteral("Parameter <Digital OUT 1> out of range!")));

    f->vp.setParameter(143, VpParameter::ofInt32(3));
    QVERIFY(w.DownloadParametri(false));
    std::map<int, VpParameter> before;
    for (int par = 0; par <= 183; ++par)
        if (const auto p = f->vp.parameter(par)) before[par] = *p;
    f->vp.clearJournal();
    w.MnuUploadCompleto_Click();
    QCOMPARE(frmOK::instance().LblStato->text(), QStringLiteral("Upload ok"));
    QCOMPARE(writes(f->vp.journal()).size(), expectedWrites(true).size());
    QCOMPARE(writesThatDiffer(f->vp.journal(), before), QStringList{});

    w.TCfg_Param(0)->setText(QStringLiteral("3.0")); // Kp opening edited
    for (int par = 0; par <= 183; ++par)
        if (const auto p = f->vp.parameter(par)) before[par] = *p;
    f->vp.clearJournal();
    w.MnuUploadCompleto_Click();
    QCOMPARE(frmOK::instance().LblStato->text(), QStringLiteral("Upload ok"));
    QCOMPARE(writesThatDiffer(f->vp.journal(), before), QStringList{"128/17"});
    QCOMPARE(f->vp.parameter(17)->f, 3.0f);
}

// The device refuses the dead band with response code 2 although it has it: the
// upload goes on to the store but its result names the dead band.
void TestUploadDevice::refusedWriteIsNamed() {
    frmMain& w = start();
    QVERIFY(w.DownloadParametri(false));
    f->vp.configureDeviceRules([](VpDeviceRules& rules) { rules.refuseWrites(50, 1, std::nullopt, 2); });
    f->vp.clearJournal();
    w.MnuUpload_Click();
    QCOMPARE(frmOK::instance().LblStato->text(), QStringLiteral("Upload failed, refused: Dead band (%)"));
    QCOMPARE(writes(f->vp.journal()).last(), QStringLiteral("130/110=12304"));
    QVERIFY(MainRoad::requests(f->vp).contains(QStringLiteral("130/50")));
}

QTEST_MAIN(TestUploadDevice)
#include "tst_upload_device.moc"
