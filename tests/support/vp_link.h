// End-to-end set-up shared by tests: a virtual positioner on a pseudo-terminal,
// mapped to a COM number in the (isolated) settings and opened through the
// serial-link library.
#pragma once

#include "virtual_positioner.h"

#include <QByteArray>
#include <cstdint>
#include <memory>

// A slave reply as tests read it (their own small parser, not the tool's codec).
struct VpReply {
    bool ok = false; // a whole frame with status bytes was found
    int garbage = 0; // bytes before the preambles
    int preambles = 0;
    uint8_t delimiter = 0;
    QByteArray address;
    uint8_t command = 0;
    uint8_t responseCode = 0;
    uint8_t deviceStatus = 0;
    QByteArray data; // after the two status bytes
    bool checkOk = false;
    int frameEnd = 0; // one past the check byte
};
VpReply parseVpReply(const QByteArray& bytes);

class VpLink {
public:
    // Call TestEnv::isolateSettings() first. Starts the positioner, writes
    // Ports/COM<comNumber> and opens and sets up the port at baud.
    bool open(int comNumber = 7, int baud = 57600);
    void close();
    ~VpLink() { close(); }

    VirtualPositioner& vp() { return *vp_; }
    int32_t handle() const { return handle_; }
    int comNumber() const { return comNumber_; }

    // Waits until at least n received bytes wait in the tool end's input queue.
    bool waitForInput(int n, int timeoutMs = 2000) const;

    // A request frame as a HART master sends it: preambles, delimiter 0x02
    // (short, address | 0x80) or 0x82 (long), command, byte count, data, check
    // byte and two trailing zero bytes.
    static QByteArray request(bool longFrame, const QByteArray& address, uint8_t command,
                              const QByteArray& data = {}, int preambles = 5);
    QByteArray shortRequest(uint8_t command, const QByteArray& data = {}) const;
    QByteArray longRequest(uint8_t command, const QByteArray& data = {}) const;

private:
    std::unique_ptr<VirtualPositioner> vp_;
    int32_t handle_ = -1;
    int comNumber_ = 0;
};
