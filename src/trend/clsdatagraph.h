// clsDataGraph: one set of trend curves. A ring of samples (the X value, normally the time
// in milliseconds, in curve 0 and up to twelve curve values) and the drawing of the held
// samples as line segments into the picture of its owner, the trend view engine. A pass
// draws only the segments added since the previous pass unless a full redraw is asked for
// (Refresh); the owner clears the picture and draws the grid before a full redraw.
//
// Plot space: X in the picture's units (milliseconds), Y 0..10000 for 0..100.00 % of a
// curve's range; a value is drawn at value x Scale + Offset, clipped to -300..10300.
// Colours are Windows colour values.
//
// X values and times are kept in double and 64-bit integers, so loaded trends with large
// times keep their milliseconds.
#pragma once

#include "trend/plotcanvas.h"
#include "trend/tickclock.h"

#include <QString>
#include <array>
#include <cstdint>
#include <span>
#include <vector>

// One curve of a curve set.
struct CurveRecord {
    int16_t Offset = 0;   // added after scaling, plot units
    double Scale = 0;     // stored value to plot units
    uint32_t Color = 0;   // Windows colour value of the line
    bool Enabled = false; // only enabled curves are drawn
    double DeadBand = 0;  // half width of the dead-band lines, plot units; 0 none
    QString Name;         // stored, not drawn
    int16_t CurveType = 0; // 0: a line through the samples
    bool Stored = false;   // takes one value slot of a sample
    int16_t Idx1 = 0;
    int16_t Idx2 = 0;
    double MinValue = 100000; // smallest and largest value stored since the last Clear
    double MaxValue = -100000;
    std::vector<double> Data; // one value per ring slot, slots 0..MaxPunti
};

class clsDataGraph {
public:
    static constexpr int kCurveCount = 13; // curve 0 (X) and up to 12 value curves
    static constexpr int16_t kMaxValueCurves = 12;
    static constexpr int kSegmentBudget = 12000; // points of one pass
    static constexpr int16_t kClipTop = 10300;
    static constexpr int16_t kClipBottom = -300;
    static constexpr int kScrollPeriodMs = 500;

    clsDataGraph();

    // Line width of the curves in pixels.
    int16_t m_Spes = 2;

    // Curve settings (n 0..12; other indexes are ignored and read as defaults). They take
    // effect at the next drawn segment.
    void SetCurveOffset(int n, int16_t offset);
    int16_t CurveOffset(int n) const;
    void SetCurveScale(int n, double scale);
    double CurveScale(int n) const;
    void SetCurveColor(int n, uint32_t color);
    uint32_t CurveColor(int n) const;
    void SetCurveEnabled(int n, bool enabled);
    bool CurveEnabled(int n) const;
    void SetCurveName(int n, const QString& name);
    QString CurveName(int n) const;
    void SetCurveDeadBand(int n, double deadBand);
    double CurveDeadBand(int n) const;
    // Kind 0 makes the curve take a value slot of each sample.
    void SetCurveType(int n, int16_t ct, int16_t idx1, int16_t idx2);
    const CurveRecord& Curve(int n) const;

    void SetPicture(Trend::PlotCanvas* picture) { m_picture = picture; }
    Trend::PlotCanvas* Picture() const { return m_picture; }
    // The clock of the auto-scroll throttle (the system's clock by default).
    void SetTickClock(Trend::TickClock* clock);

    // Appends one sample: values[0] is the time, values[1..] the values of the stored
    // curves 1..NumCurve in order (missing values count as 0). Draws nothing. Ignored until
    // NumCurve has created the data.
    void AddPoint(std::span<const int32_t> values);
    // Point iterator, oldest first: with first set it starts over (and makes the next pass
    // draw every segment again) and answers true; otherwise it advances and answers whether
    // there was a next point. values[0..] receive the point's stored curves from curve 0 on,
    // rounded to whole numbers (as many as values holds).
    bool GetNextPoint(bool first, std::span<int32_t> values);

    // One drawing pass.
    void DisegnaCurve();
    // Refresh := true, then a pass.
    void RefreshView();

    // The number of value curves (0..12): re-creates the data of curves 0..nc (all zero);
    // WriteIndex and NumPunti stay.
    void SetNumCurve(int16_t nc);
    int16_t NumCurve() const { return m_numCurve; }
    // Ring capacity: the same value does nothing; another one empties the set first.
    void SetMaxPunti(int16_t nmaxp);
    int16_t MaxPunti() const { return m_maxPunti; }
    void SetMaxQuality(int16_t mq) { m_maxQuality = mq; }
    int16_t MaxQuality() const { return m_maxQuality; }
    // 0: X = time - StartDate; 1: times are increments; 2 (and any other): times from a
    // counter that may restart, continued DeltaTFisso after the last sample.
    void SetTimeType(int32_t type) { m_timeType = type; }
    int32_t TimeType() const { return m_timeType; }
    void SetStartDate(double startDate) { m_startDate = startDate; }
    void SetTimeOffset(int64_t ofs) { m_timeOffset = ofs; }
    int64_t TimeOffset() const { return m_timeOffset; }
    // TimeOffset += ofs, only while the set draws against time (BaseCurve 0).
    void AddTimeOffset(int64_t ofs);
    void SetDeltaTFisso(int64_t dt) { m_deltaTFisso = dt; }
    int64_t DeltaTFisso() const { return m_deltaTFisso; }
    int16_t ActualPointIndex() const { return m_writeIndex; }
    int16_t NumPunti() const { return m_numPunti; }
    bool Wrapped() const { return m_wrapped; }
    void SetScorrimento(bool on) { m_scorrimento = on; }
    bool Scorrimento() const { return m_scorrimento; }
    void SetRefresh(bool refresh) { m_refresh = refresh; }
    bool Refresh() const { return m_refresh; }
    void SetBaseCurve(int16_t n) { m_baseCurve = n; }
    int16_t BaseCurve() const { return m_baseCurve; }
    // The X range of the held samples as the last pass found it (BaseCurve 0), or the
    // smallest and largest value of the base curve.
    double GetXMin() const;
    double GetXMax() const;
    // The X range of the samples held now, whatever was drawn (time offset included while
    // the set draws against time, each X rounded to whole units); false when it holds none.
    bool HeldXRange(double& lo, double& hi) const;
    int64_t MaxTime() const { return m_maxTime; }

    // Refresh := true and the next pass starts at the oldest sample; no drawing.
    void ZoomAll();
    void ZoomAllHor();
    // The next pass starts at the oldest sample, then a pass.
    void ZoomStartTime();
    // Empties the set (the data arrays keep their contents), then RefreshView.
    void Clear();

private:
    bool validCurve(int n) const { return n >= 0 && n < kCurveCount; }
    bool hasData() const { return !m_curves[0].Data.empty(); }
    void createData(int16_t upTo);
    int16_t firstPointIndex() const;
    // Advances slot; false at the end of the walk.
    bool nextPointIndex(int16_t& slot) const;
    void includeX(double x);

    std::array<CurveRecord, kCurveCount> m_curves;
    int16_t m_numCurve = 0;
    int16_t m_maxPunti = 2000;
    int16_t m_writeIndex = 0;
    int16_t m_numPunti = 0;
    bool m_wrapped = false;
    int16_t m_resumeIndex = -1;
    bool m_newData = false;
    bool m_refresh = true;
    int32_t m_timeType = 2;
    double m_startDate = 0;
    int64_t m_timeBase = 0;
    int64_t m_maxTime = 0;
    int64_t m_deltaTFisso = 0;
    int64_t m_timeOffset = 0;
    int16_t m_baseCurve = 0;
    int64_t m_xMin = 0;
    int64_t m_xMax = 0;
    bool m_extentsSeen = false; // the current full walk has met its first point
    bool m_scorrimento = false;
    int64_t m_lastScrollTick = 0;
    int16_t m_maxQuality = 0;
    int16_t m_iterCursor = 0;
    Trend::PlotCanvas* m_picture = nullptr;
    Trend::TickClock* m_clock = nullptr;
};
