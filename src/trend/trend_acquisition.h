// The trend acquisition: the positioner streams command-160 frames after command 150
// with data "1" until command 150 with data "2". StartGrafico and StopGrafico start and
// stop the stream on the device and open and close the trend operation (OpTrend); the
// trend tick of the main window collects the frames (frmMain::RunGraph) and, when the
// stream fell silent, starts it again (RestartGraficoIfCyclic). Only RS232 mode streams:
// in HART-modem mode nothing is sent.
//
// SetupTrendGraph gives a trend view its five curves (1 "ActPosition", 2 "ReqPosition",
// 3 "PI", 4 "PA", 5 "DP" with the DP offset 5000), their start colours and enables, the
// left-axis units, the first zoom and the automatic scrolling.
#pragma once

#include "trend/clsgraph.h"

#include <QString>
#include <array>
#include <cstdint>

namespace General {

// What a start request achieved; only Started opens the trend operation.
enum class TrendStart {
    Started,
    NoPort,         // no port open: nothing sent
    NotRs232,       // HART-modem mode: nothing sent
    AlreadyRunning, // the trend operation runs already: nothing sent
    NotAnswered,    // the start request got no good reply
    Failed,         // a run-time failure (reported in the log and the event list)
};
TrendStart StartGrafico();

// What a stop request achieved; the trend operation ends only with Stopped.
enum class TrendStop {
    Stopped,
    NotRunning,  // nothing runs: nothing sent
    NotRs232,    // HART-modem mode: nothing sent
    NotAnswered, // the device did not confirm the stop: the trend operation goes on
};
TrendStop StopGrafico();

// Called by the trend tick after it ended the trend operation.
void RestartGraficoIfCyclic();

// The texts the trend window shows in its error label when a click did not start or
// stop the acquisition; "" for Started and Stopped.
QString TrendStartText(TrendStart result);
QString TrendStopText(TrendStop result);

// The message of one failed frame read of frmMain::RunGraph ("" for class 0): err the
// PacketError class, code the error code, cmdin the reply's command, responseCode and
// responseMessage the device's response code and its text.
QString RunGraphMessage(int err, int code, int cmdin, int responseCode, const QString& responseMessage);

// One trend curve's start settings: a Windows colour and a check state (0 unticked,
// 1 ticked, 2 grayed).
struct TrendCurveStart {
    uint32_t color = 0;
    int16_t state = 0;
};
// The trend curves 1..5 in the numbering of the view (index 0 unused).
using TrendCurveStarts = std::array<TrendCurveStart, 6>;

// What a trend window hands in: the plot, the time-axis and left-axis caption bands,
// its scale mode and, with labels, the four readout labels.
struct TrendViewParts {
    Trend::PlotCanvas* PicCrv = nullptr;
    Trend::PlotCanvas* PicAsseX = nullptr;
    Trend::PlotCanvas* picAsseY1 = nullptr;
    int16_t ScaleMode = 3; // pixels
    Trend::LabelSink LbX, LbY, LbDTime, LbDPerc;
};

// Curve numbers of the trend view (0 is the time axis).
inline constexpr int TrendCurveCount = 5;
inline constexpr int TrendCurveReqPosition = 2;
inline constexpr int TrendCurveDP = 5;
inline constexpr int16_t TrendDPOffset = 5000;
// The left-axis units entry of the inverted position axis.
inline constexpr int TrendInvertedPositionUnits = 5;
// The smallest span the trend view is zoomed to, in milliseconds.
inline constexpr double TrendMinSpanMs = 4000;

// Configures graph for a trend window with the curves' start settings (the hidden
// holder FrmCfgGraf keeps them).
void SetupTrendGraph(const TrendViewParts& form, clsGraph& graph, bool withLabels,
                     const TrendCurveStarts& starts);

} // namespace General
