#include "link/portlink.h"

#include "link/clspacket.h"
#include "model/program_state.h"
#include "link/util.h"
#include "platform/porterror.h"
#include "platform/qvlib.h"

namespace PortLink {

namespace {

constexpr int32_t kRs232Baud = 57600;
constexpr int32_t kHartModemBaud = 1200;
// Driver queue sizes the library is asked for.
constexpr int32_t kInQueue = 8192;
constexpr int32_t kOutQueue = 1024;

} // namespace

bool InizializzaSeriale(clsPacket& packet) {
    ProgramState& st = programState();
    st.ComPortHandle = -1;
    // Any number below 1 means no port: nothing is logged, and the packet still gets -1 below.
    if (st.ComPortNumber >= 1) {
        const QString port = QString::number(st.ComPortNumber);
        int32_t handle = -1;
        int32_t inQueue = kInQueue;
        int32_t outQueue = kOutQueue;
        if (qvlib::OpenPort(handle, static_cast<int16_t>(st.ComPortNumber), inQueue, outQueue) !=
            qvlib::kPortOk) {
            Util::AggiornaLog(QStringLiteral("Error on port opening (") + port + QStringLiteral(")"), true);
            // Say why, so that the user can mend it (group membership, another
            // program holding the port, an adapter unplugged).
            Util::AggiornaLog(qvlib::openFailureText(qvlib::lastOpenFailure()), true);
        } else {
            const bool modem = st.ComMode == ComModeHartModem;
            if (qvlib::SetupPort(handle, modem ? kHartModemBaud : kRs232Baud, 8, 1, 0, 0) != qvlib::kPortOk) {
                // The port is already open here, and its handle is not stored yet, so this is the
                // last chance to close it.
                qvlib::ClosePort(handle);
                Util::AggiornaLog(QStringLiteral("Error on port characteristics setting (") + port +
                                      QStringLiteral(")"),
                                  true);
            } else {
                st.ComPortHandle = handle;
                if (modem) {
                    // RTS is keyed only around a request, so it has to rest off between exchanges.
                    qvlib::RS232_dtr_on(handle);
                    qvlib::RS232_rts_off(handle);
                }
            }
        }
    }
    packet.SetPortHandle(st.ComPortHandle);
    return st.ComPortHandle != -1;
}

void DeinizializzaSeriale(clsPacket& packet) {
    ProgramState& st = programState();
    // A second close does nothing, because the first one left -1 behind.
    if (st.ComPortHandle < 0) return;
    qvlib::ClosePort(st.ComPortHandle);
    st.ComPortHandle = -1;
    packet.SetPortHandle(-1);
}

} // namespace PortLink
