/*
 * Brings up the positioner, the port, the packet and the main window in that order, then routes
 * the windows' device requests through the request engine to the positioner. stop() takes them
 * down again, the route first, and resets the global program state that all of this shares. The
 * data builders put the parameter number ahead of the value.
 */
#include "console_fixture.h"

#include "console/access_apply.h"
#include "link/eventlist.h"
#include "link/hart_request_seam.h"
#include "link/portlink.h"
#include "model/program_state.h"
#include "link/requestengine.h"
#include "vp_frame.h"

#include <bit>

namespace {
constexpr int kPort = 7;
}

bool ConsoleFixture::start(QString* error) {
    resetProgramState();
    eventList().clear();
    LinkFixture::useFreshLogFile();
    vp_ = std::make_unique<VirtualPositioner>();
    if (!vp_->start(error)) return false;
    LinkFixture::configurePort(kPort, vp_->toolPath());
    programState().ComPortNumber = kPort;
    programState().MainTitle = QStringLiteral("Vardo - Pelvo Positioner System - Quorvin");

    packet_ = std::make_unique<clsPacket>(host_, link_);
    host_.packet = packet_.get();
    main_ = std::make_unique<frmMain>();
    // The packet must exist by now, since the port is opened on it.
    if (!PortLink::InizializzaSeriale(*packet_)) {
        if (error) *error = QStringLiteral("the positioner's port does not open");
        return false;
    }
    if (LinkFixture::identifyOnce(*packet_) != 0) {
        if (error) *error = QStringLiteral("the positioner does not answer command 0");
        return false;
    }
    // The identification is itself a request; it is awaited and then cleared, so tests find only
    // their own requests in the journal.
    vp_->waitForRequests(1, 2000);
    vp_->clearJournal();
    // After the main window: its construction installs its own entry.
    Seams::SetHARTRunRequest(
        [this](int16_t command, int32_t parameter, const QString& data, int16_t maxretry) {
            return RequestEngine::HARTRunRequest(host_, command, parameter, data, maxretry);
        });
    return true;
}

void ConsoleFixture::stop() {
    // The entry captures this fixture, so it goes before the objects it uses. A start that failed
    // halfway can be stopped too, as can a fixture stopped before.
    Seams::SetHARTRunRequest({});
    if (packet_) PortLink::DeinizializzaSeriale(*packet_);
    main_.reset();
    packet_.reset();
    // The host holds a plain pointer to the packet just destroyed.
    host_.packet = nullptr;
    vp_.reset();
    resetProgramState();
}

void ConsoleFixture::applyRules(int mode, int level) {
    programState().PasswordLevel = int16_t(level);
    General::ApplyAccessRules(mode, level);
}

QByteArray ConsoleFixture::intData(int parameter, int32_t value) {
    QByteArray b;
    VpFrame::appendU16(b, uint16_t(parameter));
    VpFrame::appendU32(b, uint32_t(value));
    return b;
}

QByteArray ConsoleFixture::floatData(int parameter, float value) {
    QByteArray b;
    VpFrame::appendU16(b, uint16_t(parameter));
    VpFrame::appendU32(b, std::bit_cast<uint32_t>(value));
    return b;
}

QByteArray ConsoleFixture::byteData(int parameter, uint8_t value) {
    QByteArray b;
    VpFrame::appendU16(b, uint16_t(parameter));
    b.append(char(value));
    return b;
}

QByteArray ConsoleFixture::readData(int parameter) {
    QByteArray b;
    VpFrame::appendU16(b, uint16_t(parameter));
    return b;
}
