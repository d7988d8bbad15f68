// The drawing of the curve editor's plot: the percent grid with its labels and the axis
// end values, the 16 points joined by lines with a circle on each (thick for a point the
// user set), the red reference curve, and for every code but feedback linearisation the
// level lines and the effective curve of the close and open functions.
//
// The plot's user scale runs X from -6 (left edge) over 113 units and Y from 104 (top
// edge) down over 112 units; texts are measured in those units.
#pragma once

#include "tools/frmtable_limit.h"
#include "model/frmtable_points.h"

#include <QPointF>
#include <QString>
#include <cstdint>
#include <vector>

namespace Trend {
class PlotCanvas;
}

namespace FrmTablePlot {

// Colours as Windows colour values (0x00BBGGRR).
constexpr uint32_t kGridColour = 0xDCDCDC;      // RGB 220, 220, 220
constexpr uint32_t kCurveColour = 0x000000;     // the picture's foreground
constexpr uint32_t kReferenceColour = 0x0000FF; // RGB 255, 0, 0
constexpr uint32_t kLimitColour = 0xFF0000;     // RGB 0, 0, 255
constexpr double kPointRadius = 0.4;

// Everything one redraw shows.
struct Scene {
    FrmTablePoints::CurvePoints points; // the boxes, with the Set flags
    int16_t curveType = 0;
    std::vector<QPointF> reference;
    float axisStart = 4;
    float axisEnd = 20;
    QString axisUnit; // "" prints no end values
    // The level lines and the effective curve; ignored for code 15.
    FrmTableLimit::Result limit;
};

// The fixed user scale of the plot.
void SetScale(Trend::PlotCanvas& canvas);

// FrmTable.DisegnaTabella: the whole plot, cleared first.
void DisegnaTabella(Trend::PlotCanvas& canvas, const Scene& scene);
// FrmTable.DisegnaGriglia: grid, the band of code 15, labels and end values.
void DisegnaGriglia(Trend::PlotCanvas& canvas, const Scene& scene);
// FrmTable.DisegnaCurvaLimitata's drawing: dotted level lines with their captions, then
// the effective curve (thick) with its marks on the points. The line width stays 2.
void DisegnaCurvaLimitata(Trend::PlotCanvas& canvas, const FrmTableLimit::Result& limit,
                          const FrmTablePoints::CurvePoints& points);

} // namespace FrmTablePlot
