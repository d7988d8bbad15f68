/*
 * Turns one set of inputs into the complete table of control states, without touching a window.
 * The compute function first derives the four conditions, then lets one rule function per window
 * or group write into that window's section of the result. A control may be written several times,
 * and for each of its members the last write counts, so the order of calls and of lines matters.
 * The result of the latest computation is kept in a single stored state, which the permission
 * queries at the end read. A state replaced there changes the answers of those queries at once.
 */
#include "console/access_rules.h"

#include <initializer_list>
#include <vector>

namespace {

// The member names of one control array, built once: the rules run at every download
// step and every refresh cycle and would otherwise build the same names again each time.
class NameArray {
public:
    // The count is one more than the highest index, so 92 gives the names _0 to _91.
    NameArray(QStringView base, int count) : m_base(base.toString()) {
        m_names.reserve(size_t(count));
        for (int i = 0; i < count; ++i)
            m_names.push_back(indexedName(m_base, i));
    }
    // An index outside the prebuilt range is no error: the name is composed on the spot. A count
    // set too small therefore costs time but still gives the right name.
    QString operator[](int i) const {
        return i >= 0 && size_t(i) < m_names.size() ? m_names[size_t(i)] : indexedName(m_base, i);
    }

private:
    QString m_base;
    std::vector<QString> m_names;
};

// Collects the states of one window; a later rule for the same control overrides only
// the member it sets.
class Section {
public:
    // Keeps a reference into the hash of windows. Adding another window to that hash may move its
    // entries, so a section must be finished with before the next one is looked up; the callers
    // ensure this with a block for each section.
    explicit Section(ControlStates& states) : m_states(states) {}

    // The index operator creates an empty state for a name not seen before. Even a rule that only
    // disables a control thus makes it a governed one, while its other members stay unset.
    void enable(const QString& name, bool on) { m_states[name].enabled = on; }
    void show(const QString& name, bool on) { m_states[name].visible = on; }
    void lock(const QString& name, bool on) { m_states[name].readOnly = on; }
    void enableAndShow(const QString& name, bool on) {
        enable(name, on);
        show(name, on);
    }

    void enable(const NameArray& names, std::initializer_list<int> indexes, bool on) {
        for (int i : indexes)
            enable(names[i], on);
    }
    void enableRange(const NameArray& names, int first, int last, bool on) {
        for (int i = first; i <= last; ++i)
            enable(names[i], on);
    }
    void showRange(const NameArray& names, int first, int last, bool on) {
        for (int i = first; i <= last; ++i)
            show(names[i], on);
    }
    void show(std::initializer_list<QString> names, bool on) {
        for (const QString& n : names)
            show(n, on);
    }
    void enable(std::initializer_list<QString> names, bool on) {
        for (const QString& n : names)
            enable(n, on);
    }

private:
    ControlStates& m_states;
};

const NameArray kTCfg(u"TCfg_Param", 92);
const NameArray kLCfg(u"LCfg_Param", 92);
const NameArray kCckCfg(u"CckCfg_Param", 92);
const NameArray kCmbCfg(u"CmbCfg_Param", 92);
const NameArray kCmdCalib(u"CmdCalib", 6);
const NameArray kTX(u"TX", 17);
const NameArray kTY(u"TY", 17);
const NameArray kOut1(u"CckCfg_Param_68", 16);
const NameArray kOut2(u"CckCfg_Param_69", 16);
const NameArray kTCfg72to74(u"TCfg_Param_72_74", 4);
const NameArray kOptCfg81(u"OptCfg_Param_81", 4);
const NameArray kOptCfg85(u"OptCfg_Param_85", 2);
const NameArray kOptSetupTune(u"OptSetupTune", 3);

QString T(int i) {
    return kTCfg[i];
}
QString L(int i) {
    return kLCfg[i];
}
QString Cck(int i) {
    return kCckCfg[i];
}
QString Cmb(int i) {
    return kCmbCfg[i];
}

// With no mode selected nothing is written, so caption and visibility stay as the window last had
// them. No mode hides the banner again; the other modes only change its text.
void banner(const AccessInputs& in, AccessState& st, Section& s) {
    if (in.mode == ServiceModeNone) return;
    st.warningCaption = in.mode == ServiceModeInService ? AccessRules::warningInService()
                                                        : AccessRules::warningOutOfService();
    s.show({QStringLiteral("LbWarning"), QStringLiteral("ImageWarning")}, true);
}

void mainParameterControls(const AccessInputs& in, const AccessConditions& c, AccessState& st, Section& s) {
    const bool CA = c.ChangeAllowed;
    const bool EA = c.EditAllowed;
    const bool FF = in.fileLoaded;
    const bool MONO = in.mono;

    // The tick of this box feeds back as the input mono: at the next computation it disables boxes
    // 1, 3, 5, 31 and 46 and the check boxes 3 and 23.
    s.enable(QStringLiteral("CckTuningMONO"), !FF && in.downloadDone && CA);
    s.enable(kTCfg, {0, 4, 6}, CA);
    s.enableRange(kTCfg, 9, 17, CA);
    s.enable(kTCfg, {1, 5}, CA && !MONO);
    // The text box follows its check box, but the check box depends on CA alone. Otherwise an
    // unticked box could not be ticked again to open the text box.
    s.enable(T(2), CA && in.openingIntegralEnabled);
    s.enable(Cck(2), CA);
    s.enable(T(3), CA && in.closingIntegralEnabled && !MONO);
    s.enable(Cck(3), CA && !MONO);
    s.enable(kTCfg, {7, 8}, c.AdvancedChangeAllowed);
    s.enable(Cmb(18), EA); // also in service: the way out of it
    s.enableRange(kCckCfg, 19, 22, false);
    s.enable(Cck(23), CA && !MONO);
    s.enable(kCckCfg, {24, 25}, CA);
    s.enable(Cmb(26), CA);
    s.enableRange(kTCfg, 27, 30, false);
    s.enable(T(31), CA && !MONO);
    s.enableRange(kTCfg, 32, 34, CA);

    // Example: mode 4 at level 1 shows and enables box 38; a running self-tune leaves it visible
    // but disables it; mode 1 hides it with its label.
    const bool manual = in.mode == ServiceModeManual;
    s.show(T(38), manual);
    s.show(L(38), manual);
    s.enable(T(38), manual && EA);

    s.enable(T(40), CA && in.closeCutoffMode == CutoffModeCutOff);
    s.enable(T(41), CA && in.openCutoffMode == CutoffModeCutOff);
    s.enable(T(42), CA);
    s.enable(kTCfg, {43, 44}, c.AdvancedChangeAllowed);
    s.enable(Cck(45), c.AdvancedChangeAllowed);
    s.enable(T(46), CA && !MONO);

    const bool fixedOut = in.mode == ServiceModeFixedPwm || in.mode == ServiceModeFixedDp;
    s.show(T(47), fixedOut);
    s.show(L(47), fixedOut);
    s.enable(T(47), fixedOut && EA);
    // Set only for modes 1 and 2. Box 38 is hidden in both, since it needs mode 4, so the two
    // boxes do not compete for the place.
    if (fixedOut) {
        st.box47AtBox38Place = true;
        st.box47Caption = in.mode == ServiceModeFixedPwm ? QStringLiteral("PWM Fixed Out (bits)")
                                                         : QStringLiteral("DP Fixed Out (mbar)");
    }

    s.enable(T(49), false);
    s.enable(T(50), CA);
    s.enable(kCmbCfg, {67, 70, 71, 79, 80}, CA);
    s.enableRange(kTCfg, 75, 78, CA);
    s.enableRange(kTCfg, 86, 89, false);
    // Enabling and showing have different conditions: in service at level 3, with the firmware
    // test met, the box stays visible but is disabled.
    s.enable(Cck(91), in.firmwareMinorAtLeast3 && c.ExtraChangeAllowed);
    s.show(Cck(91), in.level >= 3 && in.firmwareMinorAtLeast3);
}

void mainCommands(const AccessInputs& in, const AccessConditions& c, AccessState& st, Section& s) {
    const bool CA = c.ChangeAllowed;
    const bool loggedIn = in.level >= 1;
    const bool F2 = in.firmwareMinorAtLeast2;

    // Without RS232 these entries disappear whatever the level; with it they are visible at level
    // 0 too, but disabled.
    for (const QString& n :
         {QStringLiteral("MnuGraph"), QStringLiteral("CmdGraph"), QStringLiteral("MnuDataRec")}) {
        s.show(n, in.rs232);
        s.enable(n, in.rs232 && loggedIn);
    }
    s.enable({QStringLiteral("MnuCambioPwd"), QStringLiteral("CmdDigitalOutputs"),
              QStringLiteral("MnuSistemaMisura_0"), QStringLiteral("MnuSistemaMisura_1")},
             loggedIn);
    s.enable(QStringLiteral("CmdTranFuncCurve"), loggedIn && in.transferFunction != -1);
    s.enable({QStringLiteral("CmdPosSensorAdjust"), QStringLiteral("CmdDPOffsetMap")}, !in.fileLoaded && CA);
    s.enableAndShow(QStringLiteral("CmdRefresh"), !in.autoCommEnabled);
    s.show(QStringLiteral("MnuUpload"), true);
    s.enable(QStringLiteral("MnuUpload"), CA);
    s.show(QStringLiteral("MnuUploadCompleto"), in.level >= 2);
    s.enable(QStringLiteral("MnuUploadCompleto"), c.AdvancedChangeAllowed);
    s.enable(kCmdCalib, {1, 2, 3}, CA);
    s.enable(QStringLiteral("CmdCalib_4"), CA && in.dacLimit75);
    s.enable(QStringLiteral("CmdCalib_5"), CA && in.dacLimit76);
    s.enable({QStringLiteral("CmbLCLimsCalib"), QStringLiteral("CmbPressSensCalib"),
              QStringLiteral("CmdRestore"), QStringLiteral("CmdREQ110_0"), QStringLiteral("CmdREQ110_1")},
             CA);
    s.enable({QStringLiteral("txtHARTTag"), QStringLiteral("txtHARTDate"), QStringLiteral("txtHARTDesc"),
              QStringLiteral("txtHARTMessage"), QStringLiteral("txtPollingAddress")},
             c.EditAllowed);

    // The order is that of the tabs in the strip. Level 1 gives true, true, true, false; level 2
    // opens the last tab as well.
    st.mainTabAvailable = {true, loggedIn, loggedIn, in.level >= 2};

    s.enableAndShow(QStringLiteral("CmdRefresh_uiStatus03"), in.level >= 3 && F2);
    s.show(QStringLiteral("CmdClear_uiStatus0and2"), F2);
    s.enable(QStringLiteral("CmdClear_uiStatus0and2"), F2 && c.EditAllowed);
}

// Sets visibility only. Whether the buttons and boxes among these can be operated was set by the
// two functions called before. At level 1, for example, CmdCalib_3 may be enabled and yet hidden,
// and a query for it then answers false.
void mainAdvancedGroups(const AccessInputs& in, Section& s) {
    const bool extra = in.level >= 3;
    s.show({QStringLiteral("LabelPressSensCalib"), QStringLiteral("ShapePressSensCalib"),
            QStringLiteral("CmdCalib_3"), QStringLiteral("CmbPressSensCalib")},
           extra);
    s.show({QStringLiteral("LabelUnivReq"), QStringLiteral("ShapeUnivReq"), L(50), T(50),
            QStringLiteral("CmdREQ110_0"), QStringLiteral("CmdREQ110_1")},
           extra);
    s.show({QStringLiteral("LabeDPCalibData"), QStringLiteral("ShapeDPCalibData"),
            QStringLiteral("CmdDPOffsetMap")},
           extra);
    s.showRange(kLCfg, 9, 17, extra);
    s.showRange(kTCfg, 9, 17, extra);
    s.showRange(kLCfg, 86, 89, extra && in.firmwareMinorAtLeast2);
    s.showRange(kTCfg, 86, 89, extra && in.firmwareMinorAtLeast2);
    s.show({QStringLiteral("FrameSystemStatus"), QStringLiteral("ShDigIn_1"), QStringLiteral("ShDigIn_2"),
            QStringLiteral("ShDigOut_1"), QStringLiteral("ShDigOut_2")},
           in.firmwareMinorAtLeast2);
    s.show({QStringLiteral("LabelSpoolOscill"), QStringLiteral("ShapeSpoolOscill")},
           extra && in.firmwareMinorAtLeast3);
}

// The button asks only for a login, the position box for EditAllowed as well. During a self-tune
// in manual mode the box is therefore disabled while the button keeps its state.
void trendWindow(const AccessInputs& in, const AccessConditions& c, Section& s) {
    const bool manual = in.mode == ServiceModeManual;
    s.enable(QStringLiteral("CmdMove"), manual && in.level >= 1);
    s.enable(QStringLiteral("TPosGraf"), manual && c.EditAllowed);
}

void curveEditor(const AccessInputs& in, const AccessConditions& c, AccessState& st, Section& s) {
    const bool CA = c.ChangeAllowed;
    const bool editable = in.transferFunction == TransferFunctionUserCurve ||
                          in.transferFunction == TransferFunctionFeedbackLinearization;
    s.enable(QStringLiteral("CmdInvia"), CA && editable);
    st.curveMfyPoint = CA && editable;
    s.enable(QStringLiteral("MnuFile"), CA);
    // Points run from 1 to 16; index 0 gets no rule. The X boxes are locked for every curve, the Y
    // boxes unless the curve is editable. Locking is separate from enabling, so a locked box can
    // still be enabled.
    for (int i = 1; i <= 16; ++i) {
        const QString tx = kTX[i];
        const QString ty = kTY[i];
        s.enable(tx, CA);
        s.lock(tx, true);
        s.enable(ty, CA);
        s.lock(ty, !editable);
    }
    // Has to follow the loop, which has just unlocked all Y boxes for this code. With code 15 the
    // points 2 to 15 remain editable and both ends are fixed; with code 3 all 16 are.
    if (in.transferFunction == TransferFunctionFeedbackLinearization) {
        s.lock(QStringLiteral("TY_1"), true);
        s.lock(QStringLiteral("TY_16"), true);
    }
}

void digitalOutputs(const AccessInputs& in, const AccessConditions& c, Section& s) {
    const bool EA = c.EditAllowed;
    const NameArray& out1 = kOut1;
    const NameArray& out2 = kOut2;
    s.enable(QStringLiteral("CmdInvia"), EA);
    s.enableRange(kTCfg72to74, 1, 3, EA);
    // Must come before the loop-current test at the end, which disables 0, 1, 2 and 4 again. With
    // that event ticked, only 3 and 5 of OUT 1 still follow EditAllowed.
    s.enableRange(out1, 0, 4, EA);
    s.enableRange(out2, 0, 4, EA);
    s.enable(out1[5], in.firmwareMinorAtLeast3 && EA);
    s.enable(out2[5], false);
    s.enableRange(out1, 6, 15, false);
    s.enableRange(out2, 6, 15, false);
    // A loop-current fail event on OUT 1 excludes the other OUT 1 events but the pressure fail.
    if (in.loopCurrentFailOut1 && in.firmwareMinorAtLeast3) s.enable(out1, {0, 1, 2, 4}, false);
}

// On most pages the Next button needs ChangeAllowed and a valid entry, while the entry fields need
// ChangeAllowed alone, so a missing entry can still be made. The input defaults, such as -1 for a
// selection, count as not valid and keep Next disabled until a value has been read from the page.
void wizardPages(const AccessInputs& in, const AccessConditions& c, AccessState& st) {
    const bool CA = c.ChangeAllowed;
    const QString next = QStringLiteral("CmdNext");
    {
        Section s(st.windows[AccessWindows::FrmSetupIni]);
        s.enable(next, CA && in.failPosition != -1);
        s.enable(QStringLiteral("CmbCfg_Param_48"), CA);
    }
    {
        Section s(st.windows[AccessWindows::FrmSetupPosSens]);
        s.enable(next, CA);
        s.enable(QStringLiteral("CmdPosSensorAdjust"), !in.fileLoaded && CA);
    }
    {
        Section s(st.windows[AccessWindows::FrmSetupActSize]);
        s.enable(next, CA && in.actuatorSizeValid);
        s.enable({QStringLiteral("SliCfg_Param_84"), QStringLiteral("CckCfg_Param_84")}, CA);
    }
    {
        Section s(st.windows[AccessWindows::FrmSetupActType]);
        s.enable(next, CA && in.actuatorType >= 1 && in.actuatorType <= 3);
        s.enable(kOptCfg81, {1, 2, 3}, CA);
    }
    {
        Section s(st.windows[AccessWindows::FrmSetupBoostType]);
        s.enable(next, CA && (in.boosterCode == 0 || in.boosterCode == 1));
        s.enable(kOptCfg85, {0, 1}, CA);
    }
    {
        Section s(st.windows[AccessWindows::FrmSetupNSupplyPress]);
        s.enable(next, CA && in.supplyPressureValid);
        s.enable(QStringLiteral("TCfg_Param_82"), CA);
    }
    {
        Section s(st.windows[AccessWindows::FrmSetupTune]);
        s.enable(QStringLiteral("CmdStart"), !in.fileLoaded && in.tuneResultOk && CA);
        s.enable(QStringLiteral("CmdPrev"), in.tuneResultOk && CA);
        s.enable(kOptSetupTune, {0, 1}, CA);
        s.enable(QStringLiteral("OptSetupTune_2"), in.firmwareMinorAtLeast3 && CA);
    }
}

// Built at the first call, with default inputs, so queries have an answer before any rules were
// applied. That computation uses the name arrays above, so it must not be triggered from the
// static initialisation of another unit.
AccessState& last() {
    static AccessState state = AccessRules::compute(AccessInputs{});
    return state;
}

} // namespace

QString indexedName(QStringView base, int index) {
    return base.toString() + QLatin1Char('_') + QString::number(index);
}

// Each condition includes the one before it or is stricter. Mode 3 at level 3 gives EditAllowed
// only. Mode -1, nothing selected, is not in service, so at level 1 it permits changes.
AccessConditions accessConditions(int mode, int level, bool selfTuneRunning) {
    AccessConditions c;
    c.EditAllowed = level >= 1 && !selfTuneRunning;
    c.ChangeAllowed = c.EditAllowed && mode != ServiceModeInService;
    c.AdvancedChangeAllowed = c.ChangeAllowed && level >= 2;
    c.ExtraChangeAllowed = c.ChangeAllowed && level >= 3;
    return c;
}

// The pointer leads into this state's hash and is valid only until the state is changed or
// replaced. On the stored state, that means until the next setLastState.
const ControlState* AccessState::find(const QString& window, const QString& control) const {
    const auto w = windows.constFind(window);
    if (w == windows.constEnd()) return nullptr;
    const auto c = w->constFind(control);
    return c == w->constEnd() ? nullptr : &*c;
}

// A name without a rule is refused, but a member that no rule set counts as permissive. TX_1 is
// refused even when enabled, because it is locked.
bool AccessState::isAllowed(const QString& window, const QString& control) const {
    const ControlState* s = find(window, control);
    if (!s) return false;
    return s->enabled.value_or(true) && s->visible.value_or(true) && !s->readOnly.value_or(false);
}

namespace AccessRules {

QString warningInService() {
    return QStringLiteral("To Change Parameters\nSystem must be OUT of SERVICE");
}
QString warningOutOfService() {
    return QStringLiteral("Changing Parameters\nValve can move !");
}

// Starts from an empty state and reads nothing of the previous one, so equal inputs give equal
// states. The rule functions share the main window's section and must run while it is in scope.
AccessState compute(const AccessInputs& in) {
    AccessState st;
    st.inputs = in;
    st.conditions = accessConditions(in.mode, in.level, in.selfTuneRunning);
    const AccessConditions& c = st.conditions;
    {
        Section s(st.windows[AccessWindows::frmMain]);
        banner(in, st, s);
        mainParameterControls(in, c, st, s);
        mainCommands(in, c, st, s);
        mainAdvancedGroups(in, s);
    }
    {
        Section s(st.windows[AccessWindows::FrmGraf]);
        trendWindow(in, c, s);
    }
    {
        Section s(st.windows[AccessWindows::FrmTable]);
        curveEditor(in, c, st, s);
    }
    {
        Section s(st.windows[AccessWindows::FrmDigOutsCfg]);
        digitalOutputs(in, c, s);
    }
    wizardPages(in, c, st);
    return st;
}

const AccessState& lastState() {
    return last();
}
// Copies the whole state over the stored one; references handed out by lastState and conditions
// then show the new values. ApplyAccessRules calls this before it touches the windows, so code run
// by those changes already gets the new answers.
void setLastState(const AccessState& state) {
    last() = state;
}

// Takes the control first and the window second, the reverse of the member function it calls. Both
// are strings, so swapped arguments compile and simply find no rule.
bool isAllowed(const QString& control, const QString& window) {
    return last().isAllowed(window, control);
}
const AccessConditions& conditions() {
    return last().conditions;
}

} // namespace AccessRules
