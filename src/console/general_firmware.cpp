#include "console/general_firmware.h"

#include "link/runerror.h"

#include <QLineEdit>

namespace General {

void SetFirmwareVersionText(QLineEdit& box, const QString& text) {
    box.setText(text.trimmed());
}

bool GetInfoPelvoSWVersion(const QString& versionText) {
    if (ParseInfoPelvoSWVersion(versionText)) return true;
    // Run-time error 6 (overflow) of the parse, for the log and the event list.
    Util::ReportSubError({6, QStringLiteral("Overflow")}, QStringLiteral("GetInfoPelvoSWVersion"));
    return false;
}

bool GetInfoPelvoSWVersion(const QLineEdit& box) {
    return GetInfoPelvoSWVersion(box.text());
}

} // namespace General
