// A headless stand-in for the main window as the link code sees it (codec host and
// request-engine host in one), an exchange link that records the port handle of
// every exchange, and readers for the log file and the event list.
#pragma once

#include "link/clspacket.h"
#include "link/packethost.h"
#include "link/packetlink.h"
#include "link/requestengine.h"
#include "recording_packet_host.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <map>

class FakeLinkHost : public RecordingPacketHost, public RequestHost {
public:
    // Codec side: RecordingPacketHost, plus the hook on a stored long address. The
    // two members both hosts declare are answered once.
    void SetLongAddressText(const QString& text) override;
    void SetDebugBuf(const QString& text) override { RecordingPacketHost::SetDebugBuf(text); }
    int HARTModeIndex() const override { return modeIndex; }

    // Request-engine side.
    clsPacket& Packet() override { return *packet; }
    QString PollingAddressText() const override { return pollingAddress; }
    QString LongAddressText() const override { return longAddressText.value_or(QString()); }
    void SetDiagText(DiagBox box, const QString& text) override { diag[box] = text; }
    QString HARTModeText() const override;
    void SelectHARTMode(int index) override;
    bool AskYesNoCancel(const QString& title, const QString& text) override;
    void SetWaitPointer(bool on) override { waitPointer.append(on); }

    clsPacket* packet = nullptr;
    QString pollingAddress = QStringLiteral("0");
    std::map<DiagBox, QString> diag;
    QList<bool> waitPointer;
    QList<int> selectedModes;
    struct Question {
        QString title;
        QString text;
    };
    QList<Question> questions;
    bool answerYes = true;
    // Runs once, the next time the codec stores a long address (a reply to a
    // short-frame command 0 arrived).
    std::function<void()> onLongAddressStored;
};

// The library's exchange, recording the handle each exchange went out on.
class RecordingLink : public PacketLink {
public:
    int SendReceive(int32_t handle, const uint8_t* request, uint8_t requestLen, uint8_t* reply,
                    int32_t& replyLen, int32_t capacity, int16_t timingMode) override;
    int SendReceiveCom(int32_t handle, const uint8_t* request, uint8_t requestLen, uint8_t* reply,
                       int32_t& replyLen, int32_t capacity) override;
    int32_t StaleInputDiscarded(int32_t handle, uint8_t* bytes, int32_t capacity) override;
    QList<int32_t> handles;

private:
    QvlibPacketLink real_;
};

namespace LinkFixture {

// A fresh log file in a temporary folder becomes programState().LogFilePath.
void useFreshLogFile();
// The log-file entries written so far, without their date and time; an entry that
// holds a line end of its own stays one entry (every entry starts with the date).
QStringList logEntries();
// The event-list lines, without their date and time ("War: " prefix kept).
QStringList eventTexts();

// One identification (command 0 in a short frame) straight through the packet;
// returns its error class.
int16_t identifyOnce(clsPacket& packet, const QString& pollingAddress = QStringLiteral("0"));

// Makes COM n name path in the per-user settings (group Ports); "" removes it.
void configurePort(int n, const QString& path);

} // namespace LinkFixture
