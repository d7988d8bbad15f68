#include "model/general_linked.h"

#include "model/device_values.h"
#include "model/dsmodule_binding.h"
#include "model/dsmodule_catalogue.h"
#include "model/dsmodule_lists.h"
#include "model/gestgen.h"
#include "console/frmmain.h"
#include "link/hart_request_seam.h"
#include "model/program_state.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <array>
#include <optional>

namespace General {

namespace {

constexpr int16_t kMaxRetry = 5;
constexpr int16_t kIdxFailPosition = 48;

// How the twin is made equal to its source and what its write carries.
enum class LinkKind {
    TextAsShown, // text box copy; the twin's text travels as shown (128, 132)
    TextScaled,  // text box copy; the twin's number x the twin's scale (130)
    // For both, and for CheckCopy, a source unchanged since the device gave its value
    // sends the twin that value instead.
    CheckOff,  // the twin's check box := 0 (132)
    CheckCopy, // the twin's check box := the source's (132)
    ReadAgain, // no copy; the twin is read again with empty data (131)
};

struct Link {
    int16_t index;
    int16_t twin;
    LinkKind kind;
    int16_t command;
};

constexpr std::array<Link, 11> kLinks{{
    {0, 1, LinkKind::TextAsShown, 128},   // Kp
    {2, 3, LinkKind::TextAsShown, 128},   // Ti
    {4, 5, LinkKind::TextAsShown, 128},   // Td
    {18, 47, LinkKind::ReadAgain, 131},   // DP or PWM fixed output after service mode 1 or 2
    {21, 19, LinkKind::CheckOff, 132},    // lower limit enable off
    {22, 20, LinkKind::CheckOff, 132},    // upper limit enable off
    {24, 23, LinkKind::CheckCopy, 132},   // velocity limit enables
    {29, 27, LinkKind::TextScaled, 130},  // lower limit := close point
    {30, 28, LinkKind::TextScaled, 130},  // upper limit := open point
    {32, 31, LinkKind::TextScaled, 130},  // velocity limits
    {42, 46, LinkKind::TextAsShown, 132}, // damping factors
}};

const Link* findLink(int16_t index) {
    for (const Link& l : kLinks)
        if (l.index == index) return &l;
    return nullptr;
}

int checkValue(const QCheckBox* box) {
    return box && box->checkState() == Qt::Checked ? 1 : 0;
}

struct DirectionRow {
    int16_t index;
    const char* closed; // code 0: the valve is closed at 0 % signal
    const char* open;   // code 1
};

constexpr std::array<DirectionRow, 16> kDirectionRows{{
    {0, " Kp opening", " Kp closing"},
    {1, " Kp closing", " Kp opening"},
    {2, " Ti opening (ms)", " Ti closing (ms)"},
    {3, " Ti closing (ms)", " Ti opening (ms)"},
    {4, " Td opening (ms)", " Td closing (ms)"},
    {5, " Td closing (ms)", " Td opening (ms)"},
    {29, " Close point (%)", " Open  point (%)"},
    {30, " Open  point (%)", " Close point (%)"},
    {31, " Close vel. limit (s/100%)", " Open  vel. limit (s/100%)"},
    {32, " Open  vel. limit (s/100%)", " Close vel. limit (s/100%)"},
    {40, " Tight close pressure (bar)", " Tight open  pressure (bar)"},
    {41, " Tight open  pressure (bar)", " Tight close pressure (bar)"},
    {42, " Damping factor open ", " Damping factor close"},
    {46, " Damping factor close", " Damping factor open "},
    {77, " Close cutoff/limit (%)", " Open cutoff/limit (%) "},
    {78, " Open cutoff/limit (%) ", " Close cutoff/limit (%)"},
}};

// left [blanks] "Requested Position (%)" [blanks] right, and what follows.
QString axisCaption(const char* left, int before, int after, const char* right, const char* tail) {
    return QString::fromLatin1(left) + QString(before, u' ') + QStringLiteral("Requested Position (%)") +
           QString(after, u' ') + QString::fromLatin1(right) + QString::fromLatin1(tail);
}

int dacSlot(int16_t index) {
    if (index == 75) return 0;
    if (index == 76) return 1;
    return -1;
}

} // namespace

int16_t LinkedTwin(int16_t index) {
    const Link* l = findLink(index);
    return l ? l->twin : int16_t(-1);
}

bool SendLinkedParam(int16_t index) {
    const Link* l = findLink(index);
    frmMain* main = frmMain::instance();
    if (!l || !main) return false;
    const int32_t parNum = DSModule::GetHARTParNum(l->twin);
    if (parNum < 0) return false;

    const DSModule::CatalogueRow* twinRow = DSModule::Row(l->twin);
    // A source that still shows what the device gave hands its twin that very value:
    // its text is rounded (Kp 2.55 shows "2.5"), and the twin must get what the source holds.
    const std::optional<double> sourceRaw =
        DeviceValues::Unchanged(l->index, DSModule::FieldShownText(l->index));
    std::optional<QString> data;
    switch (l->kind) {
    case LinkKind::TextAsShown:
    case LinkKind::TextScaled: {
        QLineEdit* source = main->TCfg_Param(l->index);
        QLineEdit* twin = main->TCfg_Param(l->twin);
        if (!source || !twin || !twinRow) return false;
        twin->setText(source->text());
        data = sourceRaw ? DSModule::RawWriteText(*twinRow, *sourceRaw)
                         : DSModule::FieldWriteText(*twinRow, twin->text());
        break;
    }
    case LinkKind::CheckOff:
    case LinkKind::CheckCopy: {
        QCheckBox* twin = main->CckCfg_Param(l->twin);
        if (!twin) return false;
        const int value = l->kind == LinkKind::CheckOff ? 0 : checkValue(main->CckCfg_Param(l->index));
        {
            // The twin's click handler must not write it a second time.
            const UpdatingControlsGuard guard;
            twin->setCheckState(value ? Qt::Checked : Qt::Unchecked);
        }
        data = l->kind == LinkKind::CheckCopy && sourceRaw && twinRow
                   ? DSModule::RawWriteText(*twinRow, *sourceRaw)
                   : std::optional<QString>(DSModule::CodeWriteText(checkValue(twin)));
        break;
    }
    case LinkKind::ReadAgain:
        data = QString();
        break;
    }
    // A number that does not fit the wire is not sent: the twin keeps the copy and the
    // write counts as failed.
    if (!data) return false;
    return Seams::HARTRunRequest(l->command, parNum, *data, kMaxRetry);
}

QString DirectionLabel(int16_t index, int code) {
    if (code != 0 && code != 1) return QString();
    for (const DirectionRow& r : kDirectionRows)
        if (r.index == index) return QString::fromLatin1(code == 0 ? r.closed : r.open);
    return QString();
}

QString TableAxisCaptionFor(int code) {
    if (code == 0) return axisCaption(" Close", 29, 30, "Open", " ");
    if (code == 1) return axisCaption(" Open", 30, 30, "Close", "");
    return QString();
}

QString GraphAxisCaptionFor(int code, int inverted) {
    if (inverted != 0 && inverted != 1) return QString();
    if (code == 0)
        return inverted == 0 ? axisCaption(" Close", 36, 39, "Open", " ")
                             : axisCaption(" Open", 36, 39, "Close", " ");
    if (code == 1)
        return inverted == 0 ? axisCaption(" Open", 37, 39, "Close", "")
                             : axisCaption(" Close", 36, 39, "Open", "");
    return QString();
}

void SetDirectionLabels() {
    const int code = DSModule::GetData_CmbCfg_Param(kIdxFailPosition);
    if (code != 0 && code != 1) return;
    if (frmMain* main = frmMain::instance()) {
        for (const DirectionRow& r : kDirectionRows)
            if (QLabel* label = main->LCfg_Param(r.index)) label->setText(DirectionLabel(r.index, code));
    }
    ProgramState& ps = programState();
    ps.TableAxisCaption = TableAxisCaptionFor(code);
    ps.GraphAxisCaptions = {GraphAxisCaptionFor(code, 0), GraphAxisCaptionFor(code, 1)};
}

void SetCheckFromParam(QCheckBox* box, int16_t index) {
    if (!box) return;
    frmMain* main = frmMain::instance();
    QLineEdit* field = main ? main->TCfg_Param(index) : nullptr;
    const float value = field ? GestGen::ValSingle(field->text()) : 0.0f;
    box->setCheckState(value > 0 ? Qt::Checked : Qt::Unchecked);
}

bool GetDacLimitAvailable(int16_t index) {
    const int slot = dacSlot(index);
    return slot >= 0 && programState().DacLimitAvailable[size_t(slot)];
}

void SetDacLimitAvailable(int16_t index, bool value) {
    const int slot = dacSlot(index);
    if (slot >= 0) programState().DacLimitAvailable[size_t(slot)] = value;
}

} // namespace General
