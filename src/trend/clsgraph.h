// clsGraph: the trend view engine. One engine draws one trend into one plot picture and
// owns the view's coordinate space (which span of time and value is visible), the grid
// with its axis labels, three units tables that turn plot coordinates into physical
// values, three axis caption bands (cLogo) and two curve sets (clsDataGraph): set 0 the
// live trend, set 1 a comparison trend loaded from a values file.
//
// Plot space: X is time in milliseconds; Y runs 0..10000 for 0..100.00 % of a curve's
// range. The full vertical view is ScaleTop 10500, ScaleHeight -11000.
//
// The engine needs no widget: the pictures are PlotCanvas surfaces, the readout labels
// are text sinks and the Y2 units list is a small list interface that the window fills.
#pragma once

#include "trend/clogo.h"
#include "trend/clsdatagraph.h"
#include "trend/plotcanvas.h"

#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>

// One row of a units table: a plot Y becomes Y x Scale + Offset, a difference dY x Scale;
// an X row turns seconds into its unit as seconds x Scale.
struct UnitsEntry {
    QString Name;    // name of the choice; a Y2 row's Name is also put into the Y2 list
    QString NameExt; // axis caption
    int16_t Offset = 0;
    double Scale = 0;
    QString Format; // number pattern of labels and readouts, such as "0.00"
    QString Unit;   // appended to the number, such as "%" or "bar"
};

namespace Trend {
// A readout label of the window: receives its new text.
using LabelSink = std::function<void(const QString& text)>;

// The Y2 units list of the window (a drop-down list).
class UnitsList {
public:
    virtual ~UnitsList() = default;
    virtual void InsertItem(int index, const QString& text) = 0;
    // The selected row, -1 when none.
    virtual int ListIndex() const = 0;
};
} // namespace Trend

class clsGraph {
public:
    static constexpr int kUnitsRows = 6;
    static constexpr double kFullTop = 10500;
    static constexpr double kFullHeight = -11000;
    // Grid lines and labels of one kind drawn at most in one pass.
    static constexpr int kMaxGridLines = 2000;
    // The widest span the zoom-all family fits to (milliseconds, about 24.8 days).
    static constexpr double kMaxZoomSpan = 2147483647.0;

    clsGraph();
    ~clsGraph();
    clsGraph(const clsGraph&) = delete;
    clsGraph& operator=(const clsGraph&) = delete;

    // Curve-set forwarding; nSet is 0 (live) or 1 (comparison), others are ignored.
    void SetCurveOffset(int n, int16_t offset, int nSet);
    void SetCurveScale(int n, double scale, int nSet);
    void SetCurveColor(int n, uint32_t color, int nSet);
    void SetCurveEnabled(int n, bool enabled, int nSet);
    void SetCurveName(int n, const QString& name, int nSet);
    void SetCurveDeadBand(int n, double deadBand, int nSet);
    void SetCurveType(int n, int16_t ct, int16_t idx1, int16_t idx2, int nSet);
    void SetNumCurve(int16_t nc, int nSet);
    void AddPoint(std::span<const int32_t> values, int nSet);
    bool GetNextPoint(bool first, std::span<int32_t> values, int nSet);
    int16_t ActualPointIndex() const { return m_sets[0].ActualPointIndex(); }
    int16_t NumPunti() const { return m_sets[0].NumPunti(); }
    // Empties the live set only.
    void Clear() { m_sets[0].Clear(); }
    void SetScorrimento(bool on);
    void SetBaseCurve(int16_t n);
    void SetTimeOffset(int64_t timeOfs, int nSet);
    // Copies ring size, curve count, base curve, quality and every curve's colour, enable,
    // offset and scale from set iSource to set iTarget; then line widths 2 (set 0), 1 (set 1).
    void CopyCurveSet(int iTarget, int iSource);
    // The curve set i (0 or 1), nullptr for another index.
    clsDataGraph* CurveSet(int i);
    // The clock of both sets' auto-scroll throttle.
    void SetTickClock(Trend::TickClock* clock);

    // Pictures.
    void SetPicture(Trend::PlotCanvas* pic);
    Trend::PlotCanvas* Picture() const { return m_pic; }
    // The time-axis and left-axis caption bands; both are painted.
    void SetCoordPicture(Trend::PlotCanvas* picX, Trend::PlotCanvas* picY, int16_t scaleMode);
    // The right-axis caption band; not painted here.
    void SetDxCoordPicture(Trend::PlotCanvas* picY2, int16_t scaleMode);
    void SetCoordLabel(Trend::LabelSink lX, Trend::LabelSink lY);
    void SetY2CoordLabel(Trend::LabelSink lY2);
    void SetDeltaLabel(Trend::LabelSink lX, Trend::LabelSink lY);
    void SetDeltaLabel2(Trend::LabelSink lY);
    void SetDxMUCombo(Trend::UnitsList* list) { m_y2List = list; }
    // The Click of the Y2 units list: selects its row, repaints the right caption with the
    // row's NameExt (or Name) and redraws the view.
    void Y2ListClick();

    // Units tables (row n 0..5; other rows are ignored).
    void SetMUName(int n, const QString& name);
    void SetMUScale(int n, double scale);
    void SetMUOffset(int n, int16_t offset);
    void SetMUNameExt(int n, const QString& name);
    void SetMUForm(int n, const QString& format, const QString& unit);
    void SetDxMUName(int n, const QString& name);
    void SetDxMUScale(int n, double scale);
    void SetDxMUOffset(int n, int16_t offset);
    void SetDxMUNameExt(int n, const QString& name);
    void SetDxMUForm(int n, const QString& format, const QString& unit);
    void SetXMUScale(int n, double scale);
    void SetXMUForm(int n, const QString& format, const QString& unit);
    // Row selection; a row outside 0..5 is refused. Each redraws the whole view.
    void SetYScale(int32_t scy);
    void SetXScale(int32_t scx);
    void SetDxYScale(int32_t scy);
    int16_t YScale() const { return m_yScale; }
    int16_t XScale() const { return m_xScale; }
    int16_t DxYScale() const { return m_dxYScale; }
    const UnitsEntry& YUnits(int n) const;
    const UnitsEntry& Y2Units(int n) const;
    const UnitsEntry& XUnits(int n) const;

    // Drawing.
    void RefreshView();
    void DisegnaCurve();
    void DisegnaGriglia();
    void ZoomAll(double wMin);
    void ZoomAllVert();
    void ZoomAllHor(double wMin);
    void ZoomStartTime(double wMin);

    // Grid steps: the X step in seconds for the picture's ScaleWidth (remembered while the
    // width stays), and the Y step in tenths of the full range for a ScaleHeight.
    double PassoGrigliaX();
    static double PassoGrigliaY(double scaleHeight);
    // The X step for a width, without the remembered choice.
    static double XGridStepFor(double scaleWidth);

    // Readout arithmetic of a units row: the value of a plot Y (Y x Scale + Offset), of a
    // difference of two Y (dY x Scale), and a value as text in the row's format and unit.
    static double UnitsValue(const UnitsEntry& row, double y) { return y * row.Scale + row.Offset; }
    static double UnitsDelta(const UnitsEntry& row, double dy) { return dy * row.Scale; }
    static QString UnitsText(const UnitsEntry& row, double value);

    // State shared with the view interaction.
    bool Dragging() const { return m_dragging; }
    void SetDragging(bool dragging) { m_dragging = dragging; }
    bool NeedGrid() const { return m_needGrid; }
    void SetNeedGrid(bool need) { m_needGrid = need; }
    int64_t XMin() const { return m_xMin; }
    int64_t XMax() const { return m_xMax; }
    // The caption bands, created on first use.
    cLogo& LogoX();
    cLogo& LogoY();
    cLogo& LogoY2();

private:
    static bool validRow(int n) { return n >= 0 && n < kUnitsRows; }
    static bool validSet(int n) { return n == 0 || n == 1; }
    static double boundedSpan(double w, double wMin);
    // ScaleWidth w, then ScaleLeft xmin less a margin of "100.0%" on each side.
    void fitX(double xmin, double w);

    std::array<clsDataGraph, 2> m_sets;
    std::array<UnitsEntry, kUnitsRows> m_yUnits;
    std::array<UnitsEntry, kUnitsRows> m_y2Units;
    std::array<UnitsEntry, kUnitsRows> m_xUnits;
    int16_t m_yScale = 0;
    int16_t m_dxYScale = 0;
    int16_t m_xScale = 0;
    Trend::LabelSink m_coordLabelX, m_coordLabelY, m_coordLabelY2;
    Trend::LabelSink m_deltaLabelY, m_deltaLabelX, m_deltaLabelY2;
    std::unique_ptr<cLogo> m_logoY, m_logoX, m_logoY2;
    bool m_dragging = false;
    bool m_needGrid = true;
    int64_t m_xMax = 0;
    int64_t m_xMin = 0;
    struct {
        double scaleWidth = 0;
        double step = 0;
    } m_xStepCache;
    Trend::PlotCanvas* m_pic = nullptr;
    Trend::UnitsList* m_y2List = nullptr;
};
