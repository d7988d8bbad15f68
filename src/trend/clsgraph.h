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
    // The zoom-all family fits to the samples held now (XMin and XMax are taken from them
    // first), so a fit right after points were added, loaded or cleared shows them.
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

    // View interaction. Points are in plot units; buttons 1 left, 2 right, 4 middle;
    // shift is non-zero while Shift, Ctrl or Alt is held. Left drag zooms to a rubber
    // rectangle, right drag measures along a rubber line (with a modifier its release
    // shifts the comparison set in time), middle drag pans.
    void MouseDown(int button, int shift, double x, double y);
    void MouseMove(int button, int shift, double x, double y);
    void MouseUp(int button, int shift, double x, double y);
    // A double click changes nothing (its press and release act as usual).
    void DblClick() {}
    // Zoom in and out by 1.2 about the centre of the view.
    void ZoomPiu();
    void ZoomMeno();
    // Advances or completes the running gesture.
    void ProcessoZoom();
    // Applies a zoom rectangle from the press point (xMin, yMin) to the release point.
    void ZoomFinestra(double xMin, double yMin, double xMax, double yMax);
    // Shifts the view by (dx, dy).
    void PanFinestra(double dx, double dy);
    void StartZoomFinestra();
    void StartPanFinestra();
    void StartMeasDist();
    // The rubber rectangle or line from the drag start to (x2, y2); the previous one is
    // removed first (the not-XOR pen restores the picture exactly).
    void RettangoloZoom(double x2, double y2);
    void LineaDist(double x2, double y2);
    // Ends any gesture left open (its release never came, for example because another
    // window took the mouse); draws nothing.
    void ResetInterfaceStatus();
    // Pans by steps of text size: dx in widths of "00000", dy in three heights of "0".
    void Sposta(double dx, double dy);
    // A key press of the window: the arrow keys (37 left, 38 up, 39 right, 40 down) pan.
    void KeyMng(int keyCode);

    // The sane spans of the view: a zoom or pan never makes the view narrower than a few
    // samples or lower than 50 units, nor wider than twice the held data (at least the
    // first view's 30 s) or higher than four full views, and never moves it wholly off
    // the held data.
    static constexpr double kMinViewWidth = 300;
    static constexpr double kMinViewHeight = 50;
    static constexpr double kMaxViewHeight = 4 * 11000;
    static constexpr double kMinDataSpan = 30000;
    // Gesture state, for the window and tests.
    int16_t InteractionState() const { return m_interactionState; }
    int16_t InteractionType() const { return m_interactionType; }
    bool MeasureMode() const { return m_measureMode; }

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
    // XMin and XMax from the samples both sets hold now: one set's range when the other
    // holds none, else both; 0 and 0 when neither holds any.
    void takeHeldExtents();
    // ScaleWidth w, then ScaleLeft xmin less a margin of "100.0%" on each side.
    void fitX(double xmin, double w);

    // The data's X range that pans and zooms keep the view on: [lo, hi].
    double worldLo() const;
    double worldHi() const;
    // Keeps the span within the sane bounds; a span already outside them never moves
    // further out. Returns the span to use.
    double saneWidth(double w, double oldW) const;
    static double saneHeight(double h, double oldH);
    // Keeps the view on the held data: ScaleLeft and ScaleTop within their ranges.
    void keepViewOnData();
    void beginGesture(int16_t type);
    // Zoom about the centre: the spans times factor, kept sane.
    void zoomBy(double factor);
    // Draws the rubber band's lines from the drag start to (x2, y2) with the not-XOR pen.
    void rubberBand(bool rectangle, double x2, double y2);
    void scriviCursore(double x, double y);
    void scriviDeltaX(double x);
    void scriviDeltaY(double y);
    void scriviDeltaY2(double y);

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
    // Gesture state. Points are kept in double: trend times pass the 24 bits of a single
    // after a few hours, and the comparison shift must keep its milliseconds.
    double m_mouseDownX = 0, m_mouseDownY = 0;
    int16_t m_interactionState = 0; // 100 while a gesture runs
    double m_dragStartX = 0, m_dragStartY = 0, m_dragEndX = 0, m_dragEndY = 0;
    double m_lastCornerX = 0, m_lastCornerY = 0;
    bool m_rectDrawn = false;
    bool m_lineDrawn = false;
    int16_t m_interactionType = 0; // 1 zoom rectangle, 2 measure line, 3 pan
    bool m_measureMode = false;
    // The mouse point, the pan origin (the release point after a release) and the end
    // of the gesture.
    double m_gestureX = 0, m_gestureY = 0, m_gestureRefX = 0, m_gestureRefY = 0;
    bool m_gestureEnded = false;
    int64_t m_xMax = 0;
    int64_t m_xMin = 0;
    struct {
        double scaleWidth = 0;
        double step = 0;
    } m_xStepCache;
    Trend::PlotCanvas* m_pic = nullptr;
    Trend::UnitsList* m_y2List = nullptr;
};
