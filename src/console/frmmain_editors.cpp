// frmMain's parameter boxes open the parameter editor: a double-click maps the box to
// its device parameter, reads the value first when the box holds no number, and opens
// FrmSendPar with the box's row of limits, command, factors, format and place. A box
// that the access rules keep disabled receives no double-click, so those rules decide
// which values can be edited.
#include "console/frmmain.h"

#include "model/dsmodule_catalogue.h"
#include "console/dsmodule_lists.h"
#include "model/gestgen.h"
#include "console/calib_seams.h"
#include "console/frmsendpar.h"
#include "console/sendpar_logic.h"
#include "link/hart_request_seam.h"
#include "tools/frmpressurizeab.h"

#include <QAction>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <functional>
#include <utility>

namespace {

constexpr int kMaxRetry = 5;

// Turns the double-clicks of a box into its handler (TCfg_Param_DblClick and the
// identity boxes' handlers).
class BoxDoubleClicks : public QObject {
public:
    BoxDoubleClicks(frmMain* main, std::function<void()> handler)
        : QObject(main), m_handler(std::move(handler)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // A disabled box receives no clicks: the access rules decide what can be edited.
        const auto* widget = qobject_cast<QWidget*>(watched);
        if (event->type() == QEvent::MouseButtonDblClick && widget && widget->isEnabled()) {
            m_handler();
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_handler;
};

} // namespace

void frmMain::connectEditors() {
    for (int n = 0; n < int(m_TCfg_Param.size()); ++n)
        if (QLineEdit* box = m_TCfg_Param[size_t(n)])
            box->installEventFilter(new BoxDoubleClicks(this, [this, n] { TCfg_Param_DblClick(n); }));
    const std::pair<QLineEdit*, void (frmMain::*)()> identityBoxes[] = {
        {txtHARTMessage, &frmMain::txtHARTMessage_DblClick},
        {txtHARTTag, &frmMain::txtHARTTag_DblClick},
        {txtHARTDesc, &frmMain::txtHARTDesc_DblClick},
        {txtHARTDate, &frmMain::txtHARTDate_DblClick},
        {txtPollingAddress, &frmMain::txtPollingAddress_DblClick},
    };
    for (const auto& entry : identityBoxes) {
        const auto handler = entry.second; // a named copy: clang cannot capture a structured binding
        entry.first->installEventFilter(new BoxDoubleClicks(this, [this, handler] { (this->*handler)(); }));
    }

    for (int i = 1; i <= 5; ++i)
        if (QPushButton* b = CmdCalib(i))
            connect(b, &QPushButton::clicked, this, [this, i] { CmdCalib_Click(i); });
    for (int i = 0; i <= 1; ++i)
        if (QPushButton* b = CmdREQ110(i))
            connect(b, &QPushButton::clicked, this, [this, i] { CmdREQ110_Click(i); });
    connect(CmdRestore, &QPushButton::clicked, this, &frmMain::CmdRestore_Click);
    connect(CmdPosSensorAdjust, &QPushButton::clicked, this, &frmMain::CmdPosSensorAdjust_Click);
    connect(CmdClear_uiStatus0and2, &QPushButton::clicked, this, &frmMain::CmdClear_uiStatus0and2_Click);
    connect(CmdRefresh_uiStatus03, &QPushButton::clicked, this, &frmMain::CmdRefresh_uiStatus03_Click);
    // The confirmed "Position Sensor Adjustment" and the wizard's page open this window.
    Seams::SetShowPressurizeAB(&FrmPressurizeAB::Show);
}

void frmMain::TCfg_Param_DblClick(int index) {
    QLineEdit* box = TCfg_Param(index);
    if (!box || ParamEditor::IgnoresIndex(index)) return;
    const int32_t parNum = DSModule::GetHARTParNum(int16_t(index));
    if (parNum < 0) return;

    // A box without a number is read first; the reply, if any, rewrites it.
    if (!GestGen::IsNumeric(box->text()))
        Seams::HARTRunRequest(ParamEditor::ReadFirstCommand(index), parNum, QString(), kMaxRetry);

    ParamEditor::RowInputs inputs;
    inputs.box33Text = TCfg_Param(33) ? TCfg_Param(33)->text() : QString();
    inputs.box34Text = TCfg_Param(34) ? TCfg_Param(34)->text() : QString();
    inputs.serviceMode = DSModule::CurrentServiceMode();
    const std::optional<ParamEditor::EditorRow> row = ParamEditor::RowFor(index, inputs);
    if (!row) return;

    const QLabel* caption = LCfg_Param(index);
    FrmSendPar& editor = FrmSendPar::instance();
    editor.Open(caption ? caption->text() : QString(), box->text(), row->vars,
                ParamEditor::Place(row->placement, frameGeometry()), AccessSource{box->objectName()});
    editor.ShowModeless();
}
