// frmMain's identity boxes open their editors: a double-click on the message, tag,
// descriptor or date opens the text editor FrmSendStr (reading the texts first when a
// box that the write needs is empty), one on the polling address the numeric editor
// FrmSendPar. The boxes are enabled only under the access rules' EditAllowed, and a
// disabled box receives no double-click.
#include "console/frmmain.h"

#include "console/frmabout.h"
#include "console/frmsendpar.h"
#include "console/frmsendstr.h"
#include "console/polling.h"
#include "console/sendpar_logic.h"
#include "link/hart_request_seam.h"

#include <QLineEdit>

namespace {

constexpr int kMaxRetry = 5;
// The polling address editor opens at main top + 3/7 of its height, main left.
constexpr ParamEditor::Placement kPollingAddressPlace{3, 7, 0, 1};

bool blank(const QLineEdit* box) {
    return !box || box->text().trimmed().isEmpty();
}

void openIdentityEditor(frmMain& w, SendStr::IdentityBox which, QLineEdit* box) {
    using SendStr::IdentityBox;
    if (!box) return;
    const SendStr::IdentityRow row = SendStr::RowFor(which);
    // Command 18 rewrites tag, descriptor and date together: all three must be known.
    const bool readFirst = which == IdentityBox::Message
                               ? blank(w.txtHARTMessage)
                               : blank(w.txtHARTTag) || blank(w.txtHARTDesc) || blank(w.txtHARTDate);
    if (readFirst) Seams::HARTRunRequest(row.readCommand, 0, QString(), kMaxRetry);

    FrmSendStr& editor = FrmSendStr::instance();
    editor.Open(row.name, box->text(), row.vars, AccessSource{box->objectName()});
    editor.ShowModeless();
}

} // namespace

void frmMain::txtHARTMessage_DblClick() {
    openIdentityEditor(*this, SendStr::IdentityBox::Message, txtHARTMessage);
}

void frmMain::txtHARTTag_DblClick() {
    openIdentityEditor(*this, SendStr::IdentityBox::Tag, txtHARTTag);
}

void frmMain::txtHARTDesc_DblClick() {
    openIdentityEditor(*this, SendStr::IdentityBox::Descriptor, txtHARTDesc);
}

void frmMain::txtHARTDate_DblClick() {
    openIdentityEditor(*this, SendStr::IdentityBox::Date, txtHARTDate);
}

void frmMain::txtPollingAddress_DblClick() {
    const int last = Polling::LastAddress(frmAbout::instance().THARTRevision->text());
    // Without an identified device the editor only changes the box.
    const bool identified = !txtLongAddress->text().trimmed().isEmpty();
    FrmSendPar& editor = FrmSendPar::instance();
    editor.Open(QStringLiteral("Polling Address"), txtPollingAddress->text(),
                SendPar::PollingAddressVars(last, identified),
                ParamEditor::Place(kPollingAddressPlace, frameGeometry()),
                AccessSource{txtPollingAddress->objectName()});
    editor.ShowModeless();
}
