/*
 * Builds the dialog, fills it from the present ports and the saved settings, and writes the choice
 * back when OK is pressed. The constructor creates the controls, connects them and only then calls
 * load(), which needs them all. The port list is filled there and again before each opening of its
 * drop-down; both paths then call showNoPortLine() so the hint matches the list.
 * CommSetupCancelled in the program state carries the outcome: load() sets it and
 * CmdConferma_Click() clears it.
 */
#include "console/frmselezione.h"

#include "console/port_list.h"
#include "console/settings.h"
#include "model/program_state.h"
#include "link/serialutil.h"
#include "platform/settings_file.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

// The signal goes out before the base class opens the list. The slot connected in FrmSelezione
// runs directly inside the emit, so the refill is finished when the popup is built from the items.
void PortComboBox::showPopup() {
    emit popupAboutToShow();
    QComboBox::showPopup();
}

FrmSelezione::FrmSelezione(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FrmSelezione"));
    setWindowTitle(QStringLiteral("Select Communication"));
    // Fixed size, no minimise or maximise button; the close box cancels.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    setModal(true);

    FrameComPort = new QGroupBox(QStringLiteral("Communication Port"), this);
    FrameComPort->setObjectName(QStringLiteral("FrameComPort"));
    CmbPorta = new PortComboBox(FrameComPort);
    CmbPorta->setObjectName(QStringLiteral("CmbPorta"));
    CmbModalita = new QComboBox(FrameComPort);
    CmbModalita->setObjectName(QStringLiteral("CmbModalita"));
    // The order of the items matters: the index itself is stored as the mode and later restored,
    // so RS232 is 0 and HART Modem is 1. Reordering them would change the meaning of saved
    // settings.
    CmbModalita->addItems({QStringLiteral("RS232"), QStringLiteral("HART Modem")});
    auto* portRow = new QHBoxLayout;
    portRow->addWidget(CmbPorta);
    portRow->addWidget(CmbModalita);
    LbNoPort = new QLabel(NoPortText(), FrameComPort);
    LbNoPort->setObjectName(QStringLiteral("LbNoPort"));
    LbNoPort->setWordWrap(true);
    LbNoPort->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // A word-wrapped label has no natural width, so this minimum of about 50 average characters
    // keeps the hint from becoming a tall, narrow column.
    LbNoPort->setMinimumWidth(LbNoPort->fontMetrics().averageCharWidth() * 50);
    auto* portFrame = new QVBoxLayout(FrameComPort);
    portFrame->addLayout(portRow);
    portFrame->addWidget(LbNoPort);

    FrameOptions = new QGroupBox(QStringLiteral("Options"), this);
    FrameOptions->setObjectName(QStringLiteral("FrameOptions"));
    CkAutoComm = new QCheckBox(QStringLiteral("Auto Download and Refresh Vars"), FrameOptions);
    CkAutoComm->setObjectName(QStringLiteral("CkAutoComm"));
    auto* optionRow = new QHBoxLayout(FrameOptions);
    optionRow->addWidget(CkAutoComm);

    CmdConferma = new QPushButton(QStringLiteral("OK"), this);
    CmdConferma->setObjectName(QStringLiteral("CmdConferma"));
    CmdConferma->setDefault(true);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(FrameComPort);
    layout->addWidget(FrameOptions);
    layout->addWidget(CmdConferma, 0, Qt::AlignRight);
    // The dialog is held at its size hint, so it grows and shrinks by itself when LbNoPort is
    // shown or hidden, while the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(CmdConferma, &QPushButton::clicked, this, &FrmSelezione::CmdConferma_Click);
    connect(CmbPorta, &PortComboBox::popupAboutToShow, this, [this] {
        SerialUtil::RefillComPortList(*CmbPorta, kMaxPort);
        showNoPortLine();
    });
    // Enter anywhere in the window presses OK: the window sees the keys first.
    for (QWidget* child : findChildren<QWidget*>())
        child->installEventFilter(this);

    // This comes last because load() reads and sets the controls created above.
    load();
}

QString FrmSelezione::NoPortText() {
    return QStringLiteral("No serial port was found. To use one, map its device to a COM number in the "
                          "settings file %1, group [Ports] (for example COM5=/dev/ttyUSB0; see the "
                          "README, \"Serial ports on Linux\"), then open this list again.")
        .arg(SettingsFile::ApplicationPath()); // named without reading the file
}

void FrmSelezione::showNoPortLine() {
    // Both conditions are needed: one entry alone may be a real port, and the hint belongs only to
    // a list whose single entry is the no-port text.
    const bool none = CmbPorta->count() == 1 && CmbPorta->itemText(0) == SerialUtil::kNoPort;
    LbNoPort->setVisible(none);
}

void FrmSelezione::load() {
    SerialUtil::FillComPortList(*CmbPorta, kMaxPort);
    showNoPortLine();
    // Set before the user can act, so that the close box and Esc need no handler of their own: in
    // this class only CmdConferma_Click() clears it.
    programState().CommSetupCancelled = true;

    CmbModalita->setCurrentIndex(Settings::ReadComMode());
    const int port = Settings::ReadPortCom();
    // A saved 3 looks for the entry "COM3". The match is exact, so 1 does not select "COM10". If
    // that port is absent, findText gives -1 and the selection left by the filling stays. Zero or
    // a negative number selects the no-port entry instead.
    if (port > 0) {
        const int entry = CmbPorta->findText(QStringLiteral("COM") + QString::number(port));
        if (entry >= 0) CmbPorta->setCurrentIndex(entry);
    } else {
        CmbPorta->setCurrentIndex(CmbPorta->findText(SerialUtil::kNoPort));
    }
    CkAutoComm->setChecked(Settings::ReadAutoComm());
}

bool FrmSelezione::event(QEvent* e) {
    // Each activation puts the focus back on OK, whichever control had it before.
    if (e->type() == QEvent::WindowActivate) CmdConferma->setFocus();
    return QDialog::event(e);
}

bool FrmSelezione::eventFilter(QObject* watched, QEvent* e) {
    // Only keys of the window itself: an open drop-down list keeps its own Enter.
    const auto* widget = qobject_cast<QWidget*>(watched);
    // An open drop-down is a window of its own, so window() differs from this dialog for its
    // widgets and their keys pass through.
    if (e->type() == QEvent::KeyPress && widget && widget->window() == this) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            CmdConferma->click();
            // The key is consumed here; otherwise it would go on to the focused control after OK
            // had already been pressed.
            return true;
        }
    }
    return QDialog::eventFilter(watched, e);
}

void FrmSelezione::CmdConferma_Click() {
    ProgramState& st = programState();
    // The program state and the settings are complete before accept() ends the dialog, so code
    // that continues after it finds the new choice.
    st.CommSetupCancelled = false;
    st.ComMode = CmbModalita->currentIndex();
    st.ComPortNumber = SerialUtil::PortNumberOfEntry(CmbPorta->currentText());
    st.AutoCommEnabled = CkAutoComm->isChecked();
    Settings::WriteCommChoice(st.ComMode, st.ComPortNumber, st.AutoCommEnabled);
    accept();
}
