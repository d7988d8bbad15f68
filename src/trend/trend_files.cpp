/*
 * Moves trend curves between the graph's curve sets and values files, and saves the plot's image.
 * Saving collects the header from the window's boxes and the points from set 0 before the file is
 * written. Loading runs from CaricaValoriSonda through TakeValues, which stops a bad result, to
 * ApplyValues, which alone changes the graph. Set 0 is the live set and set 1 the comparison,
 * which PrepareComparison must have emptied, because ApplyValues clears only for a live load.
 */
#include "trend/trend_files.h"

#include "link/runerror.h"
#include "model/savefile.h"

namespace Trend {

namespace {
// The time span the view shows at least after a load (ms).
constexpr double kLoadedMinSpan = 4000;
constexpr int kComparisonOffsetMs = 100;
constexpr int kDeadBandCurve = 2;
// The live time base: times from the device's counter.
constexpr int32_t kLiveTimeType = 2;
} // namespace

ValuesFile::Header HeaderOf(const TrendBoxes& boxes, double deadBand) {
    ValuesFile::Header header;
    header.deadBand = deadBand;
    // Box numbers start at 1, so entry 0 of the header keeps its default.
    for (int n = 1; n <= 7; ++n)
        header.boxes[size_t(n)] = {boxes.BoxState(n), boxes.BoxColor(n)};
    return header;
}

// A missing or empty set gives an empty list.
std::vector<ValuesFile::Sample> PointsOf(clsGraph& graph, int set) {
    std::vector<ValuesFile::Sample> points;
    clsDataGraph* curves = graph.CurveSet(set);
    if (!curves || curves->NumPunti() == 0) return points;
    points.reserve(size_t(curves->NumPunti()));
    ValuesFile::Sample sample{};
    bool more = graph.GetNextPoint(true, sample, set);
    while (more) {
        points.push_back(sample);
        // Reset before each read, so that no value of the previous point can carry over into a
        // slot the next read leaves alone.
        sample = {};
        more = graph.GetNextPoint(false, sample, set);
    }
    return points;
}

std::optional<Util::RunError> SalvaValoriSonda(const QString& path, clsGraph& graph, const TrendBoxes& boxes,
                                               double deadBand) {
    return ValuesFile::Write(path, HeaderOf(boxes, deadBand), PointsOf(graph, 0));
}

void PrepareComparison(clsGraph& graph) {
    if (clsDataGraph* comparison = graph.CurveSet(1)) comparison->Clear();
    graph.CopyCurveSet(1, 0);
    graph.SetTimeOffset(kComparisonOffsetMs, 1);
}

void ApplyValues(const ValuesFile::Contents& contents, int set, clsGraph& graph, TrendBoxes& boxes,
                 double& deadBand) {
    clsDataGraph* target = graph.CurveSet(set);
    if (!target) return;
    const bool live = set == 0;
    if (contents.hasHeader) {
        if (live) {
            deadBand = contents.header.deadBand;
            if (contents.hasBoxes) {
                for (int n = 1; n <= 7; ++n) {
                    const ValuesFile::Box& box = contents.header.boxes[size_t(n)];
                    // Colour before state: a change of state runs the box's Click handler, which
                    // then already finds the new colour.
                    boxes.SetBoxColor(n, box.color);
                    boxes.SetBoxState(n, box.state);
                }
            }
        } else {
            graph.SetCurveDeadBand(kDeadBandCurve, contents.header.deadBand, 1);
        }
    }
    boxes.CheckCkDraw();
    if (live) graph.Clear();
    // For a comparison load, or a file without header, this is the caller's unchanged dead band.
    graph.SetCurveDeadBand(kDeadBandCurve, deadBand, 0);
    boxes.RiconfiguraGrafico();
    target->SetTimeType(0); // the file's times are stored as they stand
    for (const ValuesFile::Sample& sample : contents.samples)
        graph.AddPoint(sample, set);
    graph.ZoomAll(kLoadedMinSpan);
    // Back to the device's time base, so that points arriving after the load are not taken as file
    // times.
    target->SetTimeType(kLiveTimeType);
}

std::optional<Util::RunError> TakeValues(const ValuesFile::ReadResult& result, const QString& path, int set,
                                         clsGraph& graph, TrendBoxes& boxes, double& deadBand) {
    if (!result.ok()) {
        const int number = result.fileError ? result.fileError->number : 13;
        return Util::RunError{number, ValuesFile::ProblemText(result, path)};
    }
    ApplyValues(result.contents, set, graph, boxes, deadBand);
    return std::nullopt;
}

bool CaricaValoriSonda(const QString& path, int set, clsGraph& graph, TrendBoxes& boxes, double& deadBand) {
    const std::optional<Util::RunError> error =
        TakeValues(ValuesFile::Read(path), path, set, graph, boxes, deadBand);
    if (error) Util::ReportSubError(*error, QStringLiteral("CaricaValoriSonda"));
    return !error;
}

std::optional<Util::RunError> SaveImage(const QImage& image, const QString& path) {
    // The format is fixed here, so the suffix of path does not choose it.
    return Util::SaveFileWith(path, [&](QIODevice& device) { return image.save(&device, "BMP"); });
}

} // namespace Trend
