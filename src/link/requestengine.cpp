#include "link/requestengine.h"

#include "link/clspacket.h"
#include "link/interlock.h"
#include "link/paint_pacing.h"
#include "link/portlink.h"
#include "model/program_state.h"
#include "link/util.h"
#include "platform/qvlib.h"

#include <QCoreApplication>

namespace RequestEngine {

namespace {

constexpr int kLibraryTooMuchData = qvlib::kExchangeOverflow;

const QString kCrLf = QStringLiteral("\r\n");

AttemptResult readAttempt(clsPacket& packet) {
    AttemptResult r;
    r.errorClass = packet.GetError();
    r.errorCode = packet.GetErrorCode();
    r.responseCode = packet.GetResponseCode();
    r.replyCommand = packet.GetCommand();
    r.responseMessage = packet.GetResponseCodeMessage();
    return r;
}

QString originPrefix(RequestOrigin origin) {
    return origin == RequestOrigin::Refresh ? QStringLiteral("CMD REFR ") : QStringLiteral("CMD ");
}

QString hexText(const QByteArray& bytes) {
    return QString::fromLatin1(bytes.toHex(' ').toUpper());
}

// One request frame: Prepare, and only when it built, Complete and SendRec. What the
// exchange met besides its reply goes to the log: stale bytes dropped before the
// request, stream frames and stale replies of another parameter passed over while waiting.
void exchange(clsPacket& packet, RequestOrigin origin, int16_t command, int32_t parameter,
              const QString& data, const QString& pollingAddress, bool longFrame) {
    if (!packet.Prepare(command, parameter, data)) return;
    packet.Complete(command, pollingAddress, longFrame);
    packet.SendRec(command, pollingAddress, longFrame);
    const QString d = originPrefix(origin) + QString::number(command) + QStringLiteral(" (IDOUT = ") +
                      QString::number(parameter) + QStringLiteral(")");
    if (const int32_t stale = packet.GetStaleBytesDiscarded(); stale > 0) {
        const QString more = stale > packet.GetStaleBytesShown().size() ? QStringLiteral(" ...") : QString();
        Util::AggiornaLog(QString::number(stale) + QStringLiteral(" stale bytes discarded before ") + d +
                              QStringLiteral(": ") + hexText(packet.GetStaleBytesShown()) + more,
                          false);
    }
    if (const int passed = packet.GetStreamFramesPassedOver(); passed > 0)
        Util::AggiornaLog(QString::number(passed) +
                              QStringLiteral(" trend stream frames (CMD 160) passed over in the reply to ") +
                              d,
                          false);
    if (const int stale = packet.GetStaleRepliesPassedOver(); stale > 0)
        Util::AggiornaLog(QString::number(stale) + QStringLiteral(" stale replies for another parameter (CMDIN = ") +
                              QString::number(command) + QStringLiteral(" IDIN = ") +
                              QString::number(packet.GetStaleReplyParameter()) +
                              QStringLiteral(") passed over in the reply to ") + d,
                          false);
}

// After a time-out in HART-modem mode a user may go back to the default timing mode.
void offerDefaultTimingMode(RequestHost& host) {
    const QString text = QStringLiteral("Current HART Mode = ") + host.HARTModeText() + kCrLf +
                         QStringLiteral("Do you want to reset to default mode ?");
    if (host.AskYesNoCancel(programState().MainTitle, text)) host.SelectHARTMode(0);
}

} // namespace

// Builds the text from the arguments alone, without touching the link or the state. Attempt 2 of 5
// of user command 3 that timed out with reply command -1 and parameter 0 gives "2) TIMEOUT for CMD
// 3 (CMDIN = -1 IDOUT = 0)", not posted.
AttemptReport FailedAttemptText(RequestOrigin origin, int command, int32_t parameter, int attempt,
                                int maxretry, const AttemptResult& r) {
    const QString d = originPrefix(origin) + QString::number(command) + QStringLiteral(" (CMDIN = ") +
                      QString::number(r.replyCommand) + QStringLiteral(" IDOUT = ") +
                      QString::number(parameter) + QStringLiteral(")");
    const QString n = QString::number(attempt) + QStringLiteral(") ");
    // Retryable failures reach the event list only on the final attempt: with maxretry 5, attempts
    // 1 to 4 go to the log file alone.
    const bool last = attempt >= maxretry;

    switch (r.errorClass) {
    case PacketResponseCode: {
        const QString device = QStringLiteral("Field Device Response on ") + d + kCrLf +
                               QStringLiteral("Error 0x") + Util::Hex2(r.responseCode) +
                               QStringLiteral(" = ") + r.responseMessage;
        // Only a communication error (136 among them) is retried; any other device
        // error ends the loop at once.
        if (clsPacket::IsCommErrorCode(r.responseCode)) return {n + device, last};
        // There is no attempt number because no further attempt follows, and the text is posted
        // even on attempt 1.
        return {device, true};
    }
    case PacketTimeout:
        return {n + QStringLiteral("TIMEOUT for ") + d, last};
    case PacketBadCheckByte:
        return {n + QStringLiteral("INVALID CRC in Rensponse for ") + d, last};
    case PacketRuntimeError:
        if (r.errorCode == RuntimeErrRoutineMissing)
            return {n + QStringLiteral("INVALID Quorvin library version (qvlib.dll) for ") + d, last};
        return {n + QStringLiteral("Error ") + QString::number(r.errorCode) + QStringLiteral(" for ") + d,
                last};
    case PacketLibraryError:
        if (r.errorCode == kLibraryTooMuchData)
            return {n + QStringLiteral("Too many data bytes received for ") + d, last};
        return {n + QStringLiteral("DLL Error ") + QString::number(r.errorCode) + QStringLiteral(" for ") + d,
                last};
    case PacketPortNotOpen:
        return {n + QStringLiteral("Port Error"), last};
    default:
        return {n + QStringLiteral("INVALID Response for ") + d + QStringLiteral(" (") +
                    QString::number(r.errorClass) + QStringLiteral(")"),
                last};
    }
}

// The close has to come first, since opening overwrites the stored handle. When the reopen fails
// the port stays closed, with -1 in the state and in the packet.
bool ResetSeriale(clsPacket& packet) {
    PortLink::DeinizializzaSeriale(packet);
    return PortLink::InizializzaSeriale(packet);
}

RequestOutcome RunRequest(RequestHost& host, int16_t commandOUT, int32_t parameter, const QString& data,
                          int16_t maxretry, RequestOrigin cmdtype) {
    ProgramState& st = programState();
    if (General::ExitBegun()) return RequestOutcome::Interrupted;
    if (st.ComPortNumber < 1) return RequestOutcome::Failed;

    host.SetDiagText(DiagBox::Comando, QString::number(commandOUT));
    const PaintPacing::RequestScope pacedPaints;
    PaintPacing::PaintIfDue();
    // The engine's yield point: ticks and clicks run here and may start a request
    // of their own, which clears the flag of this one.
    QCoreApplication::processEvents();

    clsPacket& packet = host.Packet();
    int attempt = 0;
    int b = -1;
    bool good = false;
    const auto goOn = [&] {
        return attempt < maxretry && b != PacketOk &&
               (b != PacketResponseCode || packet.IsResponseCodeCommError()) &&
               (st.UserRequestActive || st.RefreshRequestActive);
    };
    while (goOn()) {
        ++attempt;
        host.SetDiagText(DiagBox::ErrorCode, QString());

        PaintPacing::PaintIfDue();
        const QString pollingAddress = host.PollingAddressText();
        const bool longFrame = !host.LongAddressText().trimmed().isEmpty();
        exchange(packet, cmdtype, commandOUT, parameter, data, pollingAddress, longFrame);

        const AttemptResult result = readAttempt(packet);
        b = result.errorClass;
        host.SetDiagText(DiagBox::ResponseCode, Util::Hex2(result.responseCode));
        host.SetDiagText(DiagBox::DeviceStatus, Util::Hex2(packet.GetDeviceStatus()));
        host.SetDiagText(DiagBox::ErrorCode, Util::Hex2(result.errorCode));

        if (b == PacketOk) {
            host.SetDebugBuf(QString());
            good = true;
        } else {
            const AttemptReport report =
                FailedAttemptText(cmdtype, commandOUT, parameter, attempt, maxretry, result);
            Util::AggiornaLog(report.text, report.post);
        }

        if (b == PacketTimeout) {
            if (st.ComMode == ComModeHartModem && cmdtype == RequestOrigin::User && attempt >= maxretry &&
                host.HARTModeIndex() != 0)
                offerDefaultTimingMode(host);
            // Resynchronise: a fresh port, and unless this was the identification
            // itself, one identification in a short frame whose outcome is not looked at.
            ResetSeriale(packet);
            if (commandOUT != 0) exchange(packet, cmdtype, 0, 0, QString(), host.PollingAddressText(), false);
        }
    }

    // A request that found the port closed tries to open it once more.
    if (b == PacketPortNotOpen && st.ComPortHandle < 0) PortLink::InizializzaSeriale(packet);

    if (good) return RequestOutcome::Good;
    return attempt == 0 && maxretry > 0 ? RequestOutcome::Interrupted : RequestOutcome::Failed;
}

// Both steps share one flag and one maxretry, but each gets its own count of attempts: with
// maxretry 5, an unidentified device may see five tries of command 0 and then five of the command.
RequestOutcome RunFrontRequest(RequestHost& host, RequestOrigin origin, int16_t command, int32_t parameter,
                               const QString& data, int16_t maxretry) {
    ProgramState& st = programState();
    if (General::ExitBegun()) return RequestOutcome::Interrupted;

    const bool user = origin == RequestOrigin::User;
    // A reference, not a copy: a nested request clears the flag in programState(), and the test
    // after the identification has to see that.
    bool& active = user ? st.UserRequestActive : st.RefreshRequestActive;
    // A user request stops a refresh request that it interrupted at a yield point.
    if (user) st.RefreshRequestActive = false;
    host.SetDiagText(DiagBox::Comando, QString());
    // A negative command sends nothing, but by now a user call has already stopped a running
    // refresh and emptied the command box.
    if (command < 0) return RequestOutcome::Failed;

    active = true;
    const bool waitPointer = user && st.ComMode == ComModeHartModem;
    if (waitPointer) host.SetWaitPointer(true);

    // Evaluated again after command 0, whose reply may have led to the address box being filled.
    const auto identified = [&] { return !host.LongAddressText().trimmed().isEmpty(); };
    RequestOutcome outcome = RequestOutcome::Interrupted;
    bool identificationRan = false;
    if (!identified()) {
        outcome = RunRequest(host, 0, 0, QString(), maxretry, origin);
        // Stays false when command 0 was never tried, so that the Interrupted outcome reaches the
        // caller instead of turning into Failed.
        identificationRan = outcome != RequestOutcome::Interrupted;
    }
    // Say a refresh is at the yield point of command 0 and a user request runs there. It clears
    // the refresh flag, finishes and clears its own, so command 0 makes no attempt, this test
    // fails and the refresh ends as Interrupted.
    if (active && identified()) {
        outcome = RunRequest(host, command, parameter, data, maxretry, origin);
    } else if (identificationRan) {
        // The identification ran but named no device (a good reply without identity
        // data): the request itself was never sent, so it cannot have succeeded.
        if (outcome == RequestOutcome::Good)
            Util::AggiornaLog(
                originPrefix(origin) + QString::number(command) + QStringLiteral(" (IDOUT = ") +
                    QString::number(parameter) +
                    QStringLiteral(") not sent: the reply to CMD 0 did not identify the device"),
                true);
        outcome = RequestOutcome::Failed;
    }

    if (waitPointer) host.SetWaitPointer(false);
    // The flag is a plain bool without a nesting count, so a request of the same origin run inside
    // another one clears it for both.
    active = false;
    return outcome;
}

// Interrupted and Failed both become false here; a caller that must tell them apart needs
// RunFrontRequest.
bool HARTRunRequest(RequestHost& host, int16_t command, int32_t parameter, const QString& data,
                    int16_t maxretry) {
    return requestSucceeded(RunFrontRequest(host, RequestOrigin::User, command, parameter, data, maxretry));
}

} // namespace RequestEngine
