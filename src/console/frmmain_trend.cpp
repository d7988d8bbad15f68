// frmMain's part of the trend acquisition: the receive-only reads of the streamed
// command-160 frames, with their error texts in the log file and the trend window's
// error label (never in a message window).
#include "console/frmmain.h"

#include "link/interlock.h"
#include "model/program_state.h"
#include "link/util.h"
#include "trend/trend_acquisition.h"
#include "trend/trend_window_seam.h"

#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>

int16_t frmMain::RunGraph(int16_t maxretry) {
    ProgramState& s = programState();
    if (s.ComPortNumber < 1) return -1;
    int16_t err = -1;
    int attempt = 0;
    while (attempt < maxretry && err != PacketOk && err != PacketResponseCode) {
        ++attempt;
        txtComando->setText(QStringLiteral("160"));
        txtErrorCode->setText(QString());
        QCoreApplication::processEvents();
        // A click meanwhile (Stop, another operation, the exit) ended the trend: the
        // stream is not read any more, so a stopped stream is not taken for a silent one.
        if (!General::OperationBusy(OpTrend) || !m_Packet) break;

        clsPacket& packet = *m_Packet;
        packet.ClearAll();
        packet.SendRec(160, QString(), true); // nothing is sent: the next streamed frame
        const int cmdin = packet.GetCommand();
        err = packet.GetError();
        txtResponseCode->setText(Util::Hex2(packet.GetResponseCode()));
        txtDeviceStatus->setText(Util::Hex2(packet.GetDeviceStatus()));
        txtErrorCode->setText(Util::Hex2(packet.GetErrorCode()));
        if (err == PacketOk) {
            lblDebugBuf->setText(QString());
            continue;
        }
        const QString line =
            QString::number(attempt) + QStringLiteral(") ") +
            General::RunGraphMessage(err, packet.GetErrorCode(), cmdin, packet.GetResponseCode(),
                                     packet.GetResponseCodeMessage());
        Util::AggiornaLog(line + QStringLiteral(" (RunGraph)"), false);
        ++s.TrendErrorCount;
        TrendWindowSeam::SetErrRunGraph(QString::number(s.TrendErrorCount) + QStringLiteral(" ") + line);
    }
    return err;
}

int16_t frmMain::CollectTrendFrames(int16_t maxretry) {
    const int16_t result = RunGraph(maxretry);
    if (result != PacketOk) return result;
    for (int k = 0;
         k < MaxTrendFramesPerTick && m_Packet && General::OperationBusy(OpTrend) && m_Packet->FrameWaiting();
         ++k)
        if (RunGraph(1) != PacketOk) break;
    return result;
}

void frmMain::StopGrafico() {
    General::StopGrafico();
}
