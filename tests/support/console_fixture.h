// The main console against the virtual positioner, headless: a main window (built, not
// loaded), the device requests of its windows (Seams::HARTRunRequest) running through
// the request engine and a clsPacket on a virtual positioner's pseudo-terminal, the
// device identified and the journal emptied, a login level with its access rules
// applied. Tests read what reached the device from the positioner's journal.
#pragma once

#include "console/frmmain.h"
#include "link_fixture.h"
#include "virtual_positioner.h"

#include <QByteArray>
#include <QList>
#include <memory>

class ConsoleFixture {
public:
    // Call TestEnv::isolateSettings() once before. Starts everything; false (with the
    // reason in error) when the positioner or the port does not come up.
    bool start(QString* error = nullptr);
    void stop();
    ~ConsoleFixture() { stop(); }

    frmMain& main() { return *main_; }
    VirtualPositioner& vp() { return *vp_; }
    FakeLinkHost& host() { return host_; }

    // ApplyAccessRules with the level (and frmLogin.PasswordLevel := level) and the mode.
    void applyRules(int mode, int level);

    // The requests the positioner received since the last clearJournal.
    QList<VpRequest> requests() const { return vp_->journal(); }
    void clearJournal() { vp_->clearJournal(); }

    // Request data as the codec builds it: parameter number then the value bytes.
    static QByteArray intData(int parameter, int32_t value);
    static QByteArray floatData(int parameter, float value);
    static QByteArray byteData(int parameter, uint8_t value);
    static QByteArray readData(int parameter);

private:
    std::unique_ptr<VirtualPositioner> vp_;
    FakeLinkHost host_;
    RecordingLink link_;
    std::unique_ptr<clsPacket> packet_;
    std::unique_ptr<frmMain> main_;
};
