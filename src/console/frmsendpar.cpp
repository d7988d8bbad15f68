/*
 * Edits one numeric value in a single shared window, with a text box and a slider kept in step.
 * Open() stores the target and its text, and a show method must follow, because Form_Activate() is
 * what fits the slider and the limit labels to that target. The text box is the source for
 * sending: slider moves write into it, and CmdInvia_Click() checks its text. A send either runs a
 * request or changes a local value, then closes through unload(), which records the last text and
 * outcome for later readers. m_sending and m_opening guard against clicks and re-targeting while a
 * request is running.
 */
#include "console/frmsendpar.h"

#include "console/dsmodule_binding.h"
#include "model/gestgen.h"
#include "console/editor_controls.h"
#include "console/frmmain.h"
#include "link/hart_request_seam.h"
#include "console/window_instance.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QStyle>
#include <QToolTip>
#include <QVBoxLayout>

namespace {

// SendParLastText and whether Send closed the editor.
QString g_lastText;
bool g_lastAccepted = false;

constexpr int kMaxRetry = 5;

bool isEnterKey(int key) {
    return key == Qt::Key_Return || key == Qt::Key_Enter;
}

} // namespace

FrmSendPar& FrmSendPar::instance() {
    return WindowInstance::get<FrmSendPar>();
}

QString FrmSendPar::SendParLastText() {
    return g_lastText;
}

bool FrmSendPar::SendParLastAccepted() {
    return g_lastAccepted;
}

FrmSendPar::FrmSendPar(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    setObjectName(QStringLiteral("FrmSendPar"));
    setWindowTitle(QStringLiteral("Parameter Send"));
    setModal(false);

    const EditorControls shared = MakeEditorControls(this);
    LbErr = shared.LbErr;
    LbNomePar = shared.LbNomePar;
    CmdInvia = shared.CmdInvia;
    CmdAnnulla = shared.CmdAnnulla;

    TParGen = new QLineEdit(this);
    TParGen->setObjectName(QStringLiteral("TParGen"));
    TParGen->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    LbMin = new QLabel(this);
    LbMin->setObjectName(QStringLiteral("LbMin"));
    LbMax = new QLabel(this);
    LbMax->setObjectName(QStringLiteral("LbMax"));
    LbMax->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    SliderSendPar = new QSlider(Qt::Horizontal, this);
    SliderSendPar->setObjectName(QStringLiteral("SliderSendPar"));
    SliderSendPar->setTickPosition(QSlider::TicksBelow);

    // Enter and Esc act on their release only (key preview below), never as a default button.
    for (QPushButton* b : {CmdInvia, CmdAnnulla}) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }

    auto* top = new QHBoxLayout;
    top->addWidget(LbNomePar, 1);
    top->addWidget(TParGen, 0);
    auto* limits = new QHBoxLayout;
    limits->addWidget(LbMin);
    limits->addStretch(1);
    limits->addWidget(LbMax);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(CmdInvia);
    buttons->addWidget(CmdAnnulla);
    auto* v = new QVBoxLayout(this);
    v->addWidget(LbErr);
    v->addLayout(top);
    v->addWidget(SliderSendPar);
    v->addLayout(limits);
    v->addLayout(buttons);
    TParGen->setFixedWidth(110);
    setFixedSize(360, 170);

    // These controls can take the focus, so they are filtered to let the dialog see Enter and Esc
    // first. Keys that reach the dialog itself go through keyPressEvent and keyReleaseEvent, which
    // use the same preview.
    for (QWidget* w : std::initializer_list<QWidget*>{TParGen, SliderSendPar, CmdInvia, CmdAnnulla})
        w->installEventFilter(this);

    connect(CmdInvia, &QPushButton::clicked, this, &FrmSendPar::CmdInvia_Click);
    connect(CmdAnnulla, &QPushButton::clicked, this, &FrmSendPar::CmdAnnulla_Click);
    // valueChanged fires for moves by mouse, keyboard and code alike. The flag separates out those
    // made by code, which must not rewrite the typed text.
    connect(SliderSendPar, &QSlider::valueChanged, this, [this] {
        if (!m_settingSlider) SliderSendPar_Scroll();
    });
}

FrmSendPar::~FrmSendPar() = default;

// ---------------------------------------------------------------------------------
// Opening

void FrmSendPar::Open(const QString& name, const QString& valueText, const SendParVars& vars, QPoint topLeft,
                      std::optional<AccessSource> source) {
    // A send in progress compares this counter to learn that its window now serves another target.
    // Open() leaves the slider and limit labels as they were for the previous target until
    // Form_Activate() runs.
    ++m_opening;
    LbErr->hide();
    LbErr->clear();
    LbNomePar->setText(name);
    TParGen->setText(valueText);
    m_vars = vars;
    m_source = std::move(source);
    move(topLeft);
}

void FrmSendPar::ShowModeless() {
    setModal(false);
    const bool wasVisible = isVisible();
    show();
    raise();
    activateWindow();
    // A window that was open already does not become active again: set it up for the
    // new target here.
    if (wasVisible || !isActiveWindow()) Form_Activate();
}

bool FrmSendPar::ShowModal() {
    // Cleared first, so that an accepted result from an earlier use cannot be returned for this
    // one.
    g_lastAccepted = false;
    setModal(true);
    // Sets up the slider and the selection before the dialog appears, without relying on an
    // activation event. If one follows, the set-up is derived again from the same text and
    // variables.
    Form_Activate();
    exec();
    // The same instance also serves ShowModeless(), so the modal state is undone as soon as exec()
    // returns.
    setModal(false);
    return g_lastAccepted;
}

void FrmSendPar::changeEvent(QEvent* event) {
    QDialog::changeEvent(event);
    // Qt sends this event on losing activation too, hence the second test. Coming back from
    // another window therefore selects the text and takes the focus again.
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) Form_Activate();
}

// ---------------------------------------------------------------------------------
// Slider

void FrmSendPar::setSliderSilently(int position) {
    // setValue emits valueChanged before it returns, so holding the flag across this one call is
    // enough to suppress the scroll handler.
    m_settingSlider = true;
    SliderSendPar->setValue(position);
    m_settingSlider = false;
}

void FrmSendPar::InitSliderSendVar() {
    const SendPar::SliderSetup s = SendPar::InitSlider(m_vars);
    LbMin->setText(s.lbMin);
    LbMax->setText(s.lbMax);
    // Changing the range can move the slider and emit valueChanged: at position 80, a new maximum
    // of 50 pulls it to 50. Without the flag that would overwrite the text just placed in TParGen.
    m_settingSlider = true;
    if (s.enabled) {
        SliderSendPar->setTickInterval(s.tickFrequency);
        SliderSendPar->setPageStep(s.tickFrequency);
        SliderSendPar->setMaximum(s.maximum);
        SliderSendPar->setMinimum(s.minimum);
    }
    m_settingSlider = false;
    SliderSendPar->setVisible(s.enabled);
    // The enabled state also acts as a guard: SetSliderSendVar() and SliderSendPar_Scroll() do
    // nothing while it is off, when the range may still be that of an earlier target.
    SliderSendPar->setEnabled(s.enabled);
}

void FrmSendPar::SetSliderSendVar(double value) {
    if (!SliderSendPar->isEnabled()) return;
    const std::optional<int> p =
        SendPar::SliderPosition(value, m_vars.FatSlider, SliderSendPar->minimum(), SliderSendPar->maximum());
    // With no position for the value, the slider stays where it is.
    if (p) setSliderSilently(*p);
}

void FrmSendPar::SliderSendPar_Scroll() {
    if (!SliderSendPar->isEnabled()) return;
    const QString text = SendPar::SliderText(SliderSendPar->value(), m_vars);
    SliderSendPar->setToolTip(text);
    // The floating tip is shown only while the handle is held with the mouse; keyboard and wheel
    // moves update just the hover tip and the text box.
    if (SliderSendPar->isSliderDown())
        QToolTip::showText(SliderSendPar->mapToGlobal(QPoint(0, -SliderSendPar->height())), text,
                           SliderSendPar);
    TParGen->setText(text);
}

// ---------------------------------------------------------------------------------
// Set-up, value box, keys

void FrmSendPar::Form_Activate() {
    const double v = GestGen::ValDouble(TParGen->text());
    // The range must be set before the position, because SetSliderSendVar() passes the slider's
    // current minimum and maximum to the conversion.
    InitSliderSendVar();
    SetSliderSendVar(v);
    TParGen->selectAll();
    TParGen->setFocus();
}

void FrmSendPar::TParGen_LostFocus() {
    // The slider follows a number as Send would take it, not the prefix of another text.
    const std::optional<double> v = GestGen::TypedNumber(TParGen->text());
    // Both limits are inclusive. With limits 0 and 100, typing 100 moves the slider, while 120 or
    // a text that is no number leaves both slider and text alone; errors are shown only on Send.
    if (v && m_vars.LimInf <= *v && *v <= m_vars.LimSup) SetSliderSendVar(*v);
}

bool FrmSendPar::previewKey(QKeyEvent* event) {
    // Works for press and release alike and consumes both. Auto-repeat releases are swallowed
    // without a click, so holding Enter down gives one click, at the real release.
    const bool enter = isEnterKey(event->key());
    if (!enter && event->key() != Qt::Key_Escape) return false;
    // Enter and Esc act on their release; their press must not close the dialog.
    if (event->type() == QEvent::KeyRelease && !event->isAutoRepeat())
        (enter ? CmdInvia : CmdAnnulla)->click();
    event->accept();
    return true;
}

bool FrmSendPar::eventFilter(QObject* watched, QEvent* event) {
    // The event is not consumed here: it goes on to the base filter so that the text box still
    // handles its own loss of focus.
    if (watched == TParGen && event->type() == QEvent::FocusOut) TParGen_LostFocus();
    // Key preview: the window sees Enter and Esc before the control that has the focus.
    if ((event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) &&
        previewKey(static_cast<QKeyEvent*>(event)))
        return true;
    return QDialog::eventFilter(watched, event);
}

void FrmSendPar::keyPressEvent(QKeyEvent* event) {
    if (!previewKey(event)) QDialog::keyPressEvent(event);
}

void FrmSendPar::keyReleaseEvent(QKeyEvent* event) {
    if (!previewKey(event)) QDialog::keyReleaseEvent(event);
}

void FrmSendPar::closeEvent(QCloseEvent* event) {
    // The window has no close box; a close from the window system counts as Cancel.
    if (isVisible() && !m_sending) {
        g_lastText = TParGen->text();
        g_lastAccepted = false;
    }
    QDialog::closeEvent(event);
}

// ---------------------------------------------------------------------------------
// Send and cancel

void FrmSendPar::showError(const QString& text) {
    LbErr->setText(text);
    LbErr->show();
}

void FrmSendPar::unload(bool accepted) {
    // Both values are stored before done(), which ends the loop in ShowModal(), so the caller
    // reads the outcome of this closing.
    g_lastText = TParGen->text();
    g_lastAccepted = accepted;
    done(accepted ? QDialog::Accepted : QDialog::Rejected);
}

void FrmSendPar::CmdAnnulla_Click() {
    if (m_sending) return;
    unload(false);
}

void FrmSendPar::CmdInvia_Click() {
    if (m_sending) return; // the running send closes the window when its request returns
    if (!AccessRules::stillAllowed(m_source)) {
        showError(QStringLiteral("Not sent: ") + AccessRules::refusedReason());
        AccessRules::ReportRefused(windowTitle() + QStringLiteral(" ") + LbNomePar->text().trimmed());
        return;
    }

    const SendPar::SendCheck check = SendPar::CheckSend(TParGen->text(), m_vars);
    // The slider follows any numeric text, even one that the check then rejects. The move is
    // silent, so the typed text is not reformatted.
    if (check.numeric) SetSliderSendVar(check.value);
    if (!check.error.isEmpty()) {
        showError(check.error);
        return;
    }

    // Open() can replace m_vars while the request waits, so this send works on its own copy.
    const SendParVars target = m_vars;
    // If the counter is 4 here and Open() raises it to 5 during the request, the comparison at the
    // end differs and the window stays open for the new target without recording a result.
    const unsigned opening = m_opening;
    // Zero counts as a command and is sent. A negative number means a local change picked by
    // HARTparcmd; a value matching neither marker changes nothing, yet the window still closes as
    // accepted.
    if (target.HARTsetcmd >= 0) {
        m_sending = true;
        // The result is not examined: the request layer reports a failure, and the box
        // shows whatever the replies wrote.
        Seams::HARTRunRequest(target.HARTsetcmd, target.HARTparcmd, check.data, kMaxRetry);
        m_sending = false;
    } else if (target.HARTparcmd == SendParPollingAddress) {
        // Without a main window both address fields are skipped and the editor closes as usual.
        if (frmMain* main = frmMain::instance()) {
            main->txtPollingAddress->setText(check.data);
            main->txtLongAddress->setText(QString());
        }
    } else if (target.HARTparcmd == SendParWizardSupplyPressure) {
        // The division takes the multiplier back out of the device value: a device value of 200
        // with FatMolt 100 stores 2.
        DSModule::SetData_TCfg_Param_82(check.device / target.FatMolt);
    }
    // Opened for another box while the request waited: that editing stays open.
    if (opening != m_opening) return;
    unload(true);
}
