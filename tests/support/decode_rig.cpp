/*
 * Runs single exchanges on one packet and records the requests that the windows make through the
 * seam. Those requests go through request() on the same packet, so they may start while an outer
 * exchange is still being decoded.
 */
#include "decode_rig.h"

#include "console/frmmain.h"
#include "link/hart_request_seam.h"
#include "model/program_state.h"

#include <QLineEdit>

DecodeRig::~DecodeRig() {
    close();
}

bool DecodeRig::open() {
    // Closing first lets a test open the rig again.
    close();
    resetProgramState();
    host = RecordingPacketHost();
    seamRequests.clear();
    updatingAtSeam.clear();
    beforeSeamRequest = nullptr;
    main_ = std::make_unique<frmMain>();
    if (!link.open()) return false;
    packet_ = std::make_unique<clsPacket>(host, qvLink_);
    packet_->SetPortHandle(link.handle());
    // Installed after the main window, whose construction sets an entry of its own.
    Seams::SetHARTRunRequest([this](int16_t command, int32_t parameter, const QString& data, int16_t) {
        const SeamRequest r{command, parameter, data};
        seamRequests.append(r);
        // Noted before the hook and the exchange, either of which may change it.
        updatingAtSeam.append(programState().UpdatingControls);
        if (beforeSeamRequest) beforeSeamRequest(r);
        return request(command, parameter, data) == PacketOk;
    });
    return true;
}

void DecodeRig::close() {
    Seams::SetHARTRunRequest({});
    packet_.reset();
    link.close();
    main_.reset();
}

int16_t DecodeRig::request(int16_t command, int32_t parameter, const QString& data) {
    // An all-zero long address means not yet identified, so a short frame is used.
    const bool longFrame = packet_->GetLongAddress() != std::array<uint8_t, 5>{};
    if (packet_->Prepare(command, parameter, data)) {
        packet_->Complete(command, QStringLiteral("0"), longFrame);
        packet_->SendRec(command, QStringLiteral("0"), longFrame);
    }
    return packet_->GetError();
}

int16_t DecodeRig::identify() {
    if (packet_->Prepare(0, 0, QString())) {
        packet_->Complete(0, QStringLiteral("0"), false);
        packet_->SendRec(0, QStringLiteral("0"), false);
    }
    return packet_->GetError();
}

int16_t DecodeRig::collect() {
    // Nothing is sent, so there is no Prepare().
    packet_->ClearAll();
    packet_->SendRec(160, QString(), true);
    return packet_->GetError();
}
