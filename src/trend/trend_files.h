// The trend window's File menu work on its view: saving and loading the values file,
// preparing the comparison set and saving the plot as a bitmap. The window hands in its
// curve boxes through TrendBoxes and does the dialogs and the operation around these.
#pragma once

#include "model/runerror.h"
#include "model/valuesfile.h"
#include "trend/clsgraph.h"

#include <QImage>
#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

namespace Trend {

// The trend window's curve boxes: CkDraw(n) and PicColor(n), n 1..7.
class TrendBoxes {
public:
    virtual ~TrendBoxes() = default;
    // 0 unticked, 1 ticked, 2 grayed.
    virtual int16_t BoxState(int n) const = 0;
    virtual uint32_t BoxColor(int n) const = 0;
    // A change of state runs the box's Click handler, as a user's click does.
    virtual void SetBoxState(int n, int16_t state) = 0;
    virtual void SetBoxColor(int n, uint32_t color) = 0;
    // Grayed boxes become unticked, disabled and hidden.
    virtual void CheckCkDraw() = 0;
    // The boxes shown apply to both curve sets, and the view is redrawn.
    virtual void RiconfiguraGrafico() = 0;
};

// The header the window's boxes and the dead band make.
ValuesFile::Header HeaderOf(const TrendBoxes& boxes, double deadBand);
// The points of a curve set, oldest first (slots 0..7 of each sample).
std::vector<ValuesFile::Sample> PointsOf(clsGraph& graph, int set);

// SalvaValoriSonda: the values file of the live set. The error when the save failed;
// an existing file is then left as it was.
std::optional<Util::RunError> SalvaValoriSonda(const QString& path, clsGraph& graph, const TrendBoxes& boxes,
                                               double deadBand);

// The comparison set made ready for a load, before the file dialog: emptied, the live
// set's settings, its time offset 100 ms.
void PrepareComparison(clsGraph& graph);

// CaricaValoriSonda with checked contents: set 0 (Load Values) takes the file's dead band
// into deadBand and onto the live set and the header's boxes into the window; set 1
// (Graph Compare) puts the file's dead band on the comparison set only and leaves the
// boxes and the live set's dead band alone. Then the points go into the set with the
// file's own times and the view is zoomed to all.
void ApplyValues(const ValuesFile::Contents& contents, int set, clsGraph& graph, TrendBoxes& boxes,
                 double& deadBand);

// ApplyValues of a checked result; a result that is not ok changes nothing and gives the
// error to report ("Error n in Sub 'CaricaValoriSonda'"): the file error, or 13 with the
// bad line.
std::optional<Util::RunError> TakeValues(const ValuesFile::ReadResult& result, const QString& path, int set,
                                         clsGraph& graph, TrendBoxes& boxes, double& deadBand);

// Reads and checks the file, then ApplyValues; a file that cannot be read or is not a
// values file changes nothing and is reported (log and event list). True when loaded.
bool CaricaValoriSonda(const QString& path, int set, clsGraph& graph, TrendBoxes& boxes, double& deadBand);

// The plot's image as a bitmap file. The error when the save failed.
std::optional<Util::RunError> SaveImage(const QImage& image, const QString& path);

} // namespace Trend
