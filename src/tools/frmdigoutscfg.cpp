/*
 * Builds a fixed-size dialog that edits two 16-bit event masks as columns of check boxes and shows
 * three read-only levels beside them. InitForm requests what is still lacking and Data2Form turns
 * each stored mask into ticks; CmdInvia_Click turns the ticks back into masks through Form2Data
 * and writes them. The click handlers set Modified, without which a send writes nothing, and they
 * stand back while the program-wide UpdatingControls flag is set. Levels take another path: a
 * double click caught by eventFilter opens the shared FrmSendPar editor, which gets the command
 * and limits to use.
 */
#include "tools/frmdigoutscfg.h"

#include "model/dsmodule_binding.h"
#include "model/dsmodule_catalogue.h"
#include "model/gestgen.h"
#include "console/access_apply.h"
#include "console/access_rules.h"
#include "console/access_source.h"
#include "console/frmmain.h"
#include "console/frmsendpar.h"
#include "console/shapes.h"
#include "link/eventlist.h"
#include "link/hart_request_seam.h"
#include "link/interlock.h"
#include "model/program_state.h"
#include "console/window_instance.h"
#include "tools/frmhelp.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include <cmath>

namespace {

// Row captions of the event bits; rows 6..15 are spare bits the window never shows.
QString rowCaption(int row) {
    static const char* const shown[6] = {" Not IN SERVICE",        " Position Below Limit1",
                                         " Position Above Limit2", " Pressure Fail (<min)",
                                         " Position Error",        " Loop Current Fail"};
    if (row < 6) return QString::fromLatin1(shown[row]);
    // The spare rows are numbered from 2: row 6 reads " Free 2" and row 15 " Free 11".
    return QStringLiteral(" Free %1").arg(row - 4);
}

constexpr int16_t kMaxRetry = 5;
const QString kTitle = QStringLiteral("Digital Outputs");

// The read command of level box i: the position limits are 32-bit, the pressure a byte.
int16_t levelReadCommand(int i) {
    // Boxes count from 1, so 1 and 2 use 131 and 3 uses 133. TCfg_Param_72_74_DblClick makes the
    // same split for the write commands; the two must agree on which box is the pressure.
    return i == 3 ? 133 : 131;
}

QPushButton* makePictureButton(QWidget* parent, const QString& name, QStyle::StandardPixmap icon,
                               const QString& tip) {
    auto* button = new QPushButton(parent);
    // The name is more than a label for tests: CmdInvia_Click passes it to the access rules as the
    // source of the action.
    button->setObjectName(name);
    button->setIcon(parent->style()->standardIcon(icon));
    button->setIconSize(QSize(32, 32));
    button->setToolTip(tip);
    return button;
}

} // namespace

FrmDigOutsCfg& FrmDigOutsCfg::instance() {
    return WindowInstance::get<FrmDigOutsCfg>();
}

FrmDigOutsCfg::FrmDigOutsCfg()
    : QWidget(nullptr, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                           Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("FrmDigOutsCfg"));
    setWindowTitle(QStringLiteral("Digital Outputs Configuration"));
    auto* outer = new QVBoxLayout(this);
    ShapeDigOutsCfg = new ShapePanel(QStringLiteral("ShapeDigOutsCfg"), QString(), this);
    outer->addWidget(ShapeDigOutsCfg);

    auto* grid = new QGridLayout;
    LCfg_Param_68 = new QLabel(QStringLiteral("OUT 1"), this);
    LCfg_Param_68->setObjectName(QStringLiteral("LCfg_Param_68"));
    LCfg_Param_69 = new QLabel(QStringLiteral("OUT 2"), this);
    LCfg_Param_69->setObjectName(QStringLiteral("LCfg_Param_69"));
    grid->addWidget(LCfg_Param_68, 0, 1, Qt::AlignHCenter);
    grid->addWidget(LCfg_Param_69, 0, 2, Qt::AlignHCenter);
    // Grid row 0 holds the OUT headings, so event row i sits in grid row i + 1. The index i is
    // also the bit number in the mask, so the order of the rows must not change.
    for (int i = 0; i < EventRows; ++i) {
        auto* caption = new QLabel(rowCaption(i), this);
        caption->setObjectName(indexedName(u"LCfg_Param_68_69", i));
        auto* out1 = new QCheckBox(this);
        out1->setObjectName(indexedName(u"CckCfg_Param_68", i));
        auto* out2 = new QCheckBox(this);
        out2->setObjectName(indexedName(u"CckCfg_Param_69", i));
        grid->addWidget(caption, i + 1, 0);
        grid->addWidget(out1, i + 1, 1, Qt::AlignHCenter);
        grid->addWidget(out2, i + 1, 2, Qt::AlignHCenter);
        // Spare rows hold device bits that a send writes back unchanged, unseen.
        if (i >= 6) {
            caption->hide();
            out1->hide();
            out2->hide();
        }
        m_rowCaption[size_t(i)] = caption;
        m_out1[size_t(i)] = out1;
        m_out2[size_t(i)] = out2;
    }
    // Hidden, not removed: Form2Data still reads this box, so bit 5 of the OUT 2 mask goes back as
    // it was shown.
    m_out2[5]->hide(); // the loop current event exists on OUT 1 only
    ShapeDigOutsCfg->body()->addLayout(grid);

    auto* levels = new QGridLayout;
    // Box i stands for parameter 71 + i and lives in slot i - 1: box 1 is parameter 72 in slot 0,
    // box 3 is parameter 74 in slot 2.
    for (int i = 1; i <= 3; ++i) {
        auto* caption = new QLabel(DSModule::Caption(int16_t(71 + i)), this);
        caption->setObjectName(indexedName(u"LCfg_Param_72_74", i));
        auto* box = new QLineEdit(this);
        box->setObjectName(indexedName(u"TCfg_Param_72_74", i));
        box->setReadOnly(true);
        box->setAlignment(Qt::AlignRight);
        box->setFixedWidth(80);
        levels->addWidget(caption, i - 1, 0);
        levels->addWidget(box, i - 1, 1);
        m_levelCaptions[size_t(i - 1)] = caption;
        m_levels[size_t(i - 1)] = box;
    }
    ShapeDigOutsCfg->body()->addSpacing(8);
    ShapeDigOutsCfg->body()->addLayout(levels);

    auto* buttons = new QHBoxLayout;
    CmdHelp = makePictureButton(this, QStringLiteral("CmdHelp"), QStyle::SP_DialogHelpButton,
                                QStringLiteral("Help"));
    CmdInvia = makePictureButton(this, QStringLiteral("CmdInvia"), QStyle::SP_DialogApplyButton,
                                 QStringLiteral("Send"));
    CmdAnnulla = makePictureButton(this, QStringLiteral("CmdAnnulla"), QStyle::SP_DialogCancelButton,
                                   QStringLiteral("Cancel"));
    buttons->addWidget(CmdHelp);
    buttons->addStretch(1);
    buttons->addWidget(CmdInvia);
    buttons->addWidget(CmdAnnulla);
    outer->addLayout(buttons);
    // Fixed only after the spare rows are hidden, because a layout leaves hidden widgets out of
    // its size hint; taken earlier, the size would include ten empty rows.
    setFixedSize(sizeHint());

    for (int i = 0; i < EventRows; ++i) {
        // stateChanged also fires when code changes a tick, not just the user; the handlers tell
        // the two apart by UpdatingControls.
        connect(m_out1[size_t(i)], &QCheckBox::stateChanged, this, [this, i] { CckCfg_Param_68_Click(i); });
        connect(m_out2[size_t(i)], &QCheckBox::stateChanged, this, [this, i] { CckCfg_Param_69_Click(i); });
    }
    // QLineEdit has no double-click signal, so the window filters the events of the boxes instead.
    for (QLineEdit* box : m_levels)
        box->installEventFilter(this);
    connect(CmdInvia, &QPushButton::clicked, this, &FrmDigOutsCfg::CmdInvia_Click);
    connect(CmdAnnulla, &QPushButton::clicked, this, &FrmDigOutsCfg::CmdAnnulla_Click);
    connect(CmdHelp, &QPushButton::clicked, this, &FrmDigOutsCfg::CmdHelp_Click);
    AccessApply::registerWindow(this);
}

void FrmDigOutsCfg::InitForm() {
    if (!programState().ConfigFromFile) {
        bool ok = true;
        // Output i is parameter 67 + i, so 1 and 2 ask for 68 and 69. A mask already in the store
        // is not read again.
        for (int16_t i = 1; i <= 2 && ok; ++i)
            if (DSModule::GetDigOutCfg(i) == DSModule::kDigOutCfgUndefined)
                ok = Seams::HARTRunRequest(131, DSModule::GetHARTParNum(int16_t(67 + i)), QString(),
                                           kMaxRetry);
        // A level counts as read once its box holds a number. The shared ok flag also skips this
        // loop when a mask read has failed; the form is still filled below with whatever the store
        // has.
        for (int i = 1; i <= 3 && ok; ++i)
            if (!GestGen::IsNumeric(TCfg_Param_72_74(i)->text()))
                ok = Seams::HARTRunRequest(levelReadCommand(i), DSModule::GetHARTParNum(int16_t(71 + i)),
                                           QString(), kMaxRetry);
    }
    Modified = false;
    // Held to the end of the function, so the ticks set by both Data2Form calls do not run the
    // click handlers' logic and Modified stays false.
    const UpdatingControlsGuard updating;
    Data2Form(1);
    Data2Form(2);
}

int32_t FrmDigOutsCfg::Form2Data(int16_t ind) const {
    if (ind != 1 && ind != 2) return 0;
    const auto& column = ind == 1 ? m_out1 : m_out2;
    // Rows 0 and 5 ticked give 1 + 32 = 33. Sixteen rows reach 65535 at most, so a built mask can
    // never equal the not-defined value 65536.
    int32_t mask = 0;
    for (int i = 0; i < EventRows; ++i)
        if (column[size_t(i)]->checkState() == Qt::Checked) mask |= int32_t(1) << i;
    return mask;
}

void FrmDigOutsCfg::CckCfg_Param_68_Click(int row) {
    if (programState().UpdatingControls) return;
    Modified = true;
    // The unticking below fires this handler again for rows 0, 1, 2 and 4; those nested calls end
    // here, so there is no further recursion.
    if (row != 5) return;
    // A loop current fail event on OUT 1 drives the output alone, but for the pressure
    // fail; the rules then lock the other rows.
    if (m_out1[5]->checkState() == Qt::Checked)
        for (int other : {0, 1, 2, 4})
            if (m_out1[size_t(other)]->checkState() == Qt::Checked)
                m_out1[size_t(other)]->setCheckState(Qt::Unchecked);
    // Reached when row 5 is unticked as well as ticked, so the rules are applied again for either
    // state.
    General::ApplyAccessRulesCurrent();
}

void FrmDigOutsCfg::CckCfg_Param_69_Click(int) {
    if (!programState().UpdatingControls) Modified = true;
}

void FrmDigOutsCfg::CmdInvia_Click() {
    // With no change since the last InitForm, Send just closes the window and writes nothing to
    // the device.
    if (!Modified) {
        hide();
        return;
    }
    // The right is asked for again at the moment of the click. A refusal leaves the window open
    // with its ticks.
    if (!AccessRules::stillAllowed(AccessSource{CmdInvia->objectName(), objectName()})) {
        AccessRules::ReportRefused(windowTitle() + QStringLiteral(": Send"));
        return;
    }
    // A column that was never read from the device shows no ticks that mean anything:
    // writing it would clear the output's events on the device unseen.
    for (int16_t ind = 1; ind <= 2; ++ind)
        if (DSModule::GetDigOutCfg(ind) == DSModule::kDigOutCfgUndefined) {
            General::MsgBoxMessage(
                QStringLiteral("OUT %1 events not read from the device: nothing sent").arg(ind), 48, kTitle,
                false);
            return;
        }

    General::BeginOperation(OpDigOutsSend);
    bool ok = true;
    int16_t failed = 0;
    // k is the parameter number and k - 67 the output. The loop ends at the first failed write or
    // once the operation is no longer busy, so OUT 1 may be written when OUT 2 is not.
    for (int16_t k = 68; k <= 69 && ok && General::OperationBusy(OpDigOutsSend); ++k) {
        ok = Seams::HARTRunRequest(130, DSModule::GetHARTParNum(k),
                                   QString::number(Form2Data(int16_t(k - 67))), kMaxRetry);
        if (!ok) failed = int16_t(k - 67);
    }
    // Must be taken before EndOperation: afterwards a finished send could not be told from an
    // aborted one.
    const bool aborted = !General::OperationBusy(OpDigOutsSend);
    if (aborted) General::MsgBoxMessage(QStringLiteral("Digital Outputs Sending aborted"), 48, kTitle, true);
    General::EndOperation(OpDigOutsSend);
    // An abort has had its own message and goes on to hide the window. A failed write keeps it
    // open with Modified still true, so the next Send writes both masks again.
    if (!aborted && !ok) {
        // The ticks stay for another Send; the request layer has logged the cause.
        General::MsgBoxMessage(
            QStringLiteral("Digital Outputs Sending failed: OUT %1 not written").arg(failed), 48, kTitle,
            false);
        return;
    }
    hide();
}

void FrmDigOutsCfg::CmdAnnulla_Click() {
    hide();
}

void FrmDigOutsCfg::CmdHelp_Click() {
    frmHelp::ShowHelp(kTitle, QStringLiteral("help/HelpDigitalOutputs.png"));
}

void FrmDigOutsCfg::TCfg_Param_72_74_DblClick(int i) {
    QLineEdit* box = TCfg_Param_72_74(i);
    if (!box) return;
    const int32_t p = DSModule::GetHARTParNum(int16_t(71 + i));
    if (p < 0) return;
    const AccessSource source{box->objectName(), objectName()};
    if (!AccessRules::stillAllowed(source)) return;
    // A box without a number is read first, so that the editor can open on the device's value; the
    // editor opens whatever that read gave.
    if (!GestGen::IsNumeric(box->text())) Seams::HARTRunRequest(levelReadCommand(i), p, QString(), kMaxRetry);

    SendParVars v;
    // Box 3 is edited from 0 to 10 with one decimal, the position limits from 0 to 100 with two.
    const bool pressure = i == 3;
    v.LimInf = 0;
    v.LimSup = pressure ? 10 : 100;
    v.FatMolt = v.FatSlider = pressure ? 10 : 100;
    v.FormatStr = pressure ? QStringLiteral("0.0") : QStringLiteral("0.00");
    v.HARTsetcmd = pressure ? 132 : 130;
    v.HARTparcmd = p;
    QPoint place = pos();
    // Placed two fifths across and 55 % down the main window: with a frame at (100, 50) of 1000 x
    // 800 the editor opens at (500, 490). Without a main window it opens at this window's own
    // position.
    if (const frmMain* main = frmMain::instance()) {
        const QRect r = main->frameGeometry();
        place = QPoint(r.left() + int(std::lround(r.width() * 2.0 / 5.0)),
                       r.top() + int(std::lround(r.height() * 0.55)));
    }
    FrmSendPar& editor = FrmSendPar::instance();
    editor.Open(LCfg_Param_72_74(i)->text(), box->text(), v, place, source);
    editor.ShowModeless();
}

void FrmDigOutsCfg::closeEvent(QCloseEvent* event) {
    // The window lives for the whole run (the catalogue writes its boxes); the close
    // box hides it like Cancel, and the next opening refills it through InitForm.
    event->ignore();
    hide();
}

bool FrmDigOutsCfg::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonDblClick)
        for (int i = 1; i <= 3; ++i)
            if (watched == m_levels[size_t(i - 1)]) {
                // An event filter runs before the widget discards mouse events for being disabled,
                // so the state is tested here. The double click is swallowed either way and never
                // reaches the box.
                if (m_levels[size_t(i - 1)]->isEnabled()) TCfg_Param_72_74_DblClick(i);
                return true;
            }
    return QWidget::eventFilter(watched, event);
}

void FrmDigOutsCfg::Data2Form(int16_t ind) {
    if (ind != 1 && ind != 2) return;
    // The reverse of Form2Data: a mask of 40 ticks rows 3 and 5. Without UpdatingControls, showing
    // 33 would tick row 0 and then lose it again, because ticking row 5 of OUT 1 runs the click
    // handler, which unticks row 0.
    const int32_t mask = DSModule::GetDigOutCfg(ind);
    const auto& column = ind == 1 ? m_out1 : m_out2;
    // The not-defined value has only bit 16 set, so every row comes out unticked.
    for (int i = 0; i < EventRows; ++i)
        column[size_t(i)]->setCheckState((mask >> i) & 1 ? Qt::Checked : Qt::Unchecked);
}

QCheckBox* FrmDigOutsCfg::CckCfg_Param_68(int i) const {
    return i >= 0 && i < EventRows ? m_out1[size_t(i)] : nullptr;
}
QCheckBox* FrmDigOutsCfg::CckCfg_Param_69(int i) const {
    return i >= 0 && i < EventRows ? m_out2[size_t(i)] : nullptr;
}
QLabel* FrmDigOutsCfg::LCfg_Param_68_69(int i) const {
    return i >= 0 && i < EventRows ? m_rowCaption[size_t(i)] : nullptr;
}
// Counts from 1, unlike the row accessors above, so 0 gives nullptr here.
QLineEdit* FrmDigOutsCfg::TCfg_Param_72_74(int i) const {
    return i >= 1 && i <= 3 ? m_levels[size_t(i - 1)] : nullptr;
}
QLabel* FrmDigOutsCfg::LCfg_Param_72_74(int i) const {
    return i >= 1 && i <= 3 ? m_levelCaptions[size_t(i - 1)] : nullptr;
}
