// The trend values file reader: arbitrary bytes as a file's contents, checked and then
// taken into a trend view with points and boxes of its own, for the live and for the
// comparison set.
//
// Properties: a refused file changes nothing (points of both sets, boxes, dead band,
// view); a taken file gives back exactly what it holds: its newest points in the target
// set, box states 0..2 and colours of 24 bits, and its contents written again read back
// the same.
#include "fuzz_target.h"

#include "recording_canvas.h"
#include "trend/trend_files.h"

#include <QGuiApplication>
#include <algorithm>
#include <vector>

namespace {

// Created once by LLVMFuzzerInitialize and never deleted, so every input runs under the same
// application object.
QGuiApplication* g_app = nullptr;

// Holds the box settings in memory, indexed directly by box number; slot 0 exists only so that
// boxes 1 to 7 need no offset.
struct Boxes final : Trend::TrendBoxes {
    std::array<int16_t, 8> state{0, 1, 1, 0, 1, 0, 0, 0};
    std::array<uint32_t, 8> color{0, 0xFF0000, 0xFF, 0x80FFFF, 0x80C0FF, 0xFFC0C0, 0xC0C0, 0x8080FF};
    int16_t BoxState(int n) const override { return state[size_t(n)]; }
    uint32_t BoxColor(int n) const override { return color[size_t(n)]; }
    void SetBoxState(int n, int16_t s) override { state[size_t(n)] = s; }
    void SetBoxColor(int n, uint32_t c) override { color[size_t(n)] = c; }
    // Leaves no box at 2, so once this has run the states are within the 0..1 that checkSet
    // demands.
    void CheckCkDraw() override {
        for (int16_t& s : state)
            if (s == 2) s = 0;
    }
    void RiconfiguraGrafico() override {}
};

// A graph with live points already in it, so that a load has something to change. pic must stay
// declared before g: g is given its address, and members are destroyed in reverse order.
struct View {
    RecordingCanvas pic{400, 200, 6, 12};
    clsGraph g;
    View() {
        pic.SetScale(0, 10500, 10000, -11000);
        g.SetPicture(&pic);
        g.SetNumCurve(7, 0);
        // A small capacity lets a modest file overflow the live set and exercise the dropping of
        // old points.
        g.CurveSet(0)->SetMaxPunti(50);
        for (int n = 1; n <= 7; ++n)
            g.SetCurveScale(n, 1, 0);
        g.CurveSet(0)->SetTimeType(0);
        // Five known points whose first field runs 0, 64, 128, 192, 256.
        for (int i = 0; i < 5; ++i) {
            const ValuesFile::Sample s{i * 64, 10 * i, 20 * i, 3, 4, -5, 0, 0};
            g.AddPoint(s, 0);
        }
        Trend::PrepareComparison(g);
        g.RefreshView();
    }
    QList<double> scale() const {
        return {pic.ScaleLeft(), pic.ScaleTop(), pic.ScaleWidth(), pic.ScaleHeight()};
    }
};

// Builds a fresh view and boxes on each call, so the live run cannot influence the comparison run,
// then compares the state after the load with copies taken before it.
void checkSet(const ValuesFile::ReadResult& read, int set) {
    View v;
    Boxes boxes;
    double deadBand = 40;
    const auto live = Trend::PointsOf(v.g, 0);
    const auto compared = Trend::PointsOf(v.g, 1);
    const Boxes before = boxes;
    const QList<double> view = v.scale();
    // Building the view may already have drawn; emptying the record makes any operation found
    // after a refusal the load's own.
    v.pic.clearOps();
    const auto error = Trend::TakeValues(read, QStringLiteral("fuzz.txt"), set, v.g, boxes, deadBand);
    // Parsing alone decides acceptance: a file that parsed may not be refused here.
    FUZZ_CHECK(bool(error) == !read.ok(), "an error for a good file, or none for a bad one");
    if (error) {
        FUZZ_CHECK(Trend::PointsOf(v.g, 0) == live && Trend::PointsOf(v.g, 1) == compared,
                   "a refused file changed points");
        FUZZ_CHECK(boxes.state == before.state && boxes.color == before.color,
                   "a refused file changed the boxes");
        FUZZ_CHECK(deadBand == 40 && v.scale() == view && v.pic.ops.isEmpty(),
                   "a refused file changed the view");
        FUZZ_CHECK(!error->description.isEmpty(), "a refusal without a reason");
        return;
    }
    const auto& samples = read.contents.samples;
    // With room for 50 points and 60 samples, keep is 50 and the first 10 are skipped; with no
    // samples, an empty set is expected.
    const size_t keep = std::min<size_t>(samples.size(), size_t(v.g.CurveSet(set)->MaxPunti()));
    const std::vector<ValuesFile::Sample> newest(samples.end() - ptrdiff_t(keep), samples.end());
    FUZZ_CHECK(Trend::PointsOf(v.g, set) == newest, "the target set does not hold the file's newest points");
    if (set == 1) FUZZ_CHECK(Trend::PointsOf(v.g, 0) == live, "a comparison changed the live set");
    for (int n = 1; n <= 7; ++n)
        FUZZ_CHECK(boxes.state[size_t(n)] >= 0 && boxes.state[size_t(n)] <= 1 &&
                       boxes.color[size_t(n)] <= 0xFFFFFF,
                   "a box state or colour out of range");
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    // Must precede the application object, which picks its platform when constructed; a value
    // already in the environment wins.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    g_app = new QGuiApplication(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Exactly 1 MiB (1048576 bytes) still runs; anything longer is skipped.
    if (size > 1 << 20) return 0;
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const ValuesFile::ReadResult read = ValuesFile::Parse(bytes);
    if (!read.ok())
        FUZZ_CHECK(read.contents.samples.empty() && !read.contents.hasHeader, "a refused file gave contents");
    // Compares parsed contents, not bytes, so a file laid out differently from what FileBytes
    // writes can still pass.
    if (read.ok() && read.contents.hasBoxes) {
        const ValuesFile::ReadResult again =
            ValuesFile::Parse(ValuesFile::FileBytes(read.contents.header, read.contents.samples));
        FUZZ_CHECK(again.ok() && again.contents.header == read.contents.header &&
                       again.contents.samples == read.contents.samples,
                   "written again, the contents do not read back the same");
    }
    checkSet(read, 0);
    checkSet(read, 1);
    return 0;
}
