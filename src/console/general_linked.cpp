#include "console/general_linked.h"

#include "model/device_values.h"
#include "console/dsmodule_binding.h"
#include "model/dsmodule_catalogue.h"
#include "console/dsmodule_lists.h"
#include "model/gestgen.h"
#include "console/frmmain.h"
#include "link/hart_request_seam.h"
#include "model/program_state.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <optional>

namespace General {

namespace {

constexpr int16_t kMaxRetry = 5;
constexpr int16_t kIdxFailPosition = 48;

int checkValue(const QCheckBox* box) {
    return box && box->checkState() == Qt::Checked ? 1 : 0;
}

} // namespace

bool SendLinkedParam(int16_t index) {
    const LinkedParam* l = FindLinkedParam(index);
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

void SetDirectionLabels() {
    const int code = DSModule::GetData_CmbCfg_Param(kIdxFailPosition);
    if (code != 0 && code != 1) return;
    if (frmMain* main = frmMain::instance()) {
        for (const int16_t index : DirectionLabelIndexes())
            if (QLabel* label = main->LCfg_Param(index)) label->setText(DirectionLabel(index, code));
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

} // namespace General
