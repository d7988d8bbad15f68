// The virtual positioner: a HART slave on a pseudo-terminal that answers as the
// Pelvo positioner, for end-to-end tests and for trying the tool without a
// device. Its I/O runs on its own thread, so it answers while the tool's thread
// waits inside the serial-link library.
//
// Growing it: a new command is one handler (setCommandHandler, or a line in
// installStandardHandlers()); a new fault is one VpFault value and one entry
// of the fault table in virtual_positioner.cpp.
#pragma once

#include "vp_actions.h"
#include "vp_device_rules.h"
#include "vp_frame.h"
#include "vp_parameters.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <array>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <thread>

// One request frame the positioner received, as the tests see it.
struct VpRequest {
    int command = -1;
    bool longFrame = false;
    int shortAddress = -1;            // polling address of a short frame (bits 0..5), -1 for long frames
    std::array<uint8_t, 5> address{}; // address bytes as received
    int parameterNumber = -1;         // commands 128..135 with at least 2 data bytes
    QByteArray data;
    QByteArray frame; // the raw frame from the first preamble to the check byte
    bool checkOk = false;
    bool addressedToUs = false; // right address (and, in a short frame, command 0)
    bool answered = false;      // a reply was scheduled (not silenced by a fault)
};

// What a command handler answers: response code and the data after the two
// status bytes. A response code other than 0 and 8 sends no data.
struct VpAnswer {
    uint8_t responseCode = 0;
    QByteArray data;
};

enum class VpFault {
    Silence,                 // no reply at all
    Delay,                   // reply after argument ms (default 1500: past the time-out)
    BadCheckByte,            // wrong check byte
    ResponseCode,            // response code = argument (default 136), no data unless 8
    ResponseCodeWithData,    // response code = argument (default 6), the command's data still sent
    WrongShortAddress,       // short-frame reply with polling address + 1
    WrongCommand,            // command byte + 1
    ByteCountAbove50,        // data padded so that the byte count is argument (default 60)
    CutShort,                // the last argument bytes (default 3) are never sent
    SplitWithPause,          // first half, pause of argument ms (default 10), second half
    Garbage,                 // argument garbage bytes (default 3) before the preambles
    SingleFfBeforeDelimiter, // only one preamble
    Oversize,                // data padded so that the frame exceeds 100 bytes (default 120 data bytes)
    Echo,                    // every request is sent back at once, as a HART modem echoes it
    NoiseBehind,             // argument zero bytes (default 2) right behind the reply, in the same write
    StreamFrameBehind,       // a command-160 stream frame right behind the reply, in the same write
    StreamFrameBefore,       // argument command-160 stream frames (default 1) right before the reply, in the same write
    LateReply,               // the reply is held back until the next request arrives, then sent first
    DoubledReply,            // the reply sent twice, back to back in one write
    TrailerBehind,           // bytes behind the check byte: argument 1 "FF FF 00", 2 "00 FF 00 FF 06"
    StatusOnly,              // the reply carries only its two status bytes (response code as it is)
    OtherParameterBefore,    // to a parameter command (128..135): a reply of the same command for parameter
                             // argument, with that parameter's value, right before the reply, in the same write
};

// A channel of the trend stream, in the order of the frame after the tick count.
enum class VpStreamChannel { ActPos, ReqPos, PA, DP, PI };

// A scripted waveform of one stream channel, by frame number n (counted over the whole
// run of the positioner): Ramp base + amplitude x (n mod period) / period, Step base
// for the first half of each period and base + amplitude for the second, Sine
// base + amplitude x sin(2 pi n / period). Values are rounded and kept within 16 bits.
struct VpWaveform {
    enum class Kind { Ramp, Step, Sine };
    Kind kind = Kind::Ramp;
    double base = 0;
    double amplitude = 0;
    int periodFrames = 20;
};

// Faults of the stream frames themselves (the replies have VpFault).
enum class VpStreamFault {
    Silence,      // the frame is not sent (its tick count still passes)
    BadCheckByte, // wrong check byte
    CutShort,     // the last argument bytes (default 3) are never sent
};

// One stream frame as the positioner made it: its number, tick count, the five values
// (VpStreamChannel order), when it went out and what a fault did to it.
struct VpStreamRecord {
    int index = 0;
    uint16_t tick = 0;
    std::array<int16_t, 5> values{};
    std::chrono::steady_clock::time_point sentAt{};
    bool sent = true;
    std::optional<VpStreamFault> fault;
};

// The firmware the positioner runs: its version text (parameter 165, Cfg_Param 83)
// and the parameters it lacks, which it answers with response code 64.
enum class VpFirmware { V1_6, V1_2, V1_1, Debug };

class VirtualPositioner {
public:
    struct Identity {
        uint8_t manufacturer = 0x61;
        uint8_t deviceType = 0xE2;
        uint8_t minPreambles = 5;
        uint8_t universalRevision = 5;
        uint8_t deviceRevision = 1;
        uint8_t softwareRevision = 6;
        uint8_t hardwareRevision = 1;
        uint8_t flags = 0;
        uint32_t deviceId = 0x0012AB; // 24 bits
        uint8_t pollingAddress = 0;
    };
    using Handler = std::function<VpAnswer(VirtualPositioner&, const VpRequest&)>;

    VirtualPositioner();
    ~VirtualPositioner();
    VirtualPositioner(const VirtualPositioner&) = delete;
    VirtualPositioner& operator=(const VirtualPositioner&) = delete;

    // Opens the pseudo-terminal and starts answering. false with a reason on failure.
    // After stop() (or hangUp() and stop()) it starts on a new pseudo-terminal with
    // a new path, as an adapter plugged in again; parameters, faults and journal stay.
    bool start(QString* error = nullptr);
    void stop();
    // The path the tool opens (/dev/pts/N).
    QString toolPath() const;
    // Closes the device end as an unplugged adapter would: the tool end hangs up.
    void hangUp();

    Identity identity() const;
    void setIdentity(const Identity& identity); // also sets the device-id parameter
    // Long address the tool learns: manufacturer, device type, 3-byte id.
    std::array<uint8_t, 5> longAddress() const;
    void setDeviceStatus(uint8_t status);

    // Parameters by device parameter number.
    bool hasParameter(int number) const;
    std::optional<VpParameter> parameter(int number) const;
    void setParameter(int number, const VpParameter& value);
    void removeParameter(int number); // later requests get response code 64
    int parameterCount() const;

    // The request register's actions (store, restore, self-tune): configure or read
    // them under the positioner's lock.
    void withActions(const std::function<void(VpActions&)>& use);

    // Ranges, write protection in service and the calibration points of the request
    // register (see vp_device_rules.h); the change runs under the positioner's lock.
    void configureDeviceRules(const std::function<void(VpDeviceRules&)>& change);
    // Code of the calibration point the request register runs now; 0 when none.
    int runningCalibration() const;

    // Firmware profile (V1_6 at start): the text of parameter 165 and the parameters
    // the firmware lacks (the download reads that need a newer minor).
    void setFirmware(VpFirmware firmware);
    VpFirmware firmware() const;
    static QByteArray firmwareText(VpFirmware firmware);
    static QList<int> parametersLacking(VpFirmware firmware);

    // HART variables of commands 3 and 33 by code: 0 actual and 1 requested position
    // (%), 2 input current (mA), 3 PI, 4 PA, 5 DP (bar, unit 7), 6 temperature
    // (degrees C, unit 32), 7 VI (V). Command 3 sends 2, then 0 and 1 with their units.
    struct DeviceVariable {
        uint8_t unit = 0;
        float value = 0;
    };
    void setDeviceVariable(int code, uint8_t unit, float value);
    DeviceVariable deviceVariable(int code) const;

    // Message (32 characters), tag (8), descriptor (16) and date of commands 12, 13,
    // 17 and 18; the writes store what they carry.
    struct IdentityTexts {
        QByteArray message = "PELVO POSITIONER";
        QByteArray tag = "PV-101";
        QByteArray descriptor = "FEED WATER VALVE";
        uint8_t day = 24, month = 12, year = 125; // year - 1900
    };
    IdentityTexts identityTexts() const;
    void setIdentityTexts(const IdentityTexts& texts);

    // Additional status of command 48: five bytes (status words 1..3, word 4 as two).
    void setAdditionalStatus(const QByteArray& bytes);

    // A simulated reset: the stream stops, its tick count restarts, and the next
    // `replies` replies carry the cold-start bit (0x20) in their device status.
    void simulateReset(int replies = 1);

    // The stream that command 150 starts: its period in milliseconds, to the
    // microsecond (62.4 at start: the device's 4 ticks of 15.6 ms), the tick count of
    // the next frame and its step per frame (4 at start), the values sent.
    static constexpr double kDeviceStreamPeriodMs = 62.4;
    void setStreamPeriod(double periodMs);
    void setStreamTick(uint16_t next, uint16_t step = 4);
    uint16_t streamTick() const;
    struct StreamValues {
        int16_t actPos = 5000; // 0.01 %; each frame adds (n % 20) x 10
        int16_t reqPos = 5000;
        int16_t pa = 2500; // mbar
        int16_t dp = 120;
        int16_t pi = 4000;
        bool vary = true; // false: actPos as given in every frame
    };
    void setStreamValues(const StreamValues& values);
    // A scripted waveform in place of a channel's value; none gives the value back.
    void setStreamWaveform(VpStreamChannel channel, std::optional<VpWaveform> wave);
    // A fault for the next `frames` stream frames (-1: until cleared); argument 0 takes
    // the fault's default.
    void setStreamFault(VpStreamFault fault, int frames, int argument = 0);
    void clearStreamFaults();
    // Every stream frame made since the start (or the last clear), in order.
    QList<VpStreamRecord> streamJournal() const;
    void clearStreamJournal();

    // Commands: the standard set is installed by the constructor.
    void setCommandHandler(int command, Handler handler);

    // Faults: active for the next `replies` replies (-1: until cleared);
    // argument 0 takes the fault's default.
    void setFault(VpFault fault, int replies = -1, int argument = 0);
    void clearFault(VpFault fault);
    void clearFaults();

    // The journal of every request frame received, in order.
    QList<VpRequest> journal() const;
    int journalCount() const;
    void clearJournal();
    // Waits until the journal holds at least `count` entries.
    bool waitForRequests(int count, int timeoutMs) const;

    // Paces what it sends at the line speed (11-bit characters) instead of all
    // at once, as a pseudo-terminal would; 0 = no pacing (the default).
    void setLineBaud(int baud);

    // Stream: command-160 frames sent unasked to the own long address.
    // The first frame follows one period after the call; later ones keep the period
    // from the previous frame's due time, so the stream does not drift.
    void startStream(double periodMs);
    void stopStream();
    // Sends `count` stream frames at once, in a single write.
    void pushStreamFrames(int count);
    int streamFramesSent() const;
    QByteArray streamFrame(); // the next stream frame (advances the tick count)

private:
    struct FaultSetting {
        int remaining = -1;
        int argument = 0;
    };
    struct Outgoing;
    void run();
    QByteArray streamFrameLocked();
    void handleRequest(const VpFrame::ParsedRequest& parsed);
    void installStandardHandlers();
    VpAnswer parameterCommand(const VpRequest& request);
    bool isOwnLongAddress(const std::array<uint8_t, 5>& address) const;
    // Sends bytes after delayMs, counted from now or, with afterLastByte, from the
    // end of what is already scheduled.
    void schedule(QByteArray bytes, int delayMs, bool afterLastByte = false);
    void wake();

    void installVariableHandlers();
    VpAnswer identityTextCommand(const VpRequest& request);

    VpFirmware firmware_ = VpFirmware::V1_6;
    std::map<int, DeviceVariable> variables_;
    IdentityTexts texts_;
    QByteArray additionalStatus_ = QByteArray(5, '\0');
    int coldStartReplies_ = 0;
    std::chrono::nanoseconds streamStartPeriod_ = periodFromMs(kDeviceStreamPeriodMs);
    uint16_t streamTickStep_ = 4;
    StreamValues streamValues_;

    mutable std::mutex mutex_;
    mutable std::condition_variable journalChanged_;
    std::condition_variable hangUpDone_;
    Identity identity_;
    uint8_t deviceStatus_ = 0;
    VpParameters parameters_;
    VpActions actions_;
    VpDeviceRules rules_;
    std::map<int, Handler> handlers_;
    std::map<VpFault, FaultSetting> faults_;
    QList<VpRequest> journal_;
    std::unique_ptr<Outgoing> outgoing_;
    int lineBaud_ = 0;
    QByteArray heldReply_; // LateReply: sent when the next request arrives
    static std::chrono::nanoseconds periodFromMs(double ms);
    int16_t streamChannelValue(VpStreamChannel channel, int frame, int16_t given) const;
    std::chrono::nanoseconds streamPeriod_{0}; // 0: not streaming
    std::map<VpStreamChannel, VpWaveform> waves_;
    std::map<VpStreamFault, FaultSetting> streamFaults_;
    QList<VpStreamRecord> streamJournal_;
    int streamSent_ = 0;
    uint16_t streamTick_ = 0;
    bool hangUpRequested_ = false;
    bool stopping_ = false;

    int master_ = -1;
    int keepOpen_ = -1; // a tool-side descriptor held so the device end never sees a hang-up
    int wakeFd_ = -1;
    QString toolPath_;
    std::thread thread_;
};
