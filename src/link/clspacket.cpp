/*
 * Builds HART request frames, runs the exchange over the serial link and parses the reply byte by
 * byte. A request goes through Prepare, which fills the data bytes, then Complete, which wraps
 * them in a frame, then SendRec, which sends it and reads until its own reply, an error or a
 * time-out. The steps share the object's request, receive and error fields; a failure in the first
 * two sets RequestInvalid, which stops the later ones. Good replies go to DecodeResponse, which
 * may start a nested request on the same object, so outcomes are saved around it.
 */
#include "link/clspacket.h"

#include "link/decodehost.h"
#include "link/interlock.h"
#include "link/packethost.h"
#include "link/packetlink.h"
#include "model/program_state.h"
#include "model/wire_data.h"
#include "platform/exchangetiming.h"
#include "platform/qvlib.h"

#include <QStringList>

#include <algorithm>
#include <chrono>
#include <cmath>

namespace {

constexpr uint8_t kPreamble = 0xFF;
constexpr uint8_t kMasterShortDelimiter = 0x02;
constexpr uint8_t kMasterLongDelimiter = 0x82;
constexpr uint8_t kSlaveShortDelimiter = 0x06;
constexpr uint8_t kSlaveLongDelimiter = 0x86;
constexpr uint8_t kPrimaryMasterBit = 0x80;
constexpr uint8_t kBurstBit = 0x40;
// The six low bits of the address byte hold the polling address; the two bits above are flags and
// are left out of comparisons.
constexpr uint8_t kPollingAddressMask = 0x3F;
constexpr uint8_t kColdStartBit = 0x20;
constexpr int kTrendSampleCommand = 160;
constexpr int kStatusOnlyByteCount = 2;
constexpr int kMaxReplyByteCount = 50;
constexpr int kIdentityByteCount = 14;  // response code, status and the 12 identity bytes
constexpr uint8_t kCommErrorBit = 0x80; // response-code byte: communication-error summary
constexpr int32_t kStaleShown = 16;     // stale bytes kept to show in the log

// A number text as a whole number within lo..hi, rounded halves to even. A text
// that is not a number or a value that does not fit is a run-time error: the
// request is then not sent, rather than sent with a made-up value.
double wholeFromText(const QString& text, double lo, double hi, bool singlePrecision = false) {
    double whole = 0;
    switch (WireData::WholeOfText(text, lo, hi, singlePrecision, whole)) {
    case WireData::TextValue::NotNumber:
        throw PacketRuntimeFailure(RuntimeErrTypeMismatch, "data text is not a number");
    case WireData::TextValue::DoesNotFit:
        throw PacketRuntimeFailure(RuntimeErrOverflow, "value does not fit its field");
    case WireData::TextValue::Ok:
        break;
    }
    return whole;
}

uint8_t byteFromText(const QString& text, bool singlePrecision = false) {
    return uint8_t(wholeFromText(text, 0, 255, singlePrecision));
}

float singleFromText(const QString& text) {
    float value = 0;
    switch (WireData::SingleOfText(text, value)) {
    case WireData::TextValue::NotNumber:
        throw PacketRuntimeFailure(RuntimeErrTypeMismatch, "data text is not a number");
    case WireData::TextValue::DoesNotFit:
        throw PacketRuntimeFailure(RuntimeErrOverflow, "value does not fit a single");
    case WireData::TextValue::Ok:
        break;
    }
    return value;
}

// Upper case for ASCII letters only: anything else stays as it is, so that a
// character packed ASCII cannot carry is refused rather than changed.
QString asciiUpper(QString text) {
    for (QChar& c : text)
        if (c >= u'a' && c <= u'z') c = QChar(c.unicode() - 0x20);
    return text;
}

// Two digits and a blank per byte, with a blank at the end: bytes 6 and 128 give "06 80 ".
QString hexBytes(const QByteArray& bytes) {
    QString text;
    for (char b : bytes)
        text += QStringLiteral("%1 ").arg(uint8_t(b), 2, 16, QLatin1Char('0')).toUpper();
    return text;
}

} // namespace

// A class outside the list gives an empty text.
QString PacketErrorText(int16_t errorClass) {
    switch (errorClass) {
    case PacketIncomplete:
        return QStringLiteral("Incomplete reply");
    case PacketOk:
        return QStringLiteral("Good reply");
    case PacketResponseCode:
        return QStringLiteral("Device error response");
    case PacketReplyTooShort:
        return QStringLiteral("Reply too short for its command");
    case PacketTimeout:
        return QStringLiteral("Time-out");
    case PacketBadDelimiter:
        return QStringLiteral("Invalid delimiter");
    case PacketCommandMismatch:
        return QStringLiteral("Reply to another command");
    case PacketByteCountTooLarge:
        return QStringLiteral("Byte count above 50");
    case PacketBadCheckByte:
        return QStringLiteral("Invalid check byte");
    case PacketAddressMismatch:
        return QStringLiteral("Reply from another polling address");
    case PacketRuntimeError:
        return QStringLiteral("Run-time error");
    case PacketLibraryError:
        return QStringLiteral("Serial-link library error");
    case PacketPortNotOpen:
        return QStringLiteral("Port not open");
    default:
        return QString();
    }
}

// ClearAll does not set the preamble count, so it is given its default here. Port handle, long
// address and preamble count outlive a request and are left alone by ClearAll for that reason.
clsPacket::clsPacket(PacketHost& host, PacketLink& link)
    : Host(host), Link(link) {
    ClearAll();
    NumPreambles = kDefaultPreambles;
}

void clsPacket::ClearAll() {
    ReqData.fill(0);
    ReqDataLen = 0;
    TxFrame.fill(0);
    TxLen = 0;
    RequestInvalid = false;
    RxData.fill(0);
    RxBuffer.fill(0);
    ResetReceiveState();
    SetError(PacketIncomplete, 0);
}

// Puts the parser back to the start of a frame. RxCommand -1 cannot equal a received byte, and 255
// in the two status fields marks that no reply has been read. RxData and RxBuffer are not touched,
// so callers clear them as well.
void clsPacket::ResetReceiveState() {
    RxState = RxWaitDelimiter;
    PassingOverStream = false;
    RxCommand = -1;
    RxPreambles = 0;
    RxChecksum = 0;
    RxDelimiter = 0;
    RxShortAddress = 0;
    RxLongAddress.fill(0);
    RxLongAddrIdx = 0;
    RxByteCount = 0;
    RxDataIdx = 0;
    RxLen = 0;
    ResponseCode = 255;
    DeviceStatus = 255;
}

void clsPacket::SetError(int16_t errorClass, int16_t detail) {
    ErrorValue = errorClass;
    ErrorCodeValue = detail;
}

// Throws when the buffer is full; Prepare catches this and drops the whole request.
void clsPacket::AddDataByte(uint8_t value) {
    if (ReqDataLen >= kMaxData) throw PacketRuntimeFailure(RuntimeErrOverflow, "request data full");
    ReqData[ReqDataLen++] = value;
}

// Pads text on the left with blanks to width, upper-cases it and appends it
// packed; packed tells whether that gave packedBytes bytes (else nothing is added).
void clsPacket::AddPackedText(const QString& text, int width, int packedBytes, bool& packed) {
    // The text ends up right-justified. One longer than width is not refused: its first width
    // characters are packed.
    QString padded = asciiUpper(text.rightJustified(width, u' '));
    const int n =
        PackedAscii(PackedAsciiDirection::Pack, width, padded, ReqDataLen, std::span<uint8_t>(ReqData));
    if (n == -3) throw PacketRuntimeFailure(RuntimeErrInvalidArgument, "character not in packed ASCII");
    // The callers' widths give whole bytes: 8 characters make 6, 16 make 12 and 32 make 24. A
    // negative answer for lack of room leaves packed false.
    packed = n == packedBytes;
    if (packed)
        ReqDataLen = uint8_t(ReqDataLen + n);
    else
        std::fill(ReqData.begin() + ReqDataLen, ReqData.end(), uint8_t(0));
}

// Turns one command, parameter number and data text into request bytes. It works all or nothing: a
// text that does not convert empties the data, marks the request invalid and returns false. A
// command without a case of its own goes out with no data bytes.
bool clsPacket::Prepare(int16_t command, int32_t parameter, const QString& data) {
    ClearAll();
    try {
        if (command < 0 || command > 255)
            throw PacketRuntimeFailure(RuntimeErrOverflow, "command does not fit a byte");
        // Scratch space for the conversions below; addBuffer copies its first bytes into the
        // request.
        uint8_t buffer[4] = {};
        const auto addParameterNumber = [&] {
            if (parameter < 0 || parameter > 65535)
                throw PacketRuntimeFailure(RuntimeErrOverflow, "parameter number does not fit 16 bits");
            // These two bytes open the request data, where IsOtherParameterReply later compares
            // them with the reply.
            qvlib::getBytesUShortIeeeINV(parameter, buffer);
            AddDataByte(buffer[0]);
            AddDataByte(buffer[1]);
        };
        const auto addBuffer = [&](int count) {
            for (int k = 0; k < count; ++k)
                AddDataByte(buffer[k]);
        };
        switch (command) {
        case 6:
            AddDataByte(byteFromText(data));
            AddDataByte(0);
            break;
        case 17: {
            bool packed = false;
            AddPackedText(data, 32, 24, packed);
            break;
        }
        // The command writes tag, descriptor and date together. Parameter 1, 2 or 3 says which of
        // them comes from data; the other two are read back from the host so that they are
        // rewritten unchanged. The order is fixed: 6 bytes of tag, 12 of descriptor, then the
        // date.
        case 18: {
            bool packed = false;
            AddPackedText(parameter == 1 ? data : Host.HARTTag(), 8, 6, packed);
            if (!packed) break;
            AddPackedText(parameter == 2 ? data : Host.HARTDesc(), 16, 12, packed);
            if (!packed) break;
            const QString date = parameter == 3 ? data : Host.HARTDate();
            if (date.size() >= 10) { // mm/dd/yyyy
                // The text has the month first but the request has the day first, and the year is
                // sent as its distance from 1900: "03/15/2024" becomes 15, 3, 124. Years beyond
                // 2155 do not fit the byte and are refused.
                const uint8_t day = byteFromText(date.mid(3, 2));
                const uint8_t month = byteFromText(date.mid(0, 2));
                const double year = wholeFromText(date.mid(6, 4), 1900, 1900 + 255);
                AddDataByte(day);
                AddDataByte(month);
                AddDataByte(uint8_t(year - 1900));
            }
            break;
        }
        case 33:
            // Another parameter value sends the command without data bytes.
            if (parameter == 3) {
                AddDataByte(3);
                AddDataByte(4);
                AddDataByte(5);
            }
            break;
        // Two bytes of parameter number and four of single-precision value, six in all.
        case 128: {
            addParameterNumber();
            const float value = singleFromText(data);
            qvlib::getBytesSingleIeeeINV(value, buffer);
            addBuffer(4);
            break;
        }
        // Just the parameter number; these commands take nothing from data.
        case 129:
        case 131:
        case 133:
        case 135:
            addParameterNumber();
            break;
        // The value travels as a double up to the conversion, which holds each 32-bit whole number
        // exactly.
        case 130: {
            addParameterNumber();
            const double value = wholeFromText(data, -2147483648.0, 2147483647.0);
            qvlib::getBytesLongDIeeeINV(value, buffer);
            addBuffer(4);
            break;
        }
        case 132:
            addParameterNumber();
            AddDataByte(byteFromText(data, true));
            break;
        // Here the parameter takes one byte, not two, and the value is an unsigned 16-bit number,
        // so the data is three bytes long.
        case 150: {
            if (parameter < 0 || parameter > 255)
                throw PacketRuntimeFailure(RuntimeErrOverflow, "parameter does not fit a byte");
            AddDataByte(uint8_t(parameter));
            const int32_t value = int32_t(wholeFromText(data, 0, 65535));
            qvlib::getBytesUShortIeeeINV(value, buffer);
            addBuffer(2);
            break;
        }
        default:
            break;
        }
    } catch (const PacketRuntimeFailure& failure) {
        // Bytes added before the failure are wiped, so that no half-built request can be framed.
        ReqData.fill(0);
        ReqDataLen = 0;
        RequestInvalid = true;
        SetError(PacketRuntimeError, failure.number());
        return false;
    }
    return true;
}

bool clsPacket::WriteDataFits(int16_t command, const QString& data) {
    return WireData::WriteDataFits(command, data);
}

// Lays out preambles, delimiter, address, command, byte count, data, check byte and two zero
// bytes. Command 0 to polling address 0 gives, after the preambles, 02 80 00 00 82 00 00, where 82
// is the check byte. Call it after Prepare, whose ReqData it copies.
void clsPacket::Complete(int16_t command, const QString& pollingaddress, bool flglongaddress) {
    TxFrame.fill(0);
    TxLen = 0;
    if (RequestInvalid) return; // Prepare's class 9 stands
    try {
        if (command < 0 || command > 255)
            throw PacketRuntimeFailure(RuntimeErrOverflow, "command does not fit a byte");
        // With long addressing the polling address text is not parsed, so an empty or odd text
        // does no harm there.
        const uint8_t pollingAddress = flglongaddress ? 0 : byteFromText(pollingaddress);
        int n = 0;
        for (int k = 0; k < NumPreambles; ++k)
            TxFrame[n++] = kPreamble;
        const int delimiterAt = n;
        if (!flglongaddress) {
            TxFrame[n++] = kMasterShortDelimiter;
            // Polling address 5 becomes 85 hexadecimal: the low six bits plus the primary master
            // bit.
            TxFrame[n++] = uint8_t((pollingAddress & kPollingAddressMask) | kPrimaryMasterBit);
        } else {
            TxFrame[n++] = kMasterLongDelimiter;
            TxFrame[n++] = uint8_t(LongAddress[0] & ~kBurstBit);
            for (int k = 1; k < 5; ++k)
                TxFrame[n++] = LongAddress[k];
        }
        TxFrame[n++] = uint8_t(command);
        TxFrame[n++] = ReqDataLen;
        for (int k = 0; k < ReqDataLen; ++k)
            TxFrame[n++] = ReqData[k];
        // The check byte is the exclusive-or of the bytes from the delimiter to the last data
        // byte; the preambles stay out of it.
        uint8_t check = 0;
        for (int k = delimiterAt; k < n; ++k)
            check ^= TxFrame[k];
        TxFrame[n++] = check;
        // Two zero bytes follow the check byte and count in TxLen, but are not part of the
        // checksum.
        TxFrame[n++] = 0;
        TxFrame[n++] = 0;
        TxLen = uint8_t(n);
    } catch (const PacketRuntimeFailure& failure) {
        TxFrame.fill(0);
        TxLen = 0;
        RequestInvalid = true;
        SetError(PacketRuntimeError, failure.number());
    }
}

// Runs the whole exchange and leaves its outcome in the error fields. With TxLen 0 nothing is
// transmitted and the call is a plain read. A frame that is not the answer sets ReadNextFrame, and
// the loop then reads again without repeating the request. A frame cut short ends the exchange
// with the class PacketIncomplete.
void clsPacket::SendRec(int16_t command, QString pollingaddress, bool flglongaddress) {
    // Cleared before the early returns, so a call that sends nothing does not show the counts of
    // the one before.
    StaleDiscarded = 0;
    StaleShown.clear();
    StreamFramesPassedOver = 0;
    StaleRepliesPassedOver = 0;
    StaleReplyParameter = -1;
    if (PortHandle < 0) {
        SetError(PacketPortNotOpen, 1);
        return;
    }
    if (RequestInvalid) return; // class 9 of Prepare or Complete stands: nothing is sent

    ResetReceiveState();
    RxData.fill(0);
    RxBuffer.fill(0);
    SetError(PacketIncomplete, 0);

    const bool sent = TxLen > 0;
    const bool received = ExchangeOnce(TxLen);
    // Asked before the result is tested, so that an exchange that failed still reports the stale
    // bytes it threw away.
    if (sent) {
        std::array<uint8_t, kStaleShown> shown{};
        StaleDiscarded =
            std::max<int32_t>(0, Link.StaleInputDiscarded(PortHandle, shown.data(), kStaleShown));
        // The count may be larger than what is shown: 40 discarded bytes give StaleDiscarded 40
        // and the 16 bytes in StaleShown.
        StaleShown = QByteArray(reinterpret_cast<const char*>(shown.data()),
                                std::min<int32_t>(StaleDiscarded, kStaleShown));
    }
    if (!received) return;

    // Stream frames and stale replies met on the way are passed over while the reply
    // may still come: for one reply time-out after the first frame.
    qvlib::ExchangeTiming timing;
    // If no timing is known the wait is 0, and the first frame passed over ends the exchange as a
    // time-out.
    const int waitMs =
        qvlib::exchangeTiming(programState().ComMode == ComModeHartModem, Host.HARTModeIndex(), timing)
            ? timing.replyTimeoutMs
            : 0;
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::milliseconds(waitMs);
    for (;;) {
        // The length comes from the link and is used below as a size and a loop bound, so it is
        // held within the buffer first.
        RxLen = std::clamp(RxLen, int32_t(0), int32_t(kRxCapacity));
        // The decoder may run a nested request on this object, which overwrites the
        // receive buffer: what is shown afterwards is taken now.
        const QByteArray bytes(reinterpret_cast<const char*>(RxBuffer.data()), RxLen);
        try {
            ParseReply(command, pollingaddress, flglongaddress);
        } catch (const PacketRuntimeFailure& failure) {
            // PassOverStreamFrame sets this flag before it decodes. If the decoder then throws,
            // the flag must be cleared here, or it would still be set in the next exchange.
            ReadNextFrame = false;
            SetError(PacketRuntimeError, failure.number());
        } catch (const std::exception&) {
            ReadNextFrame = false;
            SetError(PacketRuntimeError, RuntimeErrInternal);
        }
        if (!ReadNextFrame) {
            // The raw bytes are put out for failed replies only; a good one leaves the debug text
            // as it was.
            if (ErrorValue != PacketOk) Host.SetDebugBuf(hexBytes(bytes));
            return;
        }
        ReadNextFrame = false;
        ResetReceiveState();
        RxData.fill(0);
        RxBuffer.fill(0);
        SetError(PacketIncomplete, 0);
        // The deadline is tested between reads, so a read begun just before it may still finish
        // later and have its frame parsed.
        if (std::chrono::steady_clock::now() >= giveUp) {
            Host.EnablePollButton(true);
            SetError(PacketTimeout, 0);
            return;
        }
        // Length 0 means receive only. ReqData stays as it was, which the check for another
        // parameter's reply still needs.
        if (!ExchangeOnce(0)) return;
    }
}

// One pass over the link, with the lamp and the poll button following the result. True means that
// bytes arrived, not that they form a valid frame. A time-out enables the poll button, received
// bytes disable it, and a library error or exception leaves it as it is.
bool clsPacket::ExchangeOnce(uint8_t requestLen) {
    Host.SetCommLed(kCommLedExchanging);
    int result = 0;
    try {
        // The modem link also needs the HART mode index; the plain serial link does without it.
        if (programState().ComMode == ComModeHartModem)
            result = Link.SendReceive(PortHandle, TxFrame.data(), requestLen, RxBuffer.data(), RxLen,
                                      kRxCapacity, int16_t(Host.HARTModeIndex()));
        else
            result = Link.SendReceiveCom(PortHandle, TxFrame.data(), requestLen, RxBuffer.data(), RxLen,
                                         kRxCapacity);
    } catch (const PacketRuntimeFailure& failure) {
        Host.SetCommLed(kCommLedFailed);
        SetError(PacketRuntimeError, failure.number());
        return false;
    } catch (const std::exception&) {
        Host.SetCommLed(kCommLedFailed);
        SetError(PacketRuntimeError, RuntimeErrInternal);
        return false;
    }
    Host.SetCommLed(result == qvlib::kExchangeReceived ? kCommLedReplied : kCommLedFailed);
    if (result == qvlib::kExchangeTimeout) {
        Host.EnablePollButton(true);
        SetError(PacketTimeout, 0);
        return false;
    }
    if (result != qvlib::kExchangeReceived) {
        // The library's own result code is kept as the detail beside the error class.
        SetError(PacketLibraryError, int16_t(result));
        return false;
    }
    Host.EnablePollButton(false);
    return true;
}

// Counts a trend frame that arrived during another exchange and asks SendRec to read on. The count
// includes frames with a bad check byte.
void clsPacket::PassOverStreamFrame(bool checkOk) {
    ++StreamFramesPassedOver;
    ReadNextFrame = true;
    // While the trend runs its samples count wherever they arrive; the restart of
    // the stream waits for a sample read by the trend itself.
    const uint8_t responseCode = RxData[0];
    // A damaged frame, or one with a response code other than 0 or 8, is passed over without
    // decoding.
    if (checkOk && (responseCode == 0 || responseCode == 8) && General::OperationBusy(OpTrend)) {
        // A short sample is dropped quietly, since it must not become the error of the exchange
        // that is waiting for something else.
        try {
            DecodeResponse();
        } catch (const ReplyTooShortSignal&) {
        }
    }
    // The flag stays set while DecodeResponse runs and is cleared after it.
    PassingOverStream = false;
}

bool clsPacket::IsOtherParameterReply(int16_t command) const {
    // Every request of 128..135 (but 134) carries its parameter number first, and
    // every reply with data repeats it in data bytes 2 and 3.
    const bool parameterCommand = command >= 128 && command <= 135 && ReqDataLen >= 2;
    // A request whose data starts with 00 24 and a reply with 00 25 in data bytes 2 and 3 do not
    // belong together. A reply of fewer than four bytes names no parameter and is taken as the
    // exchange's own.
    return parameterCommand && RxCommand == command && RxByteCount >= 4 &&
           (RxData[2] != ReqData[0] || RxData[3] != ReqData[1]);
}

// Steps a state machine through the received bytes until the check byte or the first error. For
// command 0 the bytes FF FF 06 80 00 02 00 00 84 pass as a good reply with two status bytes: 06,
// 80 and 02 combine by exclusive-or to 84. If the bytes run out earlier, the error class stays
// PacketIncomplete.
void clsPacket::ParseReply(int16_t command, const QString& pollingaddress, bool flglongaddress) {
    const int32_t len = RxLen;
    for (int32_t i = 0; i < len && ErrorValue == PacketIncomplete; ++i) {
        const uint8_t b = RxBuffer[size_t(i)];
        // The delimiter arrives while the state is still RxWaitDelimiter and is put into the sum
        // below; the check byte is left out because it is what the sum is compared with.
        if (RxState != RxWaitDelimiter && RxState != RxCheck) RxChecksum ^= b;
        switch (RxState) {
        case RxWaitDelimiter:
            if (b == kPreamble) {
                // Stops at 255 so that a long run of preambles cannot wrap the count back below
                // the two that are required.
                if (RxPreambles < 255) ++RxPreambles;
            } else if (RxPreambles >= 2) {
                RxDelimiter = b;
                RxChecksum = b;
                if (b == kSlaveShortDelimiter)
                    RxState = RxShortAddr;
                else if (b == kSlaveLongDelimiter)
                    RxState = RxLongAddr;
                else
                    SetError(PacketBadDelimiter, 0);
            } // else garbage before the preambles: skipped
            break;
        case RxShortAddr:
            RxShortAddress = b;
            // A receive-only read names no polling address: any short frame will do.
            if (!pollingaddress.trimmed().isEmpty() &&
                ((byteFromText(pollingaddress) ^ b) & kPollingAddressMask) != 0)
                SetError(PacketAddressMismatch, 0);
            else
                RxState = RxCommandByte;
            break;
        case RxLongAddr:
            RxLongAddress[RxLongAddrIdx++] = b;
            if (RxLongAddrIdx == 5) RxState = RxCommandByte;
            break;
        case RxCommandByte: {
            RxCommand = b;
            // Looks one byte ahead at the count. A reply with just the two status bytes is
            // accepted whichever command it names, and an exchange for command 160 accepts a reply
            // to any command.
            const bool statusOnly = i + 1 < len && RxBuffer[size_t(i + 1)] == kStatusOnlyByteCount;
            // A stream frame answers only an exchange that asked for the stream; in any
            // other it is read whole and passed over.
            if (b == kTrendSampleCommand && command != kTrendSampleCommand) {
                PassingOverStream = true;
                RxState = RxCount;
            } else if (command == kTrendSampleCommand || statusOnly || b == command)
                RxState = RxCount;
            else
                SetError(PacketCommandMismatch, 0);
            break;
        }
        case RxCount:
            RxByteCount = b;
            if (b > kMaxReplyByteCount)
                SetError(PacketByteCountTooLarge, 0);
            else
                RxState = b == 0 ? RxCheck : RxDataBytes;
            break;
        case RxDataBytes:
            RxData[RxDataIdx++] = b;
            if (RxDataIdx == RxByteCount) RxState = RxCheck;
            break;
        case RxCheck:
            // The order matters: a stream frame is dealt with first, even if damaged, so that it
            // cannot fail this exchange, and the parameter number is compared only once the check
            // byte has proved the bytes.
            if (PassingOverStream) {
                PassOverStreamFrame(b == RxChecksum);
            } else if (b != RxChecksum) {
                SetError(PacketBadCheckByte, 0);
            } else if (IsOtherParameterReply(command)) {
                // Its value belongs to another field: the exchange reads on for its own reply.
                ++StaleRepliesPassedOver;
                // High byte first: 00 and 25 hexadecimal give parameter 37.
                StaleReplyParameter = (int32_t(RxData[2]) << 8) | RxData[3];
                ReadNextFrame = true;
            } else {
                FinishGoodFrame(flglongaddress);
            }
            return; // bytes after the check byte are ignored
        }
    }
}

// Takes the two status bytes, stores the device's identity if there is one, and decodes the rest.
// A response code other than 0 or 8 ends with PacketResponseCode and no decoding; 8 is a warning,
// so its data is still used.
void clsPacket::FinishGoodFrame(bool flglongaddress) {
    ResponseCode = RxData[0];
    DeviceStatus = RxData[1];
    // The outcome of this exchange, kept apart from the fields, which a request
    // nested inside the decoder clears and refills.
    const uint8_t responseCode = ResponseCode;
    const uint8_t deviceStatus = DeviceStatus;
    const int16_t replyCommand = RxCommand;

    // Only an identity reply that carries the identity data names the device.
    if (replyCommand == 0 && !flglongaddress && RxByteCount >= kIdentityByteCount) StoreLongAddress();
    // Comes before the response code test, so an error reply with this bit set reports the cold
    // start too.
    if (deviceStatus & kColdStartBit) Host.ShowColdStart(true);
    if (responseCode != 0 && responseCode != 8) {
        SetError(PacketResponseCode, 0);
        return;
    }
    const auto restoreOutcome = [&] {
        ResponseCode = responseCode;
        DeviceStatus = deviceStatus;
        RxCommand = replyCommand;
    };
    try {
        DecodeResponse();
    } catch (const ReplyTooShortSignal&) {
        restoreOutcome();
        SetError(PacketReplyTooShort, 0);
        return;
    } catch (...) {
        // The fields are put back before the exception travels on to SendRec, which turns it into
        // a run-time error class.
        restoreOutcome();
        throw;
    }
    restoreOutcome();
    // Set last, because a nested request may have left its own error class in these fields.
    SetError(PacketOk, 0);
}

// Puts the five address bytes together from data bytes 3, 4 and 11 to 13, and shows them as ten
// hexadecimal digits without blanks. Complete uses them for later requests with long addressing.
void clsPacket::StoreLongAddress() {
    LongAddress = {RxData[3], RxData[4], RxData[11], RxData[12], RxData[13]};
    QString text;
    for (uint8_t b : LongAddress)
        text += QStringLiteral("%1").arg(b, 2, 16, QLatin1Char('0')).toUpper();
    Host.SetLongAddressText(text);
}

void clsPacket::ResetRequestLongAddress() {
    LongAddress.fill(0);
    Host.SetLongAddressText(QString());
    // The next identity may be another device's: the serial number shown so far
    // must not stay beside it.
    DecodeTo().ClearDeviceId();
}

// Null takes the private receiver away again, and decoding goes back to the default host.
void clsPacket::SetDecodeHost(DecodeHost* host) {
    Decode = host;
}

DecodeHost& clsPacket::DecodeTo() const {
    return Decode ? *Decode : DefaultDecodeHost();
}

// A negative handle means no open port, as in SendRec; the link is then not asked.
bool clsPacket::FrameWaiting() const {
    return PortHandle >= 0 && Link.FrameWaiting(PortHandle);
}

void clsPacket::SetPortHandle(int32_t handle) {
    PortHandle = handle;
}

// The two limits act differently: a count that is too small gives the default, not the minimum,
// while one that is too large is cut to the maximum.
void clsPacket::SetNumPreambles(int count) {
    if (count < kMinPreambles)
        NumPreambles = kDefaultPreambles;
    else if (count > kMaxPreambles)
        NumPreambles = kMaxPreambles;
    else
        NumPreambles = uint8_t(count);
}

// Returns a copy of the finished frame, empty if Complete failed or has not run since the last
// ClearAll.
QByteArray clsPacket::TxFrameBytes() const {
    return QByteArray(reinterpret_cast<const char*>(TxFrame.data()), TxLen);
}

QString clsPacket::GetResponseCodeMessage() const {
    return ResponseCodeMessage(ResponseCode);
}

// Code 2 counts here as well as 64, although ResponseCodeMessage gives the two different texts.
bool clsPacket::IsResponseCodeEqualCmdNotImplemented() const {
    return ResponseCode == 64 || ResponseCode == 2;
}

bool clsPacket::IsResponseCodeEqualCheckSumErr() const {
    // 136 is 88 hexadecimal: the communication-error bit plus the longitudinal parity bit.
    return ResponseCode == 136;
}

bool clsPacket::IsResponseCodeCommError() const {
    return IsCommErrorCode(ResponseCode);
}

bool clsPacket::IsCommErrorCode(int code) {
    // 255 is shut out because ResetReceiveState uses it for "no reply yet"; it would otherwise
    // pass the bit test.
    return code >= 0 && code < 255 && (code & kCommErrorBit) != 0;
}

// Reads a code in one of two ways. With the top bit set it is a set of flags: 176 (B0 hexadecimal)
// gives "Overrun Error, Framing Error", and 128, with no named bit, gives "Communication Error".
// Other codes are single numbers looked up in the switch, and an unlisted one gives an empty text.
QString clsPacket::ResponseCodeMessage(int code) {
    if (IsCommErrorCode(code) && code != 136) {
        // A communication-error summary: the bits name what went wrong with the request.
        static const std::pair<int, const char*> bits[] = {
            {0x40, "Vertical Parity Error"},           {0x20, "Overrun Error"},   {0x10, "Framing Error"},
            {0x08, "Longitudinal Parity Error (CRC)"}, {0x02, "Buffer Overflow"},
        };
        QStringList names;
        for (const auto& [bit, name] : bits)
            if (code & bit) names << QLatin1String(name);
        return names.isEmpty() ? QStringLiteral("Communication Error") : names.join(QStringLiteral(", "));
    }
    switch (code) {
    case 2:
        return QStringLiteral("Invalid Selection");
    case 3:
        return QStringLiteral("Passed Parameter Too Large");
    case 4:
        return QStringLiteral("Passed Parameter Too Small");
    case 5:
        return QStringLiteral("Too Few Data Bytes Received");
    case 6:
        return QStringLiteral("Device-Specific Command Error");
    case 7:
        return QStringLiteral("In Write Protect Mode (Device In Service)");
    case 8:
        return QStringLiteral("Set To Nearest Possible Value (WARNING)");
    case 9:
        return QStringLiteral("Invalid Date Code Detected");
    case 12:
        return QStringLiteral("Invalid Mode Selection");
    case 29:
        return QStringLiteral("Device In Service");
    case 32:
        return QStringLiteral("Device is Busy");
    case 33:
        return QStringLiteral("Delayed Response Initiated");
    case 64:
        return QStringLiteral("Command Not Implemented");
    case 136:
        return QStringLiteral("Longitudinal Parity Error (CRC)");
    default:
        return QString();
    }
}

// Converts between text and six-bit characters, four characters to three bytes. count means
// characters when packing and bytes when unpacking, and the result is the number of the other
// unit. Negative results are refusals: -1 for a bad range or too little room, -2 for a text
// shorter than count, -3 for a character outside 20 to 5F hexadecimal.
int clsPacket::PackedAscii(PackedAsciiDirection direction, int count, QString& text, int start,
                           std::span<uint8_t> bytes) {
    if (count < 0 || count > 50 || start < 0) return -1;
    if (direction == PackedAsciiDirection::Pack) {
        if (text.size() < count) return -2;
        // Rounded up, whereas the returned size is rounded down: 3 characters are 18 bits, which
        // touch 3 bytes but fill 2.
        const int touched = (count * 6 + 7) / 8;
        if (size_t(start + touched) > bytes.size()) return -1;
        // The whole text is checked before the first write, so a refusal leaves the buffer
        // unchanged.
        for (int k = 0; k < count; ++k) {
            const char16_t u = text[k].unicode();
            if (u < 0x20 || u > 0x5F) return -3;
        }
        // The loop below only sets bits, so old content must be cleared first.
        std::fill_n(bytes.begin() + start, touched, uint8_t(0));
        for (int k = 0; k < count; ++k) {
            // Keeps the low six bits: "A" (41 hexadecimal) becomes 1 and a blank stays 20
            // hexadecimal.
            const unsigned sixBits = text[k].unicode() & 0x3F;
            for (int bit = 5; bit >= 0; --bit) {
                if (sixBits & (1u << bit)) {
                    // Bit position counted from the top of the first byte: the second character
                    // starts at position 6, which is mask 02 in byte 0.
                    const int pos = k * 6 + (5 - bit);
                    bytes[size_t(start + pos / 8)] |= uint8_t(0x80 >> (pos % 8));
                }
            }
        }
        return count * 6 / 8;
    }
    if (size_t(start + count) > bytes.size()) return -1;
    // Leftover bits that do not fill a character are dropped; 6 bytes give exactly 8 characters.
    const int chars = count * 8 / 6;
    text.clear();
    for (int k = 0; k < chars; ++k) {
        unsigned value = 0;
        for (int b = 0; b < 6; ++b) {
            const int pos = k * 6 + b;
            const bool set = bytes[size_t(start + pos / 8)] & (0x80 >> (pos % 8));
            value = (value << 1) | (set ? 1u : 0u);
        }
        // Restores the bit that packing removed: 1 becomes 65, "A", while values from 20
        // hexadecimal up, such as the blank and the digits, already are their own codes.
        text.append(QChar(char16_t(value < 0x20 ? value + 64 : value)));
    }
    return chars;
}
