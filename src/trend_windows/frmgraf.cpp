/*
 * Shows the live position and pressure trend of the device and lets the user start, stop, zoom,
 * recolour and invert it. FrmGraf owns the widgets and a clsGraph that draws on their canvases;
 * samples arrive through callbacks set in installSeams, go to AddPoint, and end up in the graph
 * and the value labels. FrmCfgGraf holds the start colours and ticks of the curves, which FrmGraf
 * reads once while it is built. After that the boxes of FrmGraf are the source: every change of a
 * box goes through RiconfiguraGrafico, which copies their state to the graph.
 */
#include "trend_windows/frmgraf.h"

#include "model/check_code.h"
#include "console/dsmodule_binding.h"
#include "model/dsmodule_catalogue.h"
#include "model/gestgen.h"
#include "console/access_apply.h"
#include "console/decode_seams.h"
#include "console/shapes.h"
#include "console/dialogs.h"
#include "link/eventlist.h"
#include "link/hart_request_seam.h"
#include "link/interlock.h"
#include "model/program_state.h"
#include "link/runerror.h"
#include "console/window_instance.h"
#include "trend/clsgraph.h"
#include "trend_windows/combo_units_list.h"
#include "trend_windows/frmgraf_interaction.h"
#include "trend_windows/picturebox.h"
#include "trend/trend_acquisition.h"
#include "trend/trend_window_seam.h"
#include "trend_windows/trend_window_parts.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <exception>

namespace {

// Colours are in blue-green-red order, red in the low byte, so 0x0000FF is red and 0xFF0000 is
// blue. Entry n - 1 belongs to box n, in both windows.
constexpr std::array<uint32_t, FrmGraf::BoxCount> kDesignColors = {0xFF0000, 0x0000FF, 0x80FFFF, 0x80C0FF,
                                                                   0xFFC0C0, 0x00C0C0, 0x8080FF};
// Curves are numbered from 1 to this count, as are the value labels; the boxes run further, to
// BoxCount, and those beyond this count have no curve.
constexpr int kTrendCurves = General::TrendCurveCount;
constexpr int16_t kManualSetpointIndex = 38; // Cfg_Param 38, written with command 130
constexpr int16_t kWriteInt = 130;
constexpr int16_t kMaxRetry = 5;
// Limits of the typed setpoint in percent, both allowed: -20 and 120 pass. The text of the
// out-of-range message repeats them, so change the two together.
constexpr float kSetpointMin = -20;
constexpr float kSetpointMax = 120;
constexpr int kInfoStyle = 64;
constexpr int16_t kScaleModePixels = 3;
const QString kValueFormat = QStringLiteral("0.00");
const QString kSetpointTitle = QStringLiteral("Manual SetPoint");
// PSI per bar.
constexpr double kPsiPerBar = 14.503774389728312;

// Builds the object name of one box in a numbered row: "CkDraw" and 3 give "CkDraw_3".
QString indexedName(const char* array, int n) {
    return QStringLiteral("%1_%2").arg(QLatin1String(array)).arg(n);
}

// Returns the pointer it was given, with its own type, so a widget can be created, named and
// stored in a member in one expression.
template <class Widget> Widget* named(Widget* w, const QString& name) {
    w->setObjectName(name);
    return w;
}

Trend::PictureBox* makePicture(QWidget* parent, const QString& name, uint32_t back) {
    auto* picture = named(new Trend::PictureBox(parent), name);
    picture->SetBackColor(back);
    return picture;
}

QLabel* makeLabel(QWidget* parent, const QString& name, const QString& text = QString()) {
    return named(new QLabel(text, parent), name);
}

// The shared rule of both windows' SetCkDraw.
void applyCkDraw(TrendCheckBox* box, Trend::PictureBox* color, bool flg) {
    // CkDraw(n) and PicColor(n) give null for a number outside the row, so callers may pass an
    // index unchecked and nothing happens.
    if (!box || !color) return;
    if (!flg)
        box->SetState(2);
    else if (box->State() == 2)
        box->SetState(0); // a box the user ticked or unticked keeps its state
    // The tick box and its colour picture go together; a picture left enabled would still open the
    // colour dialog for a curve without a box.
    for (QWidget* w : {static_cast<QWidget*>(box), static_cast<QWidget*>(color)}) {
        w->setEnabled(flg);
        w->setVisible(flg);
    }
}

// The text a label of the trend view's readouts receives.
Trend::LabelSink labelSink(QLabel* label) {
    return [label](const QString& text) { label->setText(text); };
}

} // namespace

// ---------------------------------------------------------------------------------------
// TrendCheckBox

TrendCheckBox::TrendCheckBox(const QString& text, QWidget* parent) : QCheckBox(text, parent) {
    // The third state is needed to hold 2, the mark of a curve that is not available. A box ticked
    // when its curve is taken away and given back goes 1, 2, 0, so it comes back unticked.
    setTristate(true);
}

int16_t TrendCheckBox::State() const {
    return CheckCode::of(checkState());
}

void TrendCheckBox::SetState(int16_t state) {
    setCheckState(CheckCode::state(state));
}

// Replaces Qt's cycle through three states, so a click cannot put the box in state 2. That state
// comes from code alone; a click on a box that has it ticks the box.
void TrendCheckBox::nextCheckState() {
    setCheckState(checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
}

// ---------------------------------------------------------------------------------------
// FrmGraf

FrmGraf& FrmGraf::instance() {
    return WindowInstance::get<FrmGraf>();
}

namespace {
// Non-owning pointer to the window, set in its constructor and cleared in its destructor. The
// callbacks test it on each call, so a sample that finds no window is dropped.
FrmGraf* g_loaded = nullptr;
}

// Unlike instance(), this does not create the window; it returns null when there is none, and
// callers must test for that.
FrmGraf* FrmGraf::loaded() {
    return g_loaded;
}

// The order matters. The boxes get their first states before connectControls, so their handlers do
// not run on a half-built window. InizializzaGrafico needs the canvases from buildControls and the
// list handlers from connectControls. The seams come after it, so the first sample meets a graph
// that is set up.
FrmGraf::FrmGraf()
    : QWidget(nullptr,
              Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint),
      m_grafico(std::make_unique<clsGraph>()) {
    setObjectName(QStringLiteral("FrmGraf"));
    setWindowTitle(QStringLiteral("Position Graph"));
    buildControls();
    connectControls();
    g_loaded = this;
    InizializzaGrafico();
    Trend::ConnectFrmGrafInteraction(*this);
    installSeams();
    AccessApply::registerWindow(this);
}

// Empty functions replace the callbacks, so that nothing calls into a window that is gone. This
// matters most for the error text sink, which holds a plain pointer to this window and does not go
// through loaded().
FrmGraf::~FrmGraf() {
    AccessApply::unregisterWindow(this);
    Seams::SetTrendAddPoint({});
    Seams::SetTrendCurveDeadBand({});
    Seams::SetTrendCkDraw({});
    TrendWindowSeam::SetErrRunGraphSink({});
    g_loaded = nullptr;
}

void FrmGraf::buildControls() {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(6, 2, 6, 6);

    MenuBar = named(new QMenuBar(this), QStringLiteral("MenuBar"));
    MnuFile = named(MenuBar->addMenu(QStringLiteral("File")), QStringLiteral("MnuFile"));
    MnuSaveGraf = named(MnuFile->addAction(QStringLiteral("Save Image")), QStringLiteral("MnuSaveGraf"));
    MnuSaveValues = named(MnuFile->addAction(QStringLiteral("Save Values")), QStringLiteral("MnuSaveValues"));
    MnuLoadValues = named(MnuFile->addAction(QStringLiteral("Load Values")), QStringLiteral("MnuLoadValues"));
    MnuMergeValues =
        named(MnuFile->addAction(QStringLiteral("Graph Compare")), QStringLiteral("MnuMergeValues"));
    // The entries stay grey until setFileMenuHooks supplies a function for them.
    for (QAction* a : {MnuSaveGraf, MnuSaveValues, MnuLoadValues, MnuMergeValues})
        a->setEnabled(false);
    outer->setMenuBar(MenuBar);

    // The plot with its caption bands, and the view buttons at the right edge.
    QFont bandFont(QStringLiteral("Arial"));
    bandFont.setPointSizeF(9.75);
    bandFont.setBold(true);
    auto* plot = new QGridLayout;
    plot->setSpacing(0);
    picAsseY1 = makePicture(this, QStringLiteral("picAsseY1"), 0xFFFFFF);
    PicCrv = makePicture(this, QStringLiteral("PicCrv"), 0xFFFFFF);
    picAsseY2 = makePicture(this, QStringLiteral("picAsseY2"), 0xFFFFFF);
    PicAsseX = makePicture(this, QStringLiteral("PicAsseX"), 0xFFFFFF);
    // The bands must match this size: the two vertical ones share its height of 400 and the
    // horizontal one its width of 820, so the captions line up with the plot.
    PicCrv->SetFixedPictureSize(820, 400);
    PicCrv->setCursor(Qt::CrossCursor);
    for (Trend::PictureBox* band : {picAsseY1, picAsseY2}) {
        band->SetFixedPictureSize(28, 400);
        band->SetPictureFont(bandFont);
    }
    PicAsseX->SetFixedPictureSize(820, 28);
    PicAsseX->SetPictureFont(bandFont);
    // The captions stand in white on the dark end of the bands' gradient.
    for (Trend::PictureBox* band : {picAsseY1, picAsseY2, PicAsseX})
        band->SetForeColor(0xFFFFFF);
    plot->addWidget(picAsseY1, 0, 0);
    plot->addWidget(PicCrv, 0, 1);
    plot->addWidget(picAsseY2, 0, 2);
    plot->addWidget(PicAsseX, 1, 1);

    auto* viewButtons = new QVBoxLayout;
    viewButtons->setSpacing(4);
    // Takes the member pointer by reference and fills it, so each call below creates a button,
    // stores it and stacks it in the column, in the order of the calls.
    const auto viewButton = [&](QPushButton*& b, const QString& name, const QString& text,
                                const QString& tip) {
        b = named(new QPushButton(text, this), name);
        b->setToolTip(tip);
        b->setFixedWidth(64);
        viewButtons->addWidget(b);
    };
    viewButton(CmdZall, QStringLiteral("CmdZall"), QStringLiteral("All"), QStringLiteral("Zoom All"));
    viewButton(CmdZallVert, QStringLiteral("CmdZallVert"), QStringLiteral("All V"),
               QStringLiteral("Zoom All Vertical"));
    viewButton(CmdZallHor, QStringLiteral("CmdZallHor"), QStringLiteral("All H"),
               QStringLiteral("Zoom All Horizontal"));
    viewButton(cmdZoomIn, QStringLiteral("cmdZoomIn"), QStringLiteral("+"), QStringLiteral("Zoom In"));
    viewButton(cmdZoomOut, QStringLiteral("cmdZoomOut"), QStringLiteral("-"), QStringLiteral("Zoom Out"));
    viewButton(CmdRefresh, QStringLiteral("CmdRefresh"), QStringLiteral("Refresh"),
               QStringLiteral("Refresh"));
    viewButtons->addStretch(1);
    // Both stay disabled until setViewHooks supplies their functions.
    cmdZoomIn->setEnabled(false);
    cmdZoomOut->setEnabled(false);
    plot->addLayout(viewButtons, 0, 3, 2, 1);
    outer->addLayout(plot);

    // The curve boxes with their colours and value labels.
    auto* bottom = new QHBoxLayout;
    FrGrCfg = named(new QGroupBox(this), QStringLiteral("FrGrCfg"));
    auto* boxes = new QGridLayout(FrGrCfg);
    boxes->setContentsMargins(4, 2, 4, 2);
    boxes->setHorizontalSpacing(8);
    static const char* const captions[] = {"Act. Pos", "Req. Pos.", "PI", "PA", "DP", "Free 6", "Free 7"};
    for (int n = 1; n <= BoxCount; ++n) {
        auto* box =
            named(new TrendCheckBox(QLatin1String(captions[n - 1]), FrGrCfg), indexedName("CkDraw", n));
        box->setToolTip(QStringLiteral("Curve Enable/Disable"));
        // Curves 1 and 2 start ticked and the others unticked.
        box->SetState(n <= 2 ? 1 : 0);
        auto* color = makePicture(FrGrCfg, indexedName("PicColor", n), kDesignColors[size_t(n - 1)]);
        color->setFixedSize(16, 16);
        color->setToolTip(QStringLiteral("Set Curve Color"));
        m_CkDraw[size_t(n - 1)] = box;
        m_PicColor[size_t(n - 1)] = color;
        auto* cell = new QHBoxLayout;
        cell->addWidget(color);
        cell->addWidget(box);
        boxes->addLayout(cell, 0, n - 1);
        // Boxes 6 and 7 lie outside the frame's visible part.
        if (n > kTrendCurves) {
            box->setVisible(false);
            color->setVisible(false);
        }
    }
    LbActPosition = makeLabel(FrGrCfg, QStringLiteral("LbActPosition"));
    LbReqPosition = makeLabel(FrGrCfg, QStringLiteral("LbReqPosition"));
    LbPa = makeLabel(FrGrCfg, QStringLiteral("LbPa"));
    LbPb = makeLabel(FrGrCfg, QStringLiteral("LbPb"));
    LbDP = makeLabel(FrGrCfg, QStringLiteral("LbDP"));
    int column = 0;
    // The labels go into row 1 in curve order, so column 0 holds the value of box 1, right under
    // it.
    for (QLabel* value : valueLabels()) {
        value->setMinimumWidth(56);
        boxes->addWidget(value, 1, column++);
    }
    bottom->addWidget(FrGrCfg);

    auto* commands = new QGridLayout;
    CmdStartGraf = named(new QPushButton(QStringLiteral("Start"), this), QStringLiteral("CmdStartGraf"));
    CmdMove = named(new QPushButton(QStringLiteral("Move"), this), QStringLiteral("CmdMove"));
    TPosGraf = named(new QLineEdit(this), QStringLiteral("TPosGraf"));
    TPosGraf->setFixedWidth(60);
    CmdClear = named(new QPushButton(QStringLiteral("Clear"), this), QStringLiteral("CmdClear"));
    CkAllinea = named(new QCheckBox(QStringLiteral("Roll"), this), QStringLiteral("CkAllinea"));
    CkAllinea->setChecked(true);
    CkInverted = named(new QCheckBox(QStringLiteral(" 0 - Top"), this), QStringLiteral("CkInverted"));
    commands->addWidget(CmdStartGraf, 0, 0);
    commands->addWidget(CmdClear, 0, 1);
    commands->addWidget(CmdMove, 1, 0);
    commands->addWidget(TPosGraf, 1, 1);
    commands->addWidget(CkAllinea, 2, 0);
    commands->addWidget(CkInverted, 2, 1);
    bottom->addLayout(commands);

    auto* readouts = new QGridLayout;
    readouts->addWidget(makeLabel(this, QStringLiteral("LbYAxis"), QStringLiteral("Y - AXIS")), 0, 0);
    CmbYDxUmGraph = named(new QComboBox(this), QStringLiteral("CmbYDxUmGraph"));
    readouts->addWidget(CmbYDxUmGraph, 0, 1, 1, 3);
    CmbUmXGraph = named(new QComboBox(this), QStringLiteral("CmbUmXGraph"));
    // This list is not placed in any layout and stays hidden. It still has a part to play:
    // selecting its first entry in InizializzaGrafico runs CmbUmXGraph_Click.
    CmbUmXGraph->setVisible(false);
    readouts->addWidget(makeLabel(this, QStringLiteral("LbCursor"), QStringLiteral("CURSOR")), 1, 0);
    readouts->addWidget(makeLabel(this, QStringLiteral("LbDelta"), QStringLiteral("DELTA")), 2, 0);
    LbY = makeLabel(this, QStringLiteral("LbY"));
    LbX = makeLabel(this, QStringLiteral("LbX"));
    LbY2 = makeLabel(this, QStringLiteral("LbY2"));
    LbDTime = makeLabel(this, QStringLiteral("LbDTime"));
    LbDPerc = makeLabel(this, QStringLiteral("LbDPerc"));
    LbDPres = makeLabel(this, QStringLiteral("LbDPres"));
    int k = 0;
    for (QLabel* readout : {LbY, LbX, LbY2, LbDTime, LbDPerc, LbDPres}) {
        VbColor::SetFixedBackground(readout, QColor(0xFF, 0xFF, 0x80));
        readout->setMinimumWidth(70);
        // Three readouts to a row, after the caption column: LbDPerc has k = 4 and lands in row 1
        // + 1 = 2, column 1 + 1 = 2, in the DELTA row. The order of the list above therefore
        // decides the places.
        readouts->addWidget(readout, 1 + k / 3, 1 + k % 3);
        ++k;
    }
    bottom->addLayout(readouts);
    bottom->addStretch(1);
    CmdEsc = named(new QPushButton(QStringLiteral("Exit"), this), QStringLiteral("CmdEsc"));
    CmdEsc->setToolTip(QStringLiteral("Exit Graph"));
    bottom->addWidget(CmdEsc, 0, Qt::AlignBottom);
    outer->addLayout(bottom);

    LbErrRunGraph = makeLabel(this, QStringLiteral("LbErrRunGraph"));
    LbErrRunGraph->setStyleSheet(QStringLiteral("color: #C00000;"));
    outer->addWidget(LbErrRunGraph);

    // Fixed size, no minimise or maximise; the window sees key presses before its controls.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    // This must stay last, because the filter is put on the widgets that exist now, nested ones
    // included. A control added later would get its keys without the window seeing them, and a
    // picture added later would not report its resize to eventFilter.
    for (QWidget* child : findChildren<QWidget*>())
        child->installEventFilter(this);
}

void FrmGraf::connectControls() {
    connect(CmdStartGraf, &QPushButton::clicked, this, &FrmGraf::CmdStartGraf_Click);
    connect(CmdEsc, &QPushButton::clicked, this, &FrmGraf::CmdEsc_Click);
    connect(CmdMove, &QPushButton::clicked, this, &FrmGraf::CmdMove_Click);
    connect(CmdClear, &QPushButton::clicked, this, &FrmGraf::CmdClear_Click);
    connect(CmdRefresh, &QPushButton::clicked, this, &FrmGraf::CmdRefresh_Click);
    connect(CmdZall, &QPushButton::clicked, this, &FrmGraf::CmdZall_Click);
    connect(CmdZallHor, &QPushButton::clicked, this, &FrmGraf::CmdZallHor_Click);
    connect(CmdZallVert, &QPushButton::clicked, this, &FrmGraf::CmdZallVert_Click);
    connect(cmdZoomIn, &QPushButton::clicked, this, &FrmGraf::cmdZoomIn_Click);
    connect(cmdZoomOut, &QPushButton::clicked, this, &FrmGraf::cmdZoomOut_Click);
    // A state set by code runs the handler as a click does.
    connect(CkAllinea, &QCheckBox::stateChanged, this, &FrmGraf::CkAllinea_Click);
    connect(CkInverted, &QCheckBox::stateChanged, this, &FrmGraf::CkInverted_Click);
    for (int n = 1; n <= BoxCount; ++n) {
        // The box number is captured by value, because the loop variable is gone by the time the
        // signal comes.
        connect(CkDraw(n), &QCheckBox::stateChanged, this, [this, n] { CkDraw_Click(n); });
        connect(PicColor(n), &Trend::PictureBox::MouseDown, this, [this, n](int button, int, double, double) {
            if (button == 1) PicColor_Click(n);
        });
    }
    // Clearing the selection reports index -1, which is not a choice and is ignored.
    connect(CmbUmXGraph, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index >= 0) CmbUmXGraph_Click();
    });
    // The hook is looked up when the entry is triggered, so hooks set or replaced after this
    // connection take effect without connecting again. An empty hook does nothing.
    connect(MnuSaveGraf, &QAction::triggered, this,
            [this] { m_fileHooks.SaveImage ? m_fileHooks.SaveImage() : void(); });
    connect(MnuSaveValues, &QAction::triggered, this,
            [this] { m_fileHooks.SaveValues ? m_fileHooks.SaveValues() : void(); });
    connect(MnuLoadValues, &QAction::triggered, this,
            [this] { m_fileHooks.LoadValues ? m_fileHooks.LoadValues() : void(); });
    connect(MnuMergeValues, &QAction::triggered, this,
            [this] { m_fileHooks.MergeValues ? m_fileHooks.MergeValues() : void(); });
}

void FrmGraf::installSeams() {
    // Looks the window up at each call and does not capture it, so this callback holds no pointer
    // that could go stale.
    Seams::SetTrendAddPoint([](const TrendSample& sample) {
        if (FrmGraf* w = FrmGraf::loaded()) w->AddPoint(sample);
    });
    Seams::SetTrendCurveDeadBand([](int16_t curve, double deadBand, int16_t set) {
        if (FrmGraf* w = FrmGraf::loaded()) w->Grafico().SetCurveDeadBand(curve, deadBand, set);
    });
    // The holder first, then the window, as the binding of the actuator type asks.
    Seams::SetTrendCkDraw([](int16_t curve, bool flag) {
        // The holder gets the flag even when no graph window is loaded. InizializzaGrafico reads
        // the box states from the holder, so a graph window built later starts with it.
        FrmCfgGraf::instance().SetCkDraw(curve, flag);
        if (FrmGraf* w = FrmGraf::loaded()) w->SetCkDraw(curve, flag);
    });
    TrendWindowSeam::SetErrRunGraphSink([this](const QString& text) { LbErrRunGraph->setText(text); });
}

// ---- Declared interface ---------------------------------------------------------------

TrendCheckBox* FrmGraf::CkDraw(int n) const {
    // Numbers start at 1, as in the object names: n = 1 reads slot 0, while 0 and BoxCount + 1
    // give null.
    return n >= 1 && n <= BoxCount ? m_CkDraw[size_t(n - 1)] : nullptr;
}

Trend::PictureBox* FrmGraf::PicColor(int n) const {
    return n >= 1 && n <= BoxCount ? m_PicColor[size_t(n - 1)] : nullptr;
}

// The colour picture itself is the store of the curve's colour. A number outside the row gives 0,
// which is also the value of black, so 0 does not tell the two apart.
uint32_t FrmGraf::CurveColor(int n) const {
    const Trend::PictureBox* p = PicColor(n);
    return p ? p->Canvas().BackColor() : 0;
}

// Changes the picture alone; the drawn curve takes the colour when RiconfiguraGrafico next copies
// it.
void FrmGraf::SetCurveColor(int n, uint32_t bgr) {
    if (Trend::PictureBox* p = PicColor(n)) p->SetBackColor(bgr);
}

// Replaces the whole set, so an entry whose function is absent from the new set goes grey again.
// The tests read the member, because the argument has been moved from.
void FrmGraf::setFileMenuHooks(FileMenuHooks hooks) {
    m_fileHooks = std::move(hooks);
    MnuSaveGraf->setEnabled(bool(m_fileHooks.SaveImage));
    MnuSaveValues->setEnabled(bool(m_fileHooks.SaveValues));
    MnuLoadValues->setEnabled(bool(m_fileHooks.LoadValues));
    MnuMergeValues->setEnabled(bool(m_fileHooks.MergeValues));
}

// The other functions of this set, for keys and activation, have no button to grey out and are
// tested where they are called.
void FrmGraf::setViewHooks(ViewHooks hooks) {
    m_viewHooks = std::move(hooks);
    cmdZoomIn->setEnabled(bool(m_viewHooks.ZoomPiu));
    cmdZoomOut->setEnabled(bool(m_viewHooks.ZoomMeno));
}

// Entry n - 1 is the value of curve n, and showCurveValue and the layout rely on that order. Mind
// the names: LbPa stands under the box captioned PI and LbPb under the one captioned PA.
std::array<QLabel*, 5> FrmGraf::valueLabels() const {
    return {LbActPosition, LbReqPosition, LbPa, LbPb, LbDP};
}

// ---- Procedures -----------------------------------------------------------------------

void FrmGraf::AddPoint(const TrendSample& valori) {
    m_grafico->AddPoint(valori, 0);
    // Positions in %, pressures in bar whatever the unit system.
    LbActPosition->setText(GestGen::Format(valori[1] / 100.0, kValueFormat));
    // Positions come in hundredths of a percent, so 4550 gives 45.5.
    LbReqPosition->setText(GestGen::Format(valori[2] / 100.0, kValueFormat));
    // Pressures come in thousandths of a bar, so 3250 gives 3.25. These labels do not follow the
    // unit that ImpostaUnitaPressione sets for the right axis.
    LbPa->setText(GestGen::Format(valori[3] / 1000.0, kValueFormat));
    LbPb->setText(GestGen::Format(valori[4] / 1000.0, kValueFormat));
    LbDP->setText(GestGen::Format(valori[5] / 1000.0, kValueFormat));
}

void FrmGraf::SetCkDraw(int16_t index, bool flg) {
    if (index < 1 || index > kTrendCurves) return;
    // A change of state here runs RiconfiguraGrafico at once, before the box is enabled or
    // disabled. That does no harm, because the states set here, 0 and 2, both switch the curve
    // off.
    applyCkDraw(CkDraw(index), PicColor(index), flg);
    showCurveValue(index, flg);
}

// Numbers above the last curve are ignored, since CheckCkDraw calls this for all the boxes and
// five labels exist.
void FrmGraf::showCurveValue(int n, bool shown) {
    // The latest value of a curve the device does not have goes with its box.
    if (n >= 1 && n <= kTrendCurves) valueLabels()[size_t(n - 1)]->setVisible(shown);
}

// Copies colours, ticks and inversion from the controls to the graph and redraws. It reads
// everything afresh on each call, so handlers need not say what changed, but they must update the
// control before they call it.
void FrmGraf::RiconfiguraGrafico() {
    clsGraph& g = *m_grafico;
    for (int n = 1; n <= kTrendCurves; ++n) {
        const TrendCheckBox* box = CkDraw(n);
        // Both curve sets get the same settings, so a curve looks alike in either; live samples go
        // to set 0.
        for (int set = 0; set <= 1; ++set) {
            if (box->isEnabled()) {
                g.SetCurveColor(n, CurveColor(n), set);
                g.SetCurveEnabled(n, box->State() == 1, set);
            } else {
                g.SetCurveEnabled(n, false, set);
            }
        }
    }
    const bool inv = CkInverted->checkState() == Qt::Checked;
    for (int set = 0; set <= 1; ++set) {
        // Only the two positions are turned over. Scale -1 with offset 10000 mirrors the range
        // 0..10000: 25 % is 2500 and is drawn at 10000 - 2500 = 7500. Pressures keep their
        // direction.
        for (int n = 1; n <= 2; ++n) {
            g.SetCurveScale(n, inv ? -1 : 1, set);
            g.SetCurveOffset(n, inv ? 10000 : 0, set);
        }
    }
    g.SetYScale(inv ? General::TrendInvertedPositionUnits : 0);
    g.RefreshView();
}

// Turns each box in state 2 into an unticked, disabled and hidden one. With the mark gone, a later
// SetCkDraw with true shows the box again and leaves it unticked.
void FrmGraf::CheckCkDraw() {
    for (int n = 1; n <= BoxCount; ++n) {
        TrendCheckBox* box = CkDraw(n);
        if (box->State() != 2) continue;
        box->SetState(0);
        for (QWidget* w : {static_cast<QWidget*>(box), static_cast<QWidget*>(PicColor(n))}) {
            w->setEnabled(false);
            w->setVisible(false);
        }
        showCurveValue(n, false);
    }
}

void FrmGraf::PulisciNumeriGrafico() {
    for (QLabel* value : valueLabels())
        value->setText(QString());
    VisualizzaNumeriGrafico(false);
}

// Greys the values or brings them back without touching their visibility, which showCurveValue
// governs by curve. A value can thus be enabled and still hidden.
void FrmGraf::VisualizzaNumeriGrafico(bool si_no) {
    for (QLabel* value : valueLabels())
        value->setEnabled(si_no);
}

// Returns true only for a number within the limits; otherwise the user gets a message, or the
// error is reported, and the result is false. After an out-of-range entry position still holds the
// typed number, so callers must go by the return value.
bool FrmGraf::GetTPosGraf(float& position) {
    position = 0;
    try {
        const std::optional<double> typed = GestGen::TypedNumber(TPosGraf->text());
        if (!typed) {
            General::MsgBoxMessage(QStringLiteral("Manual Setpoint must be a number"), kInfoStyle,
                                   kSetpointTitle, true);
            return false;
        }
        position = float(*typed);
        if (position < kSetpointMin || position > kSetpointMax) {
            General::MsgBoxMessage(QStringLiteral("Manual Setpoint is out of range (-20-120)"), kInfoStyle,
                                   kSetpointTitle, true);
            return false;
        }
        return true;
    } catch (const std::exception& e) {
        // The exception ends here, because the call comes from a button's slot and Qt does not
        // support exceptions passing through its event loop.
        Util::ReportSubError({51, QString::fromLocal8Bit(e.what())}, QStringLiteral("GetTPosGraf"));
        return false;
    }
}

void FrmGraf::ImpostaUnitaPressione() {
    clsGraph& g = *m_grafico;
    const bool imperial = programState().UnitSystem == 1;
    m_pressureUnit = imperial ? QStringLiteral("PSI") : QStringLiteral("bar");
    // The right axis reads 0..10 bar or 0..150 PSI over the plot, and the DP curve
    // (offset 5000) as -5..+5 bar or -75..+75 PSI.
    const double scale = imperial ? 15.0 / kPsiPerBar * 0.014503774389728313 : 0.001;
    const QString format = imperial ? QStringLiteral("0.0") : QStringLiteral("0.00");
    g.SetDxMUNameExt(0, QStringLiteral("  Pressure (") + m_pressureUnit + QStringLiteral(" )"));
    g.SetDxMUNameExt(1, QStringLiteral("  Delta Pressure (") + m_pressureUnit + QStringLiteral(" )"));
    for (int n = 0; n <= 1; ++n) {
        // The scale turns plot units into the axis reading over 0..10000. In bar it is 0.001, so
        // the top reads 10; in PSI the factors come to 0.015, so the top reads 150.
        g.SetDxMUScale(n, scale);
        g.SetDxMUForm(n, format, m_pressureUnit);
    }
    g.SetDxMUOffset(0, 0);
    // The offset takes back the DP curve's 5000, so that no difference reads zero: 5000 * 0.001 -
    // 5 = 0 in bar, and 5000 * 0.015 - 75 = 0 in PSI.
    g.SetDxMUOffset(1, int16_t(imperial ? -75 : -5));
    // In PSI the top of the plot stands for 150 PSI, a little more than 10 bar, so the curves must
    // shrink to match the axis. With the factor 14.5038 / 15 = 0.9669, 3 bar (3000) is drawn at
    // about 2901, and 2901 * 0.015 reads 43.5 PSI. Without it the axis would read 45.
    for (int n = 3; n <= kTrendCurves; ++n)
        g.SetCurveScale(n, imperial ? kPsiPerBar / 15.0 : 1.0, 0);
    g.RefreshView();
}

// Entry 0 is the normal caption and entry 1 the inverted one. An empty caption leaves the axis
// with the name it has.
void FrmGraf::ImpostaTitoloAsseY() {
    const int i = CkInverted->checkState() != Qt::Unchecked ? 1 : 0;
    const QString& caption = programState().GraphAxisCaptions[size_t(i)];
    if (!caption.isEmpty()) m_grafico->SetMUNameExt(0, caption);
}

// ---- Form events and handlers -------------------------------------------------------------

void FrmGraf::InizializzaGrafico() {
    clsGraph& g = *m_grafico;
    programState().CurveDeadBand = 0;
    FrmCfgGraf& holder = FrmCfgGraf::instance();
    // Indexed by the curve number itself, so slot 0 stays at its zero values.
    General::TrendCurveStarts starts{};
    for (int n = 1; n <= kTrendCurves; ++n)
        starts[size_t(n)] = {holder.CurveColor(n), holder.CkDraw(n)->State()};
    General::TrendViewParts parts;
    // The graph keeps working on these canvases, which belong to the child widgets. As a member it
    // is destroyed before ~QWidget deletes the children, so the canvases outlive it.
    parts.PicCrv = &PicCrv->Canvas();
    parts.PicAsseX = &PicAsseX->Canvas();
    parts.picAsseY1 = &picAsseY1->Canvas();
    parts.ScaleMode = kScaleModePixels;
    parts.LbX = labelSink(LbX);
    parts.LbY = labelSink(LbY);
    parts.LbDTime = labelSink(LbDTime);
    parts.LbDPerc = labelSink(LbDPerc);
    General::SetupTrendGraph(parts, g, true, starts);

    g.SetDxCoordPicture(&picAsseY2->Canvas(), kScaleModePixels);
    // Held in a member because the graph is handed a bare pointer to it.
    m_y2List = std::make_unique<Trend::ComboUnitsList>(CmbYDxUmGraph);
    g.SetDxMUCombo(m_y2List.get());
    {
        // The list's Click joins once both entries are in.
        const QSignalBlocker quiet(CmbYDxUmGraph);
        CmbYDxUmGraph->clear();
        g.SetDxMUName(0, QStringLiteral("Press"));
        g.SetDxMUName(1, QStringLiteral("Delta Press"));
    }
    connect(CmbYDxUmGraph, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index >= 0) m_grafico->Y2ListClick();
    });
    ImpostaUnitaPressione();
    g.SetY2CoordLabel(labelSink(LbY2));
    g.SetDeltaLabel2(labelSink(LbDPres));
    g.ZoomAll(StartSpanMs);
    {
        const QSignalBlocker quiet(CmbUmXGraph);
        CmbUmXGraph->clear();
        CmbUmXGraph->addItems({QStringLiteral("Time"), QStringLiteral("Position")});
        // Qt selects the first entry by itself when items join an empty list. Going back to -1
        // with the signals blocked makes the next setCurrentIndex(0) a real change, so the handler
        // runs; without this line it would stay silent.
        CmbUmXGraph->setCurrentIndex(-1);
    }
    CmbUmXGraph->setCurrentIndex(0);
    // The same step for the right axis: -1 is ignored by the handler, then 0 is a change and runs
    // Y2ListClick for the first entry.
    CmbYDxUmGraph->setCurrentIndex(-1);
    CmbYDxUmGraph->setCurrentIndex(0);
    g.CurveSet(0)->SetDeltaTFisso(64);
}

// Runs each time the window becomes active, so a unit system or axis caption changed elsewhere
// shows when the user comes back to the graph.
void FrmGraf::Form_Activate() {
    if (m_viewHooks.ResetInterfaceStatus) m_viewHooks.ResetInterfaceStatus(*m_grafico);
    ImpostaUnitaPressione();
    ImpostaTitoloAsseY();
    VisualizzaNumeriGrafico(false);
}

void FrmGraf::Form_KeyDown(int code) {
    if (m_viewHooks.KeyMng) m_viewHooks.KeyMng(*m_grafico, code);
}

void FrmGraf::ShowWindow() {
    show();
    raise();
    activateWindow();
}

// What counts is whether the trend operation is still busy after the request; the result of
// StopGrafico only supplies the text. With no trend running it also returns true and resets the
// button and values.
bool FrmGraf::stopFromWindow() {
    const General::TrendStop result = General::StopGrafico();
    if (General::OperationBusy(OpTrend)) {
        // The device did not confirm the stop: the trend goes on and the button says so.
        LbErrRunGraph->setText(General::TrendStopText(result));
        return false;
    }
    ShowTrendStopped();
    return true;
}

// Does nothing while the trend is busy, so the button cannot say "Start" while samples still come.
// Repeated calls do no harm.
void FrmGraf::ShowTrendStopped() {
    if (General::OperationBusy(OpTrend)) return;
    PulisciNumeriGrafico();
    m_running = false;
    CmdStartGraf->setText(QStringLiteral("Start"));
}

void FrmGraf::CmdStartGraf_Click() {
    if (m_running) {
        stopFromWindow();
        return;
    }
    // The old curves go before the start request; clearing after it could wipe the first samples
    // of the new run.
    m_grafico->Clear();
    m_grafico->ZoomStartTime(StartSpanMs);
    const General::TrendStart result = General::StartGrafico();
    if (!General::OperationBusy(OpTrend)) {
        // Nothing streams: the button stays "Start" and the label says why.
        LbErrRunGraph->setText(General::TrendStartText(result));
        return;
    }
    // Reached once the trend is known to be busy, so after a failed start m_running stays false
    // and the next click tries again.
    CmdStartGraf->setText(QStringLiteral("Stop"));
    m_running = true;
    VisualizzaNumeriGrafico(true);
}

// The window hides even if the device did not confirm the stop. In that case m_running and the
// "Stop" caption remain, so on the next showing the same button can ask again.
void FrmGraf::CmdEsc_Click() {
    stopFromWindow();
    hide();
}

void FrmGraf::closeEvent(QCloseEvent* event) {
    // The window lives for the run: the close box hides it and stops the trend as
    // "Exit Graph" does.
    stopFromWindow();
    event->accept();
}

void FrmGraf::CmdMove_Click() {
    // The move is dropped without a message unless the link is in RS232 mode, and likewise below
    // when the parameter has no number for this device.
    if (programState().ComMode != ComModeRS232) return;
    const int32_t par = DSModule::GetHARTParNum(kManualSetpointIndex);
    if (par < 0) return;
    float position = 0;
    if (!GetTPosGraf(position)) return;
    // The device takes hundredths of a percent, the unit of the position samples: 45.5 becomes
    // 4550.
    const float product = position * 100.0f;
    // Seven significant digits are about what a float holds, so the text carries no conversion
    // noise, and the largest value, 12000, still prints without an exponent. QString::number
    // writes a decimal point whatever the locale.
    Seams::HARTRunRequest(kWriteInt, par, QString::number(double(product), 'g', 7), kMaxRetry);
}

// Empties both curve sets but leaves the trend as it is: if one is running, new samples go on
// filling the plot.
void FrmGraf::CmdClear_Click() {
    m_grafico->CurveSet(0)->Clear();
    m_grafico->CurveSet(1)->Clear();
    m_grafico->RefreshView();
}

void FrmGraf::CmdRefresh_Click() {
    m_grafico->RefreshView();
}

void FrmGraf::CmdZall_Click() {
    m_grafico->ZoomAll(General::TrendMinSpanMs);
}

void FrmGraf::CmdZallHor_Click() {
    m_grafico->ZoomAllHor(General::TrendMinSpanMs);
}

void FrmGraf::CmdZallVert_Click() {
    m_grafico->ZoomAllVert();
}

void FrmGraf::cmdZoomIn_Click() {
    // The button is grey without this function, but the test is still needed for a direct call of
    // the handler.
    if (m_viewHooks.ZoomPiu) m_viewHooks.ZoomPiu(*m_grafico);
}

void FrmGraf::cmdZoomOut_Click() {
    if (m_viewHooks.ZoomMeno) m_viewHooks.ZoomMeno(*m_grafico);
}

void FrmGraf::CkAllinea_Click() {
    m_grafico->SetScorrimento(CkAllinea->checkState() == Qt::Checked);
}

// Inversion changes the curves and the caption of the left axis, so both are brought up to date
// together.
void FrmGraf::CkInverted_Click() {
    RiconfiguraGrafico();
    ImpostaTitoloAsseY();
}

// The box number is not needed, because RiconfiguraGrafico reads all the boxes again.
void FrmGraf::CkDraw_Click(int) {
    RiconfiguraGrafico();
}

void FrmGraf::PicColor_Click(int n) {
    // A cancelled dialog keeps the colour the box had.
    const std::optional<uint32_t> color = Dialogs::color(this, CurveColor(n));
    if (!color) return;
    // The picture must have its new colour first, since RiconfiguraGrafico takes the curve colour
    // from it.
    SetCurveColor(n, *color);
    RiconfiguraGrafico();
    m_grafico->RefreshView();
}

void FrmGraf::CmbUmXGraph_Click() {
    m_grafico->SetBaseCurve(0);
    m_grafico->SetXScale(0);
    m_grafico->ZoomAll(General::TrendMinSpanMs);
}

void FrmGraf::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // Qt sends this event when the window loses activation too; the second test leaves just the
    // gain.
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) Form_Activate();
}

// Sees the events of the child widgets before they do. A key meant for the view goes to
// Form_KeyDown first and then normally on to the control; returning true for an arrow key keeps it
// from also acting there.
bool FrmGraf::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (Trend::KeyReachesView(key, watched, focusWidget(), QApplication::activePopupWidget())) {
            Form_KeyDown(Trend::ViewKeyCode(key));
            if (Trend::ArrowKeyStopsAtView(key, focusWidget(), PicCrv)) return true;
        }
    }
    // A picture keeps its drawing through a resize only at the top-left: the plot and the
    // caption bands are drawn again on their new size once the resize is through.
    if (event->type() == QEvent::Resize) {
        // A delay of zero runs the redraw after the current event has been handled, when the
        // picture has its new size. With this window as context, a redraw still waiting is dropped
        // if the window is destroyed.
        if (watched == PicCrv)
            QTimer::singleShot(0, this, [this] { m_grafico->RefreshView(); });
        else if (watched == PicAsseX)
            QTimer::singleShot(0, this, [this] { m_grafico->LogoX().Draw(); });
        else if (watched == picAsseY1)
            QTimer::singleShot(0, this, [this] { m_grafico->LogoY().Draw(); });
        else if (watched == picAsseY2)
            QTimer::singleShot(0, this, [this] { m_grafico->LogoY2().Draw(); });
    }
    return QWidget::eventFilter(watched, event);
}

// ---------------------------------------------------------------------------------------
// FrmCfgGraf

FrmCfgGraf& FrmCfgGraf::instance() {
    return WindowInstance::get<FrmCfgGraf>();
}

// Gives each box the same number, first state and colour as in FrmGraf, so the two windows can be
// addressed with one curve number.
FrmCfgGraf::FrmCfgGraf() : QWidget(nullptr, Qt::Window) {
    setObjectName(QStringLiteral("FrmCfgGraf"));
    setWindowTitle(QStringLiteral("Graph Configuration"));
    auto* grid = new QGridLayout(this);
    static const char* const captions[] = {"Act. Position", "Req. Position", "PI", "PA", "DP",
                                           "Free 6",        "Free 7"};
    for (int n = 1; n <= FrmGraf::BoxCount; ++n) {
        auto* box = named(new TrendCheckBox(QLatin1String(captions[n - 1]), this), indexedName("CkDraw", n));
        box->SetState(n <= 2 ? 1 : 0);
        auto* color = makePicture(this, indexedName("PicColor", n), kDesignColors[size_t(n - 1)]);
        color->setFixedSize(16, 16);
        grid->addWidget(box, n - 1, 0);
        grid->addWidget(color, n - 1, 1);
        m_CkDraw[size_t(n - 1)] = box;
        m_PicColor[size_t(n - 1)] = color;
        connect(box, &QCheckBox::stateChanged, this, [this] { DatiModificati = true; });
    }
    Form_Load();
}

TrendCheckBox* FrmCfgGraf::CkDraw(int n) const {
    return n >= 1 && n <= FrmGraf::BoxCount ? m_CkDraw[size_t(n - 1)] : nullptr;
}

Trend::PictureBox* FrmCfgGraf::PicColor(int n) const {
    return n >= 1 && n <= FrmGraf::BoxCount ? m_PicColor[size_t(n - 1)] : nullptr;
}

uint32_t FrmCfgGraf::CurveColor(int n) const {
    const Trend::PictureBox* p = PicColor(n);
    return p ? p->Canvas().BackColor() : 0;
}

// Has no limit at the last curve, unlike FrmGraf::SetCkDraw, because Form_Load uses it for boxes 6
// and 7. An index outside the row yields null widgets and is ignored.
void FrmCfgGraf::SetCkDraw(int16_t index, bool flg) {
    applyCkDraw(CkDraw(index), PicColor(index), flg);
}

// Boxes 6 and 7 have no curve behind them, so they are put in state 2, disabled and hidden from
// the start.
void FrmCfgGraf::Form_Load() {
    SetCkDraw(6, false);
    SetCkDraw(7, false);
}
