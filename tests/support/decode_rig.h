// The reply decoder end to end: the main window (offscreen), one clsPacket over the
// serial-link library and a pseudo-terminal, and the virtual positioner behind it.
// Requests run as the request engine makes them (a long frame once identified);
// the catalogue's request seam (Seams::HARTRunRequest) runs them on the same
// packet, so linked writes and trend restarts nest inside the decoding as they do
// in the tool.
#pragma once

#include "link/clspacket.h"
#include "link/packetlink.h"
#include "recording_packet_host.h"
#include "vp_link.h"

#include <QList>
#include <QString>
#include <functional>
#include <memory>

class frmMain;

class DecodeRig {
public:
    // Call TestEnv::isolateSettings() once first. A fresh program state, main
    // window, positioner and packet.
    bool open();
    void close();
    ~DecodeRig();

    VirtualPositioner& vp() { return link.vp(); }
    clsPacket& packet() { return *packet_; }
    frmMain& main() { return *main_; }

    // One request; returns its error class.
    int16_t request(int16_t command, int32_t parameter = 0, const QString& data = QString());
    // Command 0 in a short frame; returns its error class.
    int16_t identify();
    // Collects one streamed frame (receive-only exchange); returns its error class.
    int16_t collect();

    // Every request made through the seam: command, parameter, data.
    struct SeamRequest {
        int command;
        int32_t parameter;
        QString data;
    };
    QList<SeamRequest> seamRequests;
    // Runs inside the seam before its request (may itself run exchanges).
    std::function<void(const SeamRequest&)> beforeSeamRequest;
    // UpdatingControls as the seam found it, per seam request.
    QList<int> updatingAtSeam;

    RecordingPacketHost host;
    VpLink link;

private:
    QvlibPacketLink qvLink_;
    std::unique_ptr<clsPacket> packet_;
    std::unique_ptr<frmMain> main_;
};
