/*
 * Checks which controls a user may see, use or edit for a given access level, service mode and set
 * of inputs, first as plain computed data and then on real widgets. The table tests fill an
 * AccessInputs, pass it to AccessRules::compute and compare the returned AccessState with short
 * text expectations. The widget tests build small named windows, register them with AccessApply
 * and call General::ApplyAccessRules, which gathers the inputs, computes and writes the result to
 * the controls. Program state, registered input sources and the last computed state are global, so
 * init() resets them before each run.
 */
#include "console/dsmodule_lists.h"
#include "console/access_apply.h"
#include "console/access_rules.h"
#include "console/access_seams.h"
#include "model/program_state.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include <memory>

// Lets QVariant and Qt Test carry an AccessInputs, which rules_data() needs for its "inputs"
// column. It stands at global scope, outside the unnamed namespace, because the macro specialises
// a Qt template.
Q_DECLARE_METATYPE(AccessInputs)

namespace {

// Inputs of a logged-in user on a device out of service, everything else at its start value.
AccessInputs base(int level, int mode) {
    // Fields not set here keep their defaults, and the tables lean on them: both firmware flags
    // start true, the link counts as RS232, and no list has a selection. A row therefore writes
    // only what differs from that.
    AccessInputs in;
    in.level = level;
    in.mode = mode;
    return in;
}

// One expectation: "[Window/]Control:flag" where flag is e, v or ro (enabled, visible,
// locked) and a leading ! expects the opposite. The window defaults to frmMain.
void check(const AccessState& st, const QString& expectation) {
    // Splits at the last colon. "FrmTable/TY_1:!ro" gives the target "FrmTable/TY_1" and the flag
    // "!ro"; further down the target becomes window FrmTable and control TY_1, and the flag
    // becomes ro with expected set to false.
    const qsizetype colon = expectation.lastIndexOf(QLatin1Char(':'));
    QString target = expectation.left(colon);
    QString flag = expectation.mid(colon + 1);
    QString window = AccessWindows::frmMain;
    if (const qsizetype slash = target.indexOf(QLatin1Char('/')); slash >= 0) {
        window = target.left(slash);
        target = target.mid(slash + 1);
    }
    // The mark has to come off before the flag is compared below, or "!e" would match neither "e"
    // nor "v" and end up being tested as read-only.
    const bool expected = !flag.startsWith(QLatin1Char('!'));
    if (!expected) flag.remove(0, 1);
    // A null result means the rules say nothing about this control, which is a failure of its own
    // and must be caught before the pointer is used.
    const ControlState* cs = st.find(window, target);
    QVERIFY2(cs, qPrintable(QStringLiteral("no rule for ") + expectation));
    // Whatever is neither "e" nor "v" is taken as "ro", so a mistyped flag is tested as read-only
    // and not reported as unknown.
    std::optional<bool> actual = flag == QLatin1String("e")   ? cs->enabled
                                 : flag == QLatin1String("v") ? cs->visible
                                                              : cs->readOnly;
    // An empty optional means the rules leave this property alone, which is not the same as false.
    // An expectation such as "TCfg_Param_86:!v" passes only when the rules explicitly hide the
    // control.
    QVERIFY2(actual.has_value(), qPrintable(QStringLiteral("rule does not set ") + expectation));
    QVERIFY2(*actual == expected, qPrintable(QStringLiteral("expected ") + expectation));
}

// Recognises the configuration boxes by the prefix of their names. CckTuningMONO carries no
// parameter number, so it has to be named in full; buttons, menus and the txt boxes do not count.
bool isParameterControl(const QString& name) {
    return name.startsWith(QLatin1String("TCfg_Param_")) || name.startsWith(QLatin1String("CckCfg_Param_")) ||
           name.startsWith(QLatin1String("CmbCfg_Param_")) || name == QLatin1String("CckTuningMONO");
}

// The parameter controls of frmMain that the rules leave enabled.
QStringList enabledParameterControls(const AccessState& st) {
    QStringList on;
    const ControlStates& main = st.windows.value(AccessWindows::frmMain);
    // A control whose enabled state is not set counts as not enabled, so the list holds only what
    // the rules positively open.
    for (auto it = main.cbegin(); it != main.cend(); ++it)
        if (isParameterControl(it.key()) && it->enabled.value_or(false)) on.append(it.key());
    // Sorted so that a comparison with a literal list does not depend on the order of the
    // container.
    on.sort();
    return on;
}

// Creates a named child widget. The parent owns it, so the returned pointer must not outlive the
// parent, and the name is what the rules and findChild() look for.
template <typename W> W* add(QWidget* parent, const QString& name) {
    auto* w = new W(parent);
    w->setObjectName(name);
    return w;
}

} // namespace

// Qt Test runs the private slots in the order of their declaration and calls init() before each of
// them, and again before each row of a table.
class TestAccessRules : public QObject {
    Q_OBJECT

private slots:
    void init();

    // Qt Test finds the table of a test by its name plus _data, fills it first and then calls the
    // test once per row. Renaming one of a pair without the other cuts the test off from its
    // columns.
    void conditions_data();
    void conditions();

    void rules_data();
    void rules();

    void levelZeroClosesEveryParameterControl_data();
    void levelZeroClosesEveryParameterControl();
    void inServiceLeavesOnlyTheServiceModeList();
    void selfTuneClosesEverythingThatNeedsEditing();

    void box47PlaceAndCaption_data();
    void box47PlaceAndCaption();

    void banner_data();
    void banner();

    void mainTabs_data();
    void mainTabs();

    // From here on the tests work on widgets and on global state through
    // General::ApplyAccessRules, where the ones above only look at the value returned by
    // compute().
    void applyToWidgetTree();
    void unavailableTabIsDisabledAndSelectionMoves();
    void inputsAreReadFromTheWindows();
    void windowCreatedLaterGetsItsSection();
    void lookupFollowsTheControls_data();
    void lookupFollowsTheControls();
    void lookupFollowsTheWindows();
    void queryForEditorsFollowsTheLastComputation();
};

// Without this reset a busy self-tune, a loaded file or an input source left by one test would
// close controls in the next. The last state is computed from default inputs, which amounts to
// nobody logged in, so queries made before the first application are answered with "not allowed".
void TestAccessRules::init() {
    resetProgramState();
    AccessSeams::clearInputSources();
    AccessRules::setLastState(AccessRules::compute(AccessInputs{}));
}

// Each level adds letters: level 1 gives E and C, level 2 adds A, level 3 adds X. Mode 3, in
// service, takes away everything but E, and a running self-tune takes away E as well. Mode -1,
// nothing selected, is treated as out of service, so level 3 still gets "ECAX".
void TestAccessRules::conditions_data() {
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("level");
    QTest::addColumn<bool>("selfTune");
    QTest::addColumn<QString>("expected"); // E C A X of the four conditions, - for false

    QTest::newRow("level 0") << 0 << 0 << false << "----";
    QTest::newRow("level 1 out of service") << 0 << 1 << false << "EC--";
    QTest::newRow("level 1 in service") << 3 << 1 << false << "E---";
    QTest::newRow("level 2 out of service") << 4 << 2 << false << "ECA-";
    QTest::newRow("level 3 out of service") << 1 << 3 << false << "ECAX";
    QTest::newRow("level 3 in service") << 3 << 3 << false << "E---";
    QTest::newRow("level 3 self-tune") << 0 << 3 << true << "----";
    QTest::newRow("level 3 no mode selected") << -1 << 3 << false << "ECAX";
}

void TestAccessRules::conditions() {
    QFETCH(int, mode);
    QFETCH(int, level);
    QFETCH(bool, selfTune);
    QFETCH(QString, expected);
    const AccessConditions c = accessConditions(mode, level, selfTune);
    // The first operand is made a QString so that the + signs join text; two bare char16_t values
    // would be added as integers.
    const QString got = QString(c.EditAllowed ? u'E' : u'-') + (c.ChangeAllowed ? u'C' : u'-') +
                        (c.AdvancedChangeAllowed ? u'A' : u'-') + (c.ExtraChangeAllowed ? u'X' : u'-');
    QCOMPARE(got, expected);
}

// Each block builds one input set and lists the controls that tell its rule apart from others. The
// << operator copies the inputs into the row, so a block can change the same variable afterwards
// and add another row without touching the earlier one.
void TestAccessRules::rules_data() {
    QTest::addColumn<AccessInputs>("inputs");
    QTest::addColumn<QStringList>("expected");

    {
        // With nobody logged in the graph and upload entries stay visible but disabled, while
        // MnuUploadCompleto is hidden, since it shows only from level 2 on. Mode 4 is used so that
        // the closing cannot be put down to the device being in service.
        AccessInputs in = base(0, 4);
        QTest::newRow("level 0") << in
                                 << QStringList{"CmbCfg_Param_18:!e",
                                                "MnuUpload:v",
                                                "MnuUpload:!e",
                                                "MnuUploadCompleto:!v",
                                                "MnuGraph:!e",
                                                "MnuGraph:v",
                                                "CmdGraph:!e",
                                                "MnuDataRec:!e",
                                                "MnuCambioPwd:!e",
                                                "txtHARTTag:!e",
                                                "FrmDigOutsCfg/CmdInvia:!e",
                                                "FrmGraf/CmdMove:!e",
                                                "FrmTable/MnuFile:!e",
                                                "FrmSetupIni/CmdNext:!e"};
    }
    {
        // Here editing is allowed but changing is not ("E---" in the conditions table). The mode
        // list, the HART texts and the digital outputs need only the first and stay open; upload,
        // calibration, restore and the curve need the second and close.
        AccessInputs in = base(1, 3);
        QTest::newRow("level 1 in service") << in
                                            << QStringList{"CmbCfg_Param_18:e",
                                                           "txtHARTTag:e",
                                                           "txtHARTDate:e",
                                                           "txtHARTDesc:e",
                                                           "txtHARTMessage:e",
                                                           "txtPollingAddress:e",
                                                           "FrmDigOutsCfg/CmdInvia:e",
                                                           "FrmDigOutsCfg/CckCfg_Param_68_0:e",
                                                           "FrmDigOutsCfg/TCfg_Param_72_74_1:e",
                                                           "MnuUpload:!e",
                                                           "CmdCalib_1:!e",
                                                           "CmdRestore:!e",
                                                           "MnuGraph:e",
                                                           "CmdTranFuncCurve:!e",
                                                           "FrmTable/CmdInvia:!e",
                                                           "FrmSetupTune/CmdPrev:!e"};
    }
    {
        // Self-tune closes what the level would open, even with a good tune result.
        // MnuUploadCompleto shows that visibility and enabling are separate: level 2 keeps it
        // visible while the self-tune disables it. The graph and the password change need only a
        // login and stay open.
        AccessInputs in = base(2, 0);
        in.selfTuneRunning = true;
        in.tuneResultOk = true;
        QTest::newRow("level 2 self-tune") << in
                                           << QStringList{"CmbCfg_Param_18:!e",
                                                          "txtHARTTag:!e",
                                                          "txtPollingAddress:!e",
                                                          "CmdClear_uiStatus0and2:!e",
                                                          "FrmDigOutsCfg/CmdInvia:!e",
                                                          "FrmGraf/TPosGraf:!e",
                                                          "FrmSetupTune/CmdStart:!e",
                                                          "FrmSetupTune/OptSetupTune_0:!e",
                                                          "MnuUploadCompleto:v",
                                                          "MnuUploadCompleto:!e",
                                                          "MnuGraph:e",
                                                          "MnuCambioPwd:e"};
    }
    {
        // Both integral flags are set because without them TCfg_Param_2 and TCfg_Param_3 are
        // closed anyway, as the next row shows. Here 2 stays open and 3 is closed, so the tick
        // must be the reason. The finished download is what keeps the CckTuningMONO box itself
        // open.
        AccessInputs in = base(1, 0);
        in.downloadDone = true;
        in.mono = true;
        in.openingIntegralEnabled = true;
        in.closingIntegralEnabled = true;
        QTest::newRow("MONO ticked") << in
                                     << QStringList{
                                            "TCfg_Param_1:!e",    "TCfg_Param_3:!e",  "TCfg_Param_5:!e",
                                            "TCfg_Param_31:!e",   "TCfg_Param_46:!e", "CckCfg_Param_3:!e",
                                            "CckCfg_Param_23:!e", "TCfg_Param_0:e",   "TCfg_Param_2:e",
                                            "TCfg_Param_4:e",     "CckCfg_Param_2:e", "CckCfg_Param_24:e",
                                            "TCfg_Param_32:e",    "TCfg_Param_42:e",  "CckTuningMONO:e"};
    }
    {
        // The counterpart of the row above: without the tick 1, 5, 31 and 46 open again, while 2
        // and 3 close together because both integral flags are off.
        AccessInputs in = base(1, 0);
        in.downloadDone = true;
        QTest::newRow("MONO unticked, integrals off")
            << in
            << QStringList{"TCfg_Param_1:e",     "TCfg_Param_5:e",    "TCfg_Param_31:e",  "TCfg_Param_46:e",
                           "CckCfg_Param_3:e",   "CckCfg_Param_23:e", "TCfg_Param_2:!e",  "TCfg_Param_3:!e",
                           "CckCfg_Param_19:!e", "TCfg_Param_27:!e",  "TCfg_Param_49:!e", "TCfg_Param_86:!e"};
    }
    {
        // A loaded file closes CckTuningMONO although the download is done, and also the offset
        // map, the sensor adjustment and the start of the tune. The ordinary parameter boxes,
        // calibration and upload stay open, and so does the way back and forward through the setup
        // windows.
        AccessInputs in = base(1, 0);
        in.downloadDone = true;
        in.fileLoaded = true;
        in.tuneResultOk = true;
        QTest::newRow("parameter file loaded") << in
                                               << QStringList{"CckTuningMONO:!e",
                                                              "CmdDPOffsetMap:!e",
                                                              "CmdPosSensorAdjust:!e",
                                                              "FrmSetupPosSens/CmdPosSensorAdjust:!e",
                                                              "FrmSetupTune/CmdStart:!e",
                                                              "FrmSetupTune/CmdPrev:e",
                                                              "FrmSetupPosSens/CmdNext:e",
                                                              "TCfg_Param_0:e",
                                                              "CmbCfg_Param_26:e",
                                                              "CmdCalib_1:e",
                                                              "MnuUpload:e"};
    }
    {
        // CckTuningMONO waits for the download but CmdDPOffsetMap does not, so in the row above it
        // is the loaded file that closes the offset map.
        AccessInputs in = base(1, 0);
        QTest::newRow("no download yet") << in << QStringList{"CckTuningMONO:!e", "CmdDPOffsetMap:e"};
    }
    {
        AccessInputs in = base(3, 0); // firmware not known yet: F2 and F3 hold
        // Serves as the reference for the next two rows, which take the firmware flags away and
        // list what disappears with them.
        QTest::newRow("level 3 firmware unknown") << in
                                                  << QStringList{"TCfg_Param_86:v",
                                                                 "LCfg_Param_89:v",
                                                                 "FrameSystemStatus:v",
                                                                 "ShDigIn_1:v",
                                                                 "LabelSpoolOscill:v",
                                                                 "ShapeSpoolOscill:v",
                                                                 "CckCfg_Param_91:v",
                                                                 "CckCfg_Param_91:e",
                                                                 "CmdRefresh_uiStatus03:v",
                                                                 "CmdRefresh_uiStatus03:e",
                                                                 "CmdClear_uiStatus0and2:v",
                                                                 "CmdClear_uiStatus0and2:e",
                                                                 "LabelPressSensCalib:v",
                                                                 "CmdCalib_3:v",
                                                                 "LabelUnivReq:v",
                                                                 "TCfg_Param_50:v",
                                                                 "TCfg_Param_50:e",
                                                                 "CmdREQ110_1:v",
                                                                 "LabeDPCalibData:v",
                                                                 "TCfg_Param_9:v",
                                                                 "LCfg_Param_17:v",
                                                                 "TCfg_Param_7:e",
                                                                 "CckCfg_Param_45:e",
                                                                 "FrmDigOutsCfg/CckCfg_Param_68_5:e",
                                                                 "FrmSetupTune/OptSetupTune_2:e"};
    }
    {
        // With both firmware flags off, the controls still visible are those that ask for level 3
        // alone, such as the pressure sensor calibration and the REQ110 buttons.
        AccessInputs in = base(3, 0);
        in.firmwareMinorAtLeast2 = false;
        in.firmwareMinorAtLeast3 = false;
        QTest::newRow("level 3 firmware 1.1") << in
                                              << QStringList{"TCfg_Param_86:!v",
                                                             "LCfg_Param_86:!v",
                                                             "FrameSystemStatus:!v",
                                                             "ShDigOut_2:!v",
                                                             "LabelSpoolOscill:!v",
                                                             "CckCfg_Param_91:!v",
                                                             "CckCfg_Param_91:!e",
                                                             "CmdRefresh_uiStatus03:!v",
                                                             "CmdClear_uiStatus0and2:!v",
                                                             "LabelPressSensCalib:v",
                                                             "ShapePressSensCalib:v",
                                                             "CmbPressSensCalib:v",
                                                             "LabelUnivReq:v",
                                                             "CmdREQ110_0:v",
                                                             "LabeDPCalibData:v",
                                                             "CmdDPOffsetMap:v",
                                                             "TCfg_Param_12:v",
                                                             "FrmDigOutsCfg/CckCfg_Param_68_5:!e",
                                                             "FrmSetupTune/OptSetupTune_2:!e"};
    }
    {
        // Only the second flag is off, which separates the two thresholds: TCfg_Param_86,
        // FrameSystemStatus and CmdRefresh_uiStatus03 need minor 2, while LabelSpoolOscill,
        // CckCfg_Param_91 and CckCfg_Param_68_5 need minor 3.
        AccessInputs in = base(3, 0);
        in.firmwareMinorAtLeast3 = false;
        QTest::newRow("level 3 firmware 1.2")
            << in << QStringList{"TCfg_Param_86:v",         "FrameSystemStatus:v",
                                 "CmdRefresh_uiStatus03:v", "LabelSpoolOscill:!v",
                                 "CckCfg_Param_91:!v",      "FrmDigOutsCfg/CckCfg_Param_68_5:!e"};
    }
    {
        AccessInputs in = base(2, 0); // firmware 1.6: both predicates hold, but level 2
        // The level hides most of this, not the firmware. TCfg_Param_9 is hidden and enabled at
        // once, because its two properties follow different conditions; FrameSystemStatus asks
        // only for the firmware and stays visible.
        QTest::newRow("level 2 firmware 1.6")
            << in
            << QStringList{"TCfg_Param_86:!v",         "LabelSpoolOscill:!v",      "CckCfg_Param_91:!v",
                           "CckCfg_Param_91:!e",       "CmdRefresh_uiStatus03:!v", "FrameSystemStatus:v",
                           "CmdClear_uiStatus0and2:e", "LabelPressSensCalib:!v",   "CmdCalib_3:!v",
                           "TCfg_Param_50:!v",         "TCfg_Param_9:!v",          "TCfg_Param_9:e",
                           "TCfg_Param_7:e",           "MnuUploadCompleto:v",      "MnuUploadCompleto:e"};
    }
    {
        // The same advanced controls one level lower: TCfg_Param_7, CckCfg_Param_45 and the full
        // upload, open at level 2 in the row above, are closed here.
        AccessInputs in = base(1, 0);
        QTest::newRow("level 1 advanced closed")
            << in << QStringList{"TCfg_Param_7:!e",    "TCfg_Param_8:!e",      "TCfg_Param_43:!e",
                                 "CckCfg_Param_45:!e", "MnuUploadCompleto:!v", "MnuUploadCompleto:!e",
                                 "LabelUnivReq:!v"};
    }
    {
        // Each limit opens its own button: dacLimit75 opens CmdCalib_4 and dacLimit76 opens
        // CmdCalib_5. CmdCalib_2 is listed to show a calibration button that does not wait for
        // dacLimit76.
        AccessInputs in = base(1, 0);
        in.dacLimit75 = true;
        QTest::newRow("DAC limit 75 only")
            << in << QStringList{"CmdCalib_4:e", "CmdCalib_5:!e", "CmdCalib_2:e"};
        in.dacLimit75 = false;
        in.dacLimit76 = true;
        QTest::newRow("DAC limit 76 only") << in << QStringList{"CmdCalib_4:!e", "CmdCalib_5:e"};
        // dacLimit76 is still set from the row before, so it is the service mode alone that closes
        // CmdCalib_5 here.
        in.mode = 3;
        QTest::newRow("DAC limit in service") << in << QStringList{"CmdCalib_5:!e"};
    }
    {
        // TCfg_Param_40 follows the closing mode and TCfg_Param_41 the opening mode, and only the
        // value CutoffModeCutOff opens them. Giving the two sides different modes shows that they
        // are not mixed up.
        AccessInputs in = base(1, 0);
        in.closeCutoffMode = CutoffModeCutOff;
        in.openCutoffMode = 1;
        QTest::newRow("cut-off close only") << in << QStringList{"TCfg_Param_40:e", "TCfg_Param_41:!e"};
    }
    {
        // For the user curve the TY boxes can be edited up to both ends, 1 and 16, while the TX
        // boxes are enabled but locked.
        AccessInputs in = base(1, 0);
        in.transferFunction = TransferFunctionUserCurve;
        QTest::newRow("user curve") << in << QStringList{"CmdTranFuncCurve:e", "FrmTable/CmdInvia:e",
                                                         "FrmTable/MnuFile:e", "FrmTable/TX_1:e",
                                                         "FrmTable/TX_1:ro",   "FrmTable/TY_1:e",
                                                         "FrmTable/TY_1:!ro",  "FrmTable/TY_16:!ro",
                                                         "FrmTable/TX_16:ro"};
        // Here the curve is fixed at its ends: TY_1 and TY_16 are locked, and the points from 2 to
        // 15 can be edited.
        in.transferFunction = TransferFunctionFeedbackLinearization;
        QTest::newRow("feedback linearisation")
            << in
            << QStringList{"FrmTable/CmdInvia:e", "FrmTable/TY_1:ro", "FrmTable/TY_16:ro",
                           "FrmTable/TY_2:!ro", "FrmTable/TY_15:!ro"};
        // The window can still be opened and its file menu used, but nothing can be sent and the
        // points are locked. They stay enabled, so locking and disabling have to be tested
        // separately.
        in.transferFunction = 1;
        QTest::newRow("standard curve")
            << in
            << QStringList{"CmdTranFuncCurve:e", "FrmTable/CmdInvia:!e", "FrmTable/MnuFile:e",
                           "FrmTable/TY_5:ro", "FrmTable/TY_5:e"};
        // In service the points are disabled and not merely locked, and the file menu closes too,
        // even for a curve that could otherwise be edited.
        in.mode = 3;
        in.transferFunction = 3;
        QTest::newRow("user curve in service")
            << in << QStringList{"FrmTable/CmdInvia:!e", "FrmTable/TY_5:!e", "FrmTable/MnuFile:!e"};
    }
    {
        // The flag closes 0, 1, 2 and 4 of the 68 group and leaves 3 and 5 open. CckCfg_Param_69_0
        // stays open to show that the other group is not affected. CckCfg_Param_68_6 is closed
        // without the flag as well.
        AccessInputs in = base(1, 0);
        in.loopCurrentFailOut1 = true;
        QTest::newRow("loop current fail on OUT 1")
            << in << QStringList{"FrmDigOutsCfg/CckCfg_Param_68_0:!e", "FrmDigOutsCfg/CckCfg_Param_68_1:!e",
                                 "FrmDigOutsCfg/CckCfg_Param_68_2:!e", "FrmDigOutsCfg/CckCfg_Param_68_3:e",
                                 "FrmDigOutsCfg/CckCfg_Param_68_4:!e", "FrmDigOutsCfg/CckCfg_Param_68_5:e",
                                 "FrmDigOutsCfg/CckCfg_Param_69_0:e",  "FrmDigOutsCfg/CckCfg_Param_69_5:!e",
                                 "FrmDigOutsCfg/CckCfg_Param_68_6:!e", "FrmDigOutsCfg/CckCfg_Param_69_15:!e"};
        // The flag is still set but has no effect without the minor 3 firmware: 68_0 and 68_4 are
        // open again. 68_5 closes for another reason, since it needs that firmware itself.
        in.firmwareMinorAtLeast3 = false;
        QTest::newRow("loop current fail, older firmware")
            << in
            << QStringList{"FrmDigOutsCfg/CckCfg_Param_68_0:e", "FrmDigOutsCfg/CckCfg_Param_68_4:e",
                           "FrmDigOutsCfg/CckCfg_Param_68_5:!e"};
    }
    {
        // Two independent inputs in one row: the modem link hides and disables the graph and the
        // data recording, and the automatic refresh does the same to the manual refresh button.
        // Mode 4 opens CmdMove and TPosGraf in the graph window.
        AccessInputs in = base(1, 4);
        in.rs232 = false;
        in.autoCommEnabled = true;
        QTest::newRow("HART modem, automatic refresh")
            << in << QStringList{"MnuGraph:!v",   "MnuGraph:!e",   "CmdGraph:!v",       "MnuDataRec:!v",
                                 "CmdRefresh:!v", "CmdRefresh:!e", "FrmGraf/CmdMove:e", "FrmGraf/TPosGraf:e"};
        // Both inputs are turned round in the same mode, so what changes against the row above is
        // due to them.
        in.rs232 = true;
        in.autoCommEnabled = false;
        QTest::newRow("RS232, manual refresh")
            << in << QStringList{"MnuGraph:v",           "MnuGraph:e",         "CmdGraph:v",   "CmdGraph:e",
                                 "MnuDataRec:v",         "MnuDataRec:e",       "CmdRefresh:v", "CmdRefresh:e",
                                 "MnuSistemaMisura_0:e", "CmdDigitalOutputs:e"};
    }
    {
        // With the defaults nothing has been chosen, so none of the listed CmdNext buttons is
        // open, while the choices themselves are, for instance CmbCfg_Param_48 and
        // OptCfg_Param_81_3. Otherwise the user could not get any further.
        AccessInputs in = base(1, 0);
        QTest::newRow("wizard without selections") << in
                                                   << QStringList{"FrmSetupIni/CmdNext:!e",
                                                                  "FrmSetupIni/CmbCfg_Param_48:e",
                                                                  "FrmSetupActSize/CmdNext:!e",
                                                                  "FrmSetupActType/CmdNext:!e",
                                                                  "FrmSetupActType/OptCfg_Param_81_3:e",
                                                                  "FrmSetupBoostType/CmdNext:!e",
                                                                  "FrmSetupNSupplyPress/CmdNext:!e",
                                                                  "FrmSetupTune/CmdStart:!e",
                                                                  "FrmSetupTune/CmdPrev:!e",
                                                                  "FrmGraf/CmdMove:!e"};
        // Zero is a valid fail position, so it must not be taken for "not selected". Each of these
        // values opens the step that depends on it.
        in.failPosition = 0;
        in.actuatorSizeValid = true;
        in.actuatorType = 3;
        in.boosterCode = 1;
        in.supplyPressureValid = true;
        in.tuneResultOk = true;
        QTest::newRow("wizard with valid values")
            << in << QStringList{"FrmSetupIni/CmdNext:e",          "FrmSetupActSize/CmdNext:e",
                                 "FrmSetupActType/CmdNext:e",      "FrmSetupBoostType/CmdNext:e",
                                 "FrmSetupNSupplyPress/CmdNext:e", "FrmSetupTune/CmdStart:e",
                                 "FrmSetupTune/CmdPrev:e"};
        // The other inputs remain valid, so only the two steps with bad codes are listed: actuator
        // type 0 and booster code 2 are refused where 3 and 1 were accepted.
        in.actuatorType = 0;
        in.boosterCode = 2;
        QTest::newRow("wizard with codes out of range")
            << in << QStringList{"FrmSetupActType/CmdNext:!e", "FrmSetupBoostType/CmdNext:!e"};
    }
}

void TestAccessRules::rules() {
    // This test touches no widget and no global input; the whole outcome of a row comes from the
    // value handed to compute().
    QFETCH(AccessInputs, inputs);
    QFETCH(QStringList, expected);
    const AccessState st = AccessRules::compute(inputs);
    for (const QString& e : expected) {
        check(st, e);
        // A failing QVERIFY2 inside check() returns only from check(). Without this line the loop
        // would go on and report further failures for the same row.
        if (QTest::currentTestFailed()) return;
    }
}

void TestAccessRules::levelZeroClosesEveryParameterControl_data() {
    QTest::addColumn<int>("mode");
    // Runs from -1, nothing selected in the mode list, to 4, so no service mode can open a box
    // while nobody is logged in.
    for (int mode = -1; mode <= 4; ++mode)
        QTest::addRow("mode %d", mode) << mode;
}

void TestAccessRules::levelZeroClosesEveryParameterControl() {
    QFETCH(int, mode);
    // The inputs that follow are all set to the values that open controls, so that if everything
    // is closed nothing but level 0 can be the cause.
    AccessInputs in = base(0, mode);
    in.downloadDone = true;
    in.transferFunction = 3;
    in.closeCutoffMode = in.openCutoffMode = CutoffModeCutOff;
    in.openingIntegralEnabled = in.closingIntegralEnabled = true;
    const AccessState st = AccessRules::compute(in);
    QCOMPARE(enabledParameterControls(st), QStringList{});
    // The curve must not be editable either, although transfer function 3 allows it from level 1
    // on, as windowCreatedLaterGetsItsSection() shows.
    QVERIFY(!st.curveMfyPoint);
    for (const char* c : {"CmdTranFuncCurve", "CmdDigitalOutputs", "MnuCambioPwd", "CmdPosSensorAdjust",
                          "CmdCalib_1", "txtPollingAddress"})
        QVERIFY2(!st.isAllowed(AccessWindows::frmMain, QString::fromLatin1(c)), c);
}

void TestAccessRules::inServiceLeavesOnlyTheServiceModeList() {
    // The highest level and the most favourable inputs still leave one box open. It has to be the
    // service mode list, since the mode must be changed there before anything else can be edited.
    AccessInputs in = base(3, ServiceModeInService);
    in.downloadDone = true;
    in.openingIntegralEnabled = in.closingIntegralEnabled = true;
    in.closeCutoffMode = in.openCutoffMode = CutoffModeCutOff;
    QCOMPARE(enabledParameterControls(AccessRules::compute(in)), QStringList{"CmbCfg_Param_18"});
}

void TestAccessRules::selfTuneClosesEverythingThatNeedsEditing() {
    // Level 3 in manual mode would open nearly everything, so the self-tune flag is the only thing
    // left that can close the parameter boxes.
    AccessInputs in = base(3, ServiceModeManual);
    in.selfTuneRunning = true;
    in.downloadDone = true;
    in.tuneResultOk = true;
    const AccessState st = AccessRules::compute(in);
    QCOMPARE(enabledParameterControls(st), QStringList{});
    // What needs no more than a login stays: the graph, the units, the password change.
    QVERIFY(st.isAllowed(AccessWindows::frmMain, QStringLiteral("MnuGraph")));
    QVERIFY(st.isAllowed(AccessWindows::frmMain, QStringLiteral("MnuCambioPwd")));
    QVERIFY(st.isAllowed(AccessWindows::FrmGraf, QStringLiteral("CmdMove")));
    // CmdMove needs a login and the manual mode and stays open; TPosGraf also needs editing to be
    // allowed and closes in the same window.
    QVERIFY(!st.isAllowed(AccessWindows::FrmGraf, QStringLiteral("TPosGraf")));
    // The tabs depend on the level and not on the self-tune. The extra parentheses keep the macro
    // from splitting its arguments at the commas inside the array type and its values.
    QCOMPARE(st.mainTabAvailable, (std::array<bool, 4>{true, true, true, true}));
}

// Box 38 belongs to mode 4. In modes 1 and 2 box 47 takes its place with a caption of its own, and
// in the remaining modes neither is shown.
void TestAccessRules::box47PlaceAndCaption_data() {
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("visible38");
    QTest::addColumn<bool>("visible47");
    QTest::addColumn<bool>("atBox38");
    QTest::addColumn<QString>("caption");

    QTest::newRow("mode 0") << 0 << false << false << false << QString();
    QTest::newRow("mode 1") << 1 << false << true << true << QStringLiteral("PWM Fixed Out (bits)");
    QTest::newRow("mode 2") << 2 << false << true << true << QStringLiteral("DP Fixed Out (mbar)");
    QTest::newRow("mode 3") << 3 << false << false << false << QString();
    QTest::newRow("mode 4") << 4 << true << false << false << QString();
    QTest::newRow("no mode") << -1 << false << false << false << QString();
}

void TestAccessRules::box47PlaceAndCaption() {
    // The level is fixed at 1 here, which is enough to enable whichever box is visible; that is
    // why the same columns serve for both visible and enabled.
    QFETCH(int, mode);
    QFETCH(bool, visible38);
    QFETCH(bool, visible47);
    QFETCH(bool, atBox38);
    QFETCH(QString, caption);
    const AccessState st = AccessRules::compute(base(1, mode));
    for (const char* name : {"TCfg_Param_38", "LCfg_Param_38"})
        QCOMPARE(st.find(AccessWindows::frmMain, name)->visible, visible38);
    for (const char* name : {"TCfg_Param_47", "LCfg_Param_47"})
        QCOMPARE(st.find(AccessWindows::frmMain, name)->visible, visible47);
    QCOMPARE(st.find(AccessWindows::frmMain, "TCfg_Param_38")->enabled, visible38);
    QCOMPARE(st.find(AccessWindows::frmMain, "TCfg_Param_47")->enabled, visible47);
    QCOMPARE(st.box47AtBox38Place, atBox38);
    // A null and an empty QString compare equal, so a row with QString() accepts a caption that is
    // not set as well as an empty one.
    QCOMPARE(st.box47Caption.value_or(QString()), caption);
}

// Mode 3 has one caption and modes 0, 1, 2 and 4 share the other. Mode -1 has none, and its empty
// string tells the test to expect no rule at all.
void TestAccessRules::banner_data() {
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("caption");
    QTest::newRow("in service") << 3 << "To Change Parameters\nSystem must be OUT of SERVICE";
    for (int mode : {0, 1, 2, 4})
        QTest::addRow("mode %d", mode) << mode << "Changing Parameters\nValve can move !";
    QTest::newRow("nothing selected") << -1 << QString();
}

void TestAccessRules::banner() {
    QFETCH(int, mode);
    QFETCH(QString, caption);
    // The banner depends on the mode only, so each row is repeated for levels 0 to 3 with the same
    // expectation.
    for (int level = 0; level <= 3; ++level) {
        const AccessState st = AccessRules::compute(base(level, mode));
        QCOMPARE(st.warningCaption.value_or(QString()), caption);
        const ControlState* label = st.find(AccessWindows::frmMain, QStringLiteral("LbWarning"));
        const ControlState* picture = st.find(AccessWindows::frmMain, QStringLiteral("ImageWarning"));
        // Without a caption there must be no entry for the label and the picture. An entry with
        // visible set to false would hide a banner that has to stay as it was.
        if (caption.isEmpty()) {
            QVERIFY(!label && !picture); // left as it was
        } else {
            QVERIFY(label && picture);
            QCOMPARE(label->visible, true);
            QCOMPARE(picture->visible, true);
        }
    }
}

// Each digit stands for one tab, in the order of their indexes: "1110" at level 1 means that the
// first three can be used and the fourth cannot.
void TestAccessRules::mainTabs_data() {
    QTest::addColumn<int>("level");
    QTest::addColumn<QString>("available");
    QTest::newRow("level 0") << 0 << "1000";
    QTest::newRow("level 1") << 1 << "1110";
    QTest::newRow("level 2") << 2 << "1111";
    QTest::newRow("level 3") << 3 << "1111";
}

void TestAccessRules::mainTabs() {
    QFETCH(int, level);
    QFETCH(QString, available);
    // The same answer is expected with no mode selected, out of service, in service and in manual
    // mode, so the tabs follow the level alone.
    for (int mode : {-1, 0, 3, 4}) {
        const AccessState st = AccessRules::compute(base(level, mode));
        QString got;
        for (bool a : st.mainTabAvailable)
            got += a ? u'1' : u'0';
        QCOMPARE(got, available);
    }
}

namespace {

// A small stand-in of the main window carrying the controls the tests look at.
struct MainTree {
    // Owns the whole tree. The raw pointers below refer to objects inside it and become invalid
    // together with it.
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
    QTabWidget* tabs = nullptr;
    QMenu* dataRec = nullptr;
    QAction* graph = nullptr;

    // Builds all the controls first and registers the window last, because registering already
    // applies the last computed state to whatever the window holds at that moment.
    MainTree() {
        window->setObjectName(AccessWindows::frmMain);
        tabs = add<QTabWidget>(window.get(), QStringLiteral("SSTabMain"));
        for (const char* caption : {"Vardo", "CFG", "HART", "ADV"})
            tabs->addTab(new QWidget, QString::fromLatin1(caption));
        QWidget* page0 = tabs->widget(0);
        QWidget* page1 = tabs->widget(1);
        // The banner starts hidden, so finding it shown later proves that the rules did it.
        add<QLabel>(page0, QStringLiteral("LbWarning"))->hide();
        add<QLabel>(page0, QStringLiteral("ImageWarning"))->hide();
        // Boxes 38 and 47 start at different places on the same page, (30, 200) and (300, 40), so
        // equal positions later on can only come from the move.
        add<QLineEdit>(page0, QStringLiteral("TCfg_Param_38"))->move(30, 200);
        add<QLabel>(page0, QStringLiteral("LCfg_Param_38"))->move(10, 200);
        add<QLineEdit>(page0, QStringLiteral("TCfg_Param_47"))->move(300, 40);
        add<QLabel>(page0, QStringLiteral("LCfg_Param_47"))->move(280, 40);
        add<QLineEdit>(page1, QStringLiteral("TCfg_Param_0"));
        add<QLineEdit>(page1, QStringLiteral("TCfg_Param_1"));
        add<QCheckBox>(page1, QStringLiteral("CckTuningMONO"));
        // The item data holds the transfer function code, which differs from the index: the second
        // item has index 1 and code 3.
        auto* tf = add<QComboBox>(page1, QStringLiteral("CmbCfg_Param_26"));
        tf->addItem(QStringLiteral("Linear"), 0);
        tf->addItem(QStringLiteral("User curve"), 3);
        // Qt selects the first item when it is added to an empty combo box, so the selection is
        // cleared here to start with no transfer function chosen.
        tf->setCurrentIndex(-1);
        DSModule::RegisterCmbCfg_Param(26, tf);
        add<QPushButton>(page0, QStringLiteral("CmdGraph"));
        add<QPushButton>(page0, QStringLiteral("CmdTranFuncCurve"));
        auto* bar = add<QMenuBar>(window.get(), QStringLiteral("menuBar"));
        // The two entries are of different kinds: MnuDataRec is a menu, shown and enabled in the
        // bar through its menuAction(), while MnuGraph is a plain action. The rules have to reach
        // both by name.
        dataRec = bar->addMenu(QStringLiteral("D&ata Recording"));
        dataRec->setObjectName(QStringLiteral("MnuDataRec"));
        graph = bar->addAction(QStringLiteral("&Graph"));
        graph->setObjectName(QStringLiteral("MnuGraph"));
        AccessApply::registerWindow(window.get());
    }
    // Searches the whole tree and gives null when no child has both the name and the type. An
    // action is not a widget, which is why the graph entry and the menu are kept as members.
    template <typename W = QWidget> W* get(const char* name) const {
        return window->findChild<W*>(QString::fromLatin1(name));
    }
};

} // namespace

void TestAccessRules::applyToWidgetTree() {
    MainTree main;
    General::ApplyAccessRules(ServiceModeManual, 0);
    QVERIFY(!main.get("TCfg_Param_0")->isEnabled());
    QVERIFY(!main.get("CmdGraph")->isEnabled());
    QVERIFY(!main.graph->isEnabled());
    QVERIFY(main.graph->isVisible());
    QVERIFY(main.dataRec->menuAction()->isVisible());
    QVERIFY(!main.dataRec->menuAction()->isEnabled());
    // The window is never shown, so isVisible() would be false for every widget in it. isHidden()
    // tells whether the widget itself was hidden, which is what the rules change.
    QVERIFY(!main.get("TCfg_Param_38")->isHidden());
    QVERIFY(main.get("TCfg_Param_47")->isHidden());
    QVERIFY(!main.get("LbWarning")->isHidden());
    QCOMPARE(main.get<QLabel>("LbWarning")->text(), AccessRules::warningOutOfService());

    // Changes mode and level at once: what level 0 closed opens, and box 47 takes over the place
    // of box 38.
    General::ApplyAccessRules(ServiceModeFixedPwm, 1);
    QVERIFY(main.get("TCfg_Param_0")->isEnabled());
    QVERIFY(main.get("CmdGraph")->isEnabled());
    QVERIFY(main.graph->isEnabled());
    QVERIFY(main.get("TCfg_Param_38")->isHidden());
    QVERIFY(!main.get("TCfg_Param_47")->isHidden());
    QVERIFY(main.get("TCfg_Param_47")->isEnabled());
    // Positions are relative to the parent; the comparison is meaningful because all four widgets
    // sit on the same page.
    QCOMPARE(main.get("TCfg_Param_47")->pos(), main.get("TCfg_Param_38")->pos());
    QCOMPARE(main.get("LCfg_Param_47")->pos(), main.get("LCfg_Param_38")->pos());
    QCOMPARE(main.get<QLabel>("LCfg_Param_47")->text(), QStringLiteral("PWM Fixed Out (bits)"));

    General::ApplyAccessRules(ServiceModeInService, 1);
    QVERIFY(!main.get("TCfg_Param_0")->isEnabled());
    QCOMPARE(main.get<QLabel>("LbWarning")->text(), AccessRules::warningInService());
    // Nothing selected in the mode list: the banner keeps its caption.
    General::ApplyAccessRules(ServiceModeNone, 1);
    QCOMPARE(main.get<QLabel>("LbWarning")->text(), AccessRules::warningInService());

    // Names the window does not hold are reported, not invented.
    const QStringList missing = AccessApply::applyStates(
        main.window.get(), AccessRules::lastState().windows.value(AccessWindows::frmMain));
    QVERIFY(missing.contains(QStringLiteral("CmdCalib_4")));
    QVERIFY(!missing.contains(QStringLiteral("TCfg_Param_0")));
    QVERIFY(!missing.contains(QStringLiteral("MnuGraph")));
}

void TestAccessRules::unavailableTabIsDisabledAndSelectionMoves() {
    MainTree main;
    // Level 3 makes the fourth tab available so that it can be selected; the drop to level 1 then
    // closes the very tab being looked at.
    General::ApplyAccessRules(0, 3);
    main.tabs->setCurrentIndex(3);
    General::ApplyAccessRules(0, 1);
    QCOMPARE(main.tabs->count(), 4);
    // The tab is grayed and not removed, so the count and the indexes of the other tabs stay the
    // same.
    QVERIFY(main.tabs->isTabVisible(3));
    QVERIFY(!main.tabs->isTabEnabled(3));
    QVERIFY(main.tabs->isTabEnabled(2));
    QCOMPARE(main.tabs->currentIndex(), 0); // not the neighbour Qt would pick

    // The same once more from the middle: tab 2 is still open at level 1 and closes at level 0
    // along with 1 and 3, which leaves only the first.
    main.tabs->setCurrentIndex(2);
    General::ApplyAccessRules(0, 0);
    for (int i = 1; i < 4; ++i) {
        QVERIFY(!main.tabs->isTabEnabled(i));
        QVERIFY(main.tabs->isTabVisible(i));
    }
    QCOMPARE(main.tabs->currentIndex(), 0);
    // Raising the level has to open the tabs again, so the closing leaves nothing behind.
    General::ApplyAccessRules(0, 2);
    for (int i = 0; i < 4; ++i)
        QVERIFY(main.tabs->isTabEnabled(i));
}

void TestAccessRules::inputsAreReadFromTheWindows() {
    MainTree main;
    // The first pass uses the controls as they were built: the MONO box not ticked and no transfer
    // function selected.
    General::ApplyAccessRules(0, 1);
    QVERIFY(main.get("TCfg_Param_1")->isEnabled());
    QVERIFY(!main.get("CmdTranFuncCurve")->isEnabled()); // no transfer function selected

    main.get<QCheckBox>("CckTuningMONO")->setChecked(true);
    // Selects the item with index 1, whose data is 3. The assertion below expects 3, so it is the
    // data that must be read and not the index.
    main.get<QComboBox>("CmbCfg_Param_26")->setCurrentIndex(1);
    // Changing a control does not run the rules in this test; the inputs are read again only with
    // this call.
    General::ApplyAccessRules(0, 1);
    QVERIFY(AccessRules::lastState().inputs.mono);
    QCOMPARE(AccessRules::lastState().inputs.transferFunction, 3);
    QVERIFY(!main.get("TCfg_Param_1")->isEnabled());
    QVERIFY(main.get("TCfg_Param_0")->isEnabled());
    QVERIFY(main.get("CmdTranFuncCurve")->isEnabled());

    // A grayed MONO box is not ticked.
    main.get<QCheckBox>("CckTuningMONO")->setCheckState(Qt::PartiallyChecked);
    General::ApplyAccessRules(0, 1);
    QVERIFY(!AccessRules::lastState().inputs.mono);

    // Program state and the sources of other units.
    programState().OperationBusy[OpSelfTune] = true;
    // Each setting has its own input to answer for: this one becomes fileLoaded, and the modem
    // mode below makes rs232 false.
    programState().ConfigFromFile = 1;
    programState().ComMode = ComModeHartModem;
    // Stands for a unit that supplies inputs the windows do not hold. The source is called when
    // the inputs are gathered, and init() removes it before the next test.
    AccessSeams::addInputSource([](AccessInputs& in) {
        in.downloadDone = true;
        in.dacLimit75 = true;
    });
    General::ApplyAccessRules(0, 1);
    const AccessInputs& in = AccessRules::lastState().inputs;
    QVERIFY(in.selfTuneRunning);
    QVERIFY(in.fileLoaded);
    QVERIFY(!in.rs232);
    QVERIFY(in.downloadDone);
    QVERIFY(in.dacLimit75);
    // TCfg_Param_0 was open a moment ago at the same level and mode; the self-tune closes it, and
    // the modem link hides the graph entry.
    QVERIFY(!main.get("TCfg_Param_0")->isEnabled());
    QVERIFY(!main.graph->isVisible());
}

void TestAccessRules::windowCreatedLaterGetsItsSection() {
    // There is no main window here whose combo box could supply the transfer function, so a source
    // supplies it.
    AccessSeams::addInputSource([](AccessInputs& i) { i.transferFunction = 3; });
    General::ApplyAccessRules(0, 1);

    QWidget table;
    table.setObjectName(AccessWindows::FrmTable);
    auto* send = add<QPushButton>(&table, QStringLiteral("CmdInvia"));
    auto* tx = add<QLineEdit>(&table, QStringLiteral("TX_3"));
    auto* ty = add<QLineEdit>(&table, QStringLiteral("TY_3"));
    // Puts the button and the box into the opposite of the expected state, so the assertions below
    // prove that registering changed them.
    send->setEnabled(false);
    ty->setReadOnly(true);
    // Registering alone has to bring the window up to date from the state computed before it
    // existed; ApplyAccessRules is not called in between.
    AccessApply::registerWindow(&table);
    QVERIFY(send->isEnabled());
    QVERIFY(tx->isReadOnly());
    QVERIFY(!ty->isReadOnly());
    // The curve flag reaches the window as a dynamic property. A property that does not exist also
    // reads as false, so the later check for false means something only because true was seen here
    // first.
    QCOMPARE(table.property("MfyPoint").toBool(), true);

    General::ApplyAccessRules(3, 1); // in service
    QVERIFY(!send->isEnabled());
    QVERIFY(!ty->isEnabled());
    QCOMPARE(table.property("MfyPoint").toBool(), false);
}

namespace {

// What happens to a control of a window that has been through the rules once.
enum class ControlChange {
    // The new control has the old name but is another object, so a remembered pointer would no
    // longer do.
    DestroyedAndMadeAgain,
    CreatedLater,
    // No control is added or removed here, only the names change, so watching the children of the
    // window would not be enough.
    NamesSwapped,
    RenamedAway,
    MovedToAnotherWindow
};

// A stand-in of the digital outputs window holding a check box for every name its rules
// set (but the one left out), so that no lookup misses and the table alone answers.
struct DigOutsTree {
    QWidget window;
    explicit DigOutsTree(const QString& leftOut) {
        window.setObjectName(AccessWindows::FrmDigOutsCfg);
        const AccessState st = AccessRules::compute(base(1, 0));
        // All of them are made as check boxes, even CmdInvia, since the tests look only at the
        // name and the enabled state.
        for (const QString& name : st.windows.value(AccessWindows::FrmDigOutsCfg).keys())
            if (name != leftOut) add<QCheckBox>(&window, name);
        AccessApply::registerWindow(&window);
    }
    QWidget* get(const char* name) const { return window.findChild<QWidget*>(QString::fromLatin1(name)); }
};

} // namespace

void TestAccessRules::lookupFollowsTheControls_data() {
    // The change is passed as an int, so the enum needs no metatype declaration; the test converts
    // it back.
    QTest::addColumn<int>("change");
    QTest::addColumn<int>("level");    // of the application after the change
    QTest::addColumn<bool>("enabled"); // of the control looked at afterwards
    QTest::newRow("destroyed and made again") << int(ControlChange::DestroyedAndMadeAgain) << 0 << false;
    QTest::newRow("created later") << int(ControlChange::CreatedLater) << 0 << false;
    // Runs at level 1 because at level 0 both names are closed. At level 1 the rule of 68_0 would
    // enable the control and the rule of 68_6 disables it, so false proves that the new name
    // counts.
    QTest::newRow("names swapped: the new name's rule") << int(ControlChange::NamesSwapped) << 1 << false;
    // In this row and the next the control was enabled at level 1 and is then out of reach of the
    // rules, so it must stay enabled although level 0 closes everything that still has a rule.
    QTest::newRow("renamed away: no rule") << int(ControlChange::RenamedAway) << 0 << true;
    QTest::newRow("moved to another window") << int(ControlChange::MovedToAnotherWindow) << 0 << true;
}

void TestAccessRules::lookupFollowsTheControls() {
    QFETCH(int, change);
    QFETCH(int, level);
    QFETCH(bool, enabled);
    const auto what = ControlChange(change);
    const QString later = QStringLiteral("CckCfg_Param_68_3");
    // Only for the row "created later" is one name left out, so that its lookup finds nothing in
    // the first application.
    DigOutsTree outs(what == ControlChange::CreatedLater ? later : QString());
    QWidget elsewhere;
    General::ApplyAccessRules(0, 1); // every name looked up once
    QWidget* looked = outs.get("CckCfg_Param_68_0");
    QVERIFY(looked->isEnabled());
    QVERIFY(!outs.get("CckCfg_Param_68_6")->isEnabled()); // never

    switch (what) {
    case ControlChange::DestroyedAndMadeAgain:
        // The replacement is enabled from the start, as any new check box is, so finding it
        // disabled at level 0 shows that the rules reached the new object.
        delete looked;
        looked = add<QCheckBox>(&outs.window, QStringLiteral("CckCfg_Param_68_0"));
        break;
    case ControlChange::CreatedLater:
        looked = add<QCheckBox>(&outs.window, later);
        break;
    case ControlChange::NamesSwapped:
        // Afterwards both names still exist in the window, so no lookup comes up empty and nothing
        // but the rename itself can give the change away.
        outs.get("CckCfg_Param_68_6")->setObjectName(QStringLiteral("CckCfg_Param_68_0"));
        looked->setObjectName(QStringLiteral("CckCfg_Param_68_6"));
        break;
    case ControlChange::RenamedAway:
        looked->setObjectName(QStringLiteral("Spare"));
        break;
    case ControlChange::MovedToAnotherWindow:
        // The new parent is not registered with the rules, so the control keeps its name but no
        // longer belongs to a window they cover.
        looked->setParent(&elsewhere);
        break;
    }
    General::ApplyAccessRules(0, level);
    QCOMPARE(looked->isEnabled(), enabled);
    // Every control under a rule's name follows it.
    for (int lvl : {0, 1}) {
        General::ApplyAccessRules(0, lvl);
        // A neighbour that took no part in the change must still follow the level in both
        // directions, closed at 0 and open at 1.
        QCOMPARE(outs.get("CckCfg_Param_68_1")->isEnabled(), lvl == 1);
        QCOMPARE(outs.get("CmdInvia")->isEnabled(), lvl == 1);
        // Searched by name each time, so after the swap this is the control that used to be 68_0,
        // now closed at level 1 too.
        QVERIFY(!outs.get("CckCfg_Param_68_6")->isEnabled());
    }
}

void TestAccessRules::lookupFollowsTheWindows() {
    auto first = std::make_unique<MainTree>();
    General::ApplyAccessRules(0, 1);
    QVERIFY(first->get("TCfg_Param_0")->isEnabled());

    // A window of the same name registered later takes the place of the first.
    auto second = std::make_unique<MainTree>();
    // Closes at level 0 only in the window registered last. The first keeps the state it got at
    // level 1, which shows that it is no longer served.
    General::ApplyAccessRules(0, 0);
    QVERIFY(!second->get("TCfg_Param_0")->isEnabled());
    QVERIFY(first->get("TCfg_Param_0")->isEnabled());
    // Only the second window has the tick, so the value read back tells which window was asked.
    second->get<QCheckBox>("CckTuningMONO")->setChecked(true);
    General::ApplyAccessRules(0, 1);
    QVERIFY(AccessRules::lastState().inputs.mono); // read from the second window's box

    // The second goes while the first comes back: the rules reach the first again.
    second.reset();
    General::ApplyAccessRules(0, 0);
    // Still enabled from level 1: the destruction of the second window does not bring the first
    // one back by itself, it has to be registered again.
    QVERIFY(first->get("TCfg_Param_0")->isEnabled());
    AccessApply::registerWindow(first->window.get());
    // Registering applied the level 0 state computed just before, without another call to
    // ApplyAccessRules.
    QVERIFY(!first->get("TCfg_Param_0")->isEnabled());
    QVERIFY(!AccessRules::lastState().inputs.mono);
    General::ApplyAccessRules(0, 1);
    QVERIFY(first->get("TCfg_Param_0")->isEnabled());
    QVERIFY(!AccessRules::lastState().inputs.mono);
}

void TestAccessRules::queryForEditorsFollowsTheLastComputation() {
    // Before any computation: level 0, nothing is allowed.
    QVERIFY(!AccessRules::isAllowed(QStringLiteral("TCfg_Param_0")));
    // No window is registered in this test; the queries are answered from the computed state and
    // not from widgets.
    General::ApplyAccessRules(0, 1);
    QVERIFY(AccessRules::isAllowed(QStringLiteral("TCfg_Param_0")));
    // The window is the second argument and can be left out for controls of the main window.
    QVERIFY(AccessRules::isAllowed(QStringLiteral("CmdInvia"), AccessWindows::FrmDigOutsCfg));
    QVERIFY(AccessRules::conditions().ChangeAllowed);
    // A name without a rule is answered with "not allowed" and not with an error.
    QVERIFY(!AccessRules::isAllowed(QStringLiteral("NoSuchControl")));

    // The self-tune starts while an editor is open: its Send must find the box closed.
    programState().OperationBusy[OpSelfTune] = true;
    // Setting the busy flag alone changes no answer. The query looks at the last computation, so
    // the rules have to be applied again after a change of state.
    General::ApplyAccessRules(0, 1);
    QVERIFY(!AccessRules::isAllowed(QStringLiteral("TCfg_Param_0")));
    QVERIFY(!AccessRules::isAllowed(QStringLiteral("CmdInvia"), AccessWindows::FrmDigOutsCfg));
    programState().OperationBusy[OpSelfTune] = false;

    // A switch to "In Service" closes the box, the service-mode list stays.
    General::ApplyAccessRules(ServiceModeInService, 1);
    QVERIFY(!AccessRules::isAllowed(QStringLiteral("TCfg_Param_0")));
    QVERIFY(AccessRules::isAllowed(QStringLiteral("CmbCfg_Param_18")));
    QVERIFY(AccessRules::isAllowed(QStringLiteral("txtHARTTag")));

    // Logout.
    General::ApplyAccessRules(0, 0);
    QVERIFY(!AccessRules::isAllowed(QStringLiteral("txtHARTTag")));
    // After the logout even the weakest condition is gone, the one that kept txtHARTTag open in
    // service.
    QVERIFY(!AccessRules::conditions().EditAllowed);
}

// Supplies main() with the QApplication that the widget tests need. The moc file is included below
// because the class with Q_OBJECT is declared in this source file and not in a header.
QTEST_MAIN(TestAccessRules)
#include "tst_access_rules.moc"
