// The parameter file reader: arbitrary bytes as a ".zwp" file.
//
// Properties: a refused file stages nothing and says why; an accepted file names at
// least one saved index, every curve point it stages is finite, every mask is 0..65535 or
// "not defined" (65536), every size and option code is one the windows offer or -1,
// every device value a line carries is one its wire type holds and reads back from the
// text a save would write for it.
#include "fuzz_target.h"

#include "model/dsmodule_binding.h"
#include "model/dsmodule_catalogue.h"
#include "model/gestgen.h"
#include "model/paramfile.h"

#include <QCoreApplication>
#include <cmath>

namespace {
QCoreApplication* g_app = nullptr; // kept for the whole process, never destroyed
} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    g_app = new QCoreApplication(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 256 * 1024) return 0;
    const ParamFile::ReadResult result =
        ParamFile::Read(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    if (!result.ok()) {
        FUZZ_CHECK(!result.refusal.reason.isEmpty(), "a refused parameter file without a reason");
        return 0;
    }
    const ParamFile::Loaded& loaded = *result.loaded;
    FUZZ_CHECK(loaded.keyLines > 0, "a parameter file accepted without a parameter line");
    for (size_t i = 0; i < loaded.point.size(); ++i) {
        if (loaded.point[i]) FUZZ_CHECK(std::isfinite(*loaded.point[i]), "a curve point that is not finite");
        if (loaded.mask[i])
            FUZZ_CHECK(*loaded.mask[i] >= 0 && *loaded.mask[i] <= 65536, "an output mask out of its range");
    }
    for (int16_t i = 0; i < ParamFile::IndexCount; ++i) {
        const auto device = loaded.device[size_t(i)];
        if (!device) continue;
        const DSModule::CatalogueRow& row = *DSModule::Row(i);
        FUZZ_CHECK(std::isfinite(*device), "a device value that is not finite");
        if (row.wire != ParamWireType::F)
            FUZZ_CHECK(*device == std::floor(*device) && std::fabs(*device) <= 2147483648.0,
                       "a device value of an integer row that is no 32-bit integer");
        const std::optional<QString> text = DSModule::RawFieldText(row, *device);
        FUZZ_CHECK(text && DSModule::RawOfFieldNumber(row, GestGen::ValDouble(*text)) == device,
                   "a device value that does not come back from its own text");
    }
    if (const auto size = loaded.code[84])
        FUZZ_CHECK(*size == -1 || DSModule::IsActSizeCode(*size), "a size code the slider does not have");
    for (const int16_t option : {int16_t(81), int16_t(85)})
        if (const auto code = loaded.code[size_t(option)])
            FUZZ_CHECK(*code == -1 || DSModule::IsOptionCode(option, *code), "an option code out of its group");
    return 0;
}
