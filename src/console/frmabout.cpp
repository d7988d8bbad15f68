/*
 * Builds the versions window in code and gives other code a few calls to fill, colour and open it.
 * The constructor creates the boxes, the message list and the "Run" row, fixes the window size,
 * then hides the list and that row until a check has something to show. A version check is
 * expected to write the public boxes, colour them with SetBoxColour, reveal the row with
 * ShowRecommended and open the window with PopUp. Closing hides the one shared window, so its
 * texts and colours are still there at the next opening.
 */
#include "console/frmabout.h"

#include "console/shapes.h"
#include "console/window_instance.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace {

// Version boxes are read-only but stay selectable, so their text can be copied. The box for the
// recommended version passes locked = false and can be edited.
QLineEdit* makeBox(QWidget* parent, const QString& name, bool locked = true) {
    auto* box = new QLineEdit(parent);
    box->setObjectName(name);
    box->setReadOnly(locked);
    box->setAlignment(Qt::AlignRight);
    box->setMinimumWidth(200);
    return box;
}

} // namespace

frmAbout& frmAbout::instance() {
    return WindowInstance::get<frmAbout>();
}

// Created without a parent, so it is a top-level window of its own and is not deleted along with
// another widget.
frmAbout::frmAbout() : QDialog(nullptr, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint) {
    setObjectName(QStringLiteral("frmAbout"));
    setWindowTitle(QStringLiteral("Versions Info"));
    setModal(false);
    auto* outer = new QVBoxLayout(this);

    auto* top = new QHBoxLayout;
    auto* icon = new QLabel(this);
    icon->setObjectName(QStringLiteral("ImgIcon"));
    // An application without a window icon would leave an empty picture here, so a standard system
    // icon stands in.
    icon->setPixmap(QApplication::windowIcon().isNull()
                        ? style()->standardIcon(QStyle::SP_ComputerIcon).pixmap(48, 48)
                        : QApplication::windowIcon().pixmap(48, 48));
    txtTitle = makeBox(this, QStringLiteral("txtTitle"));
    txtTitle->setAlignment(Qt::AlignCenter);
    txtTitle->setStyleSheet(QStringLiteral("color: grey;"));
    txtTitle->setFrame(false);
    auto* logo = new QLabel(this);
    logo->setObjectName(QStringLiteral("ImgLogo"));
    logo->setPixmap(style()->standardIcon(QStyle::SP_DriveHDIcon).pixmap(48, 48));
    top->addWidget(icon);
    top->addWidget(txtTitle, 1);
    top->addWidget(logo);
    outer->addLayout(top);

    auto* grid = new QGridLayout;
    // Each row holds the addresses of two member pointers, so the loop both creates the widgets
    // and stores them in the members. The position in the table is the grid row: "HART Revision"
    // is the fifth entry and lands in row 4. To add a version line, add the members and one entry
    // here.
    const struct {
        const char* caption;
        QLabel** label;
        const char* labelName;
        QLineEdit** box;
        const char* name;
    } rows[] = {
        {" QV SW Version", &LbQVVersion, "LbQVVersion", &txtQVVersion, "txtQVVersion"},
        {" QVlib SW Version", &LbQVlibVersion, "LbQVlibVersion", &txtQVlibVersion, "txtQVlibVersion"},
        {" Pelvo SW Version", &LCfg_Param_83, "LCfg_Param_83", &TCfg_Param_83, "TCfg_Param_83"},
        {" MIN Required QV SW Vers.", &LCfg_Param_90, "LCfg_Param_90", &TCfg_Param_90, "TCfg_Param_90"},
        {" HART Revision", &LbHARTRevision, "LbHARTRevision", &THARTRevision, "THARTRevision"},
        {" Device Revision", &LbDeviceRevision, "LbDeviceRevision", &TDeviceRevision, "TDeviceRevision"},
        {" Calibration Data Source", &LbClDataSource, "LbClDataSource", &TClDataSource, "TClDataSource"},
    };
    int r = 0;
    for (const auto& row : rows) {
        *row.box = makeBox(this, QString::fromLatin1(row.name));
        *row.label = new QLabel(QString::fromLatin1(row.caption), this);
        (*row.label)->setObjectName(QString::fromLatin1(row.labelName));
        grid->addWidget(*row.label, r, 0);
        grid->addWidget(*row.box, r, 1);
        ++r;
    }
    THARTRevision->setText(QStringLiteral("6.0"));
    outer->addLayout(grid);

    LstMessage = new QListWidget(this);
    LstMessage->setObjectName(QStringLiteral("LstMessage"));
    LstMessage->setFixedHeight(90);
    outer->addWidget(LstMessage);

    auto* recommended = new QHBoxLayout;
    LbRecommQVExeName = new QLabel(QStringLiteral(" Recommended QV SW Version"), this);
    LbRecommQVExeName->setObjectName(QStringLiteral("LbRecommQVExeName"));
    txtRecommQVExeName = makeBox(this, QStringLiteral("txtRecommQVExeName"), false);
    txtRecommQVExeName->setAlignment(Qt::AlignLeft);
    cmdRUN = new QPushButton(QStringLiteral("Run"), this);
    cmdRUN->setObjectName(QStringLiteral("cmdRUN"));
    cmdRUN->setDefault(true);
    recommended->addWidget(LbRecommQVExeName);
    recommended->addWidget(txtRecommQVExeName, 1);
    recommended->addWidget(cmdRUN);
    outer->addLayout(recommended);

    CmdOK = new QPushButton(QStringLiteral("OK"), this);
    CmdOK->setObjectName(QStringLiteral("CmdOK"));
    // In a dialog, a focused auto-default button takes over as the default one. Turning that off
    // keeps "Run" the default even while OK has the focus, which is why keyPressEvent has to look
    // at the focus itself.
    CmdOK->setAutoDefault(false);
    connect(CmdOK, &QPushButton::clicked, this, &frmAbout::CmdOK_Click);
    connect(cmdRUN, &QPushButton::clicked, this, &frmAbout::cmdRUN_Click);
    outer->addWidget(CmdOK, 0, Qt::AlignRight);
    // The size is taken before the list and the "Run" row are hidden, because a layout leaves
    // hidden widgets out of its size hint. Hiding them first would fix a window too small to show
    // them later.
    setFixedSize(sizeHint());
    // Until a check writes lines or a name.
    LstMessage->hide();
    ShowRecommended(false);
}

// Enter is accepted here even when nothing is clicked, so QDialog does not handle it a second
// time. With "Run" hidden and the focus outside OK, Enter has no effect.
void frmAbout::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        if (focusWidget() == CmdOK)
            CmdOK->click();
        else if (cmdRUN->isEnabled() && !cmdRUN->isHidden())
            cmdRUN->click();
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event); // Esc: reject()
}

// QDialog calls this for Esc and for closing a visible window. The base version is not called, so
// no rejected signal or result code comes from it.
void frmAbout::reject() {
    CmdOK_Click();
}

void frmAbout::CmdOK_Click() {
    hide();
}

// The text is read at the click, so a name the user has edited is the one that gets started.
void frmAbout::cmdRUN_Click() {
    General::RunRecommendedTool(txtRecommQVExeName->text());
}

void frmAbout::SetBoxColour(QLineEdit* box, General::BoxColour colour) {
    using General::BoxColour;
    if (!box || colour == BoxColour::Unchanged) return;
    // The application palette comes back first, so a colour from an earlier check cannot remain.
    // For Window this reset is the whole job, while Unchanged has already returned above and keeps
    // the old colour.
    box->setPalette(QApplication::palette(box));
    switch (colour) {
    case BoxColour::Yellow:
        VbColor::SetFixedBackground(box, VbColor::toQColor(VbColor::WarningYellow), QPalette::Base);
        break;
    case BoxColour::Red:
        VbColor::SetFixedBackground(box, VbColor::toQColor(VbColor::ErrorRed), QPalette::Base);
        break;
    case BoxColour::Grey:
        VbColor::SetFixedBackground(box, VbColor::toQColor(VbColor::NotReadGrey), QPalette::Base);
        break;
    case BoxColour::Window:
    case BoxColour::Unchanged:
        break;
    }
}

// The name itself is not touched, so the caller sets or clears it separately. Enabling goes along
// with visibility because keyPressEvent tests both before it clicks "Run".
void frmAbout::ShowRecommended(bool shown) {
    txtRecommQVExeName->setVisible(shown);
    LbRecommQVExeName->setVisible(shown);
    cmdRUN->setVisible(shown);
    cmdRUN->setEnabled(shown);
}

void frmAbout::PopUp() {
    hide();
    show();
    if (!isVisible()) return;
    raise();
    activateWindow();
    // With the focus on OK, Enter closes the window instead of starting the other program.
    CmdOK->setFocus();
}
