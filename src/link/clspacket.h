// The HART master codec for one positioner: builds the request data of a
// command (Prepare), wraps it into a request frame (Complete), exchanges the
// frame through the serial-link library and parses the reply byte by byte
// (SendRec). A reply that passes every check is handed to the reply decoder.
// The outcome of every exchange is one PacketError class and a detail code.
#pragma once

#include <QByteArray>
#include <QString>
#include <array>
#include <cstdint>
#include <span>
#include <stdexcept>

class DecodeHost;
class PacketHost;
class PacketLink;

// GetError classes.
enum PacketError : int16_t {
    PacketIncomplete = -1,       // reply ended before its check byte, or nothing exchanged yet
    PacketOk = 0,                // good reply, decoded (response code 0 or 8)
    PacketResponseCode = 1,      // good frame, response code other than 0 and 8
    PacketReplyTooShort = 3,     // good frame whose data is too short for its command: not decoded
    PacketTimeout = 2,           // time-out reported by the library
    PacketBadDelimiter = 4,      // delimiter other than 0x06 and 0x86
    PacketCommandMismatch = 5,   // reply command does not match the request
    PacketByteCountTooLarge = 6, // reply byte count above 50
    PacketBadCheckByte = 7,      // check byte wrong
    PacketAddressMismatch = 8,   // short-frame reply from another polling address
    PacketRuntimeError = 9,      // run-time error building or exchanging the frame; detail = error number
    PacketLibraryError = 10,     // library error; detail = the library's result
    PacketPortNotOpen = 11,      // port not open, nothing sent; detail 1
};

// A short English description of a GetError class, for diagnostics.
QString PacketErrorText(int16_t errorClass);

// Run-time error numbers reported as the detail of class 9.
enum PacketRuntimeErrorNumber : int16_t {
    RuntimeErrInvalidArgument = 5,  // e.g. a character packed ASCII cannot carry
    RuntimeErrOverflow = 6,         // a value that does not fit its field
    RuntimeErrTypeMismatch = 13,    // a data text that is not a number
    RuntimeErrInternal = 51,        // any other failure inside an exchange or the decoder
    RuntimeErrRoutineMissing = 453, // serial-link library routine not found
};

// Thrown by the codec's helpers, by a link or by the decoder to end the current
// step with class 9 and this error number.
class PacketRuntimeFailure : public std::runtime_error {
public:
    explicit PacketRuntimeFailure(int16_t number, const char* what = "packet run-time error")
        : std::runtime_error(what), m_number(number) {}
    int16_t number() const { return m_number; }

private:
    int16_t m_number;
};

enum class PackedAsciiDirection { Pack, Unpack };

class clsPacket {
public:
    static constexpr int kMaxData = 51;      // ReqData, RxData
    static constexpr int kFrameSize = 101;   // TxFrame, RxBuffer
    static constexpr int kRxCapacity = 100;  // receive capacity handed to the library
    static constexpr int kMinPreambles = 2;  // bounds of the device's preamble count
    static constexpr int kMaxPreambles = 20; //   (keeps the frame inside TxFrame)
    static constexpr int kDefaultPreambles = 5;

    // host and link must outlive the packet.
    clsPacket(PacketHost& host, PacketLink& link);
    virtual ~clsPacket() = default;
    clsPacket(const clsPacket&) = delete;
    clsPacket& operator=(const clsPacket&) = delete;

    void ClearAll();
    bool Prepare(int16_t command, int32_t parameter, const QString& data);
    void Complete(int16_t command, const QString& pollingaddress, bool flglongaddress);
    void SendRec(int16_t command, QString pollingaddress, bool flglongaddress);
    void ResetRequestLongAddress();
    void SetPortHandle(int32_t handle);
    // Where the decoder writes what a reply carries; nullptr puts back the
    // default (DefaultDecodeHost(), in the tool the windows). host must outlive the packet.
    void SetDecodeHost(DecodeHost* host);
    int16_t GetError() const { return ErrorValue; }
    int16_t GetErrorCode() const { return ErrorCodeValue; }
    int16_t GetCommand() const { return RxCommand; }
    int16_t GetResponseCode() const { return ResponseCode; }
    int16_t GetDeviceStatus() const { return DeviceStatus; }
    QString GetResponseCodeMessage() const;
    bool IsResponseCodeEqualCmdNotImplemented() const;
    bool IsResponseCodeEqualCheckSumErr() const;
    // The response-code byte has bit 7 set: the device reports that it could not
    // read the request (communication-error summary; 136 is one of them). The
    // request engine retries every such reply.
    bool IsResponseCodeCommError() const;

    // What the last exchange met besides its reply: stale bytes the library
    // discarded before sending the request (the first of them kept to show), trend
    // stream frames (command 160) passed over while waiting for the reply, and
    // replies of the same parameter command (128..135) for another parameter number
    // than the request's, passed over as stale (with the number the last one carried).
    int32_t GetStaleBytesDiscarded() const { return StaleDiscarded; }
    const QByteArray& GetStaleBytesShown() const { return StaleShown; }
    int GetStreamFramesPassedOver() const { return StreamFramesPassedOver; }
    int GetStaleRepliesPassedOver() const { return StaleRepliesPassedOver; }
    int32_t GetStaleReplyParameter() const { return StaleReplyParameter; }
    // A whole frame is already there for the next receive-only exchange (no port: false).
    bool FrameWaiting() const;

    // The device's minimum preamble count (identity replies), kept within
    // kMinPreambles..kMaxPreambles: below gives kDefaultPreambles, above kMaxPreambles.
    void SetNumPreambles(int count);
    int GetNumPreambles() const { return NumPreambles; }
    const std::array<uint8_t, 5>& GetLongAddress() const { return LongAddress; }
    // The frame built by Complete, trailing zeros included.
    QByteArray TxFrameBytes() const;
    // Reply data of the last parsed reply: 0 response code, 1 device status, then data.
    const std::array<uint8_t, kMaxData>& ReplyData() const { return RxData; }
    uint8_t ReplyByteCount() const { return RxByteCount; }

    // HART packed ASCII. Pack: count characters of text (each 0x20..0x5F) into
    // bytes from start, 6 bits each, most significant first; returns the number
    // of whole bytes. Unpack: count bytes from start into text; returns the
    // number of characters. -1: count above 50 or the bytes do not fit;
    // -2: packing a text shorter than count; -3: a character packed ASCII cannot carry.
    static int PackedAscii(PackedAsciiDirection direction, int count, QString& text, int start,
                           std::span<uint8_t> bytes);
    // A response-code byte with bit 7 set (255 stands for "none" and is not one).
    static bool IsCommErrorCode(int code);
    // The texts of the response codes; "" for a code without one. A code with bit 7
    // set names the communication errors whose bits are set.
    static QString ResponseCodeMessage(int code);
    // True when Prepare can carry data as the value of the parameter write command
    // (128 single, 130 signed 32-bit, 132 byte) by the same rules it builds the
    // frame with (WireData::WriteDataFits); false for a text that is not a number, a
    // value that does not fit or any other command. Lets a caller refuse a value
    // before anything is sent.
    static bool WriteDataFits(int16_t command, const QString& data);

private:
    enum RxParserState {
        RxWaitDelimiter = 1,
        RxShortAddr,
        RxLongAddr,
        RxCommandByte,
        RxCount,
        RxDataBytes,
        RxCheck
    };

    void ResetReceiveState();
    void AddDataByte(uint8_t value);
    // The reply decoder: writes the values of a good reply into the windows and
    // stores. Called once per reply whose frame passed every check and whose
    // response code is 0 or 8. It may run a nested request on this object.
    virtual void DecodeResponse();
    void StoreLongAddress();
    // The branches of the decoder (clspacket_decode.cpp).
    void DecodeIdentity();
    void DecodeDynamicVariables();
    void DecodeDeviceVariables();
    void DecodeParameter(int16_t command);
    void DecodeParameterText();
    void DecodeTrendSample();
    // The reply is too short for its command's layout: ends the decoding before
    // anything was written; the exchange gets class 3.
    void RequireByteCount(int count) const;
    struct ReplyTooShortSignal {};

    void SetError(int16_t errorClass, int16_t detail);
    void AddPackedText(const QString& text, int width, int packedBytes, bool& packed);
    void ParseReply(int16_t command, const QString& pollingaddress, bool flglongaddress);
    void FinishGoodFrame(bool flglongaddress);
    // One call of the library: the request (length 0: receive only); false when no
    // reply came (the class is set then).
    bool ExchangeOnce(uint8_t requestLen);
    // A stream frame met in the exchange of another request: decoded as a sample
    // only while the trend runs, then the exchange reads on.
    void PassOverStreamFrame(bool checkOk);
    // A good frame of the request's own parameter command that names another
    // parameter: a reply left over from an earlier exchange, not this one's.
    bool IsOtherParameterReply(int16_t command) const;

    PacketHost& Host;
    PacketLink& Link;
    // nullptr: the default host of the moment (DefaultDecodeHost), so that a packet
    // made before the windows installed theirs still writes them.
    DecodeHost* Decode = nullptr;
    DecodeHost& DecodeTo() const;
    // A command-150 restart started by a trend sample is running (it may yield).
    bool TrendRestartInFlight = false;
    // The frame being parsed is a stream frame in another request's exchange.
    bool PassingOverStream = false;
    // The parser passed over a stream frame: the exchange reads the next frame.
    bool ReadNextFrame = false;
    int32_t StaleDiscarded = 0;
    QByteArray StaleShown;
    int StreamFramesPassedOver = 0;
    int StaleRepliesPassedOver = 0;
    int32_t StaleReplyParameter = -1;

    uint8_t NumPreambles = kDefaultPreambles;
    std::array<uint8_t, 5> LongAddress{};
    int32_t PortHandle = -1;
    std::array<uint8_t, kMaxData> ReqData{};
    uint8_t ReqDataLen = 0;
    std::array<uint8_t, kFrameSize> TxFrame{};
    uint8_t TxLen = 0;
    // Prepare or Complete failed with class 9: until the next ClearAll / Prepare,
    // Complete builds nothing and SendRec sends nothing.
    bool RequestInvalid = false;
    std::array<uint8_t, kFrameSize> RxBuffer{};
    int32_t RxLen = 0;
    int32_t RxState = RxWaitDelimiter;
    uint8_t RxPreambles = 0;
    uint8_t RxChecksum = 0;
    uint8_t RxDelimiter = 0;
    uint8_t RxShortAddress = 0;
    std::array<uint8_t, 6> RxLongAddress{};
    uint8_t RxLongAddrIdx = 0;
    int16_t RxCommand = -1;
    uint8_t RxByteCount = 0;
    uint8_t RxDataIdx = 0;
    std::array<uint8_t, kMaxData> RxData{};
    uint8_t ResponseCode = 255;
    uint8_t DeviceStatus = 255;
    int16_t ErrorValue = PacketIncomplete;
    int16_t ErrorCodeValue = 0;
};
