/*
 * Runs a virtual positioner on a pseudo-terminal, maps it to a COM number in the settings and
 * opens that number through qvlib, so that tests reach it as they would a serial port. open() must
 * have started the positioner before waitForInput() or the short and long request builders are
 * used, because these dereference vp_. request() and parseVpReply() keep no state: one builds the
 * bytes to send, the other takes a received reply apart.
 */
#include "vp_link.h"

#include "platform/qvlib.h"

#include <QFile>
#include <QSettings>

#include <chrono>
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <thread>
#include <unistd.h>

bool VpLink::open(int comNumber, int baud) {
    close();
    vp_ = std::make_unique<VirtualPositioner>();
    if (!vp_->start()) return false;
    comNumber_ = comNumber;
    // The mapping must be stored before OpenPort, which is given only the COM number and not the
    // terminal's path.
    QSettings().setValue(QStringLiteral("Ports/COM%1").arg(comNumber), vp_->toolPath());
    int32_t inQueue = 8192;
    int32_t outQueue = 1024;
    if (qvlib::OpenPort(handle_, int16_t(comNumber), inQueue, outQueue) != qvlib::kPortOk) return false;
    return qvlib::SetupPort(handle_, baud, 8, 1, 0, 0) == qvlib::kPortOk;
}

void VpLink::close() {
    if (handle_ >= 0) qvlib::ClosePort(handle_);
    handle_ = -1;
    if (vp_) vp_->stop();
    vp_.reset();
}

bool VpLink::waitForInput(int n, int timeoutMs) const {
    // A second descriptor on the tool end: FIONREAD counts the queued bytes without taking them
    // from the library.
    const int fd = ::open(QFile::encodeName(vp_->toolPath()).constData(), O_RDONLY | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) return false;
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    bool reached = false;
    while (!reached && std::chrono::steady_clock::now() < giveUp) {
        int queued = 0;
        reached = ::ioctl(fd, FIONREAD, &queued) == 0 && queued >= n;
        if (!reached) {
            pollfd p{fd, POLLIN, 0};
            ::poll(&p, 1, 5); // woken by the first byte; afterwards re-checks every 5 ms
            // With some bytes queued but fewer than n, poll returns at once; the sleep keeps the
            // loop from spinning.
            if (p.revents & POLLIN) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    ::close(fd);
    return reached;
}

QByteArray VpLink::request(bool longFrame, const QByteArray& address, uint8_t command, const QByteArray& data,
                           int preambles) {
    QByteArray body;
    body.append(char(longFrame ? 0x82 : 0x02));
    body.append(address);
    body.append(char(command));
    body.append(char(uint8_t(data.size())));
    body.append(data);
    body.append(char(VpFrame::checkByte(body)));
    return QByteArray(preambles, char(0xFF)) + body + QByteArray(2, '\0');
}

QByteArray VpLink::shortRequest(uint8_t command, const QByteArray& data) const {
    return request(false, QByteArray(1, char(0x80 | (vp_->identity().pollingAddress & 0x3F))), command, data);
}

QByteArray VpLink::longRequest(uint8_t command, const QByteArray& data) const {
    const auto a = vp_->longAddress();
    QByteArray address(reinterpret_cast<const char*>(a.data()), 5);
    // Clears bit 6, the burst-mode flag of a HART address, so 0xC5 goes out as 0x85.
    address[0] = char(a[0] & 0xBF);
    return request(true, address, command, data);
}

VpReply parseVpReply(const QByteArray& bytes) {
    VpReply r;
    int i = 0;
    while (i < bytes.size() && uint8_t(bytes[i]) != 0xFF)
        ++i;
    r.garbage = i;
    while (i < bytes.size() && uint8_t(bytes[i]) == 0xFF) {
        ++i;
        ++r.preambles;
    }
    if (i >= bytes.size()) return r;
    const int start = i;
    r.delimiter = uint8_t(bytes[i++]);
    const int addressLength = (r.delimiter & 0x80) ? 5 : 1;
    if (bytes.size() < i + addressLength + 2) return r;
    r.address = bytes.mid(i, addressLength);
    i += addressLength;
    r.command = uint8_t(bytes[i++]);
    const int count = uint8_t(bytes[i++]);
    // The count includes the two status bytes, so 14 means 12 data bytes. A smaller count or an
    // incomplete frame leaves ok false.
    if (count < 2 || bytes.size() < i + count + 1) return r;
    r.responseCode = uint8_t(bytes[i]);
    r.deviceStatus = uint8_t(bytes[i + 1]);
    r.data = bytes.mid(i + 2, count - 2);
    i += count;
    // A wrong check byte shows only in checkOk; ok still reports a whole frame.
    r.checkOk = VpFrame::checkByte(bytes.mid(start, i - start)) == uint8_t(bytes[i]);
    r.frameEnd = i + 1;
    r.ok = true;
    return r;
}
