// The main window's controls and where they sit. Only construction lives here:
// the controls get their behaviour in the files of the subsystems that drive them.
#include "console/frmmain.h"

#include "model/dsmodule_catalogue.h"
#include "console/dsmodule_lists.h"
#include "console/access_apply.h"
#include "console/pos_sensor_strip.h"
#include "console/shapes.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QStyle>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// The address of the current main window, or null while there is none. The constructor sets it and
// the destructor clears it, but only when it still holds the window being destroyed.
frmMain* g_instance = nullptr;

// Widths of the boxes, so that the columns line up and the window keeps its size
// when values arrive.
constexpr int NumberBoxWidth = 72;
// The boxes of parameters 36 and 37 add 26 to this: 230 + 26 = 256 pixels, which fits the live
// column, whose fixed 286 pixels less the frame's margins of 8 on both sides leave 270.
constexpr int WideBoxWidth = 230;
constexpr int ListMinimumChars = 22;

// Joins a base name and a number with an underscore, so ("TCfg_Param", 7) gives "TCfg_Param_7".
// Button names written out in full below, such as CmdCalib_2, follow the same pattern because
// CmdCalib_Click builds its AccessSource name from base and index.
QString indexedName(const char* base, int index) {
    return QStringLiteral("%1_%2").arg(QLatin1String(base)).arg(index);
}

// The box is read-only but not disabled. Typing has no effect, yet an enabled box still receives
// the double-click that the filters of connectEditors turn into an editor. Disabling it is left to
// the access rules, so the two states must not be mixed up.
QLineEdit* makeBox(QWidget* parent, const QString& name, int width) {
    auto* box = new QLineEdit(parent);
    box->setObjectName(name);
    box->setReadOnly(true);
    box->setAlignment(Qt::AlignRight);
    box->setFixedWidth(width);
    return box;
}

// A label without a name keeps an empty object name and cannot be looked up later, so pass a name
// for a label that other code has to find.
QLabel* makeLabel(QWidget* parent, const QString& text, const QString& name = QString()) {
    auto* label = new QLabel(text, parent);
    if (!name.isEmpty()) label->setObjectName(name);
    return label;
}

QPushButton* makeButton(QWidget* parent, const QString& name, const QString& caption) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(name);
    return button;
}

// A picture button of the button row: an icon and a tool tip, no caption.
QPushButton* makeToolButton(QWidget* parent, const QString& name, QStyle::StandardPixmap icon,
                            const QString& tip) {
    // The button has no caption, so the tool tip is the one text that tells the user what it does.
    // The picture comes from the parent's style and therefore follows the platform.
    auto* button = new QPushButton(parent);
    button->setObjectName(name);
    button->setIcon(parent->style()->standardIcon(icon));
    button->setIconSize(QSize(22, 22));
    button->setToolTip(tip);
    button->setFixedSize(34, 32);
    return button;
}

// A navigation button sits in a holder of its own: the holder is switched off while
// the button's window is not there, which leaves the button's own enabled state to
// the access rules.
QWidget* navigationHolder(QPushButton* button) {
    auto* holder = new QWidget(button->parentWidget());
    // NavigationGate::addButton asserts that the parent is named like the button plus "Holder",
    // for example CmdGraphHolder for CmdGraph. A button has to have its object name before it
    // comes here.
    holder->setObjectName(button->objectName() + QLatin1String("Holder"));
    auto* l = new QHBoxLayout(holder);
    l->setContentsMargins(0, 0, 0, 0);
    // Adding the button to the holder's layout makes the holder its parent. That is how
    // connectNavigation later finds the holder through parentWidget(), so the pages must be built
    // before the gates are connected.
    l->addWidget(button);
    return holder;
}

QComboBox* makeList(QWidget* parent, const QString& name) {
    auto* list = new QComboBox(parent);
    list->setObjectName(name);
    // The width follows the minimum character count instead of the longest entry, so filling or
    // rebuilding the list at run time does not widen the column or the window.
    list->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    list->setMinimumContentsLength(ListMinimumChars);
    return list;
}

// The bold font is meant for the caption, but Qt hands a parent's font down to its children. A
// control placed in such a frame therefore goes through normalWeight to look normal.
QGroupBox* makeFrame(QWidget* parent, const QString& name, const QString& caption) {
    auto* frame = new QGroupBox(caption, parent);
    if (!name.isEmpty()) frame->setObjectName(name);
    QFont bold = frame->font();
    bold.setBold(true);
    frame->setFont(bold);
    return frame;
}

// Children of a bold frame keep the normal weight.
void normalWeight(QWidget* w) {
    // Setting bold to false marks the weight as the widget's own choice, so it also holds when the
    // widget is moved into a bold frame afterwards, as the service mode list is.
    QFont f = w->font();
    f.setBold(false);
    w->setFont(f);
}

// The grid starts without a parent. The caller hands it on with setLayout or addLayout, which also
// moves the controls already in it to the widget that owns the layout. Callers that set it
// straight on a frame give it margins of their own.
QGridLayout* makeGrid() {
    auto* grid = new QGridLayout;
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(3);
    return grid;
}

} // namespace

// ---------------------------------------------------------------------------------
// Construction

frmMain::frmMain(QWidget* parent) : QMainWindow(parent) {
    // Set before the first control is built, so instance() already answers while the constructor
    // runs. A caller at that time gets a window whose controls are not all there yet.
    g_instance = this;
    setObjectName(QStringLiteral("frmMain"));

    // The menu actions must exist before connectNavigation, which adds them to its gates and
    // connects their triggered signals.
    buildMenus();

    auto* central = new QWidget(this);
    central->setObjectName(QStringLiteral("frmMainCentral"));
    auto* outer = new QVBoxLayout(central);
    outer->setContentsMargins(6, 4, 6, 6);
    outer->setSpacing(4);

    auto* buttonRow = new QWidget(central);
    buildButtonRow(buttonRow);
    outer->addWidget(buttonRow);

    auto* body = new QHBoxLayout;
    body->setSpacing(6);
    // The live column gets stretch 0 and the tab widget stretch 1, so extra window width goes to
    // the pages while the column keeps its fixed width.
    body->addWidget(buildLiveColumn(), 0);

    SSTabMain = new QTabWidget(central);
    SSTabMain->setObjectName(QStringLiteral("SSTabMain"));
    SSTabMain->addTab(buildVardoPage(), QStringLiteral("Vardo"));
    SSTabMain->addTab(buildCfgPage(), QStringLiteral("CFG"));
    SSTabMain->addTab(buildHartPage(), QStringLiteral("HART"));
    SSTabMain->addTab(buildAdvPage(), QStringLiteral("ADV"));
    body->addWidget(SSTabMain, 1);
    outer->addLayout(body, 1);
    // On a screen too small for the window (a small display, a large scale factor) the
    // window can be made smaller than its content, which then scrolls; at the default
    // size the content fills it and no scroll bar shows.
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("frmMainScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    // Lets the content grow with the window. Without it the content would stay at its own
    // preferred size and leave the rest of a larger window empty.
    scroll->setWidgetResizable(true);
    // The scroll area takes ownership of the content here, after its layout and children are
    // complete.
    scroll->setWidget(central);
    setCentralWidget(scroll);

    buildTimers();
    // Creates the navigation gates, so it has to run after the pages and menus are built and
    // before connectParamControls, which calls setNavigationTarget and reaches straight into a
    // gate for the DP offset copy, Save and Load.
    connectNavigation();
    connectStartup();
    connectTransfer();
    connectEditors();
    connectUnits();
    connectParamControls();

    // The value lists fill and read the window's list boxes; the access rules reach
    // the controls through the registered window.
    for (int n = 0; n < int(m_CmbCfg_Param.size()); ++n)
        if (m_CmbCfg_Param[size_t(n)]) DSModule::RegisterCmbCfg_Param(int16_t(n), m_CmbCfg_Param[size_t(n)]);
    // Registered after the controls are built and connected, so the access rules cannot meet a
    // half-built window through this registration. The destructor takes it back.
    AccessApply::registerWindow(this);

    resize(DefaultWidth, DefaultHeight);
}

// The controls are children of the window and are deleted by the base class after this body has
// run. Whatever outside code holds on the window is therefore released here, while the controls
// still exist.
frmMain::~frmMain() {
    releaseStartup();
    AccessApply::unregisterWindow(this);
    // Takes the diagnostic indicator away from General before deleting it. Otherwise the event
    // list could still flag CmdDiag through an object that points to a dead window.
    releaseIndicators();
    // If a second window was created before this one is destroyed, the pointer already belongs to
    // the newer window and must stay.
    if (g_instance == this) g_instance = nullptr;
}

// Gives null before the first window is constructed and again after the registered one is
// destroyed, so callers have to test the result.
frmMain* frmMain::instance() {
    return g_instance;
}

// ---------------------------------------------------------------------------------
// Parameter controls

QLineEdit* frmMain::makeParamBox(int n, int width) {
    // The object name is more than a label: TCfg_Param_DblClick passes it to the editor as the
    // AccessSource. The box starts as a child of the window and moves to its panel or frame when
    // its layout is attached.
    auto* box = makeBox(this, indexedName("TCfg_Param", n), width);
    // The index is not checked here, so n must lie within the array. Building the same number
    // twice would leave the first box on screen but out of reach of TCfg_Param(n).
    m_TCfg_Param[size_t(n)] = box;
    return box;
}

// A list stored here is picked up by two later loops: the constructor registers it with DSModule
// under the same number, and connectParamControls guards it against the wheel and connects its
// activated signal.
QComboBox* frmMain::makeParamList(int n) {
    auto* list = makeList(this, indexedName("CmbCfg_Param", n));
    m_CmbCfg_Param[size_t(n)] = list;
    return list;
}

QCheckBox* frmMain::makeParamCheck(int n) {
    // The caption comes from the parameter's catalogue row. A number without a row gives a check
    // box with no text instead of a failure.
    const DSModule::CatalogueRow* row = DSModule::Row(int16_t(n));
    auto* check = new QCheckBox(row ? QString::fromLatin1(row->checkCaption) : QString(), this);
    check->setObjectName(indexedName("CckCfg_Param", n));
    m_CckCfg_Param[size_t(n)] = check;
    return check;
}

// This caption does double duty: TCfg_Param_DblClick uses the label's text as the title it hands
// to the parameter editor.
QLabel* frmMain::makeParamLabel(int n) {
    auto* label = makeLabel(this, DSModule::Caption(int16_t(n)), indexedName("LCfg_Param", n));
    m_LCfg_Param[size_t(n)] = label;
    return label;
}

// Give the panel a name that starts with "Shape", because Shape() turns down any other. The
// optional caption name is for panels whose caption label is also kept as a member.
ShapePanel* frmMain::makePanel(const QString& name, const QString& caption, const QString& captionName) {
    return new ShapePanel(name, caption, this, captionName);
}

namespace {

// One row of a parameter grid: caption, box and an optional companion (its check
// box or its function list) in the third column.
// The next free row of a grid (an empty grid reports one row).
int nextRow(const QGridLayout* grid) {
    // QGridLayout reports one row even when it is empty, so rowCount() alone would leave row 0
    // blank. With nothing in the grid the answer is 0, and after the first addWidget in row 0 it
    // is 1.
    return grid->count() == 0 ? 0 : grid->rowCount();
}

// The row is taken from the grid itself, so the order of the calls is the order on screen. A
// companion goes to column 2; without one that cell stays free, which the position sensor panel
// uses for its limits label.
void addParamRow(QGridLayout* grid, QLabel* label, QWidget* field, QWidget* companion = nullptr) {
    const int row = nextRow(grid);
    grid->addWidget(label, row, 0);
    grid->addWidget(field, row, 1, Qt::AlignLeft);
    if (companion) grid->addWidget(companion, row, 2, Qt::AlignLeft);
}

} // namespace

// An index outside the array gives null instead of reading past its end. Many parameters have a
// list or a check box but no text box, so a caller that takes an arbitrary number should test the
// pointer, as TCfg_Param_DblClick does.
QLineEdit* frmMain::TCfg_Param(int n) const {
    return n >= 0 && n < int(m_TCfg_Param.size()) ? m_TCfg_Param[size_t(n)] : nullptr;
}
QComboBox* frmMain::CmbCfg_Param(int n) const {
    return n >= 0 && n < int(m_CmbCfg_Param.size()) ? m_CmbCfg_Param[size_t(n)] : nullptr;
}
QCheckBox* frmMain::CckCfg_Param(int n) const {
    return n >= 0 && n < int(m_CckCfg_Param.size()) ? m_CckCfg_Param[size_t(n)] : nullptr;
}
QLabel* frmMain::LCfg_Param(int n) const {
    return n >= 0 && n < int(m_LCfg_Param.size()) ? m_LCfg_Param[size_t(n)] : nullptr;
}

// Indexes 0 to 5 are the boxes in the main grid; 6 and 7 sit in FrameDEVVAR67. Those two exist
// although their frame is hidden, so writing to them is allowed and simply not seen.
QLineEdit* frmMain::TDEVVAR(int i) const {
    return i >= 0 && i < 8 ? m_TDEVVAR[size_t(i)] : nullptr;
}
QLabel* frmMain::LDEVVARNAME(int i) const {
    return i >= 0 && i < 8 ? m_LDEVVARNAME[size_t(i)] : nullptr;
}
QLabel* frmMain::LDEVVARUI(int i) const {
    return i >= 0 && i < 8 ? m_LDEVVARUI[size_t(i)] : nullptr;
}
QLineEdit* frmMain::TELABVAR(int i) const {
    return i == 0 ? m_TELABVAR0 : nullptr;
}
// The digital inputs are counted from 1 but stored from 0, so lamp 1 is slot 0 and lamp 2 is slot
// 1. Index 0 gives null. ShDigOut counts the same way.
ShapeLamp* frmMain::ShDigIn(int i) const {
    return i == 1 || i == 2 ? m_ShDigIn[size_t(i - 1)] : nullptr;
}
ShapeLamp* frmMain::ShDigOut(int i) const {
    return i == 1 || i == 2 ? m_ShDigOut[size_t(i - 1)] : nullptr;
}
// The buttons are numbered 1 to 5 and stored in slots 0 to 4. CmdCalib(3) is therefore slot 2, the
// button named CmdCalib_3, and the same 3 reaches CmdCalib_Click.
QPushButton* frmMain::CmdCalib(int i) const {
    return i >= 1 && i <= 5 ? m_CmdCalib[size_t(i - 1)] : nullptr;
}
// Unlike CmdCalib this index starts at 0 and equals the slot: 0 is the abort button and 1 the
// refresh button, as CmdREQ110_Click expects.
QPushButton* frmMain::CmdREQ110(int i) const {
    return i == 0 || i == 1 ? m_CmdREQ110[size_t(i)] : nullptr;
}
QAction* frmMain::MnuSistemaMisura(int i) const {
    return i == 0 || i == 1 ? m_MnuSistemaMisura[size_t(i)] : nullptr;
}

// Picture 1 is the warning sign; any other index gives the normal detail picture.
// MainDiagIndicator passes pictures 0 and 1 to ApplyDiagLook, and the button row starts with 0.
QIcon frmMain::ImgCmdDiag(int i) const {
    return style()->standardIcon(i == 1 ? QStyle::SP_MessageBoxWarning : QStyle::SP_FileDialogDetailedView);
}

ShapePanel* frmMain::Shape(const QString& name) const {
    // Besides turning down names that are not panels, this stops a null name, which findChild
    // would take as "any name" and answer with some panel.
    if (!name.startsWith(QLatin1String("Shape"))) return nullptr;
    return findChild<ShapePanel*>(name);
}

// The names must match those given to makePanel letter for letter. ShapePressSensCalib and
// ShapeUnivReq stand neither in this list nor in the calibration list, so code that walks the two
// lists does not reach them.
const QStringList& frmMain::ConfigurationPanelNames() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid for the caller.
    static const QStringList names{
        QStringLiteral("ShapeSysSetup"),
        QStringLiteral("ShapeCfg1"),
        QStringLiteral("ShapeCfg2"),
        QStringLiteral("ShapeCfg3"),
        QStringLiteral("ShapeCfg4"),
        QStringLiteral("ShapeCalibrationCfg"),
        QStringLiteral("ShapeDigitalOutputs"),
        QStringLiteral("ShapeTranFuncCurve"),
        QStringLiteral("ShapeCalibrationParams"),
    };
    return names;
}

const QStringList& frmMain::CalibrationPanelNames() {
    static const QStringList names{QStringLiteral("ShapePosSensor"), QStringLiteral("ShapeAnaOutCalib"),
                                   QStringLiteral("ShapeDPCalibData"), QStringLiteral("ShapeSpoolOscill")};
    return names;
}

// ---------------------------------------------------------------------------------
// Menus

void frmMain::buildMenus() {
    QMenuBar* bar = menuBar();
    auto entry = [this](QMenu* menu, const char* name, const QString& caption) {
        QAction* a = menu->addAction(caption);
        a->setObjectName(QLatin1String(name));
        return a;
    };
    // A menu consists of two objects: the popup and the action that stands for it on the bar. The
    // action gets the plain name and the popup the suffix, so a search for MnuFile finds the entry
    // and MnuFilePopup the list below it.
    auto menu = [bar](const char* name, const QString& caption) {
        QMenu* m = bar->addMenu(caption);
        m->setObjectName(QLatin1String(name) + QLatin1String("Popup"));
        m->menuAction()->setObjectName(QLatin1String(name));
        return m;
    };

    QMenu* file = menu("MnuFile", QStringLiteral("&File"));
    MnuSave = entry(file, "MnuSave", QStringLiteral("&Save"));
    MnuLoad = entry(file, "MnuLoad", QStringLiteral("&Load"));
    file->addSeparator();
    MnuReport = entry(file, "MnuReport", QStringLiteral("&Report"));
    file->addSeparator();
    MnuExit = entry(file, "MnuExit", QStringLiteral("&Exit"));

    QMenu* device = menu("MnuDevice", QStringLiteral("&Device"));
    MnuDownload = entry(device, "MnuDownload", QStringLiteral("D&ownload from Positioner"));
    MnuUpload = entry(device, "MnuUpload", QStringLiteral("&Upload Param"));
    MnuUploadCompleto = entry(device, "MnuUploadCompleto", QStringLiteral("U&pload Param+CalibData"));
    device->addSeparator();
    QMenu* units = device->addMenu(QStringLiteral("&Measurement Units"));
    units->setObjectName(QStringLiteral("MnuMeasUnitsPopup"));
    // The units menu hangs below the device menu instead of the bar, so the helper above does not
    // fit and the same pair of names is set by hand.
    units->menuAction()->setObjectName(QStringLiteral("MnuMeasUnits"));
    const char* unitCaptions[2] = {"Me&tric", "Imperi&al"};
    for (int i = 0; i < 2; ++i) {
        // Entry 0 is metric and entry 1 imperial, the numbers that MnuSistemaMisura(i) takes.
        QAction* a = units->addAction(QLatin1String(unitCaptions[i]));
        a->setObjectName(indexedName("MnuSistemaMisura", i));
        a->setCheckable(true);
        m_MnuSistemaMisura[size_t(i)] = a;
    }
    // The unit handler sets both check marks itself; the entries are not exclusive
    // by themselves so that code can set them in any order.

    MnuGraph = bar->addAction(QStringLiteral("&Graph"));
    // This entry has no popup. A click triggers the action at once, and connectNavigation sends it
    // to the same handler as the CmdGraph button.
    MnuGraph->setObjectName(QStringLiteral("MnuGraph"));

    QMenu* rec = menu("MnuDataRec", QStringLiteral("D&ata Recording"));
    // Keeps the action on the bar rather than the popup, so the whole recording menu can be
    // switched on or off through one object.
    MnuDataRec = rec->menuAction();
    MnuStatusRec = entry(rec, "MnuStatusRec", QStringLiteral("Stat&us"));
    MnuStartStopRec = entry(rec, "MnuStartStopRec", QStringLiteral("S&tart/Stop"));

    QMenu* pwd = menu("MnuPassword", QStringLiteral("&Password"));
    MnuLogin = entry(pwd, "MnuLogin", QStringLiteral("&Login"));
    // The password change is connected directly in connectNavigation, while Login goes through a
    // navigation gate. This entry is therefore not held back by a gate without a target.
    MnuCambioPwd = entry(pwd, "MnuCambioPwd", QStringLiteral("&Change"));

    QMenu* help = menu("MnuHelp", QStringLiteral("&Help"));
    MnuInfo = entry(help, "MnuInfo", QStringLiteral("&Info"));
}

// ---------------------------------------------------------------------------------
// Button row: commands, event list, cold-start notice, communication lamp

void frmMain::buildButtonRow(QWidget* host) {
    auto* row = new QHBoxLayout(host);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);

    CmdDownload =
        makeToolButton(host, QStringLiteral("CmdDownload"), QStyle::SP_ArrowDown, QStringLiteral("Download"));
    CmdRefresh = makeToolButton(host, QStringLiteral("CmdRefresh"), QStyle::SP_BrowserReload,
                                QStringLiteral("Main Vars Refresh"));
    CmdGraph = makeToolButton(host, QStringLiteral("CmdGraph"), QStyle::SP_FileDialogContentsView,
                              QStringLiteral("Graph"));
    CmdLogin = makeToolButton(host, QStringLiteral("CmdLogin"), QStyle::SP_DialogApplyButton,
                              QStringLiteral("Login"));
    // Download and Refresh go into the row without a holder because no navigation gate controls
    // them. Graph and Login need one, since addButton looks for it.
    row->addWidget(CmdDownload);
    row->addWidget(CmdRefresh);
    row->addWidget(navigationHolder(CmdGraph));
    row->addWidget(navigationHolder(CmdLogin));
    row->addSpacing(12);

    CmdDiag = makeButton(host, QStringLiteral("CmdDiag"), QStringLiteral("Event Log"));
    CmdDiag->setIcon(ImgCmdDiag(0));
    CmdDiag->setFixedHeight(32);
    row->addWidget(navigationHolder(CmdDiag));
    row->addStretch(1);

    PictureColdStart = makeLabel(host, QString(), QStringLiteral("PictureColdStart"));
    PictureColdStart->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(22, 22));
    LbColdStart = makeLabel(host, QStringLiteral(" Device has been reset !"), QStringLiteral("LbColdStart"));
    VbColor::SetFixedBackground(LbColdStart, VbColor::toQColor(VbColor::WarningYellow));
    {
        QFont bold = LbColdStart->font();
        bold.setBold(true);
        LbColdStart->setFont(bold);
        LbColdStart->setMargin(4);
    }
    row->addWidget(PictureColdStart);
    row->addWidget(LbColdStart);
    row->addSpacing(16);

    row->addWidget(makeLabel(host, QStringLiteral("Link")));
    ShLedComm = new ShapeLamp(host, 18);
    ShLedComm->setObjectName(QStringLiteral("ShLedComm"));
    ShLedComm->setToolTip(QStringLiteral("Communication"));
    row->addWidget(ShLedComm);
}

// ---------------------------------------------------------------------------------
// Live column: device variables, position bars, service state, calibration status

QWidget* frmMain::buildLiveColumn() {
    auto* column = new QWidget(this);
    column->setObjectName(QStringLiteral("LiveColumn"));
    column->setFixedWidth(286);
    auto* v = new QVBoxLayout(column);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(6);

    // Device variables by DevVarIndex; pressures switch between bar and PSI.
    static const char* names[8] = {"ActPos", "ReqPos", "Input", "PI", "PA", "DP", "TE", "VI"};
    // The degree sign is written as an escape and decoded with fromUtf8 below, so the text depends
    // on narrow strings being UTF-8. The position in this array is the variable's index and must
    // stay in step with the names above.
    static const char* units[8] = {"%", "%", "mA", "bar", "bar", "bar", "\u00b0C", "V"};

    QGroupBox* vars = makeFrame(column, QStringLiteral("FrameDEVVAR"), QStringLiteral("DEVICE VARIABLES"));
    auto* varsRow = new QHBoxLayout(vars);
    varsRow->setContentsMargins(8, 4, 8, 6);
    auto* varsCol = new QVBoxLayout;
    varsCol->setSpacing(3);
    auto* grid = makeGrid();
    // Builds the name, box and unit of variable i in the next free row of the given grid and
    // stores them in the three arrays. The two text tables are static, so the lambda can use them
    // without capturing them.
    auto addVar = [this](QGridLayout* g, QWidget* parent, int i) {
        auto* name = makeLabel(parent, QString::fromUtf8(names[i]), indexedName("LDEVVARNAME", i));
        auto* box = makeBox(parent, indexedName("TDEVVAR", i), NumberBoxWidth);
        auto* unit = makeLabel(parent, QString::fromUtf8(units[i]), indexedName("LDEVVARUI", i));
        for (QWidget* w :
             {static_cast<QWidget*>(name), static_cast<QWidget*>(box), static_cast<QWidget*>(unit)})
            normalWeight(w);
        // Holds the unit column at 30 pixels or more, so that changing a unit text between bar and
        // PSI does not pull it narrower than that.
        unit->setMinimumWidth(30);
        const int row = nextRow(g);
        g->addWidget(name, row, 0);
        g->addWidget(box, row, 1);
        g->addWidget(unit, row, 2);
        m_LDEVVARNAME[size_t(i)] = name;
        m_TDEVVAR[size_t(i)] = box;
        m_LDEVVARUI[size_t(i)] = unit;
    };
    for (int i = 0; i < 6; ++i)
        addVar(grid, vars, i);
    {
        const int row = nextRow(grid);
        auto* name = makeLabel(vars, QStringLiteral("Pos. Error"));
        // The position error has no device variable index, so it lives in a member of its own that
        // TELABVAR(0) returns. Its caption and unit are not stored, as their texts are fixed.
        m_TELABVAR0 = makeBox(vars, indexedName("TELABVAR", 0), NumberBoxWidth);
        auto* unit = makeLabel(vars, QStringLiteral("%"));
        for (QWidget* w :
             {static_cast<QWidget*>(name), static_cast<QWidget*>(m_TELABVAR0), static_cast<QWidget*>(unit)})
            normalWeight(w);
        grid->addWidget(name, row, 0);
        grid->addWidget(m_TELABVAR0, row, 1);
        grid->addWidget(unit, row, 2);
    }
    varsCol->addLayout(grid);

    // A single ampersand in a group box title would mark a shortcut key; doubling it shows one
    // plain "&".
    FrameDEVVAR67 = makeFrame(vars, QStringLiteral("FrameDEVVAR67"), QStringLiteral("TE && VI"));
    auto* grid67 = makeGrid();
    grid67->setContentsMargins(6, 2, 6, 4);
    FrameDEVVAR67->setLayout(grid67);
    addVar(grid67, FrameDEVVAR67, 6);
    addVar(grid67, FrameDEVVAR67, 7);
    FrameDEVVAR67->hide(); // the device never reports them; start-up hides the frame for good
    varsCol->addWidget(FrameDEVVAR67);
    varsCol->addStretch(1);
    varsRow->addLayout(varsCol, 1);

    // Vertical position bars, 0..10000 = 0..100 %.
    auto makeBar = [vars](const char* name, const char* tip) {
        auto* bar = new QProgressBar(vars);
        bar->setObjectName(QLatin1String(name));
        bar->setOrientation(Qt::Vertical);
        // One step is 0.01 %, so a position of 50.25 % is the value 5025. Code that sets a bar
        // must scale the percentage by 100 first.
        bar->setRange(0, 10000);
        bar->setValue(0);
        bar->setTextVisible(false);
        bar->setToolTip(QLatin1String(tip));
        bar->setFixedWidth(18);
        return bar;
    };
    ProgBarActPos = makeBar("ProgBarActPos", "ActPos");
    ProgBarReqPos = makeBar("ProgBarReqPos", "ReqPos");
    for (auto [bar, caption] : {std::pair{ProgBarActPos, "Act"}, std::pair{ProgBarReqPos, "Req"}}) {
        auto* col = new QVBoxLayout;
        col->setSpacing(1);
        col->addWidget(bar, 1, Qt::AlignHCenter);
        QLabel* c = makeLabel(vars, QLatin1String(caption));
        normalWeight(c);
        col->addWidget(c, 0, Qt::AlignHCenter);
        varsRow->addLayout(col);
    }
    v->addWidget(vars);

    // Service state with the manual setpoint; the fixed output (47) takes the same
    // place when the positioner runs with a fixed PWM or DP.
    FrameServiceState =
        makeFrame(column, QStringLiteral("FrameServiceState"), QStringLiteral("SERVICE STATE"));
    auto* svc = new QVBoxLayout(FrameServiceState);
    svc->setContentsMargins(8, 4, 8, 6);
    // List 18 selects the service mode. A user's choice goes through CmbCfg_Param_Click and is
    // written to the device at once, which is why connectParamControls guards it against the mouse
    // wheel.
    QComboBox* mode = makeParamList(18);
    normalWeight(mode);
    svc->addWidget(mode);
    auto* setpoint = makeGrid();
    for (int n : {38, 47}) {
        QLabel* label = makeParamLabel(n);
        QLineEdit* box = makeParamBox(n, NumberBoxWidth);
        normalWeight(label);
        normalWeight(box);
        // Both label and box pairs are put into the same two cells, (0,0) and (0,1). The code that
        // switches between them must hide one pair when it shows the other, or they are drawn on
        // top of each other.
        setpoint->addWidget(label, 0, 0);
        setpoint->addWidget(box, 0, 1, Qt::AlignLeft);
    }
    setpoint->setColumnStretch(2, 1);
    // An explicit hide() lasts: showing the window later does not bring these two up, so the
    // manual setpoint 38 is what appears first.
    LCfg_Param(47)->hide();
    TCfg_Param(47)->hide();
    svc->addLayout(setpoint);
    v->addWidget(FrameServiceState);

    // Calibration status and self-tune progress: wide boxes for the status texts.
    QGroupBox* status =
        makeFrame(column, QStringLiteral("FrameCalibStatus"), QStringLiteral("CALIBRATION STATUS"));
    auto* st = new QVBoxLayout(status);
    st->setContentsMargins(8, 4, 8, 6);
    st->setSpacing(2);
    for (int n : {36, 37}) {
        QLabel* label = makeParamLabel(n);
        QLineEdit* box = makeParamBox(n, WideBoxWidth + 26);
        // These boxes hold status texts rather than numbers, so the right alignment from makeBox
        // is undone and a long text shows its beginning.
        box->setAlignment(Qt::AlignLeft);
        normalWeight(label);
        normalWeight(box);
        st->addWidget(label);
        st->addWidget(box);
    }
    v->addWidget(status);
    v->addStretch(1);
    return column;
}

// ---------------------------------------------------------------------------------
// Page "Vardo": warning banner, device identity, set-up, position sensor, status

QWidget* frmMain::buildVardoPage() {
    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("TabVardo"));
    auto* v = new QVBoxLayout(page);
    v->setContentsMargins(8, 8, 8, 8);
    v->setSpacing(8);

    // The banner keeps its row while hidden, so the page does not move when it shows.
    auto* banner = new QWidget(page);
    banner->setObjectName(QStringLiteral("WarningBanner"));
    banner->setFixedHeight(44);
    auto* b = new QHBoxLayout(banner);
    b->setContentsMargins(0, 0, 0, 0);
    ImageWarning = makeLabel(banner, QString(), QStringLiteral("ImageWarning"));
    ImageWarning->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(32, 32));
    LbWarning = makeLabel(banner, QString(), QStringLiteral("LbWarning"));
    {
        QFont f = LbWarning->font();
        f.setBold(true);
        f.setPointSizeF(f.pointSizeF() * 1.15);
        LbWarning->setFont(f);
        QPalette pal = LbWarning->palette();
        pal.setColor(QPalette::WindowText, VbColor::toQColor(VbColor::ErrorRed));
        LbWarning->setPalette(pal);
    }
    ImageWarning->hide();
    LbWarning->hide();
    b->addWidget(ImageWarning);
    b->addWidget(LbWarning, 1);
    v->addWidget(banner);

    auto* columns = new QHBoxLayout;
    columns->setSpacing(8);
    auto* left = new QVBoxLayout;
    left->setSpacing(8);

    QGroupBox* device = makeFrame(page, QStringLiteral("FrameDevice"), QStringLiteral("DEVICE"));
    auto* id = makeGrid();
    id->setContentsMargins(8, 4, 8, 6);
    device->setLayout(id);
    // The target is a reference to the window's own pointer, so the assignment inside fills LbTag,
    // LbDesc and the others. The values shown here are labels and cannot be edited; the boxes that
    // open the identity editors are on page "HART".
    auto addId = [device, id](const QString& caption, QLabel*& target, const char* name) {
        const int row = nextRow(id);
        auto* c = makeLabel(device, caption);
        target = makeLabel(device, QString(), QLatin1String(name));
        target->setFrameShape(QFrame::StyledPanel);
        target->setMinimumWidth(300);
        normalWeight(c);
        normalWeight(target);
        id->addWidget(c, row, 0);
        id->addWidget(target, row, 1);
    };
    addId(QStringLiteral("Tag"), LbTag, "LbTag");
    addId(QStringLiteral("Descriptor"), LbDesc, "LbDesc");
    addId(QStringLiteral("Message"), LbMessage, "LbMessage");
    addId(QStringLiteral("Serial Number"), LbSerialNumber, "LbSerialNumber");
    id->setColumnStretch(1, 1);
    left->addWidget(device);

    ShapePanel* setup = makePanel(QStringLiteral("ShapeSysSetup"), QStringLiteral("SYSTEM SETUP"));
    auto* setupRow = new QHBoxLayout;
    // Number 1 differs from the other calibration buttons: CmdCalib_Click opens the set-up wizard
    // for it and returns before any confirmation window is prepared.
    m_CmdCalib[0] =
        makeButton(setup, QStringLiteral("CmdCalib_1"), QStringLiteral("Start System Calibration"));
    setupRow->addWidget(m_CmdCalib[0]);
    setupRow->addStretch(1);
    setup->body()->addLayout(setupRow);
    left->addWidget(setup);

    ShapePanel* sensor = makePanel(QStringLiteral("ShapePosSensor"), QStringLiteral("POSITION SENSOR"));
    PosADCStrip = new PosSensorStrip(sensor);
    PosADCStrip->setObjectName(QStringLiteral("PosADCStrip"));
    sensor->body()->addWidget(PosADCStrip);
    LbPosADCLimits = makeLabel(sensor, QStringLiteral("MIN 100 MAX 4000"), QStringLiteral("LbPosADCLimits"));
    auto* sg = makeGrid();
    for (int n : {7, 8, 35}) {
        QLabel* label = makeParamLabel(n);
        QLineEdit* box = makeParamBox(n, NumberBoxWidth);
        // makeParamLabel and makeParamBox create their controls as children of the window, so both
        // are moved to the sensor panel before they enter its grid.
        label->setParent(sensor);
        box->setParent(sensor);
        addParamRow(sg, label, box);
    }
    // Uses the free third column of the first row, beside the box of parameter 7, which was added
    // without a companion.
    sg->addWidget(LbPosADCLimits, 0, 2, Qt::AlignRight);
    sg->setColumnStretch(2, 1);
    sensor->body()->addLayout(sg);
    // Has no holder because its handler opens the confirmation window FrmAlertAct directly and not
    // through a navigation gate.
    CmdPosSensorAdjust = makeButton(sensor, QStringLiteral("CmdPosSensorAdjust"),
                                    QStringLiteral("Position Sensor Adjustment"));
    auto* adj = new QHBoxLayout;
    adj->addWidget(CmdPosSensorAdjust);
    adj->addStretch(1);
    sensor->body()->addLayout(adj);
    left->addWidget(sensor);
    left->addStretch(1);
    columns->addLayout(left, 0);

    FrameSystemStatus = makeFrame(page, QStringLiteral("FrameSystemStatus"), QStringLiteral("SYSTEM STATUS"));
    auto* sys = new QVBoxLayout(FrameSystemStatus);
    sys->setContentsMargins(8, 4, 8, 6);
    TxtInfo_uiStatus03 = new QPlainTextEdit(FrameSystemStatus);
    TxtInfo_uiStatus03->setObjectName(QStringLiteral("TxtInfo_uiStatus03"));
    TxtInfo_uiStatus03->setReadOnly(true);
    TxtInfo_uiStatus03->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    normalWeight(TxtInfo_uiStatus03);
    sys->addWidget(TxtInfo_uiStatus03, 1);
    auto* lamps = new QGridLayout;
    lamps->setHorizontalSpacing(6);
    for (int i = 1; i <= 2; ++i) {
        auto* in = new ShapeLamp(FrameSystemStatus);
        in->setObjectName(indexedName("ShDigIn", i));
        auto* out = new ShapeLamp(FrameSystemStatus);
        out->setObjectName(indexedName("ShDigOut", i));
        // The lamp index runs from 1 while array and grid rows start at 0, so lamp 2 goes to slot
        // 1 and row 1. Inputs take the left two columns and outputs the next two.
        m_ShDigIn[size_t(i - 1)] = in;
        m_ShDigOut[size_t(i - 1)] = out;
        auto* inCaption = makeLabel(FrameSystemStatus, QStringLiteral("Digital In %1").arg(i));
        auto* outCaption = makeLabel(FrameSystemStatus, QStringLiteral("Digital Out %1").arg(i));
        normalWeight(inCaption);
        normalWeight(outCaption);
        lamps->addWidget(in, i - 1, 0);
        lamps->addWidget(inCaption, i - 1, 1);
        lamps->addWidget(out, i - 1, 2);
        lamps->addWidget(outCaption, i - 1, 3);
    }
    lamps->setColumnStretch(4, 1);
    sys->addLayout(lamps);
    columns->addWidget(FrameSystemStatus, 1);

    v->addLayout(columns, 1);
    return page;
}

// ---------------------------------------------------------------------------------
// Page "CFG": the system set-up groups

QWidget* frmMain::buildCfgPage() {
    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("TabCFG"));
    auto* columns = new QHBoxLayout(page);
    columns->setContentsMargins(8, 8, 8, 8);
    columns->setSpacing(8);

    // Tuning: opening and closing twins, with MONO asking for one value for both.
    ShapePanel* tuning = makePanel(QStringLiteral("ShapeCfg1"), QStringLiteral("TUNING"));
    CckTuningMONO = new QCheckBox(QStringLiteral("MONO"), tuning);
    CckTuningMONO->setObjectName(QStringLiteral("CckTuningMONO"));
    tuning->body()->addWidget(CckTuningMONO);
    auto* tg = makeGrid();
    // Adds one tuning row. The check box has its own parameter number, which can differ from that
    // of the box beside it; -1 means that the row has no check box.
    auto row = [this, tg](int n, int checkIndex = -1) {
        QWidget* companion = checkIndex >= 0 ? makeParamCheck(checkIndex) : nullptr;
        addParamRow(tg, makeParamLabel(n), makeParamBox(n, NumberBoxWidth), companion);
    };
    // Setting a minimum height on the next free row also makes the grid count that row, so the
    // following control lands below it. After rows 0 and 1 the gap takes row 2, and the next
    // parameter goes to row 3.
    auto gap = [tg]() { tg->setRowMinimumHeight(nextRow(tg), 8); };
    // Twins stand one below the other between two gaps: 0 and 1, 2 and 3, 4 and 5, 32 and 31, 42
    // and 46. The MONO copy order names the upper one of these pairs, plus check box 24 beside
    // parameter 32.
    row(0);
    row(1);
    gap();
    // Check boxes 2 and 3 share their number with the time box next to them. Unticking one writes
    // 0 to that integral time, while ticking it sends nothing and only re-applies the access
    // rules.
    row(2, 2);
    row(3, 3);
    gap();
    row(4);
    row(5);
    gap();
    row(6);
    gap();
    row(32, 24);
    row(31, 23);
    gap();
    row(42);
    row(46);
    gap();
    row(43);
    row(44);
    {
        const int r = nextRow(tg);
        // Parameter 45 is a plain on/off value with no text box, so its check box spans columns 1
        // and 2 instead of standing there as a companion.
        tg->addWidget(makeParamLabel(45), r, 0);
        tg->addWidget(makeParamCheck(45), r, 1, 1, 2);
    }
    tg->setColumnStretch(3, 1);
    tuning->body()->addLayout(tg);
    auto* left = new QVBoxLayout;
    left->addWidget(tuning);
    left->addStretch(1);
    columns->addLayout(left, 1);

    auto* right = new QVBoxLayout;
    right->setSpacing(8);

    // Travel control: cut-off / limit points with their functions, tight pressures.
    ShapePanel* travel = makePanel(QStringLiteral("ShapeCfg2"), QStringLiteral("TRAVEL CONTROL"));
    auto* trg = makeGrid();
    // The list beside a point is a parameter of its own: point 78 goes with function 80 and point
    // 77 with function 79. Choosing a function writes only the list's parameter, not the point.
    addParamRow(trg, makeParamLabel(78), makeParamBox(78, NumberBoxWidth), makeParamList(80));
    addParamRow(trg, makeParamLabel(77), makeParamBox(77, NumberBoxWidth), makeParamList(79));
    trg->setRowMinimumHeight(nextRow(trg), 6);
    addParamRow(trg, makeParamLabel(41), makeParamBox(41, NumberBoxWidth));
    addParamRow(trg, makeParamLabel(40), makeParamBox(40, NumberBoxWidth));
    trg->setColumnStretch(3, 1);
    travel->body()->addLayout(trg);

    // The older travel limits and cut-off points: read for the linked writes only.
    FrameTravCtrl = makeFrame(travel, QStringLiteral("FrameTravCtrl"), QStringLiteral("Travel Control"));
    auto* fg = makeGrid();
    fg->setContentsMargins(6, 2, 6, 4);
    FrameTravCtrl->setLayout(fg);
    // Each pair names the box first and its enabling check box second, for example limit 27 with
    // check 19. CckCfg_Param_Click ignores clicks on 19 to 22, as these states follow the
    // cut-offs.
    const int limits[4][2] = {{27, 19}, {28, 20}, {29, 21}, {30, 22}};
    for (const auto& pair : limits) {
        QLabel* label = makeParamLabel(pair[0]);
        QLineEdit* box = makeParamBox(pair[0], NumberBoxWidth);
        QCheckBox* check = makeParamCheck(pair[1]);
        for (QWidget* w :
             {static_cast<QWidget*>(label), static_cast<QWidget*>(box), static_cast<QWidget*>(check)}) {
            w->setParent(FrameTravCtrl);
            normalWeight(w);
        }
        addParamRow(fg, label, box, check);
    }
    // Hiding the frame leaves its controls in the parameter arrays, so values can still be stored
    // in them and read back.
    FrameTravCtrl->hide();
    travel->body()->addWidget(FrameTravCtrl);
    right->addWidget(travel);

    ShapePanel* curve = makePanel(QStringLiteral("ShapeTranFuncCurve"), QStringLiteral("INPUT CHAR."));
    auto* cg = makeGrid();
    // Other controls depend on this choice. Without a device connection CmbCfg_Param_Click
    // re-applies the access rules itself after list 26 changes; otherwise the device's reply does
    // it.
    addParamRow(cg, makeParamLabel(26), makeParamList(26));
    cg->setColumnStretch(2, 1);
    curve->body()->addLayout(cg);
    CmdTranFuncCurve =
        makeButton(curve, QStringLiteral("CmdTranFuncCurve"), QStringLiteral("Transfer Function Curve"));
    auto* cb = new QHBoxLayout;
    cb->addWidget(navigationHolder(CmdTranFuncCurve));
    cb->addStretch(1);
    curve->body()->addLayout(cb);
    right->addWidget(curve);

    ShapePanel* inputs = makePanel(QStringLiteral("ShapeCfg3"), QStringLiteral("INPUTS"));
    auto* ig = makeGrid();
    // The texts of boxes 33 and 34 are handed to ParamEditor::RowFor whichever parameter editor is
    // opened. If one of the boxes were removed, an empty text would be passed in its place.
    addParamRow(ig, makeParamLabel(33), makeParamBox(33, NumberBoxWidth));
    addParamRow(ig, makeParamLabel(34), makeParamBox(34, NumberBoxWidth));
    // Here the check box is the field itself and stands in column 1, where other rows have their
    // number box.
    addParamRow(ig, makeParamLabel(25), makeParamCheck(25));
    ig->setColumnStretch(2, 1);
    inputs->body()->addLayout(ig);
    right->addWidget(inputs);

    ShapePanel* analog = makePanel(QStringLiteral("ShapeCfg4"), QStringLiteral("ANALOG OUTPUTS"));
    auto* ag = makeGrid();
    addParamRow(ag, makeParamLabel(67), makeParamList(67));
    ag->setColumnStretch(2, 1);
    analog->body()->addLayout(ag);
    right->addWidget(analog);

    ShapePanel* digital =
        makePanel(QStringLiteral("ShapeDigitalOutputs"), QStringLiteral("DIGITAL INPUTS / OUTPUTS"));
    auto* dg = makeGrid();
    addParamRow(dg, makeParamLabel(70), makeParamList(70));
    addParamRow(dg, makeParamLabel(71), makeParamList(71));
    {
        const int r = nextRow(dg);
        dg->addWidget(makeLabel(digital, QStringLiteral(" Digital Outputs")), r, 0);
        CmdDigitalOutputs =
            makeButton(digital, QStringLiteral("CmdDigitalOutputs"), QStringLiteral("Configuration"));
        dg->addWidget(navigationHolder(CmdDigitalOutputs), r, 1, Qt::AlignLeft);
    }
    dg->setColumnStretch(2, 1);
    digital->body()->addLayout(dg);
    right->addWidget(digital);
    right->addStretch(1);

    columns->addLayout(right, 1);
    return page;
}

// ---------------------------------------------------------------------------------
// Page "HART": identity texts, addressing, polling, link diagnostics

QWidget* frmMain::buildHartPage() {
    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("TabHART"));
    auto* columns = new QHBoxLayout(page);
    columns->setContentsMargins(8, 8, 8, 8);
    columns->setSpacing(8);

    // Starts from the read-only, right-aligned box and turns it into a text field with left
    // alignment and normal weight. Fields that hold numbers set the alignment back to the right
    // afterwards.
    auto textBox = [](QWidget* parent, const char* name, int width) {
        QLineEdit* box = makeBox(parent, QLatin1String(name), width);
        box->setAlignment(Qt::AlignLeft);
        normalWeight(box);
        return box;
    };
    auto caption = [](QWidget* parent, const QString& text, const QString& name = QString()) {
        QLabel* l = makeLabel(parent, text, name);
        normalWeight(l);
        return l;
    };

    auto* left = new QVBoxLayout;
    left->setSpacing(8);
    QGroupBox* identity = makeFrame(page, QStringLiteral("FrameHARTIdentity"), QStringLiteral("IDENTITY"));
    auto* ig = makeGrid();
    ig->setContentsMargins(8, 4, 8, 6);
    identity->setLayout(ig);
    txtHARTTag = textBox(identity, "txtHARTTag", 110);
    txtHARTDesc = textBox(identity, "txtHARTDesc", 190);
    txtHARTDate = textBox(identity, "txtHARTDate", 110);
    txtHARTDate->setToolTip(QStringLiteral("mm/dd/yyyy"));
    txtHARTMessage = textBox(identity, "txtHARTMessage", 330);
    addParamRow(ig, caption(identity, QStringLiteral("Tag")), txtHARTTag);
    addParamRow(ig, caption(identity, QStringLiteral("Descriptor")), txtHARTDesc);
    addParamRow(ig, caption(identity, QStringLiteral("Date")), txtHARTDate);
    addParamRow(ig, caption(identity, QStringLiteral("Message")), txtHARTMessage);
    {
        QLabel* label = makeParamLabel(49);
        QLineEdit* box = makeParamBox(49, NumberBoxWidth + 8);
        // Parameter 49 is built by the common helpers as a child of the window, while the other
        // fields of this frame are created inside it, so its label and box are moved here.
        label->setParent(identity);
        box->setParent(identity);
        normalWeight(label);
        normalWeight(box);
        addParamRow(ig, label, box);
    }
    ig->setColumnStretch(2, 1);
    left->addWidget(identity);

    QGroupBox* address = makeFrame(page, QStringLiteral("FrameHARTAddress"), QStringLiteral("ADDRESSING"));
    auto* ag = makeGrid();
    ag->setContentsMargins(8, 4, 8, 6);
    address->setLayout(ag);
    lblPollingAddress =
        caption(address, QStringLiteral(" Polling Address"), QStringLiteral("lblPollingAddress"));
    txtPollingAddress = textBox(address, "txtPollingAddress", 50);
    txtPollingAddress->setAlignment(Qt::AlignRight);
    // Starting with 0 gives the polling address editor a number to open with even before a device
    // has been found.
    txtPollingAddress->setText(QStringLiteral("0"));
    // This box also serves as a flag: txtPollingAddress_DblClick treats an empty long address as
    // "no device identified", and the editor then changes only the box. Keep it empty until a
    // device has answered.
    txtLongAddress = textBox(address, "txtLongAddress", 130);
    addParamRow(ag, lblPollingAddress, txtPollingAddress);
    addParamRow(ag, caption(address, QStringLiteral(" Long Address")), txtLongAddress);
    CmdPoll = makeButton(address, QStringLiteral("CmdPoll"), QStringLiteral("Poll Device"));
    normalWeight(CmdPoll);
    // The button shares cell (0,1) with the address box, which stands at the left while the button
    // stands at the right. The two rows already present are not changed by this, so the timing
    // list still goes to row 2.
    ag->addWidget(navigationHolder(CmdPoll), 0, 1, Qt::AlignRight);
    // This list is not a device parameter. It stays out of the CmbCfg_Param array, so the
    // constructor does not register it with DSModule and its choice does not reach
    // CmbCfg_Param_Click.
    CmbHARTMode = makeList(address, QStringLiteral("CmbHARTMode"));
    normalWeight(CmbHARTMode);
    addParamRow(ag, caption(address, QStringLiteral(" HART Timing Mode")), CmbHARTMode);
    ag->setColumnStretch(3, 1);
    left->addWidget(address);
    left->addStretch(1);
    columns->addLayout(left, 1);

    QGroupBox* diag = makeFrame(page, QStringLiteral("FrameHARTDiag"), QStringLiteral("LAST REQUEST"));
    auto* dv = new QVBoxLayout(diag);
    dv->setContentsMargins(8, 4, 8, 6);
    auto* dg = makeGrid();
    txtComando = textBox(diag, "txtComando", 50);
    txtResponseCode = textBox(diag, "txtResponseCode", 50);
    txtDeviceStatus = textBox(diag, "txtDeviceStatus", 50);
    txtErrorCode = textBox(diag, "txtErrorCode", 50);
    for (QLineEdit* box : {txtComando, txtResponseCode, txtDeviceStatus, txtErrorCode})
        box->setAlignment(Qt::AlignRight);
    addParamRow(dg, caption(diag, QStringLiteral(" Command")), txtComando);
    addParamRow(dg, caption(diag, QStringLiteral(" Response Code")), txtResponseCode);
    addParamRow(dg, caption(diag, QStringLiteral(" Device Status")), txtDeviceStatus);
    addParamRow(dg, caption(diag, QStringLiteral(" Error Code")), txtErrorCode);
    dg->setColumnStretch(2, 1);
    dv->addLayout(dg);
    dv->addWidget(caption(diag, QStringLiteral(" Bytes of the last bad reply")));
    lblDebugBuf = caption(diag, QString(), QStringLiteral("lblDebugBuf"));
    lblDebugBuf->setFrameShape(QFrame::StyledPanel);
    lblDebugBuf->setWordWrap(true);
    lblDebugBuf->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lblDebugBuf->setMinimumHeight(90);
    // Lets the user mark and copy the bytes, which a plain label would not allow.
    lblDebugBuf->setTextInteractionFlags(Qt::TextSelectableByMouse);
    {
        QFont mono(QStringLiteral("Monospace"));
        // If the platform has no font family called Monospace, the hint makes Qt look for another
        // typewriter font, so the bytes still line up.
        mono.setStyleHint(QFont::TypeWriter);
        lblDebugBuf->setFont(mono);
    }
    dv->addWidget(lblDebugBuf);
    auto* right = new QVBoxLayout;
    right->addWidget(diag);
    right->addStretch(1);
    columns->addLayout(right, 1);
    return page;
}

// ---------------------------------------------------------------------------------
// Page "ADV": calibrations, DP calibration data, request register, status words

QWidget* frmMain::buildAdvPage() {
    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("TabADV"));
    auto* columns = new QHBoxLayout(page);
    columns->setContentsMargins(8, 8, 8, 8);
    columns->setSpacing(8);

    auto* c1 = new QVBoxLayout;
    c1->setSpacing(8);
    ShapePanel* calib = makePanel(QStringLiteral("ShapeCalibrationCfg"), QStringLiteral("CALIBRATION"));
    auto* kg = makeGrid();
    CmbLCLimsCalib = makeList(calib, QStringLiteral("CmbLCLimsCalib"));
    // CmdCalib_Click reads the current entry of CmbLCLimsCalib for this button and that of
    // CmbPressSensCalib for CmdCalib_3. An empty selection is passed on as -1, and when no code
    // results, no confirmation opens.
    m_CmdCalib[1] = makeButton(calib, QStringLiteral("CmdCalib_2"), QStringLiteral("Start Calibration"));
    kg->addWidget(CmbLCLimsCalib, 0, 0);
    kg->addWidget(m_CmdCalib[1], 0, 1);
    kg->addWidget(makeLabel(calib, QStringLiteral(" Factory settings")), 1, 0);
    CmdRestore = makeButton(calib, QStringLiteral("CmdRestore"), QStringLiteral("Start Restore"));
    kg->addWidget(CmdRestore, 1, 1);
    kg->setColumnStretch(2, 1);
    calib->body()->addLayout(kg);
    c1->addWidget(calib);

    ShapePanel* press =
        makePanel(QStringLiteral("ShapePressSensCalib"), QStringLiteral("PRESSURE SENSORS CALIBRATION"),
                  QStringLiteral("LabelPressSensCalib"));
    LabelPressSensCalib = press->captionLabel();
    auto* pg = makeGrid();
    CmbPressSensCalib = makeList(press, QStringLiteral("CmbPressSensCalib"));
    m_CmdCalib[2] = makeButton(press, QStringLiteral("CmdCalib_3"), QStringLiteral("Start Calibration"));
    pg->addWidget(CmbPressSensCalib, 0, 0);
    pg->addWidget(m_CmdCalib[2], 0, 1);
    pg->setColumnStretch(2, 1);
    press->body()->addLayout(pg);
    c1->addWidget(press);

    ShapePanel* anaOut =
        makePanel(QStringLiteral("ShapeAnaOutCalib"), QStringLiteral("ANALOG OUTPUT CALIBRATION"));
    auto* og = makeGrid();
    // The two analog output buttons have no list beside them. Their number alone, 4 for 4 mA and 5
    // for 20 mA, decides which calibration is requested.
    m_CmdCalib[3] = makeButton(anaOut, QStringLiteral("CmdCalib_4"), QStringLiteral("Start Calibration 4mA"));
    m_CmdCalib[4] =
        makeButton(anaOut, QStringLiteral("CmdCalib_5"), QStringLiteral("Start Calibration 20mA"));
    addParamRow(og, makeParamLabel(75), makeParamBox(75, NumberBoxWidth));
    addParamRow(og, makeParamLabel(76), makeParamBox(76, NumberBoxWidth));
    og->setColumnStretch(2, 1);
    anaOut->body()->addLayout(og);
    auto* ob = new QHBoxLayout;
    ob->addWidget(m_CmdCalib[3]);
    ob->addWidget(m_CmdCalib[4]);
    ob->addStretch(1);
    anaOut->body()->addLayout(ob);
    c1->addWidget(anaOut);
    c1->addStretch(1);
    columns->addLayout(c1, 0);

    ShapePanel* dp = makePanel(QStringLiteral("ShapeDPCalibData"), QStringLiteral("DP CALIBRATION DATA"),
                               QStringLiteral("LabeDPCalibData"));
    LabeDPCalibData = dp->captionLabel();
    auto* dg = makeGrid();
    // Nine offsets, from 10 % in box 9 to 90 % in box 17. CmdDPOffsetMap_Click relies on this
    // range having no holes, because it uses the boxes without a null test.
    for (int n = 9; n <= 17; ++n)
        addParamRow(dg, makeParamLabel(n), makeParamBox(n, NumberBoxWidth));
    dg->setColumnStretch(2, 1);
    dp->body()->addLayout(dg);
    // The caption counts from 0: DP 00 is box 9, and DP 01 to 08 are boxes 10 to 17. The copy
    // stops at the first write that fails, so the offsets after it keep their old values.
    CmdDPOffsetMap = makeButton(dp, QStringLiteral("CmdDPOffsetMap"), QStringLiteral("Set DP 01-08 = DP 00"));
    auto* db = new QHBoxLayout;
    db->addWidget(navigationHolder(CmdDPOffsetMap));
    db->addStretch(1);
    dp->body()->addLayout(db);
    dp->body()->addStretch(1);
    auto* c2 = new QVBoxLayout;
    c2->addWidget(dp);
    c2->addStretch(1);
    columns->addLayout(c2, 0);

    auto* c3 = new QVBoxLayout;
    c3->setSpacing(8);
    ShapePanel* req = makePanel(QStringLiteral("ShapeUnivReq"), QStringLiteral("REQUEST REGISTER"),
                                QStringLiteral("LabelUnivReq"));
    LabelUnivReq = req->captionLabel();
    auto* rg = makeGrid();
    addParamRow(rg, makeParamLabel(50), makeParamBox(50, NumberBoxWidth));
    rg->setColumnStretch(2, 1);
    req->body()->addLayout(rg);
    auto* rb = new QHBoxLayout;
    // Index 0 writes the abort code and puts it into the register's box before sending, so the box
    // shows it even if the request fails. Index 1 only reads the register again.
    m_CmdREQ110[0] = makeButton(req, QStringLiteral("CmdREQ110_0"), QStringLiteral("Abort REQ110"));
    m_CmdREQ110[1] = makeButton(req, QStringLiteral("CmdREQ110_1"), QStringLiteral("Refresh"));
    rb->addWidget(m_CmdREQ110[0]);
    rb->addWidget(m_CmdREQ110[1]);
    rb->addStretch(1);
    req->body()->addLayout(rb);
    c3->addWidget(req);

    ShapePanel* words = makePanel(QStringLiteral("ShapeCalibrationParams"), QStringLiteral("STATUS WORDS"));
    auto* wg = makeGrid();
    // Parameters 86 to 89 are the status words ST0 to ST3. The refresh button reads them in this
    // order and stops at the first failure, so later boxes may still show older values.
    for (int n = 86; n <= 89; ++n)
        addParamRow(wg, makeParamLabel(n), makeParamBox(n, NumberBoxWidth));
    wg->setColumnStretch(2, 1);
    words->body()->addLayout(wg);
    CmdRefresh_uiStatus03 =
        makeButton(words, QStringLiteral("CmdRefresh_uiStatus03"), QStringLiteral("Refresh Status 00-03"));
    // Writes 0 to ST0 (86) and, only after that has worked, to ST2 (88). ST1 and ST3 are not
    // written.
    CmdClear_uiStatus0and2 =
        makeButton(words, QStringLiteral("CmdClear_uiStatus0and2"), QStringLiteral("Clear latched errors"));
    words->body()->addWidget(CmdRefresh_uiStatus03);
    words->body()->addWidget(CmdClear_uiStatus0and2);
    c3->addWidget(words);

    ShapePanel* spool =
        makePanel(QStringLiteral("ShapeSpoolOscill"), QStringLiteral("SPOOL OSCILLATION DETECTION"),
                  QStringLiteral("LabelSpoolOscill"));
    LabelSpoolOscill = spool->captionLabel();
    // The check box stands alone without a parameter label; its text comes from the catalogue row,
    // and a click writes the new state to the device.
    spool->body()->addWidget(makeParamCheck(91));
    c3->addWidget(spool);
    c3->addStretch(1);
    columns->addLayout(c3, 1);
    return page;
}

// ---------------------------------------------------------------------------------
// Timers

void frmMain::buildTimers() {
    // Makes a timer that belongs to the window and is deleted with it. The timers are set up here
    // but not started.
    auto make = [this](const char* name, int interval, bool singleShot) {
        auto* t = new QTimer(this);
        t->setObjectName(QLatin1String(name));
        t->setInterval(interval);
        t->setSingleShot(singleShot);
        return t;
    };
    // The one repeating timer: once started it fires every second until it is stopped.
    TimerRefresh = make("TimerRefresh", 1000, false);
    // Fires once, 60 ms after its start, and has to be started again for another tick. A slow
    // handler therefore delays the next tick instead of letting ticks pile up.
    TimerGraf = make("TimerGraf", 60, true);
    TimerEnd = make("TimerEnd", 200, true);
}
