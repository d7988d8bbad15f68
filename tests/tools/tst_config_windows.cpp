// The windows that the binders, the reply decoder and the access rules write: each
// exists once, carries its name, holds every control the rules address, and the
// curve editor takes the sensor readings the decoder passes.
#include "console/dsmodule_binding.h"
#include "console/dsmodule_lists.h"
#include "console/general_linked.h"
#include "console/access_apply.h"
#include "console/access_rules.h"
#include "console/frmabout.h"
#include "console/startup_seams.h"
#include "model/program_state.h"
#include "test_env.h"
#include "tools/config_windows.h"
#include "tools/frmdigoutscfg.h"
#include "tools/frmsetup_pages.h"
#include "tools/frmtable.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

namespace {
// Maps a window name of the access rules to the single instance of that window. An unknown name
// gives null, which the caller checks, so a name added to the data rows needs its line here too.
QWidget* windowNamed(const QString& name) {
    if (name == AccessWindows::FrmSetupIni) return &FrmSetupIni::instance();
    if (name == AccessWindows::FrmSetupPosSens) return &FrmSetupPosSens::instance();
    if (name == AccessWindows::FrmSetupActSize) return &FrmSetupActSize::instance();
    if (name == AccessWindows::FrmSetupActType) return &FrmSetupActType::instance();
    if (name == AccessWindows::FrmSetupBoostType) return &FrmSetupBoostType::instance();
    if (name == AccessWindows::FrmSetupNSupplyPress) return &FrmSetupNSupplyPress::instance();
    if (name == AccessWindows::FrmSetupTune) return &FrmSetupTune::instance();
    if (name == AccessWindows::FrmDigOutsCfg) return &FrmDigOutsCfg::instance();
    if (name == AccessWindows::FrmTable) return &FrmTable::instance();
    return nullptr;
}
} // namespace

class TstConfigWindows : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { TestEnv::isolateSettings(); }
    // Qt Test runs this before each data row, not just once per test function. The windows are
    // single instances and live on from row to row, so whatever a row leaves in them is still
    // there for the next.
    void init() { resetProgramState(); }

    void accessRulesFindEveryControl_data();
    void accessRulesFindEveryControl();
    void accessRulesReadTheWizardAndDacLimits_data();
    void accessRulesReadTheWizardAndDacLimits();
    void oneInstanceEach();
    void loadedHiddenAtStartup();
    void startupResetsTheStores();
    void namedFields();
    void probeReading_data();
    void probeReading();
};

// One row per window, so a failure names the window it belongs to.
void TstConfigWindows::accessRulesFindEveryControl_data() {
    QTest::addColumn<QString>("window");
    for (const QString& w :
         {AccessWindows::FrmSetupIni, AccessWindows::FrmSetupPosSens, AccessWindows::FrmSetupActSize,
          AccessWindows::FrmSetupActType, AccessWindows::FrmSetupBoostType,
          AccessWindows::FrmSetupNSupplyPress, AccessWindows::FrmSetupTune, AccessWindows::FrmDigOutsCfg,
          AccessWindows::FrmTable})
        QTest::newRow(qPrintable(w)) << w;
}

// Computes the rules, applies their result to the real window and checks that nothing the rules
// name is missing from it.
void TstConfigWindows::accessRulesFindEveryControl() {
    QFETCH(QString, window);
    AccessInputs in;
    in.level = LoginAdvancedExtra;
    in.mode = ServiceModeOutOfService;
    const AccessState st = AccessRules::compute(in);
    QWidget* w = windowNamed(window);
    QVERIFY(w);
    QCOMPARE(w->objectName(), window);
    QVERIFY(!w->isVisible()); // created hidden
    QVERIFY(st.windows.contains(window));
    // The empty list means that every control the rules name for this window was found there.
    QCOMPARE(AccessApply::applyStates(w, st.windows.value(window)), QStringList());
    QCOMPARE(AccessApply::window(window), w); // registered for every later run of the rules
}

// The flag selects whether the stores are filled and is also the expected value of most checks.
void TstConfigWindows::accessRulesReadTheWizardAndDacLimits_data() {
    QTest::addColumn<bool>("filled");
    QTest::newRow("fresh pages, no DAC limits") << false;
    QTest::newRow("values chosen, DAC limit 75") << true;
}

// The rules take the DAC limits and the wizard's choices from their owners, so the
// DAC buttons and each page's Next follow them.
void TstConfigWindows::accessRulesReadTheWizardAndDacLimits() {
    QFETCH(bool, filled);
    // The windows must exist before the rules run, because the Next buttons checked at the end
    // belong to them.
    ConfigWindows::LoadHidden();
    StartupSeams::reset();
    // Both rows start with no wizard choice and no DAC limit, whatever an earlier test left in the
    // stores.
    StartupSeams::hooks().ResetWizardState();
    StartupSeams::hooks().MarkDacLimitsUnavailable();
    if (filled) {
        // Limit 75 alone is made available. Limit 76 stays unavailable in both rows, which shows
        // that the two are read separately: CmdCalib_4 follows the flag while CmdCalib_5 stays
        // barred.
        General::SetDacLimitAvailable(75, true);
        // Parameters 81 and 85 come back below as the actuator type 2 and the booster code 0.
        DSModule::SetData_OptCfg_Param(81, 2);
        DSModule::SetData_OptCfg_Param(85, 0);
        DSModule::SetData_TCfg_Param_82(4.0);
        DSModule::SetData_SliCfg_Param_84(7);
    }
    // Runs the rules after the stores have their values; lastState then holds the inputs that this
    // run collected.
    General::ApplyAccessRules(ServiceModeOutOfService, LoginUser);
    const AccessInputs& in = AccessRules::lastState().inputs;
    QCOMPARE(in.dacLimit75, filled);
    QVERIFY(!in.dacLimit76);
    // -1 means that nothing is chosen yet. Zero cannot serve for that, since 0 is a real booster
    // code.
    QCOMPARE(in.actuatorType, filled ? 2 : -1);
    QCOMPARE(in.boosterCode, filled ? 0 : -1);
    QCOMPARE(in.supplyPressureValid, filled);
    QCOMPARE(in.actuatorSizeValid, filled);
    QCOMPARE(AccessRules::isAllowed(QStringLiteral("CmdCalib_4")), filled);
    QVERIFY(!AccessRules::isAllowed(QStringLiteral("CmdCalib_5")));
    QCOMPARE(FrmSetupActSize::instance().CmdNext->isEnabled(), filled);
    QCOMPARE(FrmSetupActType::instance().CmdNext->isEnabled(), filled);
    QCOMPARE(FrmSetupBoostType::instance().CmdNext->isEnabled(), filled);
    QCOMPARE(FrmSetupNSupplyPress::instance().CmdNext->isEnabled(), filled);
}

// Compares addresses: two calls must return the same object, or a value written through one
// reference would not show in the window reached through another.
void TstConfigWindows::oneInstanceEach() {
    QCOMPARE(&FrmSetupActSize::instance(), &FrmSetupActSize::instance());
    QCOMPARE(&FrmDigOutsCfg::instance(), &FrmDigOutsCfg::instance());
    QCOMPARE(&frmAbout::instance(), &frmAbout::instance());
    QCOMPARE(&FrmTable::instance(), &FrmTable::instance());
}

void TstConfigWindows::loadedHiddenAtStartup() {
    ConfigWindows::LoadHidden();
    // The box that the binding hands out for parameter 48 must be the very one on the wizard page,
    // not a second box with the same content.
    QCOMPARE(DSModule::CmbCfg_ParamBox(48), FrmSetupIni::instance().CmbCfg_Param_48);
    for (const QString& name : {AccessWindows::FrmSetupIni, AccessWindows::FrmSetupTune,
                                AccessWindows::FrmTable, AccessWindows::FrmDigOutsCfg}) {
        // A failed check leaves the test function, so the next line never follows a null pointer.
        QVERIFY2(AccessApply::window(name), qPrintable(name));
        QVERIFY(!AccessApply::window(name)->isVisible());
    }
    QVERIFY(!frmAbout::instance().isVisible());
}

// Puts real values into the stores first and runs the startup hooks afterwards. Without the first
// step the checks would also pass on stores that no hook had touched.
void TstConfigWindows::startupResetsTheStores() {
    StartupSeams::reset();
    const StartupSeams::Hooks& h = StartupSeams::hooks();
    DSModule::SetDigOutCfg(1, 5);
    DSModule::SetData_OptCfg_Param(81, 2);
    DSModule::SetData_OptCfg_Param(85, 1);
    DSModule::SetData_TCfg_Param_82(4.0);
    DSModule::SetData_SliCfg_Param_84(7);
    General::SetDacLimitAvailable(75, true);
    h.ResetWizardState();
    h.MarkDacLimitsUnavailable();
    h.FillOptionCaptions();
    h.SetLibraryVersionText(QStringLiteral("2.10"));
    QCOMPARE(DSModule::GetDigOutCfg(1), DSModule::kDigOutCfgUndefined);
    // The casts give both sides the type int, as QCOMPARE does not compare different types.
    QCOMPARE(int(DSModule::GetActuatorType()), -1);
    QCOMPARE(int(DSModule::GetData_OptCfg_Param(81)), -1);
    QCOMPARE(int(DSModule::GetData_OptCfg_Param(85)), -1);
    QVERIFY(!DSModule::CheckData_TCfg_Param_82());
    QCOMPARE(int(DSModule::GetData_SliCfg_Param_84()), -1);
    QVERIFY(!General::GetDacLimitAvailable(75));
    // The caption comes from FillOptionCaptions and the version text below from
    // SetLibraryVersionText, so both hooks are seen to reach their windows.
    QCOMPARE(FrmSetupActType::instance().LCfg_Param_81(1)->text(), QStringLiteral("Single Acting"));
    QCOMPARE(frmAbout::instance().txtQVlibVersion->text(), QStringLiteral("2.10"));
}

void TstConfigWindows::namedFields() {
    // The fields the decoder writes, by the names the report and the file code look for.
    frmAbout& about = frmAbout::instance();
    // The lookup goes by object name and class at run time. A renamed field would still compile
    // and shows up only here, with its name as the message.
    for (const char* name : {"txtTitle", "txtQVVersion", "txtQVlibVersion", "TCfg_Param_83", "TCfg_Param_90",
                             "THARTRevision", "TDeviceRevision", "TClDataSource", "txtRecommQVExeName"})
        QVERIFY2(about.findChild<QLineEdit*>(QString::fromLatin1(name)), name);
    QCOMPARE(about.THARTRevision->text(), QStringLiteral("6.0"));
    QCOMPARE(about.windowTitle(), QStringLiteral("Versions Info"));

    FrmSetupPosSens& pos = FrmSetupPosSens::instance();
    for (const char* name : {"TCurrPosADCReading", "TCurrPosADCLimits_0", "TCurrPosADCLimits_1"})
        QVERIFY2(pos.findChild<QLineEdit*>(QString::fromLatin1(name)), name);
    // Looked up as plain QWidget, so the test does not depend on the class of these controls.
    for (const char* name : {"PicturePosADC", "SliderPosADC", "PictureLimitPosADC_0", "PictureLimitPosADC_1"})
        QVERIFY2(pos.findChild<QWidget*>(QString::fromLatin1(name)), name);

    FrmTable& table = FrmTable::instance();
    // The sixteen X boxes run from 0 to 100 %.
    QCOMPARE(table.TX(1)->text(), QStringLiteral("0.00"));
    QCOMPARE(table.TX(16)->text(), QStringLiteral("100.00"));
    QVERIFY(table.findChild<QLineEdit*>(QStringLiteral("TReqPos")));
    // Points count from 1 to 16. An index just outside gives null, so callers can test the
    // pointer.
    QVERIFY(table.TY(0) == nullptr && table.TY(17) == nullptr);

    FrmDigOutsCfg& dig = FrmDigOutsCfg::instance();
    // The leading blank is part of the caption, here and in the other labels.
    QCOMPARE(dig.LCfg_Param_68_69(5)->text(), QStringLiteral(" Loop Current Fail"));
    QCOMPARE(dig.LCfg_Param_68_69(15)->text(), QStringLiteral(" Free 11"));
    // Row 5 offers its check box for parameter 68 only. isHidden asks whether the box itself was
    // hidden; isVisible would be false for both boxes while the window is not shown.
    QVERIFY(dig.CckCfg_Param_69(5)->isHidden());
    QVERIFY(!dig.CckCfg_Param_68(5)->isHidden());
    QCOMPARE(dig.LCfg_Param_72_74(3)->text(), QStringLiteral(" Min PI Pressure (bar)"));

    QCOMPARE(FrmSetupIni::instance().windowTitle(), QStringLiteral("Set-up Wizard"));
    QCOMPARE(FrmSetupIni::instance().size(), FrmSetupActType::instance().size());
}

// With both limits known the reading is shown as percent of the span: (2050 - 100) / (4000 - 100)
// = 50.00. With a lower limit of -1, or a span of one count, the raw reading appears: the last row
// expects 100.50 where a percentage would be 50.00.
void TstConfigWindows::probeReading_data() {
    QTest::addColumn<double>("lower");
    QTest::addColumn<double>("upper");
    QTest::addColumn<double>("reading");
    QTest::addColumn<QString>("shown");
    QTest::newRow("percent of span") << 100.0 << 4000.0 << 2050.0 << "50.00";
    QTest::newRow("lower limit unknown") << -1.0 << 4000.0 << 2050.0 << "2050.00";
    QTest::newRow("limits one count apart") << 100.0 << 101.0 << 100.5 << "100.50";
}

void TstConfigWindows::probeReading() {
    QFETCH(double, lower);
    QFETCH(double, upper);
    QFETCH(double, reading);
    QFETCH(QString, shown);
    // Fixes the decimal point, so the expected texts hold on a machine with another locale.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    FrmTable& table = FrmTable::instance();
    table.SetPosLimitInf(lower);
    table.SetPosLimitSup(upper);
    QCOMPARE(table.PosLimInf, lower);
    QCOMPARE(table.PosLimSup, upper);
    // A marker that no reading can produce: if it is still there after the next call, nothing was
    // written.
    table.TProbe->setText(QStringLiteral("-"));
    table.SetProbePosition(reading); // hidden: nothing shown
    QCOMPARE(table.TProbe->text(), QStringLiteral("-"));
    table.show();
    table.SetProbePosition(reading);
    // Hidden again before the comparison, because a failed QCOMPARE returns at once and would
    // leave the window open for the next row, whose first call relies on it being hidden.
    table.hide();
    QCOMPARE(table.TProbe->text(), shown);
}

QTEST_MAIN(TstConfigWindows)
#include "tst_config_windows.moc"
