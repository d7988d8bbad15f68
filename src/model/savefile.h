// Writing a whole file safely: the data goes to a temporary file beside the target,
// which replaces the target only when everything was written, so a failed save (disk
// full, no write right) leaves an existing file as it was and no half-written one.
#pragma once

#include "model/runerror.h"

#include <QByteArray>
#include <QString>
#include <functional>
#include <optional>

class QIODevice;

namespace Util {

// Opens path for writing through a save file, lets write put the data on the device and
// commits it. write answers false when it failed. The error when the save failed.
std::optional<RunError> SaveFileWith(const QString& path, const std::function<bool(QIODevice&)>& write);

// SaveFileWith for bytes already made.
std::optional<RunError> SaveFileBytes(const QString& path, const QByteArray& bytes);

} // namespace Util
