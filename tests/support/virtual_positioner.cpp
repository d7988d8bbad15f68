/*
 * Plays a field device on a pseudo-terminal. A worker thread reads request bytes from the master
 * end, parses them into frames, gets an answer from the command's handler, lets the active faults
 * alter it and queues the bytes by due time. The same thread writes what has come due and adds
 * stream frames at their period. mutex_ guards the state that callers share with the running
 * worker; handlers are called without it, because they take it themselves. start() must succeed
 * before a tool can open toolPath(), and stop() joins the worker before it closes the descriptors.
 */
#include "virtual_positioner.h"

#include <QFile>

#include <bit>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <termios.h>
#include <unistd.h>

using Clock = std::chrono::steady_clock;

namespace {

// A reply before it becomes bytes, and the bytes with how they go out.
struct ReplyDraft {
    bool longFrame = false;
    // Five bytes in a long frame, one in a short frame.
    QByteArray address;
    uint8_t command = 0;
    uint8_t responseCode = 0;
    uint8_t deviceStatus = 0;
    QByteArray data;
    int preambles = 5;
};
struct ReplyPlan {
    QByteArray bytes;
    int delayMs = 0;
    int splitAt = -1; // send [0, splitAt), pause, then the rest
    // Counted from the end of the first part, not from the request.
    int pauseMs = 0;
    bool silent = false;
    bool held = false; // sent only when the next request arrives
};

// What a fault may use besides the reply: the request, the next stream frame, and the
// reply this request's command would get for another parameter (empty when the request
// is no parameter command or the device has no such parameter).
struct FaultContext {
    // A reference, so a context must not outlive the request; handleRequest builds one on its
    // stack and uses it at once.
    const VpRequest& request;
    std::function<QByteArray()> nextStreamFrame;
    std::function<QByteArray(int parameter)> sameCommandReplyFor;
};

// The fault table: what each fault does to the draft and to the bytes.
struct FaultRule {
    // Taken when setFault gets argument 0, so 0 cannot be chosen explicitly for a fault with
    // another default.
    int defaultArgument = 0;
    // Runs before the frame is built, so the change goes through buildReply like any reply;
    // onBytes works on the finished frame instead.
    void (*onDraft)(ReplyDraft&, int) = nullptr;
    void (*onBytes)(ReplyPlan&, int, const FaultContext&) = nullptr;
};

// Built on the first call and then kept, so the rule pointers that handleRequest collects stay
// valid even after a fault setting is erased.
const std::map<VpFault, FaultRule>& faultTable() {
    static const std::map<VpFault, FaultRule> table = {
        {VpFault::Silence, {0, nullptr, [](ReplyPlan& p, int, const FaultContext&) { p.silent = true; }}},
        {VpFault::Delay, {1500, nullptr, [](ReplyPlan& p, int ms, const FaultContext&) { p.delayMs = ms; }}},
        {VpFault::BadCheckByte,
         {0, nullptr,
          [](ReplyPlan& p, int, const FaultContext&) { p.bytes[p.bytes.size() - 1] ^= char(0x5A); }}},
        {VpFault::ResponseCode,
         {136,
          [](ReplyDraft& d, int code) {
              d.responseCode = uint8_t(code);
              // Same rule as isErrorCode: the default 136 empties the data, while 8 leaves it in
              // place.
              if (code != 0 && code != 8) d.data.clear();
          },
          nullptr}},
        {VpFault::ResponseCodeWithData,
         {6, [](ReplyDraft& d, int code) { d.responseCode = uint8_t(code); }, nullptr}},
        {VpFault::WrongShortAddress,
         {0,
          [](ReplyDraft& d, int) {
              // Only the low six bits move on, and they wrap: 0x80 becomes 0x81 and 0xBF becomes
              // 0x80. The two top bits stay as the request had them, and a long address is left
              // alone.
              if (!d.longFrame) {
                  const uint8_t a = uint8_t(d.address.at(0));
                  d.address[0] = char((a & 0xC0) | (((a & 0x3F) + 1) & 0x3F));
              }
          },
          nullptr}},
        {VpFault::WrongCommand, {0, [](ReplyDraft& d, int) { d.command = uint8_t(d.command + 1); }, nullptr}},
        {VpFault::ByteCountAbove50,
         {60, [](ReplyDraft& d, int byteCount) { d.data.resize(byteCount - 2, '\0'); }, nullptr}},
        {VpFault::CutShort,
         {3, nullptr,
          [](ReplyPlan& p, int n, const FaultContext&) { p.bytes.chop(std::min<int>(n, p.bytes.size())); }}},
        {VpFault::SplitWithPause,
         {10, nullptr,
          [](ReplyPlan& p, int ms, const FaultContext&) {
              // Integer half: a frame of 15 bytes goes out as 7 and 8. The index counts from the
              // start of this reply; handleRequest shifts it when a late reply is put in front.
              p.splitAt = int(p.bytes.size() / 2);
              p.pauseMs = ms;
          }}},
        {VpFault::Garbage,
         {3, nullptr,
          [](ReplyPlan& p, int n, const FaultContext&) {
              // The pattern is 0x11, 0x22, 0x33 and so on up to 0xEE at k = 13, then 0x11 again. A
              // 0xFF here could pass for a preamble byte.
              QByteArray junk;
              for (int k = 0; k < n; ++k)
                  junk.append(char(0x11 * (k % 14 + 1))); // never 0xFF
              p.bytes.prepend(junk);
          }}},
        {VpFault::SingleFfBeforeDelimiter, {0, [](ReplyDraft& d, int) { d.preambles = 1; }, nullptr}},
        {VpFault::Oversize, {120, [](ReplyDraft& d, int n) { d.data.resize(n, '\x55'); }, nullptr}},
        // The echo is the modem's, not the device's: sent at once for every request
        // frame, before any delay and also when the device stays silent (handleRequest).
        {VpFault::Echo, {0, nullptr, nullptr}},
        {VpFault::NoiseBehind,
         {2, nullptr,
          [](ReplyPlan& p, int n, const FaultContext&) { p.bytes.append(QByteArray(n, char(0x00))); }}},
        {VpFault::StreamFrameBehind,
         {0, nullptr, [](ReplyPlan& p, int, const FaultContext& c) { p.bytes.append(c.nextStreamFrame()); }}},
        {VpFault::StreamFrameBefore,
         {1, nullptr,
          [](ReplyPlan& p, int n, const FaultContext& c) {
              // Collected first and prepended as one block; prepending them one at a time would
              // reverse their order on the line.
              QByteArray frames;
              for (int k = 0; k < n; ++k)
                  frames += c.nextStreamFrame();
              p.bytes.prepend(frames);
          }}},
        {VpFault::LateReply, {0, nullptr, [](ReplyPlan& p, int, const FaultContext&) { p.held = true; }}},
        {VpFault::DoubledReply,
         {0, nullptr, [](ReplyPlan& p, int, const FaultContext&) { p.bytes += p.bytes; }}},
        {VpFault::TrailerBehind,
         {1, nullptr,
          [](ReplyPlan& p, int kind, const FaultContext&) {
              // Two tails that look like the start of another frame.
              p.bytes.append(QByteArray::fromHex(kind == 2 ? "00FF00FF06" : "FFFF00"));
          }}},
        {VpFault::StatusOnly, {0, [](ReplyDraft& d, int) { d.data.clear(); }, nullptr}},
        {VpFault::OtherParameterBefore,
         {0, nullptr,
          [](ReplyPlan& p, int parameter, const FaultContext& c) {
              // An empty result adds nothing, so the reply then goes out unchanged.
              p.bytes.prepend(c.sameCommandReplyFor(parameter));
          }}},
    };
    return table;
}

// Code 8 accompanies a valid answer, so its data is kept like that of code 0; handleRequest drops
// the data for other codes.
bool isErrorCode(uint8_t responseCode) {
    return responseCode != 0 && responseCode != 8;
}

// Sends the bit pattern, not a converted number: 1.0f goes out as the word 0x3F800000.
QByteArray floatBytes(float v) {
    QByteArray out;
    VpFrame::appendU32(out, std::bit_cast<uint32_t>(v));
    return out;
}

// The data of a parameter reply: the parameter number, then the value in its wire type.
QByteArray parameterReplyData(uint16_t number, const VpParameter& p) {
    QByteArray data;
    VpFrame::appendU16(data, number);
    switch (p.type) {
    case VpWireType::Float:
        data += floatBytes(p.f);
        break;
    case VpWireType::Int32:
        VpFrame::appendU32(data, uint32_t(p.i));
        break;
    case VpWireType::Byte:
        data.append(char(p.b));
        break;
    case VpWireType::Text:
        // Padded with blanks or cut to exactly 16 characters, so the length of a text reply does
        // not depend on the stored text.
        data += VpFrame::packAscii(p.text.leftJustified(16, ' ', true));
        break;
    }
    return data;
}

} // namespace

// The worker's timetable, guarded by mutex_ while the thread runs. A default lineFreeAt lies in
// the past and so means a free line.
struct VirtualPositioner::Outgoing {
    std::multimap<Clock::time_point, QByteArray> queue; // equal times keep their order
    Clock::time_point nextStream{};
    Clock::time_point lineFreeAt{}; // when the last byte scheduled so far is sent
};

// Opens no terminal yet; that is left to start(), so parameters, handlers and faults can be set up
// beforehand.
VirtualPositioner::VirtualPositioner() : outgoing_(std::make_unique<Outgoing>()) {
    parameters_ = VpParameters();
    installStandardHandlers();
}

// The thread has to be joined here, since destroying a joinable std::thread ends the process.
VirtualPositioner::~VirtualPositioner() {
    stop();
}

bool VirtualPositioner::start(QString* error) {
    // Reads errno into the message before stop(), whose close calls could overwrite it. stop()
    // then releases whatever was opened up to the failing step.
    auto fail = [&](const char* what) {
        if (error)
            *error = QStringLiteral("%1: %2").arg(QLatin1String(what),
                                                  QString::fromLocal8Bit(std::strerror(errno)));
        stop();
        return false;
    };
    // A second call while the thread exists changes nothing and reports success.
    if (thread_.joinable()) return true;
    outgoing_->queue.clear(); // nothing left over from before a stop
    heldReply_.clear();
    outgoing_->lineFreeAt = {};
    master_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (master_ < 0) return fail("posix_openpt");
    // Both calls have to come before the tool end is opened below; a locked pseudo-terminal
    // refuses the open.
    if (::grantpt(master_) != 0 || ::unlockpt(master_) != 0) return fail("unlockpt");
    char name[128];
    if (::ptsname_r(master_, name, sizeof name) != 0) return fail("ptsname");
    toolPath_ = QString::fromLocal8Bit(name);
    // Held open for as long as the positioner runs: without it, the master end would report a
    // hang-up whenever the tool closes its own descriptor. O_NOCTTY keeps the terminal from
    // becoming the test process's controlling terminal.
    keepOpen_ = ::open(name, O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (keepOpen_ < 0) return fail("open pts");
    // Raw from the start, so nothing the positioner sends is echoed back to it
    // before the tool sets the line up.
    termios tio{};
    if (::tcgetattr(keepOpen_, &tio) == 0) {
        ::cfmakeraw(&tio);
        ::tcsetattr(keepOpen_, TCSANOW, &tio);
    }
    wakeFd_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (wakeFd_ < 0) return fail("eventfd");
    // Must be reset before the thread starts, because run() returns at its first check while an
    // earlier stop() still shows.
    stopping_ = false;
    thread_ = std::thread([this] { run(); });
    return true;
}

// Sets the flag under the lock, wakes the worker out of ppoll and joins it with the lock released,
// since the worker needs the lock to see the flag. The descriptors are closed only after the join,
// so the worker cannot poll a closed one. Calling it again does nothing, as they are then -1.
void VirtualPositioner::stop() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    if (thread_.joinable()) {
        wake();
        thread_.join();
    }
    for (int* fd : {&master_, &keepOpen_, &wakeFd_}) {
        if (*fd >= 0) ::close(*fd);
        *fd = -1;
    }
}

QString VirtualPositioner::toolPath() const {
    return toolPath_;
}

// Leaves the closing to the worker, so no descriptor disappears during its poll, and returns once
// that is done. It must not be called from a command handler: handlers run on the worker, which
// would then wait for itself. The thread lives on afterwards, so a new line needs stop() and then
// start().
void VirtualPositioner::hangUp() {
    std::unique_lock lock(mutex_);
    if (!thread_.joinable()) return;
    hangUpRequested_ = true;
    lock.unlock();
    wake();
    lock.lock();
    hangUpDone_.wait(lock, [this] { return !hangUpRequested_; });
}

// Adds to the eventfd's counter, which stays non-zero until the worker reads it. A wake that comes
// just before ppoll is therefore not lost.
void VirtualPositioner::wake() {
    if (wakeFd_ >= 0) {
        const uint64_t one = 1;
        [[maybe_unused]] const ssize_t n = ::write(wakeFd_, &one, sizeof one);
    }
}

VirtualPositioner::Identity VirtualPositioner::identity() const {
    std::lock_guard lock(mutex_);
    return identity_;
}

void VirtualPositioner::setIdentity(const Identity& identity) {
    std::lock_guard lock(mutex_);
    identity_ = identity;
    // The id has three bytes on the wire: 0x1234567 is kept as 0x234567. Parameter 156 is set from
    // the masked value so that both agree; a write to 156 updates the identity in
    // parameterCommand.
    identity_.deviceId &= 0xFFFFFF;
    VpParameter id;
    id.type = VpWireType::Int32;
    id.i = int32_t(identity_.deviceId);
    parameters_.set(156, id);
}

std::array<uint8_t, 5> VirtualPositioner::longAddress() const {
    std::lock_guard lock(mutex_);
    // The id goes out highest byte first: 0x123456 gives 0x12, 0x34, 0x56.
    return {identity_.manufacturer, identity_.deviceType, uint8_t(identity_.deviceId >> 16),
            uint8_t(identity_.deviceId >> 8), uint8_t(identity_.deviceId)};
}

void VirtualPositioner::setDeviceStatus(uint8_t status) {
    std::lock_guard lock(mutex_);
    deviceStatus_ = status;
}

bool VirtualPositioner::hasParameter(int number) const {
    std::lock_guard lock(mutex_);
    // The range is checked before the cast, which would otherwise turn 65536 into parameter 0.
    return number >= 0 && number <= 0xFFFF && parameters_.has(uint16_t(number));
}

std::optional<VpParameter> VirtualPositioner::parameter(int number) const {
    std::lock_guard lock(mutex_);
    if (number < 0 || number > 0xFFFF) return std::nullopt;
    return parameters_.get(uint16_t(number));
}

void VirtualPositioner::setParameter(int number, const VpParameter& value) {
    std::lock_guard lock(mutex_);
    parameters_.set(uint16_t(number), value);
}

void VirtualPositioner::removeParameter(int number) {
    std::lock_guard lock(mutex_);
    parameters_.remove(uint16_t(number));
}

// change runs with mutex_ held, so the worker cannot handle a parameter command halfway through
// it. It should work on the rules it is given and not call back into the positioner.
void VirtualPositioner::configureDeviceRules(const std::function<void(VpDeviceRules&)>& change) {
    std::lock_guard lock(mutex_);
    change(rules_);
}

int VirtualPositioner::runningCalibration() const {
    std::lock_guard lock(mutex_);
    return rules_.runningCalibration();
}

int VirtualPositioner::parameterCount() const {
    std::lock_guard lock(mutex_);
    return parameters_.count();
}

void VirtualPositioner::withActions(const std::function<void(VpActions&)>& use) {
    std::lock_guard lock(mutex_);
    use(actions_);
}

// Replaces the standard handler of that command, if there is one. handleRequest copies the handler
// under the lock, so a request already in progress finishes with the old one. The handler runs on
// the worker thread.
void VirtualPositioner::setCommandHandler(int command, Handler handler) {
    std::lock_guard lock(mutex_);
    handlers_[command] = std::move(handler);
}

// A positive count is used up by replies to requests addressed to this device: with 2, two replies
// are affected and the entry then disappears. Zero or a negative count lasts until the fault is
// cleared.
void VirtualPositioner::setFault(VpFault fault, int replies, int argument) {
    std::lock_guard lock(mutex_);
    faults_[fault] = FaultSetting{replies, argument != 0 ? argument : faultTable().at(fault).defaultArgument};
}

void VirtualPositioner::clearFault(VpFault fault) {
    std::lock_guard lock(mutex_);
    faults_.erase(fault);
}

void VirtualPositioner::clearFaults() {
    std::lock_guard lock(mutex_);
    faults_.clear();
}

QList<VpRequest> VirtualPositioner::journal() const {
    std::lock_guard lock(mutex_);
    return journal_;
}

int VirtualPositioner::journalCount() const {
    std::lock_guard lock(mutex_);
    return int(journal_.size());
}

void VirtualPositioner::clearJournal() {
    std::lock_guard lock(mutex_);
    journal_.clear();
}

// Count is the total since the last clearJournal, not a number of further requests. Requests for
// other addresses or with a bad check byte count too. Returns false when the time runs out first.
bool VirtualPositioner::waitForRequests(int count, int timeoutMs) const {
    std::unique_lock lock(mutex_);
    return journalChanged_.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                                    [&] { return journal_.size() >= count; });
}

void VirtualPositioner::startStream(double periodMs) {
    {
        std::lock_guard lock(mutex_);
        streamPeriod_ = periodFromMs(periodMs);
        // The first frame comes one whole period from now. The wake below is needed because the
        // worker may be sleeping without a timeout.
        outgoing_->nextStream = Clock::now() + streamPeriod_;
    }
    wake();
}

// Takes no lock: the caller must hold mutex_. The two top bits of the first byte are ignored, as
// they carry flags and not the manufacturer: 0x26, 0x66, 0xA6 and 0xE6 all match 0x26.
bool VirtualPositioner::isOwnLongAddress(const std::array<uint8_t, 5>& a) const {
    return (a[0] & 0x3F) == (identity_.manufacturer & 0x3F) && a[1] == identity_.deviceType &&
           a[2] == uint8_t(identity_.deviceId >> 16) && a[3] == uint8_t(identity_.deviceId >> 8) &&
           a[4] == uint8_t(identity_.deviceId);
}

void VirtualPositioner::installStandardHandlers() {
    handlers_[0] = [](VirtualPositioner& vp, const VpRequest&) {
        // Identity: 254, manufacturer, device type, minimum preambles, universal
        // and device revision, software revision, hardware revision and
        // signalling code, flags, 3-byte device id.
        const Identity id = vp.identity();
        // Twelve data bytes in all. The shift puts the hardware revision in the upper five bits
        // and leaves the signalling code 0: revision 2 is sent as 0x10.
        VpAnswer answer;
        for (const uint8_t b :
             {uint8_t(254), id.manufacturer, id.deviceType, id.minPreambles, id.universalRevision,
              id.deviceRevision, id.softwareRevision, uint8_t(id.hardwareRevision << 3), id.flags,
              uint8_t(id.deviceId >> 16), uint8_t(id.deviceId >> 8), uint8_t(id.deviceId)})
            answer.data.append(char(b));
        return answer;
    };
    for (int command = 128; command <= 135; ++command) {
        // parameterCommand has no entry for 134, and its table lookup would throw.
        if (command != 134)
            handlers_[command] = [](VirtualPositioner& vp, const VpRequest& r) {
                return vp.parameterCommand(r);
            };
    }
    handlers_[150] = [](VirtualPositioner& vp, const VpRequest& r) {
        // Trend stream: data 1, then 1 (start) or 2 (stop) as two bytes.
        VpAnswer answer;
        if (r.data.size() < 3) return VpAnswer{5, {}};
        const uint16_t action = VpFrame::readU16(r.data, 1);
        if (action == 1) {
            std::chrono::nanoseconds period{};
            {
                // Held only for these two lines, since startStream takes the same mutex itself.
                std::lock_guard lock(vp.mutex_);
                vp.streamTick_ = 0; // the device counts its ticks from the start again
                period = vp.streamStartPeriod_;
            }
            vp.startStream(double(period.count()) / 1e6);
        } else if (action == 2)
            vp.stopStream();
        // The reply repeats the request's three bytes, also for an action that is neither start
        // nor stop.
        answer.data = r.data.left(3);
        return answer;
    };
    installVariableHandlers();
}

// Serves reads and writes in one path. The number beside each type is the count of value bytes a
// write carries, and 0 marks a read.
VpAnswer VirtualPositioner::parameterCommand(const VpRequest& r) {
    // 128/129 float, 130/131 signed 32-bit, 132/133 byte (write/read), 135 read text.
    static const std::map<int, std::pair<VpWireType, int>> kinds = {
        {128, {VpWireType::Float, 4}}, {129, {VpWireType::Float, 0}}, {130, {VpWireType::Int32, 4}},
        {131, {VpWireType::Int32, 0}}, {132, {VpWireType::Byte, 1}},  {133, {VpWireType::Byte, 0}},
        {135, {VpWireType::Text, 0}}};
    const auto kind = kinds.at(r.command);
    // Two bytes of parameter number plus the value: command 128 needs 6 bytes and 129 needs 2.
    // This also guarantees that handleRequest has filled in the parameter number.
    if (r.data.size() < 2 + kind.second) return VpAnswer{5, {}}; // too few data bytes
    std::lock_guard lock(mutex_);
    const uint16_t number = uint16_t(r.parameterNumber);
    // These hooks come before the lookup, so that a value they change is the one returned.
    if (kind.second == 0) {
        actions_.beforeRead(parameters_, number);
        rules_.beforeRead(number, parameters_);
    }
    // A copy: a write changes only this copy until the rules have accepted it, so a refused write
    // leaves the stored parameter as it was.
    std::optional<VpParameter> p = parameters_.get(number);
    if (!p || parametersLacking(firmware_).contains(number)) return VpAnswer{64, {}};
    if (p->type != kind.first) return VpAnswer{2, {}}; // invalid selection: the number has another type
    if (kind.second > 0) {
        double value = 0;
        if (kind.first == VpWireType::Float)
            value = p->f = std::bit_cast<float>(VpFrame::readU32(r.data, 2));
        else if (kind.first == VpWireType::Int32)
            value = p->i = int32_t(VpFrame::readU32(r.data, 2));
        else
            value = p->b = uint8_t(r.data.at(2));
        if (const uint8_t refused = rules_.checkWrite(number, value, parameters_))
            return VpAnswer{refused, {}};
        parameters_.set(number, *p);
        actions_.afterWrite(parameters_, number);
        rules_.afterWrite(number, parameters_);
        // Fetched again because the two hooks above may have changed the stored value; the reply
        // reports what the device now holds, not what was sent.
        p = parameters_.get(number);
        // The device id is the last part of the long address: the device answers to the new one.
        if (number == 156) identity_.deviceId = uint32_t(p->i) & 0xFFFFFF;
    }
    return VpAnswer{0, parameterReplyData(number, *p)};
}

// Runs on the worker thread in stages: decide under the lock whether the request is ours, call the
// handler unlocked, then take the lock again to apply faults, build the bytes and journal the
// request, and finally schedule the output unlocked, because schedule() locks for itself.
void VirtualPositioner::handleRequest(const VpFrame::ParsedRequest& parsed) {
    VpRequest r;
    r.command = parsed.command;
    r.longFrame = parsed.longFrame;
    r.address = parsed.address;
    // A short address is the low six bits: 0x82 addresses device 2. Long frames get -1.
    r.shortAddress = parsed.longFrame ? -1 : (parsed.address[0] & 0x3F);
    r.data = parsed.data;
    r.frame = parsed.raw;
    r.checkOk = parsed.checkOk;
    if (r.command >= 128 && r.command <= 135 && r.data.size() >= 2)
        r.parameterNumber = VpFrame::readU16(r.data, 0);

    Handler handler;
    {
        std::lock_guard lock(mutex_);
        // A short frame is accepted only for command 0 at the polling address; other commands need
        // the long address. A request that fails here gets no reply but is still journaled.
        r.addressedToUs =
            r.checkOk && (r.longFrame ? isOwnLongAddress(r.address)
                                      : (r.shortAddress == identity_.pollingAddress && r.command == 0));
        const auto it = handlers_.find(r.command);
        if (r.addressedToUs && it != handlers_.end()) handler = it->second;
    }
    VpAnswer answer{64, {}}; // command not implemented
    if (r.addressedToUs && handler) answer = handler(*this, r);

    ReplyPlan plan;
    bool echo = false;
    QByteArray late; // a reply held back from the request before
    {
        std::lock_guard lock(mutex_);
        // Read before the countdown below, which may erase the entry on its last reply.
        echo = faults_.count(VpFault::Echo) != 0;
        // Takes the held reply and empties the member in one step. Any request releases it, even
        // one for another device.
        late.swap(heldReply_);
        if (r.addressedToUs) {
            ReplyDraft draft;
            draft.longFrame = r.longFrame;
            draft.address = QByteArray(reinterpret_cast<const char*>(r.address.data()), r.longFrame ? 5 : 1);
            draft.command = uint8_t(r.command);
            draft.responseCode = answer.responseCode;
            draft.deviceStatus = deviceStatus_;
            if (coldStartReplies_ > 0) {
                draft.deviceStatus |= 0x20; // cold start: the first replies after a reset
                --coldStartReplies_;
            }
            if (!isErrorCode(answer.responseCode)) draft.data = answer.data;
            // Faults in the order of the table, each counting this reply.
            std::vector<std::pair<const FaultRule*, int>> active;
            // Gathers all active faults before applying one, since erasing a used-up entry would
            // lose its argument. With remaining at 1 the fault still acts on this reply and is
            // then removed.
            for (auto it = faults_.begin(); it != faults_.end();) {
                active.emplace_back(&faultTable().at(it->first), it->second.argument);
                if (it->second.remaining > 0 && --it->second.remaining == 0)
                    it = faults_.erase(it);
                else
                    ++it;
            }
            // Every draft change precedes the build and every byte change follows it, whatever
            // order the faults were set in.
            for (const auto& [rule, argument] : active)
                if (rule->onDraft) rule->onDraft(draft, argument);
            plan.bytes =
                VpFrame::buildReply(draft.longFrame, draft.address, draft.command, draft.responseCode,
                                    draft.deviceStatus, draft.data, draft.preambles);
            // Reads parameters_ without locking and refers to locals by reference, so it may be
            // used only inside this locked block. It builds a normal reply with response code 0,
            // whatever the draft has become.
            const auto sameCommandReplyFor = [this, &r, &draft](int parameter) {
                const std::optional<VpParameter> other = parameters_.get(uint16_t(parameter));
                if (r.parameterNumber < 0 || !other) return QByteArray();
                return VpFrame::buildReply(draft.longFrame, draft.address, uint8_t(r.command), 0, deviceStatus_,
                                           parameterReplyData(uint16_t(parameter), *other), 5);
            };
            const FaultContext context{r, [this] { return streamFrameLocked(); }, sameCommandReplyFor};
            for (const auto& [rule, argument] : active)
                if (rule->onBytes) rule->onBytes(plan, argument, context);
            // A held reply counts as answered in the journal; only silence does not.
            r.answered = !plan.silent;
        }
        journal_.append(r);
    }
    // Comes before the reply is scheduled, so a caller of waitForRequests may wake before the
    // reply's bytes are on the line.
    journalChanged_.notify_all();
    if (echo) schedule(r.frame + QByteArray(2, '\0'), 0); // with the two trailing zero bytes
    // Without a reply to send now, an earlier held one goes out alone. A reply that is itself held
    // then takes its place until the next request.
    if (!r.answered || plan.held) {
        if (!late.isEmpty()) schedule(late, 0);
        if (plan.held) {
            std::lock_guard lock(mutex_);
            heldReply_ = plan.bytes;
        }
        return;
    }
    plan.bytes.prepend(late); // the late reply and this one back to back, in one write
    // Keeps the split inside the current reply: with 20 late bytes in front, a split at 7 moves to
    // 27.
    if (plan.splitAt >= 0) plan.splitAt += int(late.size());
    if (plan.splitAt >= 0) {
        schedule(plan.bytes.left(plan.splitAt), plan.delayMs);
        schedule(plan.bytes.mid(plan.splitAt), plan.pauseMs, true);
    } else {
        schedule(plan.bytes, plan.delayMs);
    }
}

void VirtualPositioner::schedule(QByteArray bytes, int delayMs, bool afterLastByte) {
    {
        std::lock_guard lock(mutex_);
        Outgoing& out = *outgoing_;
        const auto now = Clock::now();
        // With afterLastByte the delay starts when the earlier bytes are out: a first part due at
        // 1500 ms and a pause of 10 ms put the second part at 1510 ms.
        auto at = (afterLastByte ? std::max(now, out.lineFreeAt) : now) + std::chrono::milliseconds(delayMs);
        if (lineBaud_ <= 0) {
            out.queue.emplace(at, std::move(bytes));
        } else {
            // One character of 11 bits at a time, as a UART sends them.
            const auto character =
                std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(11.0 / lineBaud_));
            // A paced line sends one thing at a time, so new bytes wait for those already
            // scheduled. At 1200 baud a character takes 11/1200 s, about 9.2 ms, and ten of them
            // about 92 ms.
            at = std::max(at, out.lineFreeAt);
            for (const char c : bytes) {
                out.queue.emplace(at, QByteArray(1, c));
                at += character;
            }
        }
        out.lineFreeAt = std::max(out.lineFreeAt, at);
    }
    wake();
}

void VirtualPositioner::setLineBaud(int baud) {
    std::lock_guard lock(mutex_);
    // Zero or less switches pacing off; bytes already queued keep their times.
    lineBaud_ = std::max(0, baud);
}

// Each round collects the due work under the lock, writes it unlocked, and sleeps until the next
// due time, a wake or input. The parser lives outside the loop so that a request split over
// several reads is still put together.
void VirtualPositioner::run() {
    VpFrame::RequestParser parser;
    for (;;) {
        int64_t timeoutNs = -1;
        QList<QByteArray> due;
        bool streamDue = false;
        bool masterUsable = false;
        {
            std::lock_guard lock(mutex_);
            if (stopping_) return;
            if (hangUpRequested_) {
                // Closes both ends, so the tool sees the line go away. wakeFd_ stays open, as
                // stop() still needs it to reach this thread.
                for (int* fd : {&master_, &keepOpen_}) {
                    if (*fd >= 0) ::close(*fd);
                    *fd = -1;
                }
                outgoing_->queue.clear();
                streamPeriod_ = {};
                hangUpRequested_ = false;
                hangUpDone_.notify_all();
            }
            masterUsable = master_ >= 0;
            const auto now = Clock::now();
            if (streamPeriod_.count() > 0 && now >= outgoing_->nextStream) {
                // Due times follow the period; after a stall the stream starts afresh.
                outgoing_->nextStream += streamPeriod_;
                // With a period of 10 ms and a frame due at 100, waking at 105 makes the next due
                // at 110, so small delays do not add up. Waking at 135 makes it 145 instead of
                // sending the missed frames in a burst.
                if (outgoing_->nextStream <= now) outgoing_->nextStream = now + streamPeriod_;
                streamDue = true;
            }
            while (!outgoing_->queue.empty() && outgoing_->queue.begin()->first <= now) {
                due.append(outgoing_->queue.begin()->second);
                outgoing_->queue.erase(outgoing_->queue.begin());
            }
            // The maximum stands for nothing pending; timeoutNs then stays -1 and ppoll waits
            // without a limit.
            auto next = Clock::time_point::max();
            if (!outgoing_->queue.empty()) next = outgoing_->queue.begin()->first;
            if (streamPeriod_.count() > 0) next = std::min(next, outgoing_->nextStream);
            if (next != Clock::time_point::max())
                timeoutNs = std::max<int64_t>(0, std::chrono::duration_cast<std::chrono::nanoseconds>(next - now).count());
        }
        // schedule() also wakes the eventfd, so the poll below returns at once and the frame is
        // written in the next round.
        if (streamDue)
            if (const QByteArray frame = streamFrame(); !frame.isEmpty()) schedule(frame, 0);
        for (const QByteArray& bytes : due) {
            if (!masterUsable) continue;
            // A line nobody listens to: what does not fit is lost.
            const char* p = bytes.constData();
            qsizetype left = bytes.size();
            while (left > 0) {
                const ssize_t n = ::write(master_, p, size_t(left));
                if (n > 0) {
                    p += n;
                    left -= n;
                } else if (!(n < 0 && errno == EINTR)) {
                    break;
                }
            }
        }
        if (!due.isEmpty()) continue; // recompute what is due next

        pollfd fds[2] = {{wakeFd_, POLLIN, 0}, {master_, POLLIN, 0}};
        // ppoll: the stream's period is kept to the microsecond.
        timespec wait{timeoutNs / 1000000000, long(timeoutNs % 1000000000)};
        const int count = ::ppoll(fds, masterUsable ? 2 : 1, timeoutNs < 0 ? nullptr : &wait, nullptr);
        // An interrupted poll leaves revents at zero, so the loop simply goes round again.
        if (count < 0 && errno != EINTR) return;
        if (fds[0].revents & POLLIN) {
            uint64_t value = 0;
            // Resets the counter, so several wakes cost one round; left unread, it would make
            // every later poll return at once.
            [[maybe_unused]] const ssize_t n = ::read(wakeFd_, &value, sizeof value);
        }
        if (masterUsable && (fds[1].revents & POLLIN)) {
            char chunk[512];
            const ssize_t n = ::read(master_, chunk, sizeof chunk);
            if (n > 0) {
                // One read may hold several requests or only part of one; complete ones are
                // handled in the order they arrived.
                for (const VpFrame::ParsedRequest& request : parser.feed(QByteArray(chunk, n)))
                    handleRequest(request);
            }
        } else if (masterUsable && (fds[1].revents & (POLLHUP | POLLERR | POLLNVAL))) {
            // Cannot happen while keepOpen_ holds the tool end; never spin on it.
            std::lock_guard lock(mutex_);
            ::close(master_);
            master_ = -1;
        }
    }
}
