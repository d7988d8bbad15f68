/*
 * Sends the device the start and stop requests of the trend stream, puts the outcomes into words
 * for the user and gives a trend view its curves and units. OpTrend is the state that ties the two
 * requests together: StartGrafico refuses while it is busy, StopGrafico while it is not. Both
 * change it only after a good answer from the device, so a request that failed can simply be
 * repeated. The text functions and SetupTrendGraph send nothing.
 */
#include "trend/trend_acquisition.h"

#include "link/clspacket.h"
#include "link/hart_request_seam.h"
#include "link/interlock.h"
#include "model/program_state.h"
#include "link/runerror.h"
#include "link/util.h"
#include "trend/trend_window_seam.h"

#include <exception>

namespace General {

namespace {

constexpr int16_t kStreamCommand = 150;
constexpr int32_t kStreamParameter = 1;
constexpr int16_t kMaxRetry = 5;
constexpr int kRuntimeInternal = 51;

const QString kStart = QStringLiteral("1");
const QString kStop = QStringLiteral("2");

// n is the curve number and also the index into the start settings, so it must stay within 1 to 5.
struct CurveRow {
    int n;
    const char* name;
    int16_t offset;
};
constexpr CurveRow kCurves[] = {
    {1, "ActPosition", 0}, {2, "ReqPosition", 0}, {3, "PI", 0}, {4, "PA", 0}, {5, "DP", TrendDPOffset},
};

// n names the units entry and is not the row's position: the last row is entry 5, with no 3 or 4
// before it.
struct UnitsRow {
    int n;
    const char* name;
    double scale;
    int16_t offset;
    const char* unit;
};
// Bar and PSI scale the same raw value, so 2000 reads as 2 bar or 29.01 PSI. The last row turns
// the position axis round: 2500 is 25 % in the first row and 100 - 25 = 75 % in the last.
constexpr UnitsRow kLeftUnits[] = {
    {0, "Position (%)", 0.01, 0, "%"},
    {1, "Pressure (bar)", 0.001, 0, "bar"},
    {2, "Pressure (PSI)", 0.014503774389728313, 0, "PSI"},
    {TrendInvertedPositionUnits, "Position (%)", -0.01, 100, "%"},
};

} // namespace

TrendStart StartGrafico() {
    ProgramState& s = programState();
    if (s.ComPortHandle < 0) return TrendStart::NoPort;
    try {
        if (s.ComMode != ComModeRS232) return TrendStart::NotRs232;
        if (OperationBusy(OpTrend)) return TrendStart::AlreadyRunning;
        // Counters and error label are cleared before the request goes out, so nothing of the
        // previous run is left even when the device then does not answer.
        s.TrendSampleCount = 0;
        s.TrendErrorCount = 0;
        TrendWindowSeam::SetErrRunGraph(QString());
        if (!Seams::HARTRunRequest(kStreamCommand, kStreamParameter, kStart, kMaxRetry))
            return TrendStart::NotAnswered;
        // Opened only after the answer: opened earlier, an unanswered request would leave OpTrend
        // busy and later starts would be refused as AlreadyRunning.
        BeginOperation(OpTrend);
        return TrendStart::Started;
    } catch (const std::exception& e) {
        // The exception ends here: its text goes into the error report and the caller gets Failed.
        Util::ReportSubError({kRuntimeInternal, QString::fromLocal8Bit(e.what())},
                             QStringLiteral("StartGrafico"));
        return TrendStart::Failed;
    }
}

TrendStop StopGrafico() {
    if (programState().ComMode != ComModeRS232) return TrendStop::NotRs232;
    if (!OperationBusy(OpTrend)) return TrendStop::NotRunning;
    // Without a confirmation OpTrend stays busy, so the next call gets past the check above and
    // can send the stop again.
    if (!Seams::HARTRunRequest(kStreamCommand, kStreamParameter, kStop, kMaxRetry))
        return TrendStop::NotAnswered;
    EndOperation(OpTrend);
    return TrendStop::Stopped;
}

void RestartGraficoIfCyclic() {
    // Needs OpTrend to have ended first; while it is busy StartGrafico returns AlreadyRunning and
    // sends nothing.
    StartGrafico();
}

QString TrendStartText(TrendStart result) {
    switch (result) {
    case TrendStart::Started:
        return QString();
    case TrendStart::NoPort:
        return QStringLiteral("Trend not started: no port open");
    case TrendStart::NotRs232:
        return QStringLiteral("Trend not started: the trend runs only in RS232 mode");
    case TrendStart::AlreadyRunning:
        return QStringLiteral("Trend not started: it is running already");
    case TrendStart::NotAnswered:
        return QStringLiteral("Trend not started: the device did not answer the start request (CMD 150)");
    case TrendStart::Failed:
        return QStringLiteral("Trend not started: see the event list");
    }
    // Reached only by a value outside the enumeration.
    return QString();
}

QString TrendStopText(TrendStop result) {
    switch (result) {
    case TrendStop::Stopped:
    // The two refusals that send nothing give no text, just like a confirmed stop.
    case TrendStop::NotRunning:
    case TrendStop::NotRs232:
        return QString();
    case TrendStop::NotAnswered:
        return QStringLiteral("Trend not stopped: the device did not confirm the stop request (CMD 150)");
    }
    return QString();
}

QString RunGraphMessage(int err, int code, int cmdin, int responseCode, const QString& responseMessage) {
    const QString in = QStringLiteral(" (CMDIN = ") + QString::number(cmdin) + QStringLiteral(")");
    switch (err) {
    case PacketOk:
        return QString();
    case PacketResponseCode:
        return QStringLiteral("Field Device Response on Command 160") + in + QStringLiteral("\r\nError 0x") +
               Util::Hex2(responseCode) + QStringLiteral(" = ") + responseMessage;
    case PacketTimeout:
        return QStringLiteral("TIMEOUT for Command 160") + in;
    case PacketBadCheckByte:
        return QStringLiteral("INVALID CRC in 160") + in + QStringLiteral(" Command Rensponse");
    case PacketRuntimeError:
        if (code == RuntimeErrRoutineMissing)
            return QStringLiteral("INVALID Quorvin library version (qvlib.dll) for Command 160") + in;
        return QStringLiteral("Error ") + QString::number(code) + QStringLiteral(" for Command 160") + in;
    case PacketLibraryError:
        // Code 3 has a text of its own; code 7 with cmdin 160 gives "DLL Error 7 for Command 160
        // (CMDIN = 160)".
        if (code == 3) return QStringLiteral("Too many data bytes received for Command 160") + in;
        return QStringLiteral("DLL Error ") + QString::number(code) + QStringLiteral(" for Command 160") + in;
    case PacketPortNotOpen:
        return QStringLiteral("Port Error");
    default:
        return QStringLiteral("INVALID Response for Command 160") + in + QStringLiteral(" (") +
               QString::number(err) + QStringLiteral(")");
    }
}

void SetupTrendGraph(const TrendViewParts& form, clsGraph& graph, bool withLabels,
                     const TrendCurveStarts& starts) {
    graph.SetPicture(form.PicCrv);
    graph.SetCurveDeadBand(TrendCurveReqPosition, programState().CurveDeadBand, 0);
    graph.SetNumCurve(TrendCurveCount, 0);
    graph.SetScorrimento(true);
    graph.SetCoordPicture(form.PicAsseX, form.picAsseY1, form.ScaleMode);
    if (withLabels) {
        graph.SetCoordLabel(form.LbX, form.LbY);
        graph.SetDeltaLabel(form.LbDTime, form.LbDPerc);
    }
    for (const CurveRow& c : kCurves) {
        graph.SetCurveName(c.n, QString::fromLatin1(c.name), 0);
        graph.SetCurveColor(c.n, starts[size_t(c.n)].color, 0);
        // Only a ticked box enables its curve; the grayed state 2 counts as off, like 0.
        graph.SetCurveEnabled(c.n, starts[size_t(c.n)].state == 1, 0);
        graph.SetCurveOffset(c.n, c.offset, 0);
        graph.SetCurveScale(c.n, 1, 0);
    }
    graph.SetYScale(0);
    for (const UnitsRow& u : kLeftUnits) {
        graph.SetMUName(u.n, QString::fromLatin1(u.name));
        graph.SetMUScale(u.n, u.scale);
        graph.SetMUOffset(u.n, u.offset);
        graph.SetMUForm(u.n, QStringLiteral("0.00"), QString::fromLatin1(u.unit));
    }
    graph.Clear();
    graph.ZoomAll(TrendMinSpanMs);
    graph.SetScorrimento(true);
}

} // namespace General
