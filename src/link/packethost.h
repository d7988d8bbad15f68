// What the HART frame codec needs from the main window: the communication lamp,
// the "Poll Device" button, the cold-start notice, the raw-reply box, the long
// address box, the HART timing-mode list and the identity boxes that command 18
// writes together. frmMain implements it; tests use a recording fake.
#pragma once

#include <QString>
#include <cstdint>

// Lamp colours of the request exchange (Windows colour values 0x00BBGGRR, as the
// indicator takes them); General::SetCommLed shows them as well.
inline constexpr uint32_t kCommLedExchanging = 0x0000FFFF; // yellow: a frame is on the line
inline constexpr uint32_t kCommLedFailed = 0x000000FF;     // red: the serial library failed
inline constexpr uint32_t kCommLedReplied = 0x00000000;    // black: a reply was read

class PacketHost {
public:
    virtual ~PacketHost() = default;

    // General.SetCommLed: fill colour of ShLedComm.
    virtual void SetCommLed(uint32_t color) = 0;
    // General.EnablePollButton: enabled state of CmdPoll.
    virtual void EnablePollButton(bool enabled) = 0;
    // General.ShowColdStart: LbColdStart and PictureColdStart visible.
    virtual void ShowColdStart(bool visible) = 0;
    // frmMain.lblDebugBuf caption.
    virtual void SetDebugBuf(const QString& text) = 0;
    // frmMain.txtLongAddress text ("" = device not identified).
    virtual void SetLongAddressText(const QString& text) = 0;
    // List index of frmMain.CmbHARTMode (the HART timing mode of SendReceive).
    virtual int HARTModeIndex() const = 0;
    // Texts of frmMain.txtHARTTag, txtHARTDesc, txtHARTDate.
    virtual QString HARTTag() const = 0;
    virtual QString HARTDesc() const = 0;
    virtual QString HARTDate() const = 0;
};
