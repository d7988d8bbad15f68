// The real main window started against the virtual positioner over a pseudo-terminal,
// as the tool starts from the command line but without its dialogs: RS232 on a COM
// port mapped to the positioner, start-up's nineteen steps, then the window's own
// download, upload and refresh procedures. For the end-to-end tests and the benchmark.
#pragma once

#include "console/frmmain.h"
#include "virtual_positioner.h"

#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>
#include <memory>

namespace MainRoad {

// The COM number the fixture maps to the positioner.
constexpr int VpCom = 5;

// The positioner's requests as "cmd/par" (par only for 128..135), in order.
QStringList requests(const QList<VpRequest>& journal);
QStringList requests(const VirtualPositioner& vp);

// The parameter writes (128, 130, 132) as "cmd/par=value", the value as the
// positioner received it.
QStringList writes(const QList<VpRequest>& journal);

// Every request as requests() gives it, a parameter write with its value as writes().
QStringList exchanges(const QList<VpRequest>& journal);

// The reads a download sends for a firmware minor, after the identity reads 12 and 13,
// transcribed from the device documentation's table of commands by index.
QStringList downloadReads(int minor);

// Starts the positioner and maps Ports/COM<com> to its tool end in the settings (call
// TestEnv::isolateSettings() first). False with the reason in error.
bool startOnCom(VirtualPositioner& vp, int com, QString* error);

// Runs `act` once the positioner has received `count` requests, from inside the
// download's own event processing (the request engine's yield point).
class AtRequest : public QObject {
public:
    AtRequest(const VirtualPositioner& vp, int count, std::function<void()> act)
        : m_vp(vp), m_count(count), m_act(std::move(act)) {
        connect(&m_timer, &QTimer::timeout, this, [this] {
            if (m_vp.journalCount() < m_count) return;
            m_timer.stop();
            m_act();
        });
        m_timer.start(0);
    }

private:
    const VirtualPositioner& m_vp;
    int m_count;
    std::function<void()> m_act;
    QTimer m_timer;
};

class Fixture {
public:
    Fixture();
    ~Fixture();

    VirtualPositioner vp;
    // The communication mode chosen at start (ComModeCode); RS232 unless set before start.
    int comMode = 0;

    // Starts the positioner and loads the window (automatic refresh as given, which
    // also schedules the first-activation download; the refresh timer is stopped
    // again so that the tests drive the ticks). False with a reason on failure.
    bool start(bool autoComm, QString* error);
    frmMain& window() { return *m_window; }

    // Short reply time-out for tests that let the device fall silent; 0 restores it.
    static void useReplyTimeout(int ms);

private:
    QTemporaryDir m_dir;
    std::unique_ptr<frmMain> m_window;
};

} // namespace MainRoad
