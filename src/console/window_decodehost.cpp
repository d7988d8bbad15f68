/*
 * Carries decoded replies and status words into the fields of the main window and the versions
 * window. WindowDecodeHost serves the reply decoder and WindowStatusHost serves the status words;
 * both look the main window up at each call, so they hold no pointer to it between calls. Simple
 * texts are written here through null-tolerant helpers, while variables, parameters and status
 * words are handed on to DSModule. The status box alone has remembered state, used to skip a
 * repeated layout of the same text.
 */
#include "console/window_decodehost.h"

#include "console/dsmodule_binding.h"
#include "console/dsmodule_lists.h"
#include "console/dsmodule_replies.h"
#include "model/dsmodule_status.h"
#include "console/decode_seams.h"
#include "console/frmabout.h"
#include "console/frmmain.h"
#include "console/general_firmware.h"
#include "console/shapes.h"
#include "link/hart_request_seam.h"
#include "model/program_state.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextCursor>
#include <QTextDocument>

namespace {

// Accepts a null box, so callers can pass window members without testing them.
void setText(QLineEdit* box, const QString& text) {
    if (box) box->setText(text);
}
void setText(QLabel* label, const QString& text) {
    if (label) label->setText(text);
}

} // namespace

// Built on the first call and kept until the program ends, so a pointer to it may be registered
// for the whole run.
WindowDecodeHost& TheWindowDecodeHost() {
    static WindowDecodeHost host;
    return host;
}

// The main window's existence decides whether frmAbout is touched at all, although both fields
// belong to frmAbout.
void WindowDecodeHost::SetRevisions(const QString& hartRevision, const QString& deviceRevision) {
    if (!frmMain::instance()) return;
    frmAbout& about = frmAbout::instance();
    setText(about.THARTRevision, hartRevision);
    setText(about.TDeviceRevision, deviceRevision);
}

// An empty text stands for a missing window, a missing field and an empty field alike.
QString WindowDecodeHost::DeviceIdText() const {
    frmMain* main = frmMain::instance();
    QLineEdit* box = main ? main->TCfg_Param(49) : nullptr;
    return box ? box->text() : QString();
}

void WindowDecodeHost::ShowDeviceId(double id) {
    DSModule::ShowDeviceId(id);
}

void WindowDecodeHost::ClearDeviceId() {
    DSModule::ClearDeviceId();
}

void WindowDecodeHost::SetPollingAddressText(const QString& text) {
    if (frmMain* main = frmMain::instance()) setText(main->txtPollingAddress, text);
}

// The same text goes to an edit field and a label; ShowTag and ShowDescriptor work in the same
// way, so a change to one of the pair belongs in both.
void WindowDecodeHost::ShowMessage(const QString& text) {
    if (frmMain* main = frmMain::instance()) {
        setText(main->txtHARTMessage, text);
        setText(main->LbMessage, text);
    }
}

void WindowDecodeHost::ShowTag(const QString& text) {
    if (frmMain* main = frmMain::instance()) {
        setText(main->txtHARTTag, text);
        setText(main->LbTag, text);
    }
}

void WindowDecodeHost::ShowDescriptor(const QString& text) {
    if (frmMain* main = frmMain::instance()) {
        setText(main->txtHARTDesc, text);
        setText(main->LbDesc, text);
    }
}

void WindowDecodeHost::ShowDate(const QString& text) {
    if (frmMain* main = frmMain::instance()) setText(main->txtHARTDate, text);
}

void WindowDecodeHost::ShowDevVar(int16_t index, float value) {
    if (frmMain::instance()) DSModule::ShowDevVar(index, value);
}

// Reads the program state and not a window, so it works without the main window. Indexes 0 to 7
// are valid; others, such as -1 or 8, give 0.
float WindowDecodeHost::DevVar(int16_t index) const {
    return index >= 0 && index < 8 ? programState().DevVar[size_t(index)] : 0.0f;
}

void WindowDecodeHost::EnableDevVar(int16_t index, bool flag) {
    if (frmMain::instance()) DSModule::EnableDevVar(index, flag);
}

void WindowDecodeHost::ShowElabVar(int16_t index, double value) {
    if (frmMain::instance()) DSModule::ShowElabVar(index, value);
}

void WindowDecodeHost::ShowStatusWord(int16_t word, int32_t value, int16_t nbytes) {
    if (frmMain::instance()) DSModule::ShowStatusWord(word, value, nbytes);
}

// Without a main window the answer is false and the binder is not called.
bool WindowDecodeHost::ParameterReply(int16_t command, int16_t index, double value) {
    return frmMain::instance() && DSModule::ShowParamReply(command, index, value);
}

void WindowDecodeHost::FirmwareVersionText(const QString& text) {
    if (!frmMain::instance()) return;
    QLineEdit* box = frmAbout::instance().TCfg_Param_83;
    if (!box) return;
    // The text must be in its field before this call, and the list below is filled last because
    // its entries follow the firmware found here.
    General::SetFirmwareVersionText(*box, text);
    // The check parses the text and brings the versions window up on a problem.
    Seams::CheckSWVersions(true);
    DSModule::InitData_CmbCfg_Param(26);
}

void WindowDecodeHost::TrendAddPoint(const TrendSample& sample) {
    Seams::TrendAddPoint(sample);
}

bool WindowDecodeHost::RestartTrendStream() {
    return Seams::HARTRunRequest(150, 1, QStringLiteral("1"), 5);
}

DSModule::StatusHost& DefaultStatusHost() {
    static WindowStatusHost host;
    return host;
}

// Compares box, text and document revision before writing. An edit made to the box by other code
// raises the revision, so the text is then written again even if this host last set the same one.
void WindowStatusHost::SetStatusInfoText(const QString& text) {
    frmMain* main = frmMain::instance();
    QPlainTextEdit* box = main ? main->TxtInfo_uiStatus03 : nullptr;
    if (!box) return;
    // Every refresh of the status words sets the box, mostly to the text it holds: that
    // text is not laid out and painted again, but the box still comes back as a new
    // text leaves it (the cursor at the start, no selection, the view at the top).
    if (m_statusBox == box && m_statusText == text && m_statusRevision == box->document()->revision()) {
        // The cursor is moved only if it is off the start or holds a selection, which spares
        // needless cursor updates.
        QTextCursor cursor = box->textCursor();
        if (cursor.position() != 0 || cursor.hasSelection()) {
            cursor.movePosition(QTextCursor::Start);
            box->setTextCursor(cursor);
        }
        // Moving the cursor is not enough, since the user can scroll while the cursor stays at the
        // start.
        box->verticalScrollBar()->setValue(box->verticalScrollBar()->minimum());
        box->horizontalScrollBar()->setValue(box->horizontalScrollBar()->minimum());
        return;
    }
    box->setPlainText(text);
    m_statusBox = box;
    m_statusText = text;
    // Read after setPlainText, which itself changes the revision; a value taken earlier would not
    // match on the next call.
    m_statusRevision = box->document()->revision();
}

QString WindowStatusHost::CalibStatusFieldText() const {
    frmMain* main = frmMain::instance();
    QLineEdit* box = main ? main->TCfg_Param(36) : nullptr;
    return box ? box->text() : QString();
}

QString WindowStatusHost::TuneStatusFieldText() const {
    frmMain* main = frmMain::instance();
    QLineEdit* box = main ? main->TCfg_Param(37) : nullptr;
    return box ? box->text() : QString();
}

// The enum's four lamps map to the one-based ShDigIn and ShDigOut shapes. A value outside them
// leaves shape null and paints nothing.
void WindowStatusHost::SetLampColour(DSModule::DigitalLamp lamp, DSModule::LampColour colour) {
    frmMain* main = frmMain::instance();
    if (!main) return;
    ShapeLamp* shape = nullptr;
    switch (lamp) {
    case DSModule::DigitalLamp::In1:
        shape = main->ShDigIn(1);
        break;
    case DSModule::DigitalLamp::In2:
        shape = main->ShDigIn(2);
        break;
    case DSModule::DigitalLamp::Out1:
        shape = main->ShDigOut(1);
        break;
    case DSModule::DigitalLamp::Out2:
        shape = main->ShDigOut(2);
        break;
    }
    if (shape) shape->setFillColor(VbColor::fromQColor(QColor::fromRgb(colour)));
}
