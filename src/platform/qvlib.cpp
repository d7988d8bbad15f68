// The serial-link library over POSIX termios: port life cycle and exchanges.
//
// A handle names one open port. Each port keeps the bytes that arrived after
// the end of the last frame it returned, so that a frame streamed right after a
// reply (or two streamed frames in one read) is handed out whole by the next
// receive-only call. A call that sends a request first discards them and
// whatever else waits in the input: none of it can be the reply to a request not
// sent yet (a late or doubled reply, noise behind a check byte, stream frames).
// One handle is used by one thread at a time.
#include "platform/qvlib.h"

#include "platform/exchangetiming.h"
#include "platform/framescan.h"
#include "platform/frametrace.h"
#include "platform/porterror.h"
#include "platform/portmap.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <grp.h>
#include <linux/serial.h>
#include <map>
#include <memory>
#include <mutex>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace qvlib {

namespace {

using Clock = std::chrono::steady_clock;
using Millis = std::chrono::duration<double, std::milli>;

struct Port {
    int fd = -1;
    int baud = 1200;
    std::vector<uint8_t> pending; // received bytes after the last frame handed out
    // What the last call that sent a request discarded before sending.
    int32_t discarded = 0;
    std::vector<uint8_t> discardedShown; // the first kDiscardedShown of them
};

constexpr size_t kDiscardedShown = 32;
// Bounds the drain of a line that never falls silent (a device streaming fast).
constexpr int32_t kDiscardMax = 4096;

std::mutex g_portsMutex;
std::map<int32_t, std::shared_ptr<Port>> g_ports;
int32_t g_nextHandle = 1;

std::shared_ptr<Port> findPort(int32_t handle) {
    std::lock_guard lock(g_portsMutex);
    const auto it = g_ports.find(handle);
    return it == g_ports.end() ? nullptr : it->second;
}

int result(PortError error) {
    return int(error);
}

QString ownerGroup(const QString& path) {
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) return QString();
    group grp{};
    group* found = nullptr;
    char buffer[4096];
    if (::getgrgid_r(st.st_gid, &grp, buffer, sizeof buffer, &found) != 0 || !found)
        return QString::number(st.st_gid);
    return QString::fromLocal8Bit(found->gr_name);
}

int failOpen(int32_t& handle, int16_t portNumber, const QString& path, PortError error, int errnoValue) {
    OpenFailure failure;
    failure.error = error;
    failure.errnoValue = errnoValue;
    failure.portNumber = portNumber;
    failure.path = path;
    if (error == PortError::PermissionDenied) failure.deviceGroup = ownerGroup(path);
    recordOpenFailure(failure);
    handle = -1;
    return result(error);
}

// Modem-control lines. A pseudo-terminal has none (ENOTTY, EINVAL): ignored, so
// HART-modem mode also runs against one. Returns 0 or the errno.
int modemLine(int fd, unsigned long request, int bits) {
    if (::ioctl(fd, request, &bits) == 0) return 0;
    return (errno == ENOTTY || errno == EINVAL) ? 0 : errno;
}

int modemLineRoutine(int32_t handle, unsigned long request, int bits) {
    const auto port = findPort(handle);
    if (!port) return result(PortError::BadHandle);
    const int error = modemLine(port->fd, request, bits);
    return error == 0 ? kPortOk : result(portErrorFromErrno(error));
}

bool baudConstant(int32_t baud, speed_t& speed) {
    switch (baud) {
    case 1200:
        speed = B1200;
        return true;
    case 2400:
        speed = B2400;
        return true;
    case 4800:
        speed = B4800;
        return true;
    case 9600:
        speed = B9600;
        return true;
    case 19200:
        speed = B19200;
        return true;
    case 38400:
        speed = B38400;
        return true;
    case 57600:
        speed = B57600;
        return true;
    case 115200:
        speed = B115200;
        return true;
    default:
        return false;
    }
}

// After tcsetattr() failed with EINVAL: a pseudo-terminal drops the parity bits
// and glibc may then report EINVAL although everything else was applied.
bool appliedIgnoringParity(int fd, const termios& wanted) {
    termios now{};
    if (::tcgetattr(fd, &now) != 0) return false;
    constexpr tcflag_t parityBits = PARENB | PARODD | CMSPAR;
    return (now.c_cflag & ~parityBits) == (wanted.c_cflag & ~parityBits) && now.c_iflag == wanted.c_iflag &&
           now.c_oflag == wanted.c_oflag && now.c_lflag == wanted.c_lflag &&
           now.c_cc[VMIN] == wanted.c_cc[VMIN] && now.c_cc[VTIME] == wanted.c_cc[VTIME] &&
           cfgetispeed(&now) == cfgetispeed(&wanted) && cfgetospeed(&now) == cfgetospeed(&wanted);
}

int remainingMs(Clock::time_point deadline) {
    const double ms = Millis(deadline - Clock::now()).count();
    return ms <= 0 ? 0 : int(ms) + 1;
}

// Writes the whole request; false when the port is gone or stays blocked.
bool writeAll(int fd, const uint8_t* bytes, size_t length, Clock::time_point deadline) {
    while (length > 0) {
        const ssize_t written = ::write(fd, bytes, length);
        if (written > 0) {
            bytes += written;
            length -= size_t(written);
            continue;
        }
        if (written < 0 && errno == EINTR) continue;
        if (written < 0 && errno != EAGAIN) return false;
        const int wait = remainingMs(deadline);
        if (wait == 0) return false;
        pollfd p{fd, POLLOUT, 0};
        const int ready = ::poll(&p, 1, wait);
        if (ready < 0 && errno != EINTR) return false;
        if (ready > 0 && (p.revents & (POLLERR | POLLHUP | POLLNVAL))) return false;
    }
    return true;
}

enum class ReadOutcome { Data, Nothing, HangUp };

// Waits up to waitMs for bytes and appends what one read gives.
ReadOutcome waitAndRead(int fd, int waitMs, std::vector<uint8_t>& buffer) {
    pollfd p{fd, POLLIN, 0};
    const int ready = ::poll(&p, 1, waitMs);
    if (ready < 0) return errno == EINTR ? ReadOutcome::Nothing : ReadOutcome::HangUp;
    if (ready == 0) return ReadOutcome::Nothing;
    if (p.revents & POLLIN) {
        uint8_t chunk[256];
        const ssize_t got = ::read(fd, chunk, sizeof chunk);
        if (got > 0) {
            buffer.insert(buffer.end(), chunk, chunk + got);
            return ReadOutcome::Data;
        }
        if (got < 0 && (errno == EAGAIN || errno == EINTR)) return ReadOutcome::Nothing;
        return ReadOutcome::HangUp; // EOF or EIO: the port is gone
    }
    return ReadOutcome::HangUp; // POLLHUP / POLLERR / POLLNVAL without data
}

void sleepUntil(Clock::time_point when) {
    std::this_thread::sleep_until(when);
}

// Discards the rest of an over-long reply: until the line pauses for a gap, at
// most for one reply time-out.
void discardRest(int fd, const ExchangeTiming& timing) {
    const auto giveUp = Clock::now() + std::chrono::milliseconds(timing.replyTimeoutMs);
    std::vector<uint8_t> scratch;
    while (Clock::now() < giveUp) {
        scratch.clear();
        if (waitAndRead(fd, std::min(timing.gapMs, remainingMs(giveUp)), scratch) != ReadOutcome::Data)
            return;
    }
}

// Drops the kept bytes and what waits in the input queue, remembering how many and
// the first of them.
void discardStaleInput(Port& port, int32_t handle) {
    port.discarded = 0;
    port.discardedShown.clear();
    const auto note = [&](const uint8_t* bytes, size_t n) {
        const size_t room = kDiscardedShown - port.discardedShown.size();
        port.discardedShown.insert(port.discardedShown.end(), bytes, bytes + std::min(n, room));
        port.discarded += int32_t(n);
    };
    note(port.pending.data(), port.pending.size());
    port.pending.clear();
    uint8_t chunk[256];
    while (port.discarded < kDiscardMax) {
        const ssize_t got = ::read(port.fd, chunk, sizeof chunk);
        if (got > 0) {
            note(chunk, size_t(got));
            continue;
        }
        if (got < 0 && errno == EINTR) continue;
        break; // EAGAIN: nothing more waits; EOF or EIO: the exchange finds out
    }
    ::tcflush(port.fd, TCIFLUSH);
    if (port.discarded > 0)
        traceFrame("RX stale, discarded", handle, port.discardedShown.data(), port.discardedShown.size());
}

int exchange(int32_t handle, const uint8_t* request, uint8_t requestLen, uint8_t* reply, int32_t& replyLen,
             int32_t capacity, bool modem, int timingMode) {
    replyLen = 0;
    const auto port = findPort(handle);
    if (!port) return result(PortError::BadHandle);
    ExchangeTiming timing;
    if ((requestLen > 0 && !request) || !reply || capacity <= 0 || !exchangeTiming(modem, timingMode, timing))
        return result(PortError::BadArgument);
    const int fd = port->fd;

    if (requestLen > 0) {
        discardStaleInput(*port, handle);
    } else {
        port->discarded = 0;
        port->discardedShown.clear();
    }

    Clock::time_point replyFrom = Clock::now();
    if (requestLen > 0) {
        traceFrame("TX", handle, request, requestLen);
        const auto onWire =
            std::chrono::duration_cast<Clock::duration>(Millis(transmissionMs(requestLen, port->baud)));
        if (modem) {
            if (modemLine(fd, TIOCMBIS, TIOCM_RTS) != 0) return kExchangeTimeout;
            sleepUntil(Clock::now() + std::chrono::milliseconds(timing.rtsLeadMs));
        }
        const auto start = Clock::now();
        const bool sent = writeAll(fd, request, requestLen, start + onWire + std::chrono::seconds(1));
        if (modem) {
            // tcdrain() returns early on USB adapters: wait out the real time on the
            // wire before the carrier goes off.
            if (sent) ::tcdrain(fd);
            sleepUntil(start + onWire + std::chrono::milliseconds(timing.rtsHoldMs));
            modemLine(fd, TIOCMBIC, TIOCM_RTS);
        }
        if (!sent) return kExchangeTimeout; // port gone: the caller reopens it
        replyFrom = modem ? Clock::now() : start + onWire;
    }

    // The reply has begun once bytes arrive in this call: bytes kept from the last
    // call and our own echo (with its two trailing zero bytes) do not count, so
    // they never start the inter-byte gap while the device is still turning round.
    std::vector<uint8_t> buffer;
    buffer.swap(port->pending);
    const auto firstByteDeadline = replyFrom + std::chrono::milliseconds(timing.replyTimeoutMs);
    auto lastByte = Clock::now();
    bool begun = false;
    bool fresh = false; // the last read brought bytes
    int echoZeros = 0;  // trailing zeros of a dropped echo still to skip
    bool echoChecked = !modem || requestLen == 0;
    for (;;) {
        while (echoZeros > 0 && !buffer.empty() && buffer.front() == 0) {
            buffer.erase(buffer.begin());
            --echoZeros;
        }
        if (!buffer.empty()) echoZeros = 0;
        if (fresh && !buffer.empty()) {
            begun = true;
            lastByte = Clock::now();
        }
        fresh = false;
        const FrameScan scan = scanFrame(buffer.data(), buffer.size());
        if (!echoChecked && scan.state == FrameScan::State::Complete) {
            echoChecked = true;
            if (scan.isMasterFrame()) {
                traceFrame("RX echo dropped", handle, buffer.data(), scan.end);
                buffer.erase(buffer.begin(), buffer.begin() + long(scan.end));
                echoZeros = 2;
                begun = false;
                fresh = true; // what came with the echo is the reply's
                continue;
            }
        }
        if (scan.state == FrameScan::State::Complete && scan.end <= size_t(capacity)) {
            std::copy(buffer.begin(), buffer.begin() + long(scan.end), reply);
            replyLen = int32_t(scan.end);
            port->pending.assign(buffer.begin() + long(scan.end), buffer.end());
            traceFrame("RX", handle, reply, scan.end);
            return kExchangeReceived;
        }
        if (buffer.size() >= size_t(capacity)) {
            std::copy(buffer.begin(), buffer.begin() + capacity, reply);
            replyLen = capacity;
            traceFrame("RX overflow", handle, reply, size_t(capacity));
            discardRest(fd, timing);
            return kExchangeOverflow;
        }
        int wait = 0;
        if (!begun) {
            wait = remainingMs(firstByteDeadline);
            if (wait == 0) {
                if (!buffer.empty()) traceFrame("RX time-out, dropped", handle, buffer.data(), buffer.size());
                return kExchangeTimeout; // leftovers that never became a frame go too
            }
        } else {
            wait = remainingMs(lastByte + std::chrono::milliseconds(timing.gapMs));
            if (wait == 0) {
                // The line fell silent inside a frame: hand out what came.
                std::copy(buffer.begin(), buffer.end(), reply);
                replyLen = int32_t(buffer.size());
                traceFrame("RX incomplete", handle, reply, buffer.size());
                return kExchangeReceived;
            }
        }
        const ReadOutcome outcome = waitAndRead(fd, wait, buffer);
        if (outcome == ReadOutcome::HangUp) {
            traceFrame("RX hang-up", handle, buffer.data(), buffer.size());
            return kExchangeTimeout;
        }
        fresh = outcome == ReadOutcome::Data;
    }
}

} // namespace

int OpenPort(int32_t& handle, int16_t portNumber, int32_t& inQueue, int32_t& outQueue) {
    // The queue sizes are a Windows driver hint; Linux sizes its buffers itself.
    (void)inQueue;
    (void)outQueue;
    const QString path = PortMap::devicePath(portNumber);
    if (path.isEmpty()) return failOpen(handle, portNumber, path, PortError::NoSuchDevice, 0);
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        const int error = errno;
        // A serial node without a UART behind it refuses with EIO.
        return failOpen(handle, portNumber, path,
                        error == EIO ? PortError::NoHardware : portErrorFromErrno(error), error);
    }
    PortError refused = PortError::None;
    int refusedErrno = 0;
    if (::isatty(fd) != 1) {
        refused = PortError::NotATerminal;
        refusedErrno = ENOTTY;
    } else if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // Another copy of the tool holds the port.
        refusedErrno = errno;
        refused = refusedErrno == EWOULDBLOCK ? PortError::Busy : PortError::None;
    } else {
        serial_struct info{};
        if (::ioctl(fd, TIOCGSERIAL, &info) == 0 && info.type == PORT_UNKNOWN &&
            QFile::encodeName(path).contains("ttyS")) {
            refused = PortError::NoHardware;
        }
    }
    if (refused != PortError::None) {
        ::close(fd);
        return failOpen(handle, portNumber, path, refused, refusedErrno);
    }
    {
        std::lock_guard lock(g_portsMutex);
        auto port = std::make_shared<Port>();
        port->fd = fd;
        handle = g_nextHandle;
        g_nextHandle = g_nextHandle == INT32_MAX ? 1 : g_nextHandle + 1;
        g_ports[handle] = port;
    }
    recordOpenFailure(OpenFailure{});
    return kPortOk;
}

int SetupPort(int32_t handle, int32_t baud, uint8_t dataBits, uint8_t parityOdd, uint8_t b3, uint8_t b4) {
    // The four bytes follow the Windows DCB codes: data bits 5..8; parity 0 none,
    // 1 odd, 2 even; stop bits 0 one, 2 two; b4 flow control, 0 none (the only one).
    const auto port = findPort(handle);
    if (!port) return result(PortError::BadHandle);
    speed_t speed = B0;
    if (!baudConstant(baud, speed) || dataBits < 5 || dataBits > 8 || parityOdd > 2 || (b3 != 0 && b3 != 2) ||
        b4 != 0)
        return result(PortError::BadSetting);
    termios tio{};
    if (::tcgetattr(port->fd, &tio) != 0) return result(portErrorFromErrno(errno));
    ::cfmakeraw(&tio);
    static constexpr tcflag_t sizes[] = {CS5, CS6, CS7, CS8};
    tio.c_cflag &= ~tcflag_t(CSIZE | PARENB | PARODD | CMSPAR | CSTOPB | CRTSCTS);
    tio.c_cflag |= CLOCAL | CREAD | sizes[dataBits - 5];
    if (parityOdd == 1)
        tio.c_cflag |= PARENB | PARODD;
    else if (parityOdd == 2)
        tio.c_cflag |= PARENB;
    if (b3 == 2) tio.c_cflag |= CSTOPB;
    tio.c_iflag &= ~tcflag_t(IXON | IXOFF | IXANY | INPCK);
    tio.c_cc[VMIN] = 0;
    tio.c_cc[VTIME] = 0;
    ::cfsetispeed(&tio, speed);
    ::cfsetospeed(&tio, speed);
    // No read-back check on success: a pseudo-terminal drops the parity bits.
    if (::tcsetattr(port->fd, TCSANOW, &tio) != 0) {
        const int error = errno;
        if (!(error == EINVAL && appliedIgnoringParity(port->fd, tio)))
            return result(portErrorFromErrno(error));
    }
    ::tcflush(port->fd, TCIOFLUSH);
    port->pending.clear();
    port->baud = baud;
    return kPortOk;
}

int ClosePort(int32_t handle) {
    std::shared_ptr<Port> port;
    {
        std::lock_guard lock(g_portsMutex);
        const auto it = g_ports.find(handle);
        if (it == g_ports.end()) return result(PortError::BadHandle);
        port = it->second;
        g_ports.erase(it);
    }
    // Discard unsent output first: close() would otherwise wait (up to the driver's
    // closing_wait, 30 s by default) for bytes a stalled adapter never sends.
    ::tcflush(port->fd, TCIOFLUSH);
    ::close(port->fd);
    return kPortOk;
}

int RS232_dtr_on(int32_t handle) {
    return modemLineRoutine(handle, TIOCMBIS, TIOCM_DTR);
}

int RS232_rts_off(int32_t handle) {
    return modemLineRoutine(handle, TIOCMBIC, TIOCM_RTS);
}

int SendReceive(int32_t handle, const uint8_t* request, uint8_t requestLen, uint8_t* reply, int32_t& replyLen,
                int32_t capacity, int16_t timingMode) {
    return exchange(handle, request, requestLen, reply, replyLen, capacity, true, timingMode);
}

int SendReceiveCom(int32_t handle, const uint8_t* request, uint8_t requestLen, uint8_t* reply,
                   int32_t& replyLen, int32_t capacity) {
    return exchange(handle, request, requestLen, reply, replyLen, capacity, false, 0);
}

int32_t StaleInputDiscarded(int32_t handle, uint8_t* bytes, int32_t capacity) {
    const auto port = findPort(handle);
    if (!port) return 0;
    if (bytes && capacity > 0) {
        const size_t n = std::min(port->discardedShown.size(), size_t(capacity));
        std::copy_n(port->discardedShown.begin(), n, bytes);
    }
    return port->discarded;
}

bool FrameWaiting(int32_t handle) {
    const auto port = findPort(handle);
    if (!port) return false;
    uint8_t chunk[256];
    while (port->pending.size() < size_t(kDiscardMax)) {
        const ssize_t got = ::read(port->fd, chunk, sizeof chunk);
        if (got > 0) {
            port->pending.insert(port->pending.end(), chunk, chunk + got);
            continue;
        }
        if (got < 0 && errno == EINTR) continue;
        break; // EAGAIN: nothing more waits; EOF or EIO: the next exchange finds out
    }
    return scanFrame(port->pending.data(), port->pending.size()).state == FrameScan::State::Complete;
}

bool getQvDLLVersion(float& version) {
    version = kLibraryVersion;
    return true;
}

} // namespace qvlib
