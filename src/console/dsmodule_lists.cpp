/*
 * Keeps a registry of the combo boxes that windows hand over and works on them by parameter index,
 * with the same steps available for a box passed in directly. Selecting and reading go by the code
 * stored with an entry, while the two rebuilding functions save the position or the shown text
 * before they empty a box and restore from that. A box must be registered before it can be filled:
 * InitData_CmbCfg_Param and SetServiceModeList quietly do nothing without one, whereas
 * SetData_CmbCfg_Param reports an error.
 */
#include "console/dsmodule_lists.h"

#include "model/device_values.h"
#include "model/dsmodule_texts.h"
#include "model/general_firmware.h"
#include "model/program_state.h"
#include "link/runerror.h"
#include "link/util.h"

#include <QComboBox>
#include <QHash>
#include <QPointer>
#include <limits>

namespace DSModule {

namespace {

// A QPointer turns null when its box is destroyed, so a lookup then gives nullptr just as for an
// index never registered. Registering an index again replaces the earlier box.
QHash<int16_t, QPointer<QComboBox>>& registry() {
    static QHash<int16_t, QPointer<QComboBox>> boxes;
    return boxes;
}

QString codeText(int16_t index, int32_t code) {
    // Narrowing first would wrap: 65537 would become 1 and show the text of a different code.
    if (code < std::numeric_limits<int16_t>::min() || code > std::numeric_limits<int16_t>::max())
        return CmbCfg_ParamText(index, -1);
    return CmbCfg_ParamText(index, static_cast<int16_t>(code));
}

// Shows a text with no entry selected.
void showFreeText(QComboBox* box, const QString& text) {
    box->setCurrentIndex(-1);
    box->setPlaceholderText(text);
}

// Puts a shown text back: the entry with exactly that text is selected, any
// other text is shown with no selection.
void showText(QComboBox* box, const QString& text) {
    const int pos = text.isEmpty() ? -1 : box->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (pos >= 0) {
        box->setCurrentIndex(pos);
    } else {
        showFreeText(box, text);
    }
}

} // namespace

void RegisterCmbCfg_Param(int16_t index, QComboBox* box) {
    registry().insert(index, QPointer<QComboBox>(box));
}

QComboBox* CmbCfg_ParamBox(int16_t index) {
    return registry().value(index).data();
}

QString ListShownText(const QComboBox* box) {
    if (box == nullptr) return QString();
    return box->currentIndex() < 0 ? box->placeholderText() : box->currentText();
}

int32_t ListSelectedCode(const QComboBox* box) {
    if (box == nullptr) return -1;
    const int pos = box->currentIndex();
    if (pos < 0) return -1;
    bool ok = false;
    const int code = box->itemData(pos).toInt(&ok);
    return ok ? code : -1;
}

void ListSelectCode(QComboBox* box, int16_t index, int32_t code) {
    UpdatingControlsGuard guard;
    const int pos = code == -1 ? -1 : box->findData(code);
    if (pos >= 0) {
        box->setCurrentIndex(pos);
    } else {
        showFreeText(box, codeText(index, code));
    }
}

void ListAppendEntries(QComboBox* box, int16_t index, const QList<int16_t>& codes) {
    UpdatingControlsGuard guard;
    // A QComboBox selects its first entry when entries arrive in an empty list;
    // the list keeps showing what it showed before instead.
    const bool hadSelection = box->currentIndex() >= 0;
    for (int16_t code : codes)
        box->addItem(CmbCfg_ParamText(index, code), QVariant(int(code)));
    if (!hadSelection) box->setCurrentIndex(-1);
}

void FillTransferFunctionList(QComboBox* box, bool feedbackLinearizationOffered) {
    UpdatingControlsGuard guard;
    // Both are read before clear(), which drops the selection. The position is restored, not the
    // code, so the longer and shorter lists must keep shared entries at the same positions.
    // Position 4 no longer exists in a list refilled with 4 entries, and its old text is shown
    // instead.
    const int position = box->currentIndex();
    const QString shown = ListShownText(box);
    box->clear();
    ListAppendEntries(box, kIdxTransferFunction,
                      ListCodes(kIdxTransferFunction, feedbackLinearizationOffered));
    if (position >= 0 && position < box->count()) {
        box->setCurrentIndex(position);
    } else {
        showFreeText(box, shown);
    }
}

void RebuildServiceModeList(QComboBox* box, int16_t loginLevel) {
    const QList<int16_t> codes = ServiceModeListCodes(loginLevel);
    // Only the counts are compared, which works as long as the levels' lists differ in length;
    // lists of equal length would need their codes compared.
    if (box->count() == codes.size()) return;
    UpdatingControlsGuard guard;
    const QString shown = ListShownText(box);
    box->clear();
    ListAppendEntries(box, kIdxServiceMode, codes);
    // A fixed mode shown as plain text below level 2 becomes a real selection once level 2 offers
    // it, and the selected code goes from -1 to that mode. Going back down reverses this.
    showText(box, shown);
}

void InitData_CmbCfg_Param(int16_t index) {
    QComboBox* box = CmbCfg_ParamBox(index);
    if (box == nullptr) return;
    switch (index) {
    case kIdxTransferFunction:
        FillTransferFunctionList(box, General::FirmwareAtLeast(1, 6));
        break;
    case kIdxServiceMode:
    case kIdxFailPosition:
    case kIdxAnalogFeedback:
    case kIdxDigitalInput1:
    case kIdxDigitalInput2:
    case kIdxCloseCutoff:
    case kIdxOpenCutoff:
        // This appends without clearing, so a second call for the same index would double the
        // entries.
        ListAppendEntries(box, index, ListCodes(index, false));
        break;
    default:
        break;
    }
}

void SetServiceModeList(int16_t loginLevel) {
    QComboBox* box = CmbCfg_ParamBox(kIdxServiceMode);
    if (box != nullptr) RebuildServiceModeList(box, loginLevel);
}

QString GetText_CmbCfg_Param(int16_t index) {
    return ListShownText(CmbCfg_ParamBox(index));
}

int32_t GetData_CmbCfg_Param(int16_t index) {
    return ListSelectedCode(CmbCfg_ParamBox(index));
}

void SetData_CmbCfg_Param(int16_t index, int32_t code) {
    QComboBox* box = CmbCfg_ParamBox(index);
    if (box == nullptr) {
        Util::ReportSubError({int(ListError::NoListBox), ListErrorText(ListError::NoListBox, index)},
                             QStringLiteral("SetData_CmbCfg_Param"));
        return;
    }
    ListSelectCode(box, index, code);
}

int32_t CurrentServiceMode() {
    const int32_t selected = GetData_CmbCfg_Param(kIdxServiceMode);
    if (selected >= 0) return selected;
    // While a reply for 18 is decoded, the list is set before Record stores the value, so this
    // fallback can still give the previous mode there; byteReply passes its code to the access
    // rules directly.
    if (const std::optional<DeviceValues::Held> held = DeviceValues::Get(kIdxServiceMode))
        return int32_t(held->raw);
    return selected;
}

QString ListErrorText(ListError error, int16_t index) {
    switch (error) {
    case ListError::NoListBox:
        return QStringLiteral("No list box for parameter index %1").arg(index);
    }
    return QString();
}

} // namespace DSModule
