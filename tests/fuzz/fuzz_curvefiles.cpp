// The curve editor's file readers: arbitrary bytes as a curve table file (".tbl") and as
// a reference curve file, read from disk as the editor reads them.
//
// Properties: a file that is refused gives no points at all (nothing half-loaded) and
// names its bad line; an accepted file gives at least one point and no more than the
// reader takes, each within the largest value a curve file may hold, and a table's X
// values lie on the editor's grid.
#include "fuzz_target.h"

#include "model/curve_files.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <cmath>

namespace {

QCoreApplication* g_app = nullptr; // kept for the whole process, never destroyed
QString g_path;

void checkResult(const CurveFiles::ReadResult& result, size_t capacity, bool onGrid) {
    if (!result.ok()) {
        FUZZ_CHECK(result.points.empty(), "a refused curve file gave points");
        FUZZ_CHECK(result.fileError || result.badLine > 0, "a refused curve file without a reason");
        return;
    }
    FUZZ_CHECK(!result.points.empty(), "an accepted curve file without points");
    FUZZ_CHECK(result.points.size() <= capacity, "more points than the reader takes");
    for (size_t i = 0; i < result.points.size(); ++i) {
        const CurveFiles::Point& p = result.points[i];
        FUZZ_CHECK(std::fabs(p.x) <= CurveFiles::kLargestPercent && std::fabs(p.y) <= CurveFiles::kLargestPercent,
                   "a curve point beyond the largest value or not a number");
        if (onGrid) {
            const double grid = 100.0 * double(i) / double(CurveFiles::kTablePoints - 1);
            FUZZ_CHECK(std::fabs(double(p.x) - grid) < 0.006, "a table point off the X grid");
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    g_app = new QCoreApplication(*argc, *argv);
    g_path = QDir::temp().filePath(QStringLiteral("tarlix-fuzz-curve-%1.txt").arg(QCoreApplication::applicationPid()));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 64 * 1024) return 0;
    QFile file(g_path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return 0;
    file.write(reinterpret_cast<const char*>(data), qint64(size));
    file.close();
    checkResult(CurveFiles::ReadTable(g_path), CurveFiles::kTablePoints, true);
    checkResult(CurveFiles::ReadReference(g_path), CurveFiles::kReferenceCapacity, false);
    QFile::remove(g_path);
    return 0;
}
