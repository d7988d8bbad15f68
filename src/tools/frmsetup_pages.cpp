// The wizard pages' controls, where they sit and which handler each one calls. What
// the handlers do is in frmsetup_wizard.cpp.
#include "tools/frmsetup_pages.h"

#include "model/dsmodule_catalogue.h"
#include "console/dsmodule_lists.h"
#include "console/access_apply.h"
#include "console/access_rules.h"
#include "console/pos_sensor_strip.h"
#include "console/shapes.h"
#include "console/wheel_guard.h"
#include "console/window_instance.h"
#include "tools/caption_slider.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFont>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QVBoxLayout>

namespace {

// Shared width of the read-only value boxes in pixels; the sensor reading on page 2 adds 30 to it
// (120) for its larger font.
constexpr int BoxWidth = 90;

// The parent owns the label, so callers may drop the returned pointer. An empty name leaves the
// object name unset, which suits plain text that no code has to look up.
QLabel* makeLabel(QWidget* parent, const QString& text, const QString& name = QString()) {
    auto* label = new QLabel(text, parent);
    if (!name.isEmpty()) label->setObjectName(name);
    return label;
}

// Read-only stops typing but not setText(), so the box shows values that code puts there and the
// user cannot alter them.
QLineEdit* makeBox(QWidget* parent, const QString& name) {
    auto* box = new QLineEdit(parent);
    box->setObjectName(name);
    box->setReadOnly(true);
    box->setAlignment(Qt::AlignRight);
    box->setFixedWidth(BoxWidth);
    return box;
}

// Connects nothing: the caller must connect clicked() to its handler, otherwise the button does
// nothing.
QPushButton* makeButton(QWidget* parent, const QString& name, const QString& caption) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(name);
    return button;
}

// A picture area of a help text or a notice; the pictures themselves come with the
// wizard's help.
QLabel* makePicture(QWidget* parent, const QString& name, QStyle::StandardPixmap icon) {
    auto* picture = new QLabel(parent);
    picture->setObjectName(name);
    // The icon comes from the parent's style, so its look follows the platform. 32 by 32 is an
    // upper limit; a style with smaller icons gives a smaller pixmap.
    picture->setPixmap(parent->style()->standardIcon(icon).pixmap(32, 32));
    return picture;
}

// An option button whose caption is the label beside it (the binders write the
// labels), so the pair sits in one row of the grid.
QRadioButton* makeOption(QWidget* parent, QButtonGroup* group, QGridLayout* grid, int id, int row,
                         const QString& base, QLabel*& label, const QString& caption) {
    // Created without text, because the caption is held by the separate label.
    auto* option = new QRadioButton(parent);
    option->setObjectName(indexedName(base, id));
    // The group id is what idToggled later passes to the page's click handler, so it must equal
    // the option's index there.
    group->addButton(option, id);
    // mid(3) drops the leading "Opt": base "OptCfg_Param_81" gives "Cfg_Param_81", and with the
    // "L" in front "LCfg_Param_81", to which the index is added. A base with another prefix length
    // would give a wrong label name. The label goes back to the caller through the reference.
    label = makeLabel(parent, caption, indexedName(QStringLiteral("L") + base.mid(3), id));
    label->setBuddy(option);
    grid->addWidget(option, row, 0);
    grid->addWidget(label, row, 1);
    return option;
}

// "Don't know" of the actuator size: code grays it to mark a size not known yet; a
// click only ticks or clears it, as a user cannot say "not known".
class SizeUnknownBox : public QCheckBox {
public:
    using QCheckBox::QCheckBox;

protected:
    // Qt calls this on a click in place of its own three-state cycle, which would pass through the
    // grayed state. Here grayed goes to ticked, ticked to clear and clear to ticked.
    // setCheckState() emits stateChanged on a change, so the page's handler still runs.
    void nextCheckState() override {
        setCheckState(checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
    }
};

// The single way by which each page's instance() gets its window, so that creation on first use is
// handled in one place.
template <class Window> Window& hiddenInstance() {
    return WindowInstance::get<Window>();
}

} // namespace

// Builds the frame from top to bottom: heading, content area, optional hint, button row. The
// derived constructor runs afterwards and fills content(), so both the content layout and the
// buttons must exist when this one ends. The page has no parent widget and is a window of its own.
FrmSetupPage::FrmSetupPage(const QString& objectName, const QString& heading, const QString& hint,
                           const QString& shapeName)
    : QWidget(nullptr, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                           Qt::WindowCloseButtonHint) {
    setObjectName(objectName);
    setWindowTitle(QStringLiteral("Set-up Wizard"));
    setFixedSize(PageWidth, PageHeight);
    VbColor::SetFixedBackground(this, VbColor::toQColor(VbColor::NormalPanel));

    auto* outer = new QVBoxLayout(this);
    m_heading = makeLabel(this, heading);
    // Works on a copy of the label's font and scales it, so the heading follows the application
    // font: 8 points become 10.
    QFont bold = m_heading->font();
    bold.setBold(true);
    bold.setPointSizeF(bold.pointSizeF() * 1.25);
    m_heading->setFont(bold);
    outer->addWidget(m_heading);
    // Either branch sets m_content, so a derived page adds its controls in the same way with or
    // without a panel. The stretch of 1 gives the spare height to the content and keeps the
    // buttons at the bottom.
    if (shapeName.isEmpty()) {
        m_content = new QVBoxLayout;
        outer->addLayout(m_content, 1);
    } else {
        auto* shape = new ShapePanel(shapeName, QString(), this);
        // The panel is used for its frame and colour only; the page's heading already serves as
        // the title.
        shape->captionLabel()->hide();
        m_content = shape->body();
        outer->addWidget(shape, 1);
    }
    if (!hint.isEmpty()) outer->addWidget(makeLabel(this, hint));

    auto* buttons = new QHBoxLayout;
    // The stretch before the buttons pushes them to the right edge.
    buttons->addStretch(1);
    CmdPrev = makeButton(this, QStringLiteral("CmdPrev"), QStringLiteral("< Previous"));
    CmdNext = makeButton(this, QStringLiteral("CmdNext"), QStringLiteral("Next >"));
    CmdCancel = makeButton(this, QStringLiteral("CmdCancel"), QStringLiteral("Cancel"));
    for (QPushButton* b : {CmdPrev, CmdNext, CmdCancel})
        buttons->addWidget(b);
    outer->addLayout(buttons);
    // The handlers are virtual, so a click runs the derived page's override. Derived pages must
    // not connect these three buttons to the same handlers again, or one click would run a handler
    // twice.
    connect(CmdPrev, &QPushButton::clicked, this, [this] { CmdPrev_Click(); });
    connect(CmdNext, &QPushButton::clicked, this, [this] { CmdNext_Click(); });
    connect(CmdCancel, &QPushButton::clicked, this, [this] { CmdCancel_Click(); });
}

// ---- Page 1 ------------------------------------------------------------------------

FrmSetupIni& FrmSetupIni::instance() {
    return hiddenInstance<FrmSetupIni>();
}

FrmSetupIni::FrmSetupIni()
    : FrmSetupPage(QStringLiteral("FrmSetupIni"), QStringLiteral("Welcome to the set-up wizard."),
                   QStringLiteral("Click next to confirm selection and to continue."),
                   QStringLiteral("ShapeSignalFail")) {
    auto* c = content();
    c->addWidget(makeLabel(this, QStringLiteral("This step by step sequence will help you to set up your "
                                                "positioner.")));
    c->addWidget(makeLabel(this, QStringLiteral("It should take less than a few minutes to complete.")));
    c->addSpacing(16);
    auto* row = new QHBoxLayout;
    LCfg_Param_48 = makeLabel(this, QStringLiteral("0% signal or signal fail valve open or close ?"),
                              QStringLiteral("LCfg_Param_48"));
    CmbCfg_Param_48 = new QComboBox(this);
    CmbCfg_Param_48->setObjectName(QStringLiteral("CmbCfg_Param_48"));
    // Shown while the list has no current entry (index -1), so a fail position not yet known does
    // not look like a choice.
    CmbCfg_Param_48->setPlaceholderText(QStringLiteral("'Please Select'"));
    CmbCfg_Param_48->setMinimumContentsLength(12);
    auto* question = makeLabel(this, QStringLiteral("?"));
    question->setStyleSheet(QStringLiteral("color: %1; font-weight: bold;")
                                .arg(VbColor::toQColor(VbColor::ErrorTextRed).name()));
    row->addWidget(LCfg_Param_48);
    row->addWidget(CmbCfg_Param_48);
    row->addWidget(question);
    row->addStretch(1);
    c->addLayout(row);
    c->addSpacing(16);
    c->addWidget(
        makeLabel(this, QStringLiteral("Note : This is NOT a software option. 0% signal action is ")));
    c->addWidget(
        makeLabel(this, QStringLiteral("            actuator-tubing-valve related. See inst. manual.")));
    c->addStretch(1);
    // Hands the list to the catalogue under code 48. The handler is connected only further down,
    // so an index change during this call would not reach it.
    DSModule::RegisterCmbCfg_Param(48, CmbCfg_Param_48);
    // Next writes what the list holds: a wheel turn over it must not change the choice.
    WheelGuard::Guard(CmbCfg_Param_48);
    // The signal comes for changes made by code as well as by the user, so the handler has to tell
    // the two apart; the base class has inputByUser() for that.
    connect(CmbCfg_Param_48, &QComboBox::currentIndexChanged, this, [this] { CmbCfg_Param_48_Click(); });
    // Kept as the last step, here and on the other pages, so that all the page's controls exist
    // when the access rules get the window.
    AccessApply::registerWindow(this);
}

// ---- Page 2 ------------------------------------------------------------------------

FrmSetupPosSens& FrmSetupPosSens::instance() {
    return hiddenInstance<FrmSetupPosSens>();
}

FrmSetupPosSens::FrmSetupPosSens()
    : FrmSetupPage(QStringLiteral("FrmSetupPosSens"), QStringLiteral("Set up Position Sensor"),
                   QStringLiteral("Click next to continue.")) {
    auto* c = content();
    auto* reading = new QHBoxLayout;
    LbCurrPosADCReading = makeLabel(this, QStringLiteral("  Actual sensor pos. reading"),
                                    QStringLiteral("LbCurrPosADCReading"));
    TCurrPosADCReading = makeBox(this, QStringLiteral("TCurrPosADCReading"));
    // A fixed-pitch font keeps the digits in place while the reading changes.
    QFont courier(QStringLiteral("Courier New"));
    courier.setPointSizeF(14.25);
    courier.setBold(true);
    TCurrPosADCReading->setFont(courier);
    TCurrPosADCReading->setFixedWidth(BoxWidth + 30);
    reading->addWidget(LbCurrPosADCReading);
    reading->addWidget(TCurrPosADCReading);
    reading->addStretch(1);
    c->addLayout(reading);

    PosADCStrip = new PosSensorStrip(this);
    PosADCStrip->setObjectName(QStringLiteral("PosADCStrip"));
    c->addWidget(PosADCStrip, 0, Qt::AlignHCenter);

    auto* limits = new QGridLayout;
    const char* captions[2] = {" Sensor pos. lower limit", " Sensor pos. upper limit"};
    // Index 0 is the lower limit and 1 the upper, in the captions, the grid rows, the object names
    // and the array alike.
    for (int i = 0; i < 2; ++i) {
        m_TCurrPosADCLimits[size_t(i)] = makeBox(this, indexedName(u"TCurrPosADCLimits", i));
        limits->addWidget(makeLabel(this, QString::fromLatin1(captions[i])), i, 0);
        limits->addWidget(m_TCurrPosADCLimits[size_t(i)], i, 1);
        // Plain text for the user: the boxes are read-only and nothing in this constructor checks
        // the range.
        limits->addWidget(makeLabel(this, QStringLiteral("MIN 100 MAX 4000")), i, 2);
    }
    // Column 3 is empty and takes the spare width, so the three used columns stay together on the
    // left.
    limits->setColumnStretch(3, 1);
    c->addLayout(limits);
    CmdPosSensorAdjust =
        makeButton(this, QStringLiteral("CmdPosSensorAdjust"), QStringLiteral("Position Sensor Adjustment"));
    c->addWidget(CmdPosSensorAdjust, 0, Qt::AlignLeft);
    c->addStretch(1);
    connect(CmdPosSensorAdjust, &QPushButton::clicked, this, &FrmSetupPosSens::CmdPosSensorAdjust_Click);
    AccessApply::registerWindow(this);
}

// Any index other than 0 or 1 gives nullptr, so a caller with a computed index must test the
// result.
QLineEdit* FrmSetupPosSens::TCurrPosADCLimits(int i) const {
    return i == 0 || i == 1 ? m_TCurrPosADCLimits[size_t(i)] : nullptr;
}

// ---- Page 3 ------------------------------------------------------------------------

FrmSetupActSize& FrmSetupActSize::instance() {
    return hiddenInstance<FrmSetupActSize>();
}

FrmSetupActSize::FrmSetupActSize()
    : FrmSetupPage(QStringLiteral("FrmSetupActSize"), QStringLiteral("Select Actuator Volume"),
                   QStringLiteral("Click next to confirm selection and to continue."),
                   QStringLiteral("ShapeActSizeCfg")) {
    auto* c = content();
    c->addWidget(makeLabel(this, QStringLiteral("MEDIUM size is about 10 lt")));
    c->addSpacing(12);
    auto* sizes = new QHBoxLayout;
    sizes->addWidget(makeLabel(this, QStringLiteral("SMALL")));
    sizes->addStretch(1);
    sizes->addWidget(makeLabel(this, QStringLiteral("MEDIUM")));
    sizes->addStretch(1);
    sizes->addWidget(makeLabel(this, QStringLiteral("LARGE")));
    c->addLayout(sizes);
    SliCfg_Param_84 = new CaptionSlider(Qt::Horizontal, this);
    SliCfg_Param_84->setObjectName(QStringLiteral("SliCfg_Param_84"));
    SliCfg_Param_84->setTickPosition(QSlider::TicksBelow);
    c->addWidget(SliCfg_Param_84);
    auto* ends = new QHBoxLayout;
    ends->addWidget(makeLabel(this, QStringLiteral("less than 2 lt")));
    ends->addStretch(1);
    ends->addWidget(makeLabel(this, QStringLiteral("more than 100 lt")));
    c->addLayout(ends);
    c->addSpacing(12);
    // Held through a plain QCheckBox pointer; the changed click behaviour still applies because
    // nextCheckState() is virtual.
    CckCfg_Param_84 = new SizeUnknownBox(QStringLiteral("Don't know"), this);
    CckCfg_Param_84->setObjectName(QStringLiteral("CckCfg_Param_84"));
    CckCfg_Param_84->setTristate(true);
    c->addWidget(CckCfg_Param_84);
    c->addStretch(1);
    // Scroll (a drag, a click on the groove, a key) and MouseDown on the thumb; a wheel
    // turn would scroll it too, and Next would write the size the user never chose.
    WheelGuard::Guard(SliCfg_Param_84);
    // actionTriggered comes from user actions and not from setValue(), so filling the slider by
    // code does not count as a choice. When it is emitted sliderPosition() is already new but
    // value() may still be the old one, which matters to a handler that reads the size.
    connect(SliCfg_Param_84, &QSlider::actionTriggered, this, [this] { SliCfg_Param_84_Scroll(); });
    // Pressing the thumb without moving it triggers no slider action, yet it must count as
    // choosing the size shown; hence this second connection.
    connect(SliCfg_Param_84, &QSlider::sliderPressed, this, [this] { SliCfg_Param_84_Scroll(); });
    // stateChanged also comes when code grays or clears the box, for instance when choosing a size
    // clears it, so the handler must allow for calls that are not clicks.
    connect(CckCfg_Param_84, &QCheckBox::stateChanged, this, [this] { CckCfg_Param_84_Click(); });
    AccessApply::registerWindow(this);
}

// ---- Page 4 ------------------------------------------------------------------------

FrmSetupActType& FrmSetupActType::instance() {
    return hiddenInstance<FrmSetupActType>();
}

FrmSetupActType::FrmSetupActType()
    : FrmSetupPage(QStringLiteral("FrmSetupActType"), QStringLiteral("Select Actuator Type"),
                   QStringLiteral("Click next to confirm selection and to continue."),
                   QStringLiteral("ShapeActTypeCfg")) {
    auto* row = new QHBoxLayout;
    auto* options = new QGridLayout;
    OptCfg_Param_81Group = new QButtonGroup(this);
    const char* captions[3] = {" Single Acting", " Double Acting", " Double Acting with spring"};
    // Ids run from 1 to 3 while array places and grid rows run from 0: option 3 is stored in
    // m_opt[2] and sits in row 2.
    for (int i = 1; i <= 3; ++i)
        m_opt[size_t(i - 1)] =
            makeOption(this, OptCfg_Param_81Group, options, i, i - 1, QStringLiteral("OptCfg_Param_81"),
                       m_lbl[size_t(i - 1)], QString::fromLatin1(captions[i - 1]));
    // Row 3 lies below the last option and takes the spare height, which keeps the options
    // together at the top.
    options->setRowStretch(3, 1);
    row->addLayout(options, 1);

    auto* help = new QVBoxLayout;
    for (int i = 0; i < 4; ++i) {
        // The help lines start empty; their text depends on the actuator type and is set later.
        m_help[size_t(i)] = makeLabel(this, QString(), indexedName(u"LabelHelp", i));
        help->addWidget(m_help[size_t(i)]);
    }
    auto* pictures = new QHBoxLayout;
    PictureHelp = makePicture(this, QStringLiteral("PictureHelp"), QStyle::SP_MessageBoxInformation);
    ImageSingleHelp = makePicture(this, QStringLiteral("ImageSingleHelp"), QStyle::SP_ArrowRight);
    ImageDoubleHelp = makePicture(this, QStringLiteral("ImageDoubleHelp"), QStyle::SP_BrowserReload);
    for (QLabel* p : {PictureHelp, ImageSingleHelp, ImageDoubleHelp}) {
        // A hidden widget takes no room in its layout, so a picture shown alone moves to the left
        // end of the row.
        p->hide();
        pictures->addWidget(p);
    }
    pictures->addStretch(1);
    help->addLayout(pictures);
    help->addStretch(1);
    row->addLayout(help, 1);
    content()->addLayout(row);
    // Changing the selection toggles two buttons: going from 1 to 2 reports 1 as off and 2 as on.
    // The test on "on" leaves one handler call, with 2. The signal also comes when code checks an
    // option.
    connect(OptCfg_Param_81Group, &QButtonGroup::idToggled, this, [this](int id, bool on) {
        if (on) OptCfg_Param_81_Click(id);
    });
    AccessApply::registerWindow(this);
}

// Takes the option's own number, 1 to 3, and shifts it to the array place; 0 gives nullptr, not
// the first option.
QRadioButton* FrmSetupActType::OptCfg_Param_81(int i) const {
    return i >= 1 && i <= 3 ? m_opt[size_t(i - 1)] : nullptr;
}
QLabel* FrmSetupActType::LCfg_Param_81(int i) const {
    return i >= 1 && i <= 3 ? m_lbl[size_t(i - 1)] : nullptr;
}
// Unlike the options, the help lines count from 0.
QLabel* FrmSetupActType::LabelHelp(int i) const {
    return i >= 0 && i <= 3 ? m_help[size_t(i)] : nullptr;
}

// ---- Page 5 ------------------------------------------------------------------------

FrmSetupBoostType& FrmSetupBoostType::instance() {
    return hiddenInstance<FrmSetupBoostType>();
}

FrmSetupBoostType::FrmSetupBoostType()
    : FrmSetupPage(QStringLiteral("FrmSetupBoostType"), QStringLiteral("Select Booster Type"),
                   QStringLiteral("Click next to confirm selection and to continue."),
                   QStringLiteral("ShapeBoostTypeCfg")) {
    auto* c = content();
    LCfg_Param_85_Gen =
        makeLabel(this, QStringLiteral("Does the actuator have boosters or quick exhaust fitted ?"),
                  QStringLiteral("LCfg_Param_85_Gen"));
    c->addWidget(LCfg_Param_85_Gen);
    auto* row = new QHBoxLayout;
    auto* options = new QGridLayout;
    OptCfg_Param_85Group = new QButtonGroup(this);
    const char* captions[2] = {"No", "Yes"};
    // Here the ids start at 0, so id, grid row and array place are the same number: "No" is 0 and
    // "Yes" is 1.
    for (int i = 0; i <= 1; ++i)
        m_opt[size_t(i)] =
            makeOption(this, OptCfg_Param_85Group, options, i, i, QStringLiteral("OptCfg_Param_85"),
                       m_lbl[size_t(i)], QString::fromLatin1(captions[i]));
    options->setRowStretch(2, 1);
    row->addLayout(options, 1);
    auto* help = new QVBoxLayout;
    // One sentence split over two labels. The text is fixed, so showing or hiding both labels is
    // enough to switch the help.
    const char* helpTexts[2] = {"- Keep the activation", "  bypass open "};
    for (int i = 0; i < 2; ++i) {
        m_help[size_t(i)] = makeLabel(this, QString::fromLatin1(helpTexts[i]), indexedName(u"LabelHelp", i));
        m_help[size_t(i)]->hide();
        help->addWidget(m_help[size_t(i)]);
    }
    PictureHelp = makePicture(this, QStringLiteral("PictureHelp"), QStyle::SP_MessageBoxInformation);
    PictureHelp->hide();
    help->addWidget(PictureHelp);
    help->addStretch(1);
    row->addLayout(help, 1);
    c->addLayout(row);
    // Clicking the option that is already checked toggles nothing, so the handler runs only when
    // the selection really changes.
    connect(OptCfg_Param_85Group, &QButtonGroup::idToggled, this, [this](int id, bool on) {
        if (on) OptCfg_Param_85_Click(id);
    });
    AccessApply::registerWindow(this);
}

QRadioButton* FrmSetupBoostType::OptCfg_Param_85(int i) const {
    return i == 0 || i == 1 ? m_opt[size_t(i)] : nullptr;
}
QLabel* FrmSetupBoostType::LCfg_Param_85(int i) const {
    return i == 0 || i == 1 ? m_lbl[size_t(i)] : nullptr;
}
QLabel* FrmSetupBoostType::LabelHelp(int i) const {
    return i == 0 || i == 1 ? m_help[size_t(i)] : nullptr;
}

// ---- Supply pressure boxes ---------------------------------------------------------

FrmSetupNSupplyPress& FrmSetupNSupplyPress::instance() {
    return hiddenInstance<FrmSetupNSupplyPress>();
}

// Built like a visible page so that its boxes have owners, object names and access rules, although
// the wizard skips it.
FrmSetupNSupplyPress::FrmSetupNSupplyPress()
    : FrmSetupPage(QStringLiteral("FrmSetupNSupplyPress"), QString(),
                   QStringLiteral("Click next to confirm selection and to continue.")) {
    auto* grid = new QGridLayout;
    m_TELABVAR1 = makeBox(this, indexedName(u"TELABVAR", 1));
    // The caption is taken from the catalogue row, which keeps it equal to the catalogue's text.
    // Row 82 must exist, as the result is used without a test.
    LCfg_Param_82 =
        makeLabel(this, QString::fromLatin1(DSModule::Row(82)->caption), QStringLiteral("LCfg_Param_82"));
    TCfg_Param_82 = makeBox(this, QStringLiteral("TCfg_Param_82"));
    LCfg_Param_82->setBuddy(TCfg_Param_82);
    grid->addWidget(m_TELABVAR1, 0, 1);
    grid->addWidget(LCfg_Param_82, 1, 0);
    grid->addWidget(TCfg_Param_82, 1, 1);
    grid->setColumnStretch(2, 1);
    grid->setRowStretch(2, 1);
    content()->addLayout(grid);
    AccessApply::registerWindow(this);
}

// The index is kept although there is one box; any value but 1 gives nullptr.
QLineEdit* FrmSetupNSupplyPress::TELABVAR(int i) const {
    return i == 1 ? m_TELABVAR1 : nullptr;
}

// ---- Self-tune page ----------------------------------------------------------------

FrmSetupTune& FrmSetupTune::instance() {
    return hiddenInstance<FrmSetupTune>();
}

FrmSetupTune::FrmSetupTune() : FrmSetupPage(QStringLiteral("FrmSetupTune"), QString(), QString()) {
    // Done while the window is still hidden, since changing the flags of a shown window hides it.
    // Without the close button the user leaves through the page's own buttons.
    setWindowFlag(Qt::WindowCloseButtonHint, false);
    auto* c = content();
    // The base class's heading label is reused under a second name, so a text set through
    // LabelTipoCalib changes the page's heading.
    LabelTipoCalib = heading();
    LabelTipoCalib->setObjectName(QStringLiteral("LabelTipoCalib"));
    LabelTipoCalib->setText(QStringLiteral("Self Tune"));
    const char* captions[3] = {"Control parameters and stroke", "Only stroke", "Only control parameters"};
    // The group gives the options ids 0 to 2 and makes them exclusive. No toggle signal is
    // connected, so choosing one starts nothing, and none is checked at first.
    auto* options = new QButtonGroup(this);
    for (int i = 0; i < 3; ++i) {
        m_opt[size_t(i)] = new QRadioButton(QString::fromLatin1(captions[i]), this);
        m_opt[size_t(i)]->setObjectName(indexedName(u"OptSetupTune", i));
        options->addButton(m_opt[size_t(i)], i);
        c->addWidget(m_opt[size_t(i)]);
    }
    auto* error = new QHBoxLayout;
    PictureExc = makePicture(this, QStringLiteral("PictureExc"), QStyle::SP_MessageBoxWarning);
    PictureExc->hide();
    TxtSetupTuneError = new QPlainTextEdit(this);
    TxtSetupTuneError->setObjectName(QStringLiteral("TxtSetupTuneError"));
    TxtSetupTuneError->setReadOnly(true);
    TxtSetupTuneError->setFixedHeight(60);
    error->addWidget(PictureExc, 0, Qt::AlignTop);
    error->addWidget(TxtSetupTuneError, 1);
    c->addLayout(error);
    auto* progress = new QHBoxLayout;
    LbMin = makeLabel(this, QStringLiteral("0%"), QStringLiteral("LbMin"));
    ProgBarSetupTune = new QProgressBar(this);
    ProgBarSetupTune->setObjectName(QStringLiteral("ProgBarSetupTune"));
    // A scale of 1000 allows steps of a tenth of a percent: 255 stands for 25.5 %. The bar's own
    // text is off because the labels beside it mark the ends.
    ProgBarSetupTune->setRange(0, 1000);
    ProgBarSetupTune->setValue(0);
    ProgBarSetupTune->setTextVisible(false);
    LbMax = makeLabel(this, QStringLiteral("100%"), QStringLiteral("LbMax"));
    progress->addWidget(LbMin);
    progress->addWidget(ProgBarSetupTune, 1);
    progress->addWidget(LbMax);
    c->addLayout(progress);
    c->addStretch(1);
    // The page's own buttons: ABORT on the left of the row, Start in place of Next.
    CmdAbort = makeButton(this, QStringLiteral("CmdAbort"), QStringLiteral("ABORT"));
    // Disabled from the start, as there is nothing to abort before a self-tune begins.
    CmdAbort->setEnabled(false);
    // The base class's button becomes Start and CmdNext becomes null, so code that handles pages
    // through FrmSetupPage must test CmdNext before using it. The pointer has to be copied before
    // it is cleared.
    CmdStart = CmdNext;
    CmdNext = nullptr;
    // Renamed too, so a search by object name finds "CmdStart" here and no "CmdNext".
    CmdStart->setObjectName(QStringLiteral("CmdStart"));
    CmdStart->setText(QStringLiteral("Start"));
    // Goes into the content area after the stretch, and so sits just above the button row, at the
    // left.
    c->addWidget(CmdAbort, 0, Qt::AlignLeft);
    // The base class's connection on this button remains, but it calls CmdNext_Click(), which this
    // page leaves as the empty base version; the start handler therefore needs its own connection.
    // Overriding CmdNext_Click() here would make Start run both.
    connect(CmdStart, &QPushButton::clicked, this, &FrmSetupTune::CmdStart_Click);
    connect(CmdAbort, &QPushButton::clicked, this, &FrmSetupTune::CmdAbort_Click);
    AccessApply::registerWindow(this);
}

// Indices 0 to 2 follow the order of the captions in the constructor; others give nullptr.
QRadioButton* FrmSetupTune::OptSetupTune(int i) const {
    return i >= 0 && i <= 2 ? m_opt[size_t(i)] : nullptr;
}
