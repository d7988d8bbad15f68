#include "console/paramfile_windows.h"

#include "model/device_values.h"
#include "console/dsmodule_binding.h"
#include "console/dsmodule_lists.h"
#include "model/dsmodule_texts.h"
#include "console/general_linked.h"
#include "model/gestgen.h"
#include "model/param_transfer.h"
#include "console/frmmain.h"
#include "console/general_indicators.h"
#include "link/eventlist.h"
#include "model/program_state.h"
#include "link/runerror.h"
#include "model/savefile.h"
#include "link/util.h"
#include "model/curve_tables.h"
#include "tools/frmdigoutscfg.h"
#include "tools/frmsetup_pages.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <cerrno>

namespace {

const QString kSaveSub = QStringLiteral("SalvaParametriZW");
const QString kLoadSub = QStringLiteral("CaricaParametriZW");
const QString kLoadTitle = QStringLiteral("Load");
const QString kSaveTitle = QStringLiteral("Save");

constexpr int16_t kFailPosition = 48;
constexpr int16_t kActuatorType = 81;
constexpr int16_t kBoosters = 85;
constexpr int16_t kSensorLower = 7;
constexpr int16_t kSensorUpper = 8;

QLineEdit* textField(frmMain& main, int16_t index) {
    if (index >= 72 && index <= 74) return FrmDigOutsCfg::instance().TCfg_Param_72_74(index - 71);
    return main.TCfg_Param(index);
}

void setFromFile(frmMain& main, const ParamFile::Loaded& loaded, int16_t i) {
    const size_t k = size_t(i);
    if (loaded.text[k]) {
        if (QLineEdit* box = textField(main, i)) box->setText(*loaded.text[k]);
    } else if (loaded.ticked[k]) {
        if (QCheckBox* box = main.CckCfg_Param(i))
            box->setCheckState(*loaded.ticked[k] ? Qt::Checked : Qt::Unchecked);
    } else if (loaded.code[k]) {
        const int16_t code = *loaded.code[k];
        if (i == kActuatorType || i == kBoosters)
            DSModule::SetData_OptCfg_Param(i, code);
        else if (i == 84)
            DSModule::SetData_SliCfg_Param_84(code);
        else
            DSModule::SetData_CmbCfg_Param(i, code);
    } else if (loaded.point[k]) {
        DSModule::SetUserCurvePoint(int16_t(i - 50), *loaded.point[k]);
    } else if (loaded.mask[k]) {
        // A mask outside 0..65535 stays "not defined" as the reset left it.
        if (*loaded.mask[k] != DSModule::kDigOutCfgUndefined)
            DSModule::SetDigOutCfg(int16_t(i - 67), *loaded.mask[k]);
    }
}

// The stores and wizard controls the load resets before it sets anything.
bool resetByLoad(int16_t i) {
    return (i >= 51 && i <= 66) || i == 68 || i == 69 || i == kActuatorType || i == 82 || i == 84 ||
           i == kBoosters;
}

void placeSensorMarkers(frmMain& main) {
    // A hostile number is still a place on the strip: the markers clamp to it.
    const double lower = GestGen::ValDouble(main.TCfg_Param(kSensorLower)->text());
    const double upper = GestGen::ValDouble(main.TCfg_Param(kSensorUpper)->text());
    FrmSetupPosSens& page = FrmSetupPosSens::instance();
    for (QWidget* form : {static_cast<QWidget*>(&main), static_cast<QWidget*>(&page)}) {
        if (!General::PlacePosAdcLimitMarker(form, 0, lower) ||
            !General::PlacePosAdcLimitMarker(form, 1, upper))
            Util::AggiornaLog(
                QStringLiteral("Position sensor limit markers missing on ") + form->objectName(), false);
    }
}

void refuse(const QString& path, const QString& reason) {
    const QString text = QStringLiteral("Parameter file not loaded: ") + QDir::toNativeSeparators(path) +
                         QStringLiteral("\r\n") + reason;
    Util::AggiornaLog(text, false);
    General::MsgBoxMessage(text, MsgExclamation, kLoadTitle, false);
}

} // namespace

namespace ParamFile {

void Apply(const Loaded& loaded) {
    frmMain* main = frmMain::instance();
    if (!main) return;
    // Held before the resets: a reset that changes a wizard control counts as the
    // user's change otherwise, and no handler may write to the device during the load.
    const UpdatingControlsGuard guard;

    DSModule::ResetTuneStatus();
    DSModule::ClearUserCurve();
    DSModule::ClearDigOutCfg();
    DSModule::ClearData_OptCfg_Param(kActuatorType);
    DSModule::ClearData_TCfg_Param_82();
    DSModule::InitData_SliCfg_Param_84();
    DSModule::ClearData_OptCfg_Param(kBoosters);

    FrmSetupIni::instance(); // the wizard page holds (and registers) list 48
    for (int16_t i = 0; i < IndexCount; ++i)
        setFromFile(*main, loaded, i);

    // The output columns show the masks the load left, defined or not.
    FrmDigOutsCfg::instance().Data2Form(1);
    FrmDigOutsCfg::instance().Data2Form(2);
    DSModule::EnableDevVar(DSModule::DevVarDP, DSModule::GetData_OptCfg_Param(kActuatorType) != 1);
    General::SetCheckFromParam(main->CckCfg_Param(2), 2);
    General::SetCheckFromParam(main->CckCfg_Param(3), 3);
    if (loaded.code[size_t(kFailPosition)]) General::SetDirectionLabels();
    placeSensorMarkers(*main);

    // Once every field shows what it will show: a line that carries a device value
    // exactly makes it the field's device value, beside the text now shown, so an
    // upload of the unchanged field writes that value (Kp 3.35, not the shown text).
    // Anything else the file set, and what the reset cleared, is no device value, even
    // where the text happens to match: an upload writes it as it stands.
    for (int16_t i = 0; i < IndexCount; ++i) {
        if (const std::optional<double> device = loaded.device[size_t(i)])
            DeviceValues::Restore(i, *device, DSModule::FieldShownText(i));
        else if (loaded.sets(i) || resetByLoad(i))
            DeviceValues::Forget(i);
    }
}

} // namespace ParamFile

namespace Util {

bool SalvaParametriZW(const QString& path) {
    frmMain* main = frmMain::instance();
    if (!main) return false;
    FrmSetupIni::instance(); // list 48 is the wizard's
    const QByteArray bytes = ParamFile::Compose(
        *main->ConfigurationValues(), [](int16_t index) { return DSModule::GetText_CmbCfg_Param(index); });

    if (const std::optional<RunError> error = SaveFileBytes(path, bytes)) {
        ReportFailedWrite(*error, kSaveSub, path, kSaveTitle);
        return false;
    }
    return true;
}

bool CaricaParametriZW(const QString& path) {
    QFile file(path);
    errno = 0;
    if (!file.open(QIODevice::ReadOnly)) {
        refuse(path, SubErrorText(FileRunError(file, errno), kLoadSub));
        return false;
    }
    // One byte more than the largest file tells a larger one without reading it all.
    errno = 0;
    const QByteArray bytes = file.read(ParamFile::MaxFileBytes + 1);
    if (file.error() != QFileDevice::NoError) {
        refuse(path, SubErrorText(FileRunError(file, errno), kLoadSub));
        return false;
    }
    const ParamFile::ReadResult read = ParamFile::Read(bytes);
    if (!read.ok()) {
        refuse(path, read.refusal.reason);
        return false;
    }
    ParamFile::Apply(*read.loaded);
    return true;
}

} // namespace Util
