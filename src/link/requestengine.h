// The request engine: every device request runs through here. A front procedure
// marks the request as running, identifies the device when it has no long address
// yet, then the retry loop drives the one clsPacket: it retries failed attempts,
// resynchronises the link after a time-out, writes one text per failed attempt to
// the log (and the last one to the event list) and mirrors the last exchange in the
// main window's diagnostic boxes.
//
// The engine reaches the main window only through RequestHost, so that it runs
// headless under test with a fake host.
#pragma once

#include <QString>
#include <cstdint>

class clsPacket;

// Who started a request: the log prefix and the flag that marks it running.
enum class RequestOrigin : int16_t { User = 0, Refresh = 1 };

// What became of a request. Interrupted means that no attempt was made because both
// request flags were found clear at the yield point (a nested request or the exit
// took over, or the exit operation had already begun): the link was not found at
// fault, so a caller that counts lost links must not count it.
enum class RequestOutcome { Good, Failed, Interrupted };

inline bool requestSucceeded(RequestOutcome outcome) {
    return outcome == RequestOutcome::Good;
}

// The main window's diagnostic boxes that mirror the last exchange.
enum class DiagBox { Comando, ResponseCode, DeviceStatus, ErrorCode };

// What the request engine needs from the main window.
class RequestHost {
public:
    virtual ~RequestHost() = default;

    virtual clsPacket& Packet() = 0;

    // txtPollingAddress: decimal 0..63. txtLongAddress: blank while the device is
    // not identified.
    virtual QString PollingAddressText() const = 0;
    virtual QString LongAddressText() const = 0;

    virtual void SetDiagText(DiagBox box, const QString& text) = 0;
    // lblDebugBuf: raw bytes of the last bad reply (the codec fills it, the engine
    // empties it after a good one). Same signature as PacketHost's.
    virtual void SetDebugBuf(const QString& text) = 0;

    // CmbHARTMode: the selected HART timing mode (list index; same signature as
    // PacketHost's) and its text; selecting from code behaves as the user's
    // selection (it is saved).
    virtual int HARTModeIndex() const = 0;
    virtual QString HARTModeText() const = 0;
    virtual void SelectHARTMode(int index) = 0;

    // A Yes/No/Cancel question box; true only for Yes. Pending window events run
    // while it is open.
    virtual bool AskYesNoCancel(const QString& title, const QString& text) = 0;

    // The arrow-with-hourglass pointer of a user request in HART-modem mode.
    virtual void SetWaitPointer(bool on) = 0;
};

namespace RequestEngine {

constexpr int16_t kDefaultMaxRetry = 5;

// The outcome of one attempt as clsPacket reports it.
struct AttemptResult {
    int errorClass = -1;     // GetError
    int errorCode = 0;       // GetErrorCode
    int responseCode = 255;  // GetResponseCode
    int replyCommand = -1;   // GetCommand
    QString responseMessage; // GetResponseCodeMessage
};

struct AttemptReport {
    QString text;
    bool post = false; // also an event-list line
};

// The log text of a failed attempt (attempt counts from 1) and whether it is posted.
AttemptReport FailedAttemptText(RequestOrigin origin, int command, int32_t parameter, int attempt,
                                int maxretry, const AttemptResult& result);

// The retry loop (frmMain.RunRequest). Good only when an attempt got class 0.
RequestOutcome RunRequest(RequestHost& host, int16_t commandOUT, int32_t parameter, const QString& data,
                          int16_t maxretry, RequestOrigin cmdtype);

// The front procedure shared by user requests (frmMain.HARTRunRequest) and the
// refresh list (ClsRefresh.SendCmd): marks the request with the flag of its origin,
// identifies the device first while txtLongAddress is blank, then runs the request.
RequestOutcome RunFrontRequest(RequestHost& host, RequestOrigin origin, int16_t command, int32_t parameter,
                               const QString& data, int16_t maxretry);

// frmMain.HARTRunRequest: a user request; true when it got a good reply.
bool HARTRunRequest(RequestHost& host, int16_t command, int32_t parameter, const QString& data = QString(),
                    int16_t maxretry = kDefaultMaxRetry);

// frmMain.ResetSeriale: closes and reopens the port; true when it opened.
bool ResetSeriale(clsPacket& packet);

} // namespace RequestEngine
