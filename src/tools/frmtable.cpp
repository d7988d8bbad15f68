/*
 * Lets the user view and edit a transfer-function curve both as rows of boxes and as a plot. The
 * text boxes are the working copy of the points: Points reads them, the point rules work on that
 * snapshot, writePoints or SetY puts the results back, and DisegnaTabella paints from the boxes.
 * Activation loads the boxes from the selected curve and deactivation stores an editable curve,
 * with m_toolActive pairing the two. A stay in one of the editor's own dialogs keeps the boxes
 * instead of reloading them. While points are being sent the Y boxes are locked, and lock changes
 * asked for meanwhile wait until the end.
 */
#include "tools/frmtable.h"

#include "model/dsmodule_catalogue.h"
#include "console/dsmodule_lists.h"
#include "model/gestgen.h"
#include "console/access_apply.h"
#include "console/access_rules.h"
#include "console/access_source.h"
#include "console/frmmain.h"
#include "console/frmsendpar.h"
#include "link/interlock.h"
#include "model/program_state.h"
#include "console/window_instance.h"
#include "tools/curve_send.h"
#include "model/curve_tables.h"
#include "tools/frmtable_plot.h"
#include "trend/clogo.h"
#include "trend_windows/picturebox.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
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
#include <QWindow>
#include <algorithm>
#include <cmath>
#include <optional>

namespace {

// Parameter numbers as the main window's controls count them: 26, 79 and 80 are read as combo
// codes, 33, 34, 77 and 78 as box texts.
constexpr int16_t TransferFunctionIndex = 26;
constexpr int16_t LowerRangeIndex = 33, UpperRangeIndex = 34;
constexpr int16_t ManualSetpointIndex = 38;
constexpr int16_t CloseLevelIndex = 77, OpenLevelIndex = 78;
constexpr int16_t CloseFunctionIndex = 79, OpenFunctionIndex = 80;

constexpr uint32_t CaptionWhite = 0xFFFFFF;
// Red sits in the lowest byte, so 0x00FFFF is red plus green without blue.
constexpr uint32_t CaptionYellow = 0x00FFFF; // RGB 255, 255, 0

const QString PointFormat = QStringLiteral("0.00");

QLineEdit* makePointBox(QWidget* parent, const QString& name) {
    auto* box = new QLineEdit(parent);
    box->setObjectName(name);
    box->setAlignment(Qt::AlignRight);
    box->setFixedWidth(52);
    return box;
}

QLabel* makeLabel(QWidget* parent, const QString& text, const QString& name) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    return label;
}

Trend::PictureBox* makePicture(QWidget* parent, const QString& name, uint32_t back) {
    auto* picture = new Trend::PictureBox(parent);
    picture->setObjectName(name);
    picture->SetBackColor(back);
    return picture;
}

// The text of one of the main window's parameter boxes; "" without a main window.
QString mainFieldText(int16_t index) {
    const frmMain* main = frmMain::instance();
    const QLineEdit* box = main ? main->TCfg_Param(index) : nullptr;
    return box ? box->text() : QString();
}

// The curves whose Y values the user may change. Form_Deactivate stores the boxes for these two
// codes alone, and Form_Activate compares the stored points for them.
bool editableCode(int16_t code) {
    return code == FrmTable::kUserCurveCode || code == FrmTable::kFeedbackLinearizationCode;
}

// The value printed under an end of the X axis: the signal range end as loop current.
float loopCurrent(const QString& rangeText, float otherwise) {
    // Maps 0 to 100 % onto 4 to 20 mA: a range end of 25 gives 4 + 16 * 25 / 100 = 8 mA. A text
    // that is no number, such as the empty one without a main window, gives the caller's default.
    if (!GestGen::IsNumeric(rangeText)) return otherwise;
    return 4.0f + 16.0f * GestGen::ValSingle(rangeText) / 100.0f;
}

} // namespace

FrmTable& FrmTable::instance() {
    return WindowInstance::get<FrmTable>();
}

FrmTable::FrmTable() : QWidget(nullptr, Qt::Window) {
    setObjectName(QStringLiteral("FrmTable"));
    setWindowTitle(QStringLiteral("Transfer Function Curve"));
    auto* outer = new QVBoxLayout(this);

    MenuBar = new QMenuBar(this);
    MenuBar->setObjectName(QStringLiteral("MenuBar"));
    MnuFile = MenuBar->addMenu(QStringLiteral("File"));
    MnuFile->setObjectName(QStringLiteral("MnuFile"));
    MnuLoad = MnuFile->addAction(QStringLiteral("Load Table"));
    MnuLoad->setObjectName(QStringLiteral("MnuLoad"));
    MnuSave = MnuFile->addAction(QStringLiteral("Save Table"));
    MnuSave->setObjectName(QStringLiteral("MnuSave"));
    MnuTCurve = MnuFile->addAction(QStringLiteral("Load Theoric Curve"));
    MnuTCurve->setObjectName(QStringLiteral("MnuTCurve"));
    outer->setMenuBar(MenuBar);
    // The point pop-up is never part of the menu bar.
    MnuPoint = new QMenu(this);
    MnuPoint->setObjectName(QStringLiteral("MnuPoint"));
    MnuSetPoint = MnuPoint->addAction(QStringLiteral("Set"));
    MnuSetPoint->setObjectName(QStringLiteral("MnuSetPoint"));
    MnuSetPoint->setCheckable(true);
    MnuAutoPoint = MnuPoint->addAction(QStringLiteral("Auto"));
    MnuAutoPoint->setObjectName(QStringLiteral("MnuAutoPoint"));
    MnuAutoPoint->setCheckable(true);

    auto* plot = new QGridLayout;
    plot->setSpacing(0);
    picAsseY = makePicture(this, QStringLiteral("picAsseY"), CaptionWhite);
    picAsseY->setFixedWidth(28);
    PicCrv = makePicture(this, QStringLiteral("PicCrv"), CaptionWhite);
    PicCrv->setFixedSize(840, 380);
    PicAsseX = makePicture(this, QStringLiteral("PicAsseX"), CaptionWhite);
    PicAsseX->setFixedHeight(28);
    plot->addWidget(picAsseY, 0, 0);
    plot->addWidget(PicCrv, 0, 1);
    plot->addWidget(PicAsseX, 1, 1);
    plot->setColumnStretch(2, 1);
    outer->addLayout(plot);
    for (Trend::PictureBox* strip : {picAsseY, PicAsseX})
        strip->SetForeColor(CaptionWhite);
    // Created without a Qt parent, so the destructor has to delete both.
    m_logoY = new cLogo;
    m_logoX = new cLogo;

    auto* readouts = new QHBoxLayout;
    LbDialog = makeLabel(this, QString(), QStringLiteral("LbDialog"));
    LbX = makeLabel(this, QString(), QStringLiteral("LbX"));
    LbY = makeLabel(this, QString(), QStringLiteral("LbY"));
    LbX->setMinimumWidth(70);
    LbY->setMinimumWidth(70);
    readouts->addWidget(LbDialog, 1);
    readouts->addWidget(LbX);
    readouts->addWidget(LbY);
    outer->addLayout(readouts);

    FrameTranFuncCurve = new QGroupBox(QStringLiteral("Curve Data"), this);
    FrameTranFuncCurve->setObjectName(QStringLiteral("FrameTranFuncCurve"));
    auto* rows = new QGridLayout(FrameTranFuncCurve);
    rows->setHorizontalSpacing(2);
    rows->setVerticalSpacing(2);
    rows->setContentsMargins(4, 2, 4, 2);
    LabelX = makeLabel(FrameTranFuncCurve, QStringLiteral("X %"), QStringLiteral("LabelX"));
    LCfg_Param_51_66 =
        makeLabel(FrameTranFuncCurve, QStringLiteral("Y %"), QStringLiteral("LCfg_Param_51_66"));
    LbUsr = makeLabel(FrameTranFuncCurve, QStringLiteral("Usr"), QStringLiteral("LbUsr"));
    rows->addWidget(LabelX, 0, 0);
    rows->addWidget(LCfg_Param_51_66, 1, 0);
    rows->addWidget(LbUsr, 2, 0);
    // Points count from 1 in the box names, the accessors and the grid columns, where column 0
    // holds the row captions. The arrays count from 0, hence i - 1.
    for (int i = 1; i <= PointCount; ++i) {
        auto* tx = makePointBox(FrameTranFuncCurve, indexedName(u"TX", i));
        tx->setReadOnly(true);
        auto* ty = makePointBox(FrameTranFuncCurve, indexedName(u"TY", i));
        auto* usr = makePointBox(FrameTranFuncCurve, indexedName(u"TXUsr", i));
        usr->setReadOnly(true);
        for (QLineEdit* box : {tx, ty, usr})
            box->setFixedHeight(20);
        rows->addWidget(tx, 0, i);
        rows->addWidget(ty, 1, i);
        rows->addWidget(usr, 2, i);
        m_TX[size_t(i - 1)] = tx;
        m_TY[size_t(i - 1)] = ty;
        m_TXUsr[size_t(i - 1)] = usr;
        ty->installEventFilter(this);
        // textChanged also fires when code sets the text. TY_GotFocus therefore clears the flag,
        // and TY_LostFocus reads it before writing its own correction.
        connect(ty, &QLineEdit::textChanged, this, [this] { m_tyChanged = true; });
    }
    outer->addWidget(FrameTranFuncCurve);

    auto* bottom = new QHBoxLayout;
    CmdFbLWz = new QPushButton(QStringLiteral("FB Lin. Wizard"), this);
    CmdFbLWz->setObjectName(QStringLiteral("CmdFbLWz"));
    LbSetPoint = makeLabel(this, QStringLiteral("Manual Setpoint"), QStringLiteral("LbSetPoint"));
    TReqPos = makePointBox(this, QStringLiteral("TReqPos"));
    TReqPos->setReadOnly(true);
    TReqPos->installEventFilter(this);
    LbProbeValue = makeLabel(this, QStringLiteral("Probe Value"), QStringLiteral("LbProbeValue"));
    TProbe = makePointBox(this, QStringLiteral("TProbe"));
    TProbe->setReadOnly(true);
    CmdInvia = new QPushButton(QStringLiteral("Send"), this);
    CmdInvia->setObjectName(QStringLiteral("CmdInvia"));
    CmdEsc = new QPushButton(QStringLiteral("Close"), this);
    CmdEsc->setObjectName(QStringLiteral("CmdEsc"));
    for (QWidget* w :
         {static_cast<QWidget*>(CmdFbLWz), static_cast<QWidget*>(LbSetPoint), static_cast<QWidget*>(TReqPos),
          static_cast<QWidget*>(LbProbeValue), static_cast<QWidget*>(TProbe)})
        bottom->addWidget(w);
    bottom->addStretch(1);
    bottom->addWidget(CmdInvia);
    bottom->addWidget(CmdEsc);
    outer->addLayout(bottom);

    connect(CmdEsc, &QPushButton::clicked, this, &FrmTable::CmdEsc_Click);
    connectSending();
    connect(CmdFbLWz, &QPushButton::clicked, this, &FrmTable::CmdFbLWz_Click);
    connect(MnuSetPoint, &QAction::triggered, this, &FrmTable::MnuSetPoint_Click);
    connect(MnuAutoPoint, &QAction::triggered, this, &FrmTable::MnuAutoPoint_Click);
    connect(PicCrv, &Trend::PictureBox::MouseDown, this, &FrmTable::PicCrv_MouseDown);
    connect(PicCrv, &Trend::PictureBox::MouseMove, this, &FrmTable::PicCrv_MouseMove);
    // The pop-up menu opens at a screen position, which the picture's own coordinates do not give,
    // so the cursor is asked.
    connect(PicCrv, &Trend::PictureBox::MouseUp, this, [this](int button, int shift, double x, double y) {
        PicCrv_MouseUp(button, shift, x, y, QCursor::pos());
    });
    // The picture keeps its drawing through a resize only at the top-left: draw it again
    // on its new size once the resize is through.
    for (QWidget* picture :
         {static_cast<QWidget*>(PicCrv), static_cast<QWidget*>(picAsseY), static_cast<QWidget*>(PicAsseX)})
        picture->installEventFilter(this);
    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        connect(app, &QGuiApplication::focusWindowChanged, this, &FrmTable::focusWindowChanged);

    // Form_Load writes to the boxes, the canvases and the captions, so it can run only after they
    // have been built.
    Form_Load();
    AccessApply::registerWindow(this);
}

FrmTable::~FrmTable() {
    delete m_logoY;
    delete m_logoX;
}

// ---------------------------------------------------------------------------------
// Decoder entries

void FrmTable::SetPosLimitInf(double d) {
    PosLimInf = d;
}

void FrmTable::SetPosLimitSup(double d) {
    PosLimSup = d;
}

// A reading that arrives while the window is hidden is dropped, not kept for the next showing.
void FrmTable::SetProbePosition(double d) {
    if (!isVisible()) return;
    // With both limits known the reading becomes a percentage of the travel: limits 20 and 220
    // turn 70 into 25. The difference keeps its sign, so reversed limits give a rising percentage
    // as well. Limits no more than 1 apart leave the reading unscaled, which also keeps the
    // divisor away from zero.
    if (PosLimInf > 0 && PosLimSup > 0 && std::fabs(PosLimSup - PosLimInf) > 1)
        d = (d - PosLimInf) * 100 / (PosLimSup - PosLimInf);
    TProbe->setText(GestGen::Format(d, PointFormat));
}

// ---------------------------------------------------------------------------------
// State

bool FrmTable::PointIsSet(int i) const {
    return i >= 1 && i <= PointCount && m_pointIsSet[size_t(i - 1)];
}

void FrmTable::SetPointIsSet(int i, bool set) {
    if (i >= 1 && i <= PointCount) m_pointIsSet[size_t(i - 1)] = set;
}

void FrmTable::SetTheoCurve(std::vector<QPointF> points) {
    // A longer curve is cut at the capacity; its first points stay.
    if (points.size() > size_t(kTheoCurveCapacity)) points.resize(size_t(kTheoCurveCapacity));
    m_theoCurve = std::move(points);
}

// A fresh snapshot of the texts at each call, so the rules work on what the boxes show. ValDouble
// gives a number for whatever text is there; telling the user about bad input is left to
// TY_LostFocus.
FrmTablePoints::CurvePoints FrmTable::Points() const {
    FrmTablePoints::CurvePoints p;
    for (int16_t i = 1; i <= PointCount; ++i) {
        p.X(i) = GestGen::ValDouble(TX(i)->text());
        p.Y(i) = GestGen::ValDouble(TY(i)->text());
        p.IsSet(i) = PointIsSet(i);
    }
    return p;
}

void FrmTable::SetY(int i, double y) {
    // The box is where the value lives, so writing it here rounds it to two decimals: 33.336 is
    // 33.34 from then on. A point number without a box is ignored.
    if (QLineEdit* box = TY(i)) box->setText(GestGen::Format(y, PointFormat));
}

bool FrmTable::MfyPoint() const {
    // A dynamic property reads as false until it has been set, and selezionaPunto then picks no
    // point.
    return property("MfyPoint").toBool();
}

// Boxes whose value a rule changed get the rule's value; flags follow the rule.
void FrmTable::writePoints(const FrmTablePoints::CurvePoints& points) {
    const FrmTablePoints::CurvePoints before = Points();
    for (int16_t i = 1; i <= PointCount; ++i) {
        // Comparing with the snapshot leaves the text of unchanged points as it stands: a typed
        // 12.5 is not turned into 12.50, and no textChanged fires for it.
        if (points.Y(i) != before.Y(i)) SetY(i, points.Y(i));
        SetPointIsSet(i, points.IsSet(i));
    }
}

// ---------------------------------------------------------------------------------
// Point rules

std::optional<float> FrmTable::PuntoYVerificato(int16_t ip, float y) const {
    return FrmTablePoints::PuntoYVerificato(Points(), ip, y, m_curveType);
}

// selezionaPunto passes m_lineStart and m_lineEnd themselves, by reference, so the reset at the
// end clears the caller's picks too.
void FrmTable::GeneraRetta(int16_t& iStart, int16_t& iEnd) {
    FrmTablePoints::CurvePoints p = Points();
    const FrmTablePoints::LineResult r = FrmTablePoints::GeneraRetta(p, iStart, iEnd);
    // The same point picked twice is no line. The start stays, so the next pick can choose another
    // end. Other results finish the pick, and only Drawn changes points.
    if (r == FrmTablePoints::LineResult::SamePoint) return;
    if (r == FrmTablePoints::LineResult::Drawn) writePoints(p);
    m_lineStart = -1;
    m_lineEnd = -1;
}

void FrmTable::InterpolaPuntiAuto() {
    FrmTablePoints::CurvePoints p = Points();
    FrmTablePoints::InterpolaPuntiAuto(p, m_curveType);
    writePoints(p);
}

// ---------------------------------------------------------------------------------
// Form events

void FrmTable::Form_Load() {
    m_pointIsSet.fill(true);
    FrmTablePlot::SetScale(PicCrv->Canvas());
    LbDialog->setText(QString());
    m_lineStart = m_lineEnd = m_selPoint = -1;
    m_theoCurve.clear();
    m_logoY->SetDrawingObject(&picAsseY->Canvas());
    m_logoY->SetCaption(QStringLiteral("Requested Position (%)"));
    m_logoY->SetDirVer();
    m_logoX->SetDrawingObject(&PicAsseX->Canvas());
    m_logoX->SetCaption(QStringLiteral("     Signal Position (%)"));
    m_logoX->SetDirHor();
    // Negative limits count as not received yet, and SetProbePosition then shows the reading
    // unscaled.
    PosLimInf = -1;
    PosLimSup = -1;
    DSModule::CurveTable grid{};
    // The table of code 0 supplies the X values whatever curve is shown later. Its points start at
    // element 1, like the point numbers.
    DSModule::GetCurveTable(0, grid);
    for (int i = 1; i <= PointCount; ++i)
        TX(i)->setText(GestGen::Format(grid[size_t(i)], PointFormat));
    // With this flag down, the next Form_Activate cannot keep the boxes and loads them from the
    // selected curve.
    m_activated = false;
    m_awayOnlyInOwn = false;
}

void FrmTable::Form_Activate() {
    const int16_t code = int16_t(DSModule::GetData_CmbCfg_Param(TransferFunctionIndex));
    // Back from one of the editor's own dialogs with nothing changed meanwhile: the boxes
    // (a file just loaded into them included) and the user's Set marks stay.
    bool keep = m_awayOnlyInOwn && m_activated && code == m_curveType;
    // An editable curve can be changed elsewhere while the dialog is open. One stored point that
    // differs from the copy taken at deactivation is enough to make the boxes stale and have them
    // loaded again.
    if (keep && editableCode(code))
        for (int16_t i = 1; i <= PointCount; ++i)
            keep = keep && DSModule::GetUserCurvePoint(i) == m_storedAtDeactivate[size_t(i - 1)];
    m_awayOnlyInOwn = false;
    m_toolActive = true;
    m_activated = true;
    if (!keep) {
        m_curveType = code;
        DSModule::GetCurveTable(code, m_curveValues);
        for (int i = 1; i <= PointCount; ++i) {
            SetY(i, m_curveValues[size_t(i)]);
            // A loaded point starts without the Set mark; typing a value or choosing Set in the
            // pop-up gives it one.
            SetPointIsSet(i, false);
        }
    }
    // The view comes first: it sets the axis range and unit that the drawing uses, and for
    // feedback linearisation it also writes the end points.
    ConfiguraVista();
    DisegnaTabella();
}

void FrmTable::Form_Deactivate() {
    m_toolActive = false;
    // Right after its call, focusWindowChanged replaces this with its own, wider answer. On the
    // way through hideEvent this value stands.
    m_awayOnlyInOwn = m_ownModal > 0;
    // A value typed into the box that has the focus is checked before it is stored.
    if (QWidget* focus = focusWidget())
        for (int i = 1; i <= PointCount; ++i)
            if (focus == TY(i)) TY_LostFocus(i);
    // A box that holds no number keeps the point stored before.
    if (editableCode(m_curveType))
        for (int16_t i = 1; i <= PointCount; ++i)
            if (const std::optional<double> y = GestGen::TypedNumber(TY(i)->text()))
                DSModule::SetUserCurvePoint(i, *y);
    // Copied after the boxes have been stored, so that the editor's own changes do not look like
    // foreign ones to the comparison in Form_Activate.
    for (int16_t i = 1; i <= PointCount; ++i)
        m_storedAtDeactivate[size_t(i - 1)] = DSModule::GetUserCurvePoint(i);
}

void FrmTable::ShowEditor() {
    show();
    raise();
    activateWindow();
}

// Close does not discard edits: hiding leads through hideEvent to Form_Deactivate, which stores an
// editable curve. Unlike the close box it does not ask for a Form_Load at the next showing.
void FrmTable::CmdEsc_Click() {
    hide();
}

void FrmTable::closeEvent(QCloseEvent* event) {
    // The window lives for the run: the close box hides it like Close, and the next
    // showing starts it afresh.
    m_loadOnShow = true;
    event->accept();
}

void FrmTable::showEvent(QShowEvent* event) {
    // This has to happen before the window gets the focus, because Form_Activate relies on the
    // m_activated that Form_Load clears.
    if (m_loadOnShow) {
        m_loadOnShow = false;
        Form_Load();
    }
    QWidget::showEvent(event);
}

void FrmTable::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    // A spontaneous hide comes from the window system, as when minimising, and does not count as
    // leaving. When the focus had already gone to another window of the program, m_toolActive is
    // down and the curve is not stored a second time.
    if (m_toolActive && !event->spontaneous()) Form_Deactivate();
}

void FrmTable::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    drawCaptions();
}

// The window system's activation: another program taking the focus is no deactivation
// within the tool, a pop-up menu neither.
void FrmTable::focusWindowChanged(QWindow* window) {
    // Qt reports a null window when no window of this program has the focus.
    if (!window || window->type() == Qt::Popup || window->type() == Qt::ToolTip) return;
    if (window == windowHandle()) {
        // After a trip to another program m_toolActive is still set, so the return does not reload
        // the boxes.
        if (!m_toolActive && isVisible()) Form_Activate();
        return;
    }
    const bool own = isOwnDialog(window);
    if (m_toolActive) {
        Form_Deactivate();
        // Set after the call, because Form_Deactivate judges by m_ownModal alone, while
        // isOwnDialog also knows child windows and the parameter editor.
        m_awayOnlyInOwn = own;
    } else {
        // The focus has moved on between other windows. A single foreign one on the way clears the
        // flag, and a later own dialog cannot raise it again, so the return reloads the boxes.
        m_awayOnlyInOwn = m_awayOnlyInOwn && own;
    }
}

// A dialog that the editor runs (its wizard inputs, its file dialogs, its messages) or
// the parameter editor (the manual-setpoint editor is one of its uses).
bool FrmTable::isOwnDialog(QWindow* window) const {
    if (m_ownModal > 0) return true;
    if (windowHandle() && window->transientParent() == windowHandle()) return true;
    // The parameter editor need not be a child of this window, so it is recognised by its widget
    // class after finding the widget behind the native window.
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->windowHandle() == window) return qobject_cast<FrmSendPar*>(top) != nullptr;
    return false;
}

bool FrmTable::eventFilter(QObject* watched, QEvent* event) {
    if (watched == TReqPos && event->type() == QEvent::MouseButtonDblClick) {
        TReqPos_DblClick();
        return true;
    }
    if (event->type() == QEvent::Resize) {
        // An event filter runs before the picture handles the resize itself, so a drawing made
        // here would be on the old size. The zero timer puts it off until the event loop runs
        // again, and with this window as context it lapses if the window is gone by then.
        if (watched == PicCrv) QTimer::singleShot(0, this, [this] { DisegnaTabella(); });
        if (watched == picAsseY || watched == PicAsseX)
            QTimer::singleShot(0, this, [this] { drawCaptions(); });
        return false;
    }
    for (int i = 1; i <= PointCount; ++i) {
        if (watched != TY(i)) continue;
        switch (event->type()) {
        case QEvent::ReadOnlyChange:
            // A lock set by anything else during the sending takes effect when it ends.
            if (m_sending && !m_settingSendLock) {
                // The wanted state is parked, and lockBoxesForSending(false) applies it.
                m_tyReadOnlyAfterSend[size_t(i - 1)] = TY(i)->isReadOnly();
                if (!TY(i)->isReadOnly()) {
                    // setReadOnly raises the same event again, straight back into this filter.
                    // Without the flag, an unlock parked as false would be overwritten with true
                    // by this very relock, and the box would stay locked after the sending.
                    m_settingSendLock = true;
                    TY(i)->setReadOnly(true);
                    m_settingSendLock = false;
                }
            }
            break;
        case QEvent::FocusIn: {
            // TY_LostFocus puts this text back when the point rule refuses the new value.
            m_tyFocusText[size_t(i - 1)] = TY(i)->text();
            const auto reason = static_cast<QFocusEvent*>(event)->reason();
            // Coming back to the window or closing a menu is no new visit to the box. TY_GotFocus
            // would clear m_tyChanged and forget what was typed before.
            if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) TY_GotFocus(i);
            break;
        }
        case QEvent::FocusOut: {
            // Leaving the window is handled by the deactivation.
            const auto reason = static_cast<QFocusEvent*>(event)->reason();
            if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) TY_LostFocus(i);
            break;
        }
        case QEvent::KeyRelease: {
            const int key = static_cast<QKeyEvent*>(event)->key();
            // Enter takes the value over while the focus stays in the box.
            if (key == Qt::Key_Return || key == Qt::Key_Enter) TY_LostFocus(i);
            break;
        }
        default:
            break;
        }
        break;
    }
    return QWidget::eventFilter(watched, event);
}

// ---------------------------------------------------------------------------------
// View

void FrmTable::ConfiguraVista() {
    LbDialog->setText(QString());
    // Picks made on the earlier view are dropped, a half-started line included.
    m_lineStart = m_lineEnd = m_selPoint = -1;
    if (m_curveType == kFeedbackLinearizationCode) {
        m_axisStart = 0;
        m_axisEnd = 100;
        m_axisUnit = QStringLiteral("%");
        setCaptions(QStringLiteral("     Ext Reference Position (%)"), QStringLiteral("Actual Position (%)"),
                    CaptionYellow);
        MostraAiutiFbLin(true);
        FrameTranFuncCurve->setFixedHeight(100);
        for (int i = 2; i < PointCount; ++i) {
            // Through setTyLock and not directly on the box, so that a view change during a
            // sending does not unlock anything early.
            setTyLock(i, false);
            TY(i)->setFrame(true);
        }
        // Each call writes 0 and 100 into the end boxes, whatever the loaded table held there.
        TY(1)->setText(QStringLiteral("0.0"));
        TY(1)->setFrame(false);
        TY(PointCount)->setText(QStringLiteral("100.0"));
        setTyLock(PointCount, true);
        TY(PointCount)->setFrame(false);
        return;
    }
    const QString& axis = programState().TableAxisCaption;
    setCaptions(QStringLiteral("     Signal Position (%)"),
                axis.isEmpty() ? QStringLiteral("Requested Position (%)") : axis, CaptionWhite);
    m_axisUnit = QStringLiteral("mA");
    MostraAiutiFbLin(false);
    FrameTranFuncCurve->setFixedHeight(80);
    // A signal range of 0 to 50 % labels the axis 4 to 12 mA; without usable range texts it reads
    // 4 to 20 mA.
    m_axisStart = loopCurrent(mainFieldText(LowerRangeIndex), 4.0f);
    m_axisEnd = loopCurrent(mainFieldText(UpperRangeIndex), 20.0f);
    // Here the user curve alone opens its boxes; the remaining types are for looking at.
    const bool editable = m_curveType == kUserCurveCode;
    for (int i = 1; i <= PointCount; ++i) {
        setTyLock(i, !editable);
        TY(i)->setFrame(editable);
    }
}

void FrmTable::MostraAiutiFbLin(bool visible) {
    for (QWidget* w :
         {static_cast<QWidget*>(CmdFbLWz), static_cast<QWidget*>(LbSetPoint), static_cast<QWidget*>(TReqPos),
          static_cast<QWidget*>(LbProbeValue), static_cast<QWidget*>(TProbe), static_cast<QWidget*>(LbUsr)})
        w->setVisible(visible);
    for (QLineEdit* box : m_TXUsr)
        box->setVisible(visible);
}

void FrmTable::setCaptions(const QString& x, const QString& y, uint32_t colour) {
    PicAsseX->SetForeColor(colour);
    picAsseY->SetForeColor(colour);
    m_logoX->SetCaption(x);
    m_logoY->SetCaption(y);
    drawCaptions();
}

void FrmTable::drawCaptions() {
    m_logoY->Draw();
    m_logoX->Draw();
}

void FrmTable::DisegnaTabella() {
    FrmTablePlot::Scene scene;
    scene.points = Points();
    scene.curveType = m_curveType;
    scene.reference = m_theoCurve;
    scene.axisStart = m_axisStart;
    scene.axisEnd = m_axisEnd;
    scene.axisUnit = m_axisUnit;
    if (m_curveType != kFeedbackLinearizationCode) {
        // Each side combines its function code with the level text from the main window, both read
        // at drawing time. For feedback linearisation an empty result takes their place, which
        // also clears a limit computed for an earlier curve.
        m_limit = FrmTableLimit::Compute(
            scene.points,
            FrmTableLimit::CloseSide(DSModule::GetData_CmbCfg_Param(CloseFunctionIndex),
                                     mainFieldText(CloseLevelIndex)),
            FrmTableLimit::OpenSide(DSModule::GetData_CmbCfg_Param(OpenFunctionIndex),
                                    mainFieldText(OpenLevelIndex)));
    } else {
        m_limit = FrmTableLimit::Result{};
    }
    scene.limit = m_limit;
    FrmTablePlot::DisegnaTabella(PicCrv->Canvas(), scene);
}

// ---------------------------------------------------------------------------------
// The Y boxes' locks

void FrmTable::setTyLock(int i, bool locked) {
    QLineEdit* box = TY(i);
    if (!box) return;
    // During a sending the box keeps its lock and the wish waits in m_tyReadOnlyAfterSend.
    if (m_sending) {
        m_tyReadOnlyAfterSend[size_t(i - 1)] = locked;
        return;
    }
    box->setReadOnly(locked);
}

void FrmTable::lockBoxesForSending(bool on) {
    static const QString window = AccessWindows::FrmTable;
    // The rules' outcome at the start, compared at the end to tell whether they gave something
    // different in between.
    if (on) m_rulesAtSendStart = AccessRules::lastState().windows.value(window);
    // Locks the access rules gave while the points were sent (a box they locked was
    // locked already, so it told nothing) hold from the end of the sending.
    const AccessState& rules = AccessRules::lastState();
    const bool rulesRan = !on && rules.windows.value(window) != m_rulesAtSendStart;
    // At the end of a sending m_sending is still true in this loop. Without the flag the event
    // filter would take the release for an unlock from elsewhere and lock the box again.
    m_settingSendLock = true;
    for (int i = 1; i <= PointCount; ++i) {
        QLineEdit* box = TY(i);
        bool& after = m_tyReadOnlyAfterSend[size_t(i - 1)];
        // The state from before the sending is remembered per box, so a box that was locked then
        // is not opened by the release.
        if (on) after = box->isReadOnly();
        // With the rules unchanged the parked state stands, since it can hold a setTyLock made
        // during the sending.
        if (rulesRan)
            if (const ControlState* st = rules.find(window, indexedName(u"TY", i)); st && st->readOnly) after = *st->readOnly;
        // At the start this locks the box whatever its state; at the end the remembered or parked
        // state decides alone.
        box->setReadOnly(on || after);
    }
    m_settingSendLock = false;
    m_sending = on;
}

// ---------------------------------------------------------------------------------
// Mouse on the plot

bool FrmTable::tyLocked(int i) const {
    // A point number without a box counts as locked, so callers need no range check of their own.
    const QLineEdit* box = TY(i);
    return !box || box->isReadOnly() || !box->isEnabled();
}

void FrmTable::PicCrv_MouseDown(int /*button*/, int shift, double x, double y) {
    selezionaPunto(x, y, shift);
    DisegnaTabella();
}

void FrmTable::selezionaPunto(double x, double y, int shift) {
    m_selPoint = -1;
    // The selection has been cleared before this test, so a click while sending also ends an
    // earlier selection.
    if (!MfyPoint() || m_sending) return;
    const FrmTablePoints::CurvePoints p = Points();
    for (int16_t i = 1; i <= PointCount; ++i) {
        const double dx = x - p.X(i);
        const double dy = y - p.Y(i);
        // The squared distance in axis units must stay below 5, a reach of about 2.2. For a point
        // at (50, 40) a click at (51, 41) gives 2 and hits, one at (52, 41) gives 5 and misses.
        if (dx * dx + dy * dy >= 5) continue;
        // With a shift value of 1 the first hit starts a straight line and the next one ends it.
        // Other values select the point for dragging or for the pop-up and drop a started line.
        if (shift == 1) {
            if (m_lineStart == -1) {
                m_lineStart = i;
            } else {
                m_lineEnd = i;
                GeneraRetta(m_lineStart, m_lineEnd);
                DisegnaTabella();
            }
        } else {
            // The loop goes on after a hit, so of two points within reach the one with the higher
            // number is selected.
            m_selPoint = i;
            m_lineStart = m_lineEnd = -1;
        }
    }
}

void FrmTable::PicCrv_MouseMove(int button, int /*shift*/, double x, double y) {
    // The pointer can leave the picture during a drag; clamping keeps the dragged value and the
    // readouts within 0 to 100.
    x = std::clamp(x, 0.0, 100.0);
    y = std::clamp(y, 0.0, 100.0);
    // The lock is asked for at each move, so one that arrives in the middle of a drag stops the
    // point at once.
    if (button == 1 && m_selPoint >= 1 && m_selPoint <= PointCount && !tyLocked(m_selPoint)) {
        // The rule may correct the value, and the readout then shows what the point got, not where
        // the mouse is. Without a result the point stays and the readout follows the mouse.
        if (const std::optional<float> v = PuntoYVerificato(m_selPoint, float(y))) {
            y = *v;
            SetY(m_selPoint, y);
            DisegnaTabella();
        }
    }
    LbX->setText(QStringLiteral("X") + GestGen::Format(x, PointFormat));
    LbY->setText(QStringLiteral("Y") + GestGen::Format(y, PointFormat));
}

void FrmTable::PicCrv_MouseUp(int button, int /*shift*/, double /*x*/, double /*y*/, QPoint globalPos) {
    if (m_curveType != kFeedbackLinearizationCode || button != 2 || m_sending) return;
    // Copied, because the menu runs its own event loop, in which m_selPoint may change.
    const int16_t i = m_selPoint;
    // The two end points get no choice between Set and Auto.
    if (i < 2 || i > PointCount - 1) return;
    MnuSetPoint->setChecked(PointIsSet(i));
    MnuAutoPoint->setChecked(!PointIsSet(i));
    MnuPoint->exec(globalPos);
    // exec returns after the menu has closed and the click handlers have run, so the ticks hold
    // the choice. Closing the menu without choosing leaves them as prepared, and the mark does not
    // change.
    SetPointIsSet(i, MnuSetPoint->isChecked());
    // The ends are written again before the interpolation, which takes its points from the boxes.
    ConfiguraVista();
    InterpolaPuntiAuto();
    DisegnaTabella();
}

// A click toggles a checkable action, so choosing the entry that is already ticked would untick
// it. Both handlers therefore set both ticks outright, which keeps exactly one of them on.
void FrmTable::MnuSetPoint_Click() {
    MnuSetPoint->setChecked(true);
    MnuAutoPoint->setChecked(false);
}

void FrmTable::MnuAutoPoint_Click() {
    MnuSetPoint->setChecked(false);
    MnuAutoPoint->setChecked(true);
}

// ---------------------------------------------------------------------------------
// Y boxes

void FrmTable::TY_GotFocus(int /*i*/) {
    m_tyChanged = false;
}

void FrmTable::TY_LostFocus(int i) {
    if (General::OperationBusy(OpTableSend)) return;
    if (tyLocked(i)) return;
    // A text that gives no number as written ("1,000.5" would read 1) is not taken:
    // the box keeps it, the window says so, and Send refuses the curve until it is mended.
    const std::optional<double> y = GestGen::TypedNumber(TY(i)->text());
    if (!y) {
        m_refusedPoint = i;
        LbDialog->setText(CurveSend::NotANumberText(i, TY(i)->text()));
        return;
    }
    // Mended: the refusal goes, unless LbDialog has told something else since.
    if (m_refusedPoint == i) {
        m_refusedPoint = 0;
        // The message is known by its opening words. The colon keeps point 1 from matching a text
        // that begins with "Point 12: ".
        if (LbDialog->text().startsWith(QStringLiteral("Point %1: ").arg(i))) LbDialog->setText(QString());
    }
    // The mark records the user's typing, not the correction written below.
    const bool typed = m_tyChanged;
    // Kept for the message below, because the box has been overwritten by then.
    const QString text = TY(i)->text();
    const std::optional<float> v = PuntoYVerificato(int16_t(i), float(*y));
    if (!v) {
        // A value the rule cannot work with is not taken: the box shows what it held.
        const QString& before = m_tyFocusText[size_t(i - 1)];
        // An empty text at focus-in would leave the box blank, so the stored point stands in for
        // it.
        TY(i)->setText(before.isEmpty() ? GestGen::Format(DSModule::GetUserCurvePoint(int16_t(i)), PointFormat) : before);
        // Putting the old text back has raised the flag through textChanged. Left up, it would
        // give the point a Set mark the next time the value is taken over.
        m_tyChanged = false;
        LbDialog->setText(QStringLiteral("Point %1: \"%2\" is no value a curve point can take").arg(i).arg(text.trimmed()));
        DisegnaTabella();
        return;
    }
    // The box shows the value as the rule returned it, which may differ from the one typed.
    SetY(i, *v);
    // Passing through a box without typing leaves its mark alone, so an Auto point stays Auto.
    if (typed) SetPointIsSet(i, true);
    DisegnaTabella();
}

// ---------------------------------------------------------------------------------
// Feedback-linearisation helpers

namespace {

// The editor's place over the curve window.
QPoint editorPlace(const QWidget& w) {
    // A third of the way across and three sevenths down: a window at (100, 100) measuring 900 by
    // 700 gives (400, 400).
    const QRect r = w.frameGeometry();
    return QPoint(r.left() + int(std::lround(r.width() / 3.0)),
                  r.top() + int(std::lround(r.height() * 3.0 / 7.0)));
}

// One input of the gauge wizard; none when it was cancelled.
std::optional<double> askGauge(const QWidget& w, const QString& name, const QString& current) {
    SendParVars v;
    v.FatMolt = 1;
    v.FatSlider = 10;
    v.FormatStr = QStringLiteral("0.0");
    v.LimInf = -1000;
    v.LimSup = 1000;
    // TReqPos_DblClick puts a command and a parameter number into these two fields. Here both are
    // -1, because the value is only wanted back, through SendParLastText.
    v.HARTsetcmd = -1;
    v.HARTparcmd = -1;
    FrmSendPar& editor = FrmSendPar::instance();
    editor.Open(name, current, v, editorPlace(w), std::nullopt);
    if (!editor.ShowModal()) return std::nullopt;
    return GestGen::ValDouble(FrmSendPar::SendParLastText());
}

} // namespace

void FrmTable::CmdFbLWz_Click() {
    std::optional<double> a, b;
    {
        // The scope covers both inputs, so that coming back from them does not count as a return
        // from a foreign window and the boxes stay. It ends before the results are used.
        const OwnDialogScope own(*this);
        a = askGauge(*this, QStringLiteral("Starting Value on Gauge"), TXUsr(1)->text());
        // The second question comes only after an answer to the first; cancelling either leaves
        // the user row as it was.
        if (a) b = askGauge(*this, QStringLiteral("Final Value on Gauge"), TXUsr(PointCount)->text());
    }
    if (!a || !b) return;
    const double d = std::fabs(*b - *a);
    // A span below 1 is dropped without a message, and the row keeps its values.
    if (d < 1) return;
    // The wider the span, the fewer decimals: 0 to 1500 shows whole numbers, 0 to 300 one decimal,
    // and 0 to 100 still two.
    const QString format = d > 1000 ? QStringLiteral("0") : d > 100 ? QStringLiteral("0.0") : PointFormat;
    // Fifteen equal steps lead from the first value at box 1 to the last at box 16: from 0 to 300,
    // box 2 shows 20.0. A final value below the starting one gives a falling row.
    for (int i = 1; i <= PointCount; ++i)
        TXUsr(i)->setText(GestGen::Format(*a + (i - 1) * (*b - *a) / 15, format));
}

void FrmTable::TReqPos_DblClick() {
    const int32_t p = DSModule::GetHARTParNum(ManualSetpointIndex);
    // Without a parameter number there is nothing to write to, and the double click does nothing.
    if (p < 0) return;
    // The same write as the main window's manual-setpoint box, under the same rule.
    const AccessSource source{indexedName(u"TCfg_Param", ManualSetpointIndex)};
    // A read-only box still receives double clicks, so the rule has to be asked here before the
    // editor opens.
    if (!AccessRules::stillAllowed(source)) return;
    SendParVars v;
    v.LimInf = -20;
    v.LimSup = 120;
    v.FatMolt = 100;
    v.FatSlider = 100;
    v.FormatStr = PointFormat;
    v.HARTsetcmd = 130;
    v.HARTparcmd = p;
    const frmMain* main = frmMain::instance();
    const QLabel* label = main ? main->LCfg_Param(ManualSetpointIndex) : nullptr;
    FrmSendPar& editor = FrmSendPar::instance();
    // The caption comes from the main window's label, or from the catalogue when there is none.
    editor.Open(label ? label->text() : DSModule::Caption(ManualSetpointIndex), TReqPos->text(), v,
                editorPlace(*this), source);
    // Modeless, unlike the gauge inputs: this handler returns at once, and the access source goes
    // along with the editor. The curve boxes survive the stay, because isOwnDialog recognises
    // FrmSendPar.
    editor.ShowModeless();
}

// ---------------------------------------------------------------------------------
// Boxes

QLineEdit* FrmTable::TX(int i) const {
    return i >= 1 && i <= PointCount ? m_TX[size_t(i - 1)] : nullptr;
}
QLineEdit* FrmTable::TY(int i) const {
    return i >= 1 && i <= PointCount ? m_TY[size_t(i - 1)] : nullptr;
}
QLineEdit* FrmTable::TXUsr(int i) const {
    return i >= 1 && i <= PointCount ? m_TXUsr[size_t(i - 1)] : nullptr;
}
