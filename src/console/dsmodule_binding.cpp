/*
 * Moves parameter values between plain numbers and the widgets of the digital outputs window and
 * the set-up wizard, and shows live readings in the main window. ShowParamReply calls the setters
 * when a reply arrives and takes FieldShownText of the same parameter afterwards, so a setter must
 * be done before that text is read. Two parts of ProgramState are fed here: ActuatorType, stored
 * with option group 81, and the DevVar array, written by ShowDevVar, which also reads ActuatorType
 * to decide whether a DP reading counts as PA. Helpers that look up a widget may return null,
 * which the setText overloads let pass.
 */
#include "console/dsmodule_binding.h"

#include "model/check_code.h"

#include "model/dsmodule_catalogue.h"
#include "console/dsmodule_lists.h"
#include "model/gestgen.h"
#include "console/frmmain.h"
#include "model/general_firmware.h"
#include "console/general_indicators.h"
#include "model/program_state.h"
#include "tools/caption_slider.h"
#include "model/curve_tables.h"
#include "tools/frmdigoutscfg.h"
#include "tools/frmsetup_pages.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <algorithm>
#include <utility>

namespace Seams {
namespace {
// The function-local static is built on first use, so installing a hook does not depend on the
// order of static initialization.
TrendCkDrawFn& trendCkDraw() {
    static TrendCkDrawFn fn;
    return fn;
}
} // namespace
void SetTrendCkDraw(TrendCkDrawFn fn) {
    trendCkDraw() = std::move(fn);
}
} // namespace Seams

namespace DSModule {

namespace {

constexpr int16_t kIdxActuatorType = 81;
constexpr int16_t kIdxBoosters = 85;

bool imperial() {
    return programState().UnitSystem == 1;
}

QString pressureUnit() {
    return imperial() ? QStringLiteral("PSI") : QStringLiteral("bar");
}

void setText(QLineEdit* box, const QString& text) {
    if (box) box->setText(text);
}
void setText(QLabel* label, const QString& text) {
    if (label) label->setText(text);
}

// The option group of the index with its first and last option number; nullptr for
// an index without options.
struct OptionGroup {
    QButtonGroup* group = nullptr;
    int first = 0;
    // With these defaults a loop from first to last runs zero times, so InitData_OptCfg_Param does
    // nothing for an index without options.
    int last = -1;
};

OptionGroup optionGroup(int16_t index) {
    const OptionRange r = OptionCodes(index);
    if (index == kIdxActuatorType) return {FrmSetupActType::instance().OptCfg_Param_81Group, r.first, r.last};
    if (index == kIdxBoosters) return {FrmSetupBoostType::instance().OptCfg_Param_85Group, r.first, r.last};
    return {};
}

QLabel* optionLabel(int16_t index, int option) {
    if (index == kIdxActuatorType) return FrmSetupActType::instance().LCfg_Param_81(option);
    if (index == kIdxBoosters) return FrmSetupBoostType::instance().LCfg_Param_85(option);
    return nullptr;
}

// The group must not be null; both callers return early in that case. Exclusivity is restored at
// the end, so the next button checked again unchecks the others, and until then checkedId gives
// -1.
void clearGroup(QButtonGroup* group) {
    // An exclusive group keeps one button checked; only a non-exclusive one can be
    // emptied.
    group->setExclusive(false);
    for (QAbstractButton* b : group->buttons())
        b->setChecked(false);
    group->setExclusive(true);
}

QLineEdit* mainDevVarBox(int16_t i) {
    frmMain* main = frmMain::instance();
    return main ? main->TDEVVAR(i) : nullptr;
}

QLabel* mainDevVarUnit(int16_t i) {
    frmMain* main = frmMain::instance();
    return main ? main->LDEVVARUI(i) : nullptr;
}

QLineEdit* elabVarBox(int16_t index) {
    if (index == ElabVarPosError) {
        frmMain* main = frmMain::instance();
        return main ? main->TELABVAR(0) : nullptr;
    }
    if (index == ElabVarSupplyPressure) return FrmSetupNSupplyPress::instance().TELABVAR(1);
    return nullptr;
}

} // namespace

// ---- Level boxes -----------------------------------------------------------------------

float GetData_TCfg_Param_72_74(int16_t box) {
    if (box < 1 || box > 3) return 0;
    return GestGen::ValSingle(FrmDigOutsCfg::instance().TCfg_Param_72_74(box)->text());
}

void SetData_TCfg_Param_72_74(int16_t box, double value) {
    if (box < 1 || box > 3) return;
    // The decimals match what the reply decoder delivers: 72 and 73 arrive divided by 100, so raw
    // 755 becomes "7.55", while 74 arrives divided by 10, so raw 65 becomes "6.5".
    FrmDigOutsCfg::instance().TCfg_Param_72_74(box)->setText(
        GestGen::Format(value, box == 3 ? QStringLiteral("0.0") : QStringLiteral("0.00")));
}

// ---- Option groups ---------------------------------------------------------------------

void InitData_OptCfg_Param(int16_t index) {
    const OptionGroup g = optionGroup(index);
    for (int option = g.first; option <= g.last; ++option)
        setText(optionLabel(index, int16_t(option)), OptCfg_ParamText(index, int16_t(option)));
}

void ClearData_OptCfg_Param(int16_t index) {
    const OptionGroup g = optionGroup(index);
    if (!g.group) return;
    clearGroup(g.group);
    if (index == kIdxActuatorType) programState().ActuatorType = -1;
}

int16_t GetData_OptCfg_Param(int16_t index) {
    const OptionGroup g = optionGroup(index);
    if (!g.group) return -1;
    const int id = g.group->checkedId();
    return id >= g.first && id <= g.last ? int16_t(id) : int16_t(-1);
}

void SetData_OptCfg_Param(int16_t index, int16_t code) {
    const OptionGroup g = optionGroup(index);
    if (!g.group) return;
    clearGroup(g.group);
    // A code outside the options leaves the group empty: 7 for index 81 checks nothing, so
    // GetData_OptCfg_Param then gives -1 although ActuatorType holds 7. A number inside the range
    // needs a button with that id, because button() returns null for an unknown one.
    if (code >= g.first && code <= g.last) g.group->button(code)->setChecked(true);
    if (index == kIdxActuatorType) programState().ActuatorType = code;
}

// ---- Normal supply pressure --------------------------------------------------------------

void ClearData_TCfg_Param_82() {
    FrmSetupNSupplyPress::instance().TCfg_Param_82->clear();
}

double GetData_TCfg_Param_82() {
    return GestGen::ValDouble(FrmSetupNSupplyPress::instance().TCfg_Param_82->text());
}

void SetData_TCfg_Param_82(double value) {
    FrmSetupNSupplyPress::instance().TCfg_Param_82->setText(GestGen::Format(value, QStringLiteral("0.0")));
}

bool CheckData_TCfg_Param_82() {
    const QString text = FrmSetupNSupplyPress::instance().TCfg_Param_82->text();
    // Text that is not a number is refused before the conversion, so whatever ValSingle makes of
    // it cannot pass as a pressure. Both limits are valid: 10 passes, 10.1 does not.
    if (!GestGen::IsNumeric(text)) return false;
    const float value = GestGen::ValSingle(text);
    return value >= 0 && value <= 10;
}

// ---- Actuator size -------------------------------------------------------------------------

void InitData_SliCfg_Param_84() {
    FrmSetupActSize& page = FrmSetupActSize::instance();
    page.SliCfg_Param_84->setRange(1, 10);
    page.SliCfg_Param_84->setValue(5);
    page.SliCfg_Param_84->setTickInterval(1);
    // The slider stands at 5, but while the box is grayed GetData_SliCfg_Param_84 ignores it and
    // returns -1, so CheckData_SliCfg_Param_84 fails until a choice is made.
    page.CckCfg_Param_84->setCheckState(Qt::PartiallyChecked);
}

// Unknown and "Don't know" leave the slider where it was; the box alone tells them apart from a
// size. Any negative code reads back as -1, and with the range 1..10 a code of 12 is clamped and
// reads back as 10.
void SetData_SliCfg_Param_84(int16_t code) {
    FrmSetupActSize& page = FrmSetupActSize::instance();
    if (code < 0) {
        page.CckCfg_Param_84->setCheckState(Qt::PartiallyChecked);
    } else if (code == 0) {
        page.CckCfg_Param_84->setCheckState(Qt::Checked);
    } else {
        page.CckCfg_Param_84->setCheckState(Qt::Unchecked);
        QSlider* slider = page.SliCfg_Param_84;
        slider->setValue(std::clamp(int(code), slider->minimum(), slider->maximum()));
    }
}

int16_t GetData_SliCfg_Param_84() {
    FrmSetupActSize& page = FrmSetupActSize::instance();
    switch (page.CckCfg_Param_84->checkState()) {
    case Qt::Checked:
        return 0;
    case Qt::PartiallyChecked:
        return -1;
    default:
        return int16_t(page.SliCfg_Param_84->value());
    }
}

bool CheckData_SliCfg_Param_84() {
    return IsActSizeCode(GetData_SliCfg_Param_84());
}

// The state numbers differ from Qt's: here 1 is ticked and 2 is grayed, whereas
// Qt::PartiallyChecked is 1 and Qt::Checked is 2, so a plain cast would swap the two. Any number
// but 0, 1 and 2 returns before the guard is taken and changes nothing.
void SetValue_CckCfg_Param_84(int16_t state) {
    Qt::CheckState s = Qt::Unchecked;
    if (state == 1)
        s = Qt::Checked;
    else if (state == 2)
        s = Qt::PartiallyChecked;
    else if (state != 0)
        return;
    const UpdatingControlsGuard guard;
    FrmSetupActSize::instance().CckCfg_Param_84->setCheckState(s);
}

void SetText_SliCfg_Param_84(int16_t code) {
    FrmSetupActSize::instance().SliCfg_Param_84->setCaptionText(ActSizeText(code));
}

// ---- Live values ------------------------------------------------------------------------

void ClearDevVars() {
    for (int16_t i = 0; i < 8; ++i)
        setText(mainDevVarBox(i), QString());
    for (int16_t i = DevVarPI; i <= DevVarDP; ++i)
        setText(mainDevVarUnit(i), pressureUnit());
}

void ShowDevVar(int16_t i, float v) {
    if (i < 0 || i > 7) return;
    ProgramState& ps = programState();
    // Stored before any conversion and before the box is looked up, so the array holds device
    // units and stays current even with no main window.
    ps.DevVar[size_t(i)] = v;
    QLineEdit* box = mainDevVarBox(i);
    switch (i) {
    case DevVarActPos:
    case DevVarReqPos:
    case DevVarInput:
        setText(box, GestGen::Format(v, QStringLiteral("0.00")));
        if (i == DevVarActPos) General::SetActPosBar(double(v) * 100);
        if (i == DevVarReqPos) General::SetReqPosBar(double(v) * 100);
        if (i == DevVarInput && box) box->setEnabled(true);
        break;
    case DevVarPI:
    case DevVarPA:
    case DevVarDP:
        setText(mainDevVarUnit(i), pressureUnit());
        setText(box, imperial() ? GestGen::Format(BarToPsi(v), QStringLiteral("0.0"))
                                : GestGen::Format(v, QStringLiteral("0.00")));
        // Such a device reports the actuator pressure as DP.
        if (i == DevVarDP && General::IsFirmware1_0or1_1() && ps.ActuatorType == 1) {
            // ActuatorType must already hold 1, which SetData_OptCfg_Param stores for index 81.
            // The array is copied in device units and the box as converted text, so both agree
            // without a second conversion. A PA reading shown later overwrites them until the next
            // DP value.
            ps.DevVar[DevVarPA] = ps.DevVar[DevVarDP];
            setText(mainDevVarBox(DevVarPA), box ? box->text() : QString());
            QLabel* unit = mainDevVarUnit(DevVarDP);
            setText(mainDevVarUnit(DevVarPA), unit ? unit->text() : pressureUnit());
        }
        break;
    case DevVarTE:
        // The Unicode escape takes exactly four hex digits, so the F and C after it stay separate
        // letters.
        setText(mainDevVarUnit(i), imperial() ? QStringLiteral("\u00B0F") : QStringLiteral("\u00B0C"));
        setText(box, GestGen::Format(imperial() ? CelsiusToFahrenheit(v) : v, QStringLiteral("0.0")));
        break;
    default: // DevVarVI
        setText(box, GestGen::Format(v, QStringLiteral("0.00")));
        break;
    }
}

void EnableDevVar(int16_t index, bool flag) {
    frmMain* main = frmMain::instance();
    if (index == DevVarInput) {
        if (main && main->TDEVVAR(DevVarInput)) main->TDEVVAR(DevVarInput)->setEnabled(flag);
    } else if (index == DevVarDP) {
        // The widgets need the main window, but the trend trace below is switched even without
        // one. It is called through a copy of the hook, so replacing the hook during the call does
        // not disturb it.
        if (main) {
            // The casts give the braced list a single element type; labels and line edits are
            // different pointer types, and the loop could not deduce one.
            for (QWidget* w : {static_cast<QWidget*>(main->LDEVVARNAME(DevVarDP)),
                               static_cast<QWidget*>(main->TDEVVAR(DevVarDP)),
                               static_cast<QWidget*>(main->LDEVVARUI(DevVarDP))})
                if (w) w->setVisible(flag);
            if (main->TDEVVAR(DevVarDP)) main->TDEVVAR(DevVarDP)->setEnabled(flag);
        }
        // Curve 5 of the trend windows is the DP trace.
        if (const Seams::TrendCkDrawFn fn = Seams::trendCkDraw(); fn) fn(5, flag);
    }
}

void ClearElabVars() {
    setText(elabVarBox(ElabVarPosError), QString());
    setText(elabVarBox(ElabVarSupplyPressure), QString());
}

QString GetElabVar(int16_t index) {
    QLineEdit* box = elabVarBox(index);
    return box ? box->text() : QString();
}

void ShowElabVar(int16_t index, double value) {
    if (index == ElabVarPosError)
        setText(elabVarBox(index), GestGen::Format(value, QStringLiteral("0.00")));
    else if (index == ElabVarSupplyPressure)
        setText(elabVarBox(index), GestGen::Format(value, QStringLiteral("0.0")));
}

// ---- What a parameter's field shows -----------------------------------------------------

QString FieldShownText(int16_t index) {
    // The catalogue row decides which window and which kind of control is read. ShowParamReply
    // records the result straight after setting the field, so the text must depend on the field's
    // state alone; otherwise an untouched field would look edited.
    const CatalogueRow* r = Row(index);
    if (!r) return QString();
    const auto boxText = [](const QLineEdit* box) { return box ? box->text() : QString(); };
    switch (r->control) {
    case FieldControl::TextBox:
        if (r->window == FieldWindow::frmMain) {
            frmMain* main = frmMain::instance();
            return main ? boxText(main->TCfg_Param(index)) : QString();
        }
        if (r->window == FieldWindow::FrmDigOutsCfg)
            return boxText(FrmDigOutsCfg::instance().TCfg_Param_72_74(index - 71));
        if (r->window == FieldWindow::FrmSetupNSupplyPress)
            return boxText(FrmSetupNSupplyPress::instance().TCfg_Param_82);
        return QString();
    case FieldControl::CheckBox: {
        frmMain* main = frmMain::instance();
        const QCheckBox* box = main ? main->CckCfg_Param(index) : nullptr;
        return box ? QString::number(CheckCode::of(box->checkState())) : QString();
    }
    case FieldControl::List:
        return QString::number(GetData_CmbCfg_Param(index));
    case FieldControl::Options:
        return QString::number(GetData_OptCfg_Param(index));
    case FieldControl::Slider:
        return QString::number(GetData_SliCfg_Param_84());
    case FieldControl::Store:
        // Indexes 51 to 66 are curve points 1 to 16. Nine significant digits tell any two
        // single-precision values apart; the default six would turn both 12.34567 and 12.34568
        // into 12.3457.
        if (index >= 51 && index <= 66)
            return QString::number(GetUserCurvePoint(int16_t(index - 50)), 'g', 9);
        if (index == 68 || index == 69) return QString::number(GetDigOutCfg(int16_t(index - 67)));
        return QString();
    }
    return QString();
}

} // namespace DSModule
