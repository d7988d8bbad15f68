#include "catalogue/dsmodule_seams.h"

namespace DSModule::Seams {

void AggiornaLog(const QString& /*text*/, bool /*post*/) {}

bool FirmwareAtLeast(int16_t /*major*/, int16_t /*minor*/) {
    return true;
}

} // namespace DSModule::Seams
