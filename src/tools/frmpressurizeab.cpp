/*
 * Puts the positioner into a fixed differential pressure mode, lets the user send pressures from a
 * slider, and takes it out again. The PressurizeAB functions do the writes and FrmPressurizeAB
 * decides when they may run: Show creates the window, Form_Load calls Enter, Send calls WriteDp,
 * and closing or the program's exit calls Leave unless a self-tune has begun since loading.
 * Requests let other events in while they wait, so m_running holds off a second sequence and a
 * QPointer tells whether the window survived the wait. m_leaving and m_leftByExit record a leaving
 * already dealt with.
 */
#include "tools/frmpressurizeab.h"

#include "model/dsmodule_catalogue.h"
#include "console/dsmodule_lists.h"
#include "console/shapes.h"
#include "link/exit_leave.h"
#include "link/hart_request_seam.h"
#include "link/interlock.h"
#include "model/program_state.h"
#include "link/util.h"

#include <QCloseEvent>
#include <QCursor>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QSlider>
#include <QStyle>
#include <QToolTip>
#include <QVBoxLayout>

namespace PressurizeAB {

namespace {

constexpr int kMaxRetry = 5;

bool writeServiceMode(int mode) {
    return Seams::HARTRunRequest(132, DSModule::GetHARTParNum(ServiceModeIndex), QString::number(mode), kMaxRetry);
}

} // namespace

// The sign carries the port: -2500 is sent as the text "-2500" and means 2500 mbar on port B.
bool WriteDp(int mbar) {
    return Seams::HARTRunRequest(130, DSModule::GetHARTParNum(DpFixedIndex), QString::number(mbar), kMaxRetry);
}

bool Enter() {
    if (!WriteDp(0)) return false;
    // The stored mode is looked at after the DP write has returned, so a change that arrived
    // during the wait counts.
    if (DSModule::GetData_CmbCfg_Param(ServiceModeIndex) == FixedDpMode) return true;
    // Another operation began while the write waited: it owns the device now.
    if (!General::OperationBusy(OpPressurizeAB)) return true;
    return writeServiceMode(FixedDpMode);
}

// The two results stay apart because leaveDevice treats them differently: a refused DP 0 is only
// logged, while a refused manual mode keeps the window open.
Leaving Leave() {
    Leaving done;
    done.dpZero = WriteDp(0);
    done.manualMode = writeServiceMode(ManualMode);
    return done;
}

QString DpZeroRefusedText() {
    return QStringLiteral("Position sensor adjustment: the device did not take DP Fixed Out 0 mbar.");
}

QString ManualModeRefusedText() {
    return QStringLiteral("Position sensor adjustment: the service mode could not be set back to "
                          "\"Out Of Service (Manual)\"; the device may still hold a fixed DP.");
}

} // namespace PressurizeAB

namespace {

const QString kCaption = QStringLiteral("Position Sensor Adjustement");

// The strip under the slider: how fast the valve moves at each slider position,
// yellow (quick) at both ends, light blue towards the centre, a darker blue centre.
class SpeedStrip : public QWidget {
public:
    explicit SpeedStrip(QWidget* parent) : QWidget(parent) {
        setObjectName(QStringLiteral("PictureStrip"));
        setFixedHeight(34);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        const int w = width();
        // Of the fixed height of 34 pixels, 20 go to the colours and 14 to the captions.
        const int h = height() - 14; // the captions below
        struct Zone {
            double from, to;
            uint32_t bgr;
        };
        const uint32_t yellow = VbColor::Rgb(255, 255, 0);
        const uint32_t lightBlue = VbColor::Rgb(150, 200, 255);
        const uint32_t darkBlue = VbColor::Rgb(40, 90, 200);
        // The bounds are fractions of the width, each zone starting where the last one ends. At a
        // width of 400 the yellow ends at 100, the light blue at 184 and the dark centre at 216,
        // then the pattern mirrors.
        const Zone zones[] = {{0.00, 0.25, yellow},   {0.25, 0.46, lightBlue}, {0.46, 0.54, darkBlue},
                              {0.54, 0.75, lightBlue}, {0.75, 1.00, yellow}};
        for (const Zone& z : zones)
            p.fillRect(QRectF(z.from * w, 0, (z.to - z.from) * w, h), VbColor::toQColor(z.bgr));
        // The captions lie below the zones, on the window's own background.
        p.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
        QFont f = font();
        f.setPointSizeF(7);
        p.setFont(f);
        const QRect below(0, h, w, height() - h);
        p.drawText(below, Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("QUICK"));
        p.drawText(below, Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("QUICK"));
        // The two SLOW captions meet at the centre with 4 pixels on either side: at a width of 400
        // the left one ends at 196 and the right one starts at 204.
        p.drawText(QRect(0, h, w / 2 - 4, height() - h), Qt::AlignRight | Qt::AlignVCenter,
                   QStringLiteral("SLOW"));
        p.drawText(QRect(w / 2 + 4, h, w / 2 - 4, height() - h), Qt::AlignLeft | Qt::AlignVCenter,
                   QStringLiteral("SLOW"));
    }
};

QLabel* caption(QWidget* parent, const char* name, const QString& text) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(QLatin1String(name));
    return l;
}

} // namespace

// The window deletes itself on close, and a QPointer then turns null by itself, so nothing has to
// reset this.
QPointer<FrmPressurizeAB> FrmPressurizeAB::s_current;

FrmPressurizeAB* FrmPressurizeAB::current() {
    return s_current.data();
}

void FrmPressurizeAB::Show(QPoint topLeft) {
    // An open window keeps its slider value and device state; Form_Load is not run a second time.
    if (FrmPressurizeAB* open = current()) {
        open->move(topLeft);
        open->show();
        open->raise();
        open->activateWindow();
        return;
    }
    auto* w = new FrmPressurizeAB;
    // Set before Form_Load, which waits on the device: a second Show during that wait must find
    // this window instead of creating another.
    s_current = w;
    // While the window is open the exit leaves the device as closing does.
    ExitLeave::Register(w, [w] { w->leaveForExit(); });
    w->move(topLeft);
    w->show();
    w->raise();
    w->activateWindow();
    // Comes last because the window may be closed and deleted while the requests wait; nothing may
    // touch w after this call.
    w->Form_Load();
}

QString FrmPressurizeAB::ManualModeNotRestoredText() {
    return QStringLiteral("Manual mode NOT restored !");
}

FrmPressurizeAB::FrmPressurizeAB()
    : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::MSWindowsFixedSizeDialogHint) {
    setObjectName(QStringLiteral("FrmPressurizeAB"));
    setWindowTitle(kCaption);
    // Deleting on close gives every showing fresh flags and a fresh self-tune count. It is also
    // why the methods that wait on requests must check that the window still exists.
    setAttribute(Qt::WA_DeleteOnClose);

    auto* outer = new QVBoxLayout(this);
    auto* warningRow = new QHBoxLayout;
    PictureWarning = caption(this, "PictureWarning", QString());
    PictureWarning->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(32, 32));
    LbWarning = caption(this, "LbWarning", QStringLiteral("Valve will move !"));
    QFont bold = LbWarning->font();
    bold.setBold(true);
    bold.setPointSizeF(bold.pointSizeF() * 1.3);
    LbWarning->setFont(bold);
    warningRow->addWidget(PictureWarning);
    warningRow->addWidget(LbWarning, 1);
    outer->addLayout(warningRow);

    auto* ports = new QHBoxLayout;
    // Port B is index 1 but is added first, so that it stands on the left, above the negative end
    // of the slider.
    m_LPressurize[1] = caption(this, "LPressurize_1", QStringLiteral(" PORT 'B'"));
    m_LPressurize[0] = caption(this, "LPressurize_0", QStringLiteral(" PORT 'A'"));
    ports->addWidget(m_LPressurize[1]);
    ports->addStretch(1);
    ports->addWidget(m_LPressurize[0]);
    outer->addLayout(ports);

    SliderPressurizeAB = new QSlider(Qt::Horizontal, this);
    SliderPressurizeAB->setObjectName(QStringLiteral("SliderPressurizeAB"));
    SliderPressurizeAB->setTickPosition(QSlider::TicksBelow);
    SliderPressurizeAB->setRange(PressurizeAB::SliderMinimum, PressurizeAB::SliderMaximum);
    SliderPressurizeAB->setTickInterval(PressurizeAB::SliderTick);
    SliderPressurizeAB->setPageStep(PressurizeAB::SliderTick);
    // An arrow key moves by 100 mbar, a page step by one tick of 1000.
    SliderPressurizeAB->setSingleStep(100);
    outer->addWidget(SliderPressurizeAB);
    // The value shows beside the pointer while the slider is dragged; only Send writes it.
    connect(SliderPressurizeAB, &QSlider::sliderMoved, this,
            [this](int value) { QToolTip::showText(QCursor::pos(), QString::number(value), SliderPressurizeAB); });

    PictureStrip = new SpeedStrip(this);
    outer->addWidget(PictureStrip);

    auto* buttons = new QHBoxLayout;
    CmdInvia = new QPushButton(QStringLiteral("Send"), this);
    CmdInvia->setObjectName(QStringLiteral("CmdInvia"));
    CmdEsc = new QPushButton(QStringLiteral("Close"), this);
    CmdEsc->setObjectName(QStringLiteral("CmdEsc"));
    buttons->addWidget(CmdInvia);
    buttons->addStretch(1);
    buttons->addWidget(CmdEsc);
    outer->addLayout(buttons);

    connect(CmdInvia, &QPushButton::clicked, this, &FrmPressurizeAB::CmdInvia_Click);
    connect(CmdEsc, &QPushButton::clicked, this, &FrmPressurizeAB::CmdEsc_Click);
    // The window sees the keys before the focused control.
    for (QWidget* child : {static_cast<QWidget*>(SliderPressurizeAB), static_cast<QWidget*>(CmdInvia),
                           static_cast<QWidget*>(CmdEsc)})
        child->installEventFilter(this);
    // The window itself is filtered too, for keys that arrive when none of these controls has the
    // focus. A key handled at a child is consumed there, so it does not act again at the window.
    installEventFilter(this);

    setFixedSize(420, 190);
}

QLabel* FrmPressurizeAB::LPressurize(int i) const {
    return i == 0 || i == 1 ? m_LPressurize[size_t(i)] : nullptr;
}

void FrmPressurizeAB::Form_Load() {
    // Taken before the first request, so that a self-tune beginning while Enter waits already
    // counts as a takeover.
    m_tuneStarts = General::SelfTuneStarts();
    // Must come before Enter, which writes the service mode only while this operation is busy.
    General::BeginOperation(OpPressurizeAB);
    SliderPressurizeAB->setTickInterval(PressurizeAB::SliderTick);
    SliderPressurizeAB->setRange(PressurizeAB::SliderMinimum, PressurizeAB::SliderMaximum);
    SliderPressurizeAB->setValue(0);

    // Send and Close wait until the device has been set up (the requests let clicks in).
    QPointer<FrmPressurizeAB> self(this);
    m_running = true;
    CmdInvia->setEnabled(false);
    const bool ready = PressurizeAB::Enter();
    // The members are gone if the window was destroyed during the wait, so this test must stay
    // ahead of any access to them.
    if (!self) return;
    m_running = false;
    // After a failed write Send stays disabled, but Close still works and runs the leaving.
    CmdInvia->setEnabled(ready);
}

void FrmPressurizeAB::Form_Activate() {
    if (tuneTookOver()) CmdInvia->setEnabled(false);
    // The test keeps the operation from being begun twice, as Form_Load may have begun it before
    // the activation event arrives.
    if (!General::OperationBusy(OpPressurizeAB)) General::BeginOperation(OpPressurizeAB);
}

void FrmPressurizeAB::Form_Deactivate() {
    if (General::OperationBusy(OpPressurizeAB)) General::EndOperation(OpPressurizeAB);
}

void FrmPressurizeAB::CmdInvia_Click() {
    // Checked again at the click, because a self-tune may have begun without this window being
    // activated since.
    if (tuneTookOver()) CmdInvia->setEnabled(false);
    // The handler can be called directly as well as by the button, so the disabled state is tested
    // here too.
    if (m_running || !CmdInvia->isEnabled()) return;
    QPointer<FrmPressurizeAB> self(this);
    m_running = true;
    PressurizeAB::WriteDp(SliderPressurizeAB->value());
    if (self) m_running = false;
}

void FrmPressurizeAB::CmdEsc_Click() {
    QPointer<FrmPressurizeAB> self(this);
    // The device is left before close() is called. When leaving is refused the window simply
    // stays, and Close can be pressed again.
    if (!leaveDevice() || !self) return;
    // Tells closeEvent that the leaving is done; without it the same writes would be sent a second
    // time.
    m_leaving = true;
    close();
}

bool FrmPressurizeAB::tuneTookOver() const {
    // The count is compared with the one from Form_Load, so the answer does not depend on whether
    // the tune is still running.
    return General::SelfTuneStarts() != m_tuneStarts;
}

namespace {
const QString kTuneTookOverText = QStringLiteral(
    "Position sensor adjustment closed after a self-tune began: the service mode is left to the self-tune.");
}

bool FrmPressurizeAB::leaveDevice() {
    if (m_leftByExit) return true;
    // While a setup or a Send waits, closing is refused rather than queued: a Leave nested inside
    // it could be followed by that sequence's remaining writes.
    if (m_running) return false;
    if (tuneTookOver()) {
        Util::AggiornaLog(kTuneTookOverText, false);
        return true;
    }
    QPointer<FrmPressurizeAB> self(this);
    m_running = true;
    const PressurizeAB::Leaving done = PressurizeAB::Leave();
    if (!self) return false;
    m_running = false;
    // The exit ran its own leaving while these requests waited; off-line nothing
    // reached a device, so there is nothing to set back.
    if (m_leftByExit || programState().ComPortNumber < 1) return true;
    if (!done.dpZero) Util::AggiornaLog(PressurizeAB::DpZeroRefusedText(), true);
    if (done.manualMode) return true;
    // The window stays open with this warning, and the next Close tries both writes again.
    LbWarning->setText(ManualModeNotRestoredText());
    QPalette pal = LbWarning->palette();
    pal.setColor(QPalette::WindowText, VbColor::toQColor(VbColor::ErrorRed));
    LbWarning->setPalette(pal);
    Util::AggiornaLog(PressurizeAB::ManualModeRefusedText(), true);
    return false;
}

void FrmPressurizeAB::leaveForExit() {
    // Set before the requests below: a leaveDevice already waiting finds it on resuming and
    // returns without reporting its own results.
    m_leftByExit = true;
    if (tuneTookOver()) {
        Util::AggiornaLog(kTuneTookOverText, false);
        return;
    }
    // m_running is not consulted here, so unlike a close by the user the exit goes ahead even
    // while another sequence waits.
    const PressurizeAB::Leaving done = PressurizeAB::Leave();
    if (programState().ComPortNumber < 1) return;
    if (!done.dpZero) Util::AggiornaLog(PressurizeAB::DpZeroRefusedText(), true);
    if (!done.manualMode) Util::AggiornaLog(PressurizeAB::ManualModeRefusedText(), true);
}

void FrmPressurizeAB::Form_KeyUp(int keyCode) {
    // click() does nothing on a disabled button, so Enter has no effect while Send is disabled.
    if (keyCode == 13) CmdInvia->click();
    if (keyCode == 27) CmdEsc->click();
}

void FrmPressurizeAB::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() != QEvent::ActivationChange) return;
    // The event says only that the activation changed; the direction has to be read from the
    // window.
    if (isActiveWindow())
        Form_Activate();
    else
        Form_Deactivate();
}

void FrmPressurizeAB::closeEvent(QCloseEvent* event) {
    // The window goes only once the device is back in the manual mode.
    if (!m_leaving) {
        QPointer<FrmPressurizeAB> self(this);
        if (!leaveDevice() || !self) {
            event->ignore();
            return;
        }
        m_leaving = true;
    }
    // Reached only when the window really goes: after a vetoed close the exit can still run its
    // leaving.
    ExitLeave::Unregister(this);
    if (General::OperationBusy(OpPressurizeAB)) General::EndOperation(OpPressurizeAB);
    event->accept();
}

bool FrmPressurizeAB::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyRelease) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // A held key can send repeated releases; they pass through untouched, so one press acts
        // once.
        if (!key->isAutoRepeat()) {
            // Both the main and the keypad Enter key are passed on as code 13.
            if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
                Form_KeyUp(13);
                return true;
            }
            if (key->key() == Qt::Key_Escape) {
                Form_KeyUp(27);
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}
