// The field binders and the live variables: masks, level boxes, the wizard's options,
// supply pressure and actuator size, and the live values in both unit systems and in
// the user's locale, with the DP-as-PA rule of the early firmware.
#include "console/dsmodule_binding.h"
#include "model/gestgen.h"
#include "console/frmmain.h"
#include "model/program_state.h"
#include "test_env.h"
#include "tools/caption_slider.h"
#include "tools/frmdigoutscfg.h"
#include "tools/frmsetup_pages.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QProgressBar>
#include <QRadioButton>
#include <QtTest>
#include <memory>

using namespace DSModule;

namespace {
// Binders take no locale argument, so a test picks one of these through QLocale::setDefault()
// before calling them.
const QLocale kEnglish(QLocale::English, QLocale::UnitedStates);
const QLocale kGerman(QLocale::German, QLocale::Germany);

// A negative major marks the version as unknown, whatever the minor; any other value counts as a
// release. The three fields are set together so that a test does not mix a new number with an old
// kind.
void setFirmware(int16_t major, int16_t minor) {
    programState().FirmwareMajor = major;
    programState().FirmwareMinor = minor;
    programState().FirmwareKind = major < 0 ? VersionUnknown : VersionRelease;
}
} // namespace

// One main form serves the whole run, and the setup pages are singletons, so widget contents carry
// over from test to test. init() resets the program state, the locale and the trend hook but no
// widgets; a test that depends on a widget's starting state has to set it itself.
class TstBinding : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        // Settings are isolated before the main form is built, so the form's constructor already
        // runs against the isolated ones.
        TestEnv::isolateSettings();
        m_main = std::make_unique<frmMain>();
    }
    void cleanupTestCase() { m_main.reset(); }
    // Qt Test calls this before each test function and again before each data row, so a row that
    // switches to German or to imperial units does not affect the next one.
    void init() {
        resetProgramState();
        QLocale::setDefault(kEnglish);
        // enableDpRow() installs a hook that captures one of its local variables by reference.
        // Replacing it here, before the next test runs, keeps a later EnableDevVar() from calling
        // into a stack frame that is gone. It also covers the case where that test returns early
        // on a failed check.
        Seams::SetTrendCkDraw({});
    }

    // Qt Test pairs a slot with the one of the same name plus _data and runs it once for each row.
    // Renaming one without the other breaks the pairing.
    void displayFormat_data();
    void displayFormat();

    void devVarDisplay_data();
    void devVarDisplay();
    void positionBarsAndInputBox();
    void dpBecomesPaOnEarlySingleActing_data();
    void dpBecomesPaOnEarlySingleActing();
    void clearDevVarsKeepsValues();
    void enableDpRow();
    void computedVariables();

    void digOutMasks();
    void levelBoxes();

    void optionGroups_data();
    void optionGroups();
    void optionLabelsAndTexts();

    void supplyPressure_data();
    void supplyPressure();

    void actuatorSize_data();
    void actuatorSize();
    void actuatorSizeText_data();
    void actuatorSizeText();
    void dontKnowBoxKeepsOuterGuard();

private:
    std::unique_ptr<frmMain> m_main;
};

// The pattern sets the minimum digits and the decimals, and other characters pass through as text.
// The locale decides the decimal sign of the number.
void TstBinding::displayFormat_data() {
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("expected");
    QTest::newRow("two decimals") << kEnglish << 2.5 << "0.00"
                                  << "2.50";
    QTest::newRow("rounded") << kEnglish << 87.0226 << "0.0"
                             << "87.0";
    QTest::newRow("negative") << kEnglish << -1.236 << "0.00"
                              << "-1.24";
    // -0.004 rounds to zero at two decimals, and the sign has to go with it: "0.00", not "-0.00".
    QTest::newRow("negative rounds to zero") << kEnglish << -0.004 << "0.00"
                                             << "0.00";
    QTest::newRow("whole") << kEnglish << 499.6 << "0"
                           << "500";
    // Thousands are not separated, although the English locale would group them as 12,345.5.
    QTest::newRow("no grouping") << kEnglish << 12345.5 << "0.0"
                                 << "12345.5";
    // Seven zeros ask for at least seven digits, so 1234 is padded on the left to 0001234.
    QTest::newRow("leading zeros") << kEnglish << 1234.0 << "0000000"
                                   << "0001234";
    QTest::newRow("literal text") << kEnglish << 1.5 << "0.000s"
                                  << "1.500s";
    QTest::newRow("German comma") << kGerman << 2.5 << "0.00"
                                  << "2,50";
    // Only the number's own decimal point turns into a comma; the full stop after "s" belongs to
    // the literal text. Replacing points in the finished string would fail here.
    QTest::newRow("German literal keeps its point") << kGerman << 1.5 << "0.0 s."
                                                    << "1,5 s.";
}

void TstBinding::displayFormat() {
    QFETCH(QLocale, locale);
    QFETCH(double, value);
    QFETCH(QString, pattern);
    QFETCH(QString, expected);
    QLocale::setDefault(locale);
    QCOMPARE(GestGen::Format(value, pattern), expected);
}

// Values are given in device units, bar and degrees Celsius, with units 0 for metric and 1 for
// imperial. Pressures show two decimals in bar but one in PSI: 6 bar is about 87.02 PSI and shows
// as "87.0".
void TstBinding::devVarDisplay_data() {
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<int>("units");
    QTest::addColumn<int>("index");
    QTest::addColumn<float>("value");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("unit"); // "" = the unit label is not the binder's
    QTest::newRow("actual position") << kEnglish << 0 << 0 << 45.678f << "45.68"
                                     << "";
    QTest::newRow("input current, imperial alike") << kEnglish << 1 << 2 << 12.0f << "12.00"
                                                   << "";
    QTest::newRow("PI metric") << kEnglish << 0 << 3 << 6.0f << "6.00"
                               << "bar";
    QTest::newRow("PI imperial") << kEnglish << 1 << 3 << 6.0f << "87.0"
                                 << "PSI";
    QTest::newRow("PA imperial") << kEnglish << 1 << 4 << 1.0f << "14.5"
                                 << "PSI";
    QTest::newRow("DP imperial") << kEnglish << 1 << 5 << 2.5f << "36.3"
                                 << "PSI";
    // -0.125 is exact in binary, so this is a true tie between -0.12 and -0.13. The expected text
    // fixes the outcome as -0.12.
    QTest::newRow("DP negative metric") << kEnglish << 0 << 5 << -0.125f << "-0.12"
                                        << "bar";
    QTest::newRow("temperature metric") << kEnglish << 0 << 6 << 25.04f << "25.0"
                                        << "\u00B0C";
    // 25 * 1.8 + 32 = 77.0. The offset matters as well as the factor, which the -40 row below
    // confirms from the point where both scales meet.
    QTest::newRow("temperature imperial") << kEnglish << 1 << 6 << 25.0f << "77.0"
                                          << "\u00B0F";
    QTest::newRow("minus 40 is minus 40") << kEnglish << 1 << 6 << -40.0f << "-40.0"
                                          << "\u00B0F";
    QTest::newRow("voltage") << kEnglish << 0 << 7 << 3.3f << "3.30"
                             << "";
    QTest::newRow("German bar") << kGerman << 0 << 4 << 1.5f << "1,50"
                                << "bar";
    QTest::newRow("German PSI") << kGerman << 1 << 3 << 6.0f << "87,0"
                                << "PSI";
    // Conversion comes before localisation: 20.5 * 1.8 + 32 = 68.9, then written with a comma.
    QTest::newRow("German Fahrenheit") << kGerman << 1 << 6 << 20.5f << "68,9"
                                       << "\u00B0F";
}

void TstBinding::devVarDisplay() {
    QFETCH(QLocale, locale);
    QFETCH(int, units);
    QFETCH(int, index);
    QFETCH(float, value);
    QFETCH(QString, text);
    QFETCH(QString, unit);
    // Locale and unit system are both set before ShowDevVar(), because the text is produced during
    // that call.
    QLocale::setDefault(locale);
    programState().UnitSystem = units;
    ShowDevVar(int16_t(index), value);
    QCOMPARE(m_main->TDEVVAR(index)->text(), text);
    if (!unit.isEmpty()) QCOMPARE(m_main->LDEVVARUI(index)->text(), unit);
    // The store keeps device units whatever the display.
    QCOMPARE(programState().DevVar[size_t(index)], value);
}

// The bars count in hundredths of a percent, so 45.67 becomes 4567 and 50 becomes 5000.
void TstBinding::positionBarsAndInputBox() {
    ShowDevVar(DevVarActPos, 45.67f);
    ShowDevVar(DevVarReqPos, 50.0f);
    QCOMPARE(m_main->ProgBarActPos->value(), 4567);
    QCOMPARE(m_main->ProgBarReqPos->value(), 5000);
    ShowDevVar(DevVarActPos, 150.0f); // beyond the bar: clamped, the box shows the value
    QCOMPARE(m_main->ProgBarActPos->value(), m_main->ProgBarActPos->maximum());
    QCOMPARE(m_main->TDEVVAR(0)->text(), QStringLiteral("150.00"));

    // Showing a value re-enables an input box that was switched off, so a caller that wants it
    // disabled must do so after the last ShowDevVar().
    EnableDevVar(DevVarInput, false);
    QVERIFY(!m_main->TDEVVAR(2)->isEnabled());
    ShowDevVar(DevVarInput, 4.0f);
    QVERIFY(m_main->TDEVVAR(2)->isEnabled());

    // Indexes outside 0..7 change nothing.
    const auto before = programState().DevVar;
    // The whole array is compared with the copy taken above, so a stray write to a neighbouring
    // variable would show up too.
    ShowDevVar(8, 1.0f);
    ShowDevVar(-1, 1.0f);
    QCOMPARE(programState().DevVar, before);
}

// The copy needs both conditions at once: firmware 1.0 or 1.1, and actuator type 1. Each row
// marked false breaks one of them, including the -1 values that stand for an unknown type or
// version.
void TstBinding::dpBecomesPaOnEarlySingleActing_data() {
    QTest::addColumn<int>("major");
    QTest::addColumn<int>("minor");
    QTest::addColumn<int>("actuatorType");
    QTest::addColumn<int>("units");
    QTest::addColumn<bool>("copied");
    QTest::newRow("1.1 single acting") << 1 << 1 << 1 << 0 << true;
    QTest::newRow("1.0 single acting") << 1 << 0 << 1 << 0 << true;
    QTest::newRow("1.1 single acting imperial") << 1 << 1 << 1 << 1 << true;
    QTest::newRow("1.1 double acting") << 1 << 1 << 2 << 0 << false;
    QTest::newRow("1.1 type unknown") << 1 << 1 << -1 << 0 << false;
    QTest::newRow("1.2 single acting") << 1 << 2 << 1 << 0 << false;
    QTest::newRow("firmware unknown") << -1 << -1 << 1 << 0 << false;
}

void TstBinding::dpBecomesPaOnEarlySingleActing() {
    QFETCH(int, major);
    QFETCH(int, minor);
    QFETCH(int, actuatorType);
    QFETCH(int, units);
    QFETCH(bool, copied);
    setFirmware(int16_t(major), int16_t(minor));
    programState().UnitSystem = units;
    programState().ActuatorType = int16_t(actuatorType);
    // PA is shown first with a different value, so that the DP call has something to overwrite. In
    // the copied rows 2.5 replaces 4.0 in the store as well as in the box; in the others 4.0
    // stays.
    ShowDevVar(DevVarPA, 4.0f);
    ShowDevVar(DevVarDP, 2.5f);
    if (copied) {
        QCOMPARE(programState().DevVar[DevVarPA], 2.5f);
        QCOMPARE(m_main->TDEVVAR(4)->text(), m_main->TDEVVAR(5)->text());
        // 2.5 bar is about 36.26 PSI, hence "36.3". The copied value goes through the same unit
        // conversion as DP itself.
        QCOMPARE(m_main->TDEVVAR(4)->text(), units ? QStringLiteral("36.3") : QStringLiteral("2.50"));
        QCOMPARE(m_main->LDEVVARUI(4)->text(), m_main->LDEVVARUI(5)->text());
    } else {
        QCOMPARE(programState().DevVar[DevVarPA], 4.0f);
        QCOMPARE(m_main->TDEVVAR(4)->text(), units ? QStringLiteral("58.0") : QStringLiteral("4.00"));
    }
    QCOMPARE(programState().DevVar[DevVarDP], 2.5f);
}

void TstBinding::clearDevVarsKeepsValues() {
    for (int16_t i = 0; i < 8; ++i)
        ShowDevVar(i, float(i + 1));
    // The snapshot is taken after all eight variables have been shown, so it holds what the store
    // really ended up with.
    const auto values = programState().DevVar;
    // Only the unit system changes here, without showing a value again. ClearDevVars() therefore
    // has to rewrite the pressure labels itself while it empties the boxes.
    programState().UnitSystem = 1;
    ClearDevVars();
    for (int i = 0; i < 8; ++i)
        QVERIFY2(m_main->TDEVVAR(i)->text().isEmpty(), qPrintable(QString::number(i)));
    // Rows 3 to 5 are the pressures PI, PA and DP.
    for (int i = 3; i <= 5; ++i)
        QCOMPARE(m_main->LDEVVARUI(i)->text(), QStringLiteral("PSI"));
    QCOMPARE(m_main->LDEVVARUI(6)->text(), QStringLiteral("\u00B0C")); // only pressures relabelled
    QCOMPARE(programState().DevVar, values);
    programState().UnitSystem = 0;
    ClearDevVars();
    QCOMPARE(m_main->LDEVVARUI(5)->text(), QStringLiteral("bar"));
}

// DP is switched as a whole row: name, value and unit disappear together, and the trend is told
// about it through the hook.
void TstBinding::enableDpRow() {
    QList<QPair<int, bool>> traces;
    Seams::SetTrendCkDraw([&](int16_t curve, bool flag) { traces.append({curve, flag}); });
    EnableDevVar(DevVarDP, false);
    // isHidden() reports the widget's own hidden state. isVisible() would also depend on the
    // parent window being on screen, which this test does not arrange.
    QVERIFY(m_main->TDEVVAR(5)->isHidden());
    QVERIFY(m_main->LDEVVARNAME(5)->isHidden());
    QVERIFY(m_main->LDEVVARUI(5)->isHidden());
    QVERIFY(!m_main->TDEVVAR(5)->isEnabled());
    EnableDevVar(DevVarDP, true);
    QVERIFY(!m_main->TDEVVAR(5)->isHidden());
    QVERIFY(m_main->TDEVVAR(5)->isEnabled());
    EnableDevVar(DevVarPI, false); // no row of its own to switch
    QVERIFY(m_main->TDEVVAR(3)->isEnabled());
    // Exactly two calls are expected, in this order. The PI call in between must leave no trace,
    // so a third entry fails the test.
    QCOMPARE(traces, (QList<QPair<int, bool>>{{5, false}, {5, true}}));
}

// The two variables live on different forms and have different precision: the position error has
// two decimals on the main form, the supply pressure one decimal on its setup page. GetElabVar()
// returns the rounded text, not the number passed in, and an empty string for an index outside 0
// and 1.
void TstBinding::computedVariables() {
    ShowElabVar(ElabVarPosError, -1.236);
    ShowElabVar(ElabVarSupplyPressure, 5.26);
    QCOMPARE(m_main->TELABVAR(0)->text(), QStringLiteral("-1.24"));
    QCOMPARE(GetElabVar(ElabVarPosError), QStringLiteral("-1.24"));
    QCOMPARE(FrmSetupNSupplyPress::instance().TELABVAR(1)->text(), QStringLiteral("5.3"));
    QCOMPARE(GetElabVar(ElabVarSupplyPressure), QStringLiteral("5.3"));
    QCOMPARE(GetElabVar(2), QString());
    ShowElabVar(2, 1.0); // nothing
    ClearElabVars();
    QVERIFY(GetElabVar(0).isEmpty());
    QVERIFY(GetElabVar(1).isEmpty());
}

void TstBinding::digOutMasks() {
    QCOMPARE(GetDigOutCfg(1), kDigOutCfgUndefined);
    QCOMPARE(GetDigOutCfg(2), kDigOutCfgUndefined);
    // 70000 - 65536 = 4464. The mask is cut to 16 bits without being refused.
    SetDigOutCfg(1, 70000);
    QCOMPARE(GetDigOutCfg(1), 4464); // the low 16 bits
    SetDigOutCfg(2, 21);
    QCOMPARE(GetDigOutCfg(2), 21);
    // There are two outputs, 1 and 2. Writes to 0 and 3 are dropped, reads from them give 0, and
    // the masks already stored stay as they were.
    SetDigOutCfg(3, 5);
    SetDigOutCfg(0, 5);
    QCOMPARE(GetDigOutCfg(3), 0);
    QCOMPARE(GetDigOutCfg(0), 0);
    QCOMPARE(GetDigOutCfg(1), 4464);

    FrmDigOutsCfg& w = FrmDigOutsCfg::instance();
    // Data2Form(2) spreads the mask of output 2 over the check boxes, one bit for each row. 21 is
    // 16 + 4 + 1, so rows 0, 2 and 4 are checked.
    w.Data2Form(2);
    for (int i = 0; i < FrmDigOutsCfg::EventRows; ++i)
        QCOMPARE(w.CckCfg_Param_69(i)->checkState() == Qt::Checked, i == 0 || i == 2 || i == 4);
    ClearDigOutCfg();
    QCOMPARE(GetDigOutCfg(1), kDigOutCfgUndefined);
    // The form is loaded again after the clear, since its boxes still stood for mask 21. An
    // undefined mask has to show as no events at all, not as its raw bits.
    w.Data2Form(2);
    for (int i = 0; i < FrmDigOutsCfg::EventRows; ++i)
        QCOMPARE(w.CckCfg_Param_69(i)->checkState(), Qt::Unchecked);
}

void TstBinding::levelBoxes() {
    // With a German default the boxes are written with a comma, and the getter must read that same
    // text back: "12,50" gives 12.5.
    QLocale::setDefault(kGerman);
    SetData_TCfg_Param_72_74(1, 12.5);
    SetData_TCfg_Param_72_74(2, 87.254);
    // The third box keeps one decimal where the first two keep two.
    SetData_TCfg_Param_72_74(3, 5.3);
    FrmDigOutsCfg& w = FrmDigOutsCfg::instance();
    QCOMPARE(w.TCfg_Param_72_74(1)->text(), QStringLiteral("12,50"));
    QCOMPARE(w.TCfg_Param_72_74(2)->text(), QStringLiteral("87,25"));
    QCOMPARE(w.TCfg_Param_72_74(3)->text(), QStringLiteral("5,3"));
    QCOMPARE(GetData_TCfg_Param_72_74(1), 12.5f);
    QCOMPARE(GetData_TCfg_Param_72_74(3), 5.3f);
    QCOMPARE(GetData_TCfg_Param_72_74(4), 0.0f);
    // Indexes 0 and 4 lie outside 1 to 3 and are ignored; reading 4 gives 0.
    SetData_TCfg_Param_72_74(0, 1.0);
    SetData_TCfg_Param_72_74(4, 1.0);
    QCOMPARE(w.TCfg_Param_72_74(1)->text(), QStringLiteral("12,50"));
}

// selected is the option code read back, with -1 when no button is checked. actuatorType is the
// program state afterwards.
void TstBinding::optionGroups_data() {
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("selected");
    QTest::addColumn<int>("actuatorType");
    QTest::newRow("81 double acting") << 81 << 2 << 2 << 2;
    QTest::newRow("81 with spring") << 81 << 3 << 3 << 3;
    QTest::newRow("81 code 0: nothing selected, type 0") << 81 << 0 << -1 << 0;
    // A code without a button clears the selection, but the actuator type still takes it
    // unchanged. The displayed option and the stored type can therefore differ: -1 against 9.
    QTest::newRow("81 code 9 stored as it came") << 81 << 9 << -1 << 9;
    // Option 85 has nothing to do with the actuator type, so the -1 set by the test must survive.
    QTest::newRow("85 no") << 85 << 0 << 0 << -1;
    QTest::newRow("85 yes") << 85 << 1 << 1 << -1;
    QTest::newRow("85 code 2") << 85 << 2 << -1 << -1;
}

void TstBinding::optionGroups() {
    QFETCH(int, index);
    QFETCH(int, code);
    QFETCH(int, selected);
    QFETCH(int, actuatorType);
    // Another option selected before: the new code replaces it, or clears the group.
    SetData_OptCfg_Param(int16_t(index), 1);
    // Set between the two calls so that the check below can tell whether the second one touched
    // the actuator type.
    if (index == 85) programState().ActuatorType = -1;
    SetData_OptCfg_Param(int16_t(index), int16_t(code));
    QCOMPARE(int(GetData_OptCfg_Param(int16_t(index))), selected);
    QCOMPARE(int(GetActuatorType()), actuatorType);
    QButtonGroup* group = index == 81 ? FrmSetupActType::instance().OptCfg_Param_81Group
                                      : FrmSetupBoostType::instance().OptCfg_Param_85Group;
    // The buttons are counted directly, besides asking the getter. This shows that an unmatched
    // code really unchecks the option selected before, and that no two buttons are checked at
    // once.
    int checked = 0;
    for (QAbstractButton* b : group->buttons())
        checked += b->isChecked() ? 1 : 0;
    QCOMPARE(checked, selected < 0 ? 0 : 1);

    ClearData_OptCfg_Param(int16_t(index));
    QCOMPARE(int(GetData_OptCfg_Param(int16_t(index))), -1);
    // Clearing option 81 also puts the actuator type back to -1; clearing option 85 leaves it
    // alone.
    QCOMPARE(int(GetActuatorType()), index == 81 ? -1 : actuatorType);
}

// Codes without a caption, and parameters without options such as 84, give the "- Unknown -" text.
// InitData_OptCfg_Param() puts the same captions on the labels of the setup pages, so both uses
// must agree.
void TstBinding::optionLabelsAndTexts() {
    QCOMPARE(OptCfg_ParamText(81, 1), QStringLiteral("Single Acting"));
    QCOMPARE(OptCfg_ParamText(81, 2), QStringLiteral("Double Acting"));
    QCOMPARE(OptCfg_ParamText(81, 3), QStringLiteral("Double Acting with spring"));
    QCOMPARE(OptCfg_ParamText(81, 0), QStringLiteral("- Unknown -"));
    QCOMPARE(OptCfg_ParamText(85, 0), QStringLiteral("No"));
    QCOMPARE(OptCfg_ParamText(85, 1), QStringLiteral("Yes"));
    QCOMPARE(OptCfg_ParamText(84, 1), QStringLiteral("- Unknown -"));
    InitData_OptCfg_Param(81);
    InitData_OptCfg_Param(85);
    QCOMPARE(FrmSetupActType::instance().LCfg_Param_81(3)->text(),
             QStringLiteral("Double Acting with spring"));
    QCOMPARE(FrmSetupBoostType::instance().LCfg_Param_85(1)->text(), QStringLiteral("Yes"));
    QCOMPARE(int(GetData_OptCfg_Param(84)), -1);
}

// The accepted range is 0 to 10 with both ends included. A comma passes as decimal sign even
// though the tests run with the English locale.
void TstBinding::supplyPressure_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::newRow("empty") << "" << false;
    QTest::newRow("not a number") << "abc" << false;
    QTest::newRow("zero") << "0" << true;
    QTest::newRow("ten") << "10.0" << true;
    QTest::newRow("above ten") << "10.1" << false;
    QTest::newRow("negative") << "-0.1" << false;
    QTest::newRow("comma") << "5,5" << true;
}

void TstBinding::supplyPressure() {
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QLineEdit* box = FrmSetupNSupplyPress::instance().TCfg_Param_82;
    box->setText(text);
    QCOMPARE(CheckData_TCfg_Param_82(), valid);

    SetData_TCfg_Param_82(5.26);
    QCOMPARE(box->text(), QStringLiteral("5.3"));
    // The value is kept as the text of the box, so rounding is not undone on reading: 5.26 goes in
    // and 5.3 comes out.
    QCOMPARE(GetData_TCfg_Param_82(), 5.3);
    ClearData_TCfg_Param_82();
    QVERIFY(box->text().isEmpty());
}

// The check box and the slider together hold one code. Unchecked means the slider's size counts,
// checked means 0 for "don't know", and partially checked means -1 for not yet set. Of these only
// -1 fails the validity check.
void TstBinding::actuatorSize_data() {
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("box");
    QTest::addColumn<int>("slider");
    QTest::addColumn<int>("read");
    QTest::addColumn<bool>("valid");
    QTest::newRow("size 3") << 3 << int(Qt::Unchecked) << 3 << 3 << true;
    // The slider's range ends at 10, so 15 is reduced and reads back as 10, not as the code that
    // was set.
    QTest::newRow("size 15 clamped") << 15 << int(Qt::Unchecked) << 10 << 10 << true;
    // For 0 and -1 the slider stays at 5, where the initialisation put it, and its position does
    // not enter the result.
    QTest::newRow("don't know keeps the slider") << 0 << int(Qt::Checked) << 5 << 0 << true;
    QTest::newRow("unknown grays") << -1 << int(Qt::PartiallyChecked) << 5 << -1 << false;
}

void TstBinding::actuatorSize() {
    QFETCH(int, code);
    QFETCH(int, box);
    QFETCH(int, slider);
    QFETCH(int, read);
    QFETCH(bool, valid);
    FrmSetupActSize& page = FrmSetupActSize::instance();
    // The page is a singleton still holding the previous row's state, so each row starts from the
    // initial one: range 1 to 10, slider at 5, box partially checked and therefore code -1.
    InitData_SliCfg_Param_84();
    QCOMPARE(page.SliCfg_Param_84->minimum(), 1);
    QCOMPARE(page.SliCfg_Param_84->maximum(), 10);
    QCOMPARE(page.SliCfg_Param_84->value(), 5);
    QCOMPARE(page.SliCfg_Param_84->tickInterval(), 1);
    QCOMPARE(page.CckCfg_Param_84->checkState(), Qt::PartiallyChecked);
    QCOMPARE(int(GetData_SliCfg_Param_84()), -1);

    SetData_SliCfg_Param_84(int16_t(code));
    QCOMPARE(int(page.CckCfg_Param_84->checkState()), box);
    QCOMPARE(page.SliCfg_Param_84->value(), slider);
    QCOMPARE(int(GetData_SliCfg_Param_84()), read);
    QCOMPARE(CheckData_SliCfg_Param_84(), valid);
}

// The rows sit on the borders between the names: 1 to 3 is SMALL, 4 to 7 MEDIUM, 8 to 10 LARGE.
// Beyond 10 the text is empty rather than "- Unknown -", which is kept for -1.
void TstBinding::actuatorSizeText_data() {
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("text");
    QTest::newRow("-1") << -1 << "- Unknown -";
    QTest::newRow("0") << 0 << "Don't Know";
    QTest::newRow("1") << 1 << "SMALL";
    QTest::newRow("3") << 3 << "SMALL";
    QTest::newRow("4") << 4 << "MEDIUM";
    QTest::newRow("7") << 7 << "MEDIUM";
    QTest::newRow("8") << 8 << "LARGE";
    QTest::newRow("10") << 10 << "LARGE";
    QTest::newRow("11") << 11 << "";
}

void TstBinding::actuatorSizeText() {
    QFETCH(int, code);
    QFETCH(QString, text);
    QCOMPARE(ActSizeText(int16_t(code)), text);
    SetText_SliCfg_Param_84(int16_t(code));
    // The slider's caption must carry the same text that ActSizeText() returns, the empty one for
    // 11 included.
    QCOMPARE(FrmSetupActSize::instance().SliCfg_Param_84->captionText(), text);
}

void TstBinding::dontKnowBoxKeepsOuterGuard() {
    QCheckBox* box = FrmSetupActSize::instance().CckCfg_Param_84;
    // Qt emits stateChanged only on a real change. Starting unchecked makes each of the three
    // calls below a change, so each adds one entry to the list.
    box->setCheckState(Qt::Unchecked);
    QList<int> guardSeen;
    // The lambda records the guard counter while the signal is being delivered, which is when
    // other handlers would look at it to tell a program update from a user's click.
    const auto c = connect(box, &QCheckBox::stateChanged, this,
                           [&] { guardSeen.append(programState().UpdatingControls); });
    // The codes here are not Qt's enumeration values: 1 means checked and 2 partially checked,
    // while Qt::Checked is 2 and Qt::PartiallyChecked is 1. Casting the code straight to
    // Qt::CheckState would swap the two.
    SetValue_CckCfg_Param_84(1);
    QCOMPARE(box->checkState(), Qt::Checked);
    QCOMPARE(programState().UpdatingControls, 0);
    {
        // As during a parameter file load: the load's guard is still held afterwards.
        const UpdatingControlsGuard load;
        SetValue_CckCfg_Param_84(2);
        // The nested call must take back only its own step, from 2 to 1. Setting the counter to
        // zero instead would end the outer guard too early.
        QCOMPARE(programState().UpdatingControls, 1);
    }
    QCOMPARE(box->checkState(), Qt::PartiallyChecked);
    SetValue_CckCfg_Param_84(0);
    // The box belongs to a singleton and outlives this function, while the lambda refers to the
    // local list, so the connection is removed before returning.
    disconnect(c);
    // Each call raises the counter by one while it changes the box: from 0 to 1, from 1 to 2
    // inside the outer guard, and from 0 to 1 again once that guard is released.
    QCOMPARE(guardSeen, (QList<int>{1, 2, 1}));
}

// QTEST_MAIN creates the QApplication that the widgets need before the test object runs. The moc
// include is needed because the Q_OBJECT class is declared in a .cpp file.
QTEST_MAIN(TstBinding)
#include "tst_binding.moc"
