// "Position Sensor Adjustement": the user moves the valve by hand to set the position
// sensor mechanically. While the window is open the positioner runs in the service mode
// "Out Of Service (FIXED DP)" and applies the differential pressure chosen on the
// slider, from full pressure on port B (-10000 mbar) to full pressure on port A
// (10000 mbar); Send writes it. Closing writes DP 0 and puts the positioner back to
// "Out Of Service (Manual)".
//
// One window at a time, created when shown and discarded when closed: each showing
// starts again from its Load steps. While it is the active window the adjustment is
// the running operation (OpPressurizeAB), which keeps the refresh running and adds the
// sensor reading to every refresh cycle.
//
// The exit leaves the device as closing does (DP 0, then the manual mode) while the
// window is open, before the port closes; refused writes go to the event list.
//
// A self-tune begun while the window is open takes the device over: its confirmation
// puts the device out of the fixed-DP mode, and the wizard's end page sets the service
// mode it ends in. From then on Send is disabled, and closing the window or the exit
// write nothing, so that the tune (or the mode it left) is not disturbed.
#pragma once

#include <QPoint>
#include <QPointer>
#include <QWidget>
#include <array>
#include <cstdint>

class QLabel;
class QPushButton;
class QSlider;

// The device side of the adjustment, each step through the request seam.
namespace PressurizeAB {

constexpr int16_t ServiceModeIndex = 18; // Cfg_Param of the service mode (command 132)
constexpr int16_t DpFixedIndex = 47;     // Cfg_Param "DP Fixed Out (mbar)" (command 130)
constexpr int FixedDpMode = 2;           // "Out Of Service (FIXED DP)"
constexpr int ManualMode = 4;            // "Out Of Service (Manual)"
constexpr int SliderMinimum = -10000;    // port B
constexpr int SliderMaximum = 10000;     // port A
constexpr int SliderTick = 1000;

// Writes the differential pressure (mbar) into Cfg_Param 47; true when the device
// answered.
bool WriteDp(int mbar);

// The device into the fixed-DP mode with DP 0. DP 0 is written before the mode, so the
// device never applies a differential pressure left from an earlier use; the mode is
// written only when the one shown is not 2 already, and only while the adjustment is
// still the running operation. false when Send must stay disabled (a write failed).
bool Enter();

// What the device took of a leaving.
struct Leaving {
    bool dpZero = false;     // DP 0 written
    bool manualMode = false; // "Out Of Service (Manual)" written
};

// Leaving: DP 0, then "Out Of Service (Manual)" whatever the first write gave (the
// manual mode alone ends the fixed DP).
Leaving Leave();

// The event-list lines of a leaving's refused writes.
QString DpZeroRefusedText();
QString ManualModeRefusedText();

} // namespace PressurizeAB

class FrmPressurizeAB : public QWidget {
    Q_OBJECT
public:
    // Shows the window with its top left at topLeft (creating it and running its Load
    // steps when none is open; an open one only moves and comes to the front).
    static void Show(QPoint topLeft);
    // The open window; nullptr when none.
    static FrmPressurizeAB* current();

    QLabel* PictureWarning = nullptr;
    QLabel* LbWarning = nullptr; // "Valve will move !"
    QLabel* LPressurize(int i) const; // 0 " PORT 'A'" (right), 1 " PORT 'B'" (left)
    QSlider* SliderPressurizeAB = nullptr;
    QWidget* PictureStrip = nullptr; // colour strip: QUICK at the ends, SLOW at the centre
    QPushButton* CmdInvia = nullptr; // "Send"
    QPushButton* CmdEsc = nullptr;   // "Close"

    // The window's events; Activate and Deactivate also come from the window system,
    // the tests call them where an off-screen platform activates nothing.
    void Form_Load();
    void Form_Activate();
    void Form_Deactivate();
    void CmdInvia_Click();
    void CmdEsc_Click();
    // Key codes 13 (Enter) and 27 (Escape), seen before the focused control.
    void Form_KeyUp(int keyCode);

    // The text LbWarning shows when the manual mode could not be set back.
    static QString ManualModeNotRestoredText();

protected:
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    FrmPressurizeAB();
    // DP 0 and the manual mode; true when the window may go. Shows the warning when
    // the manual mode was refused.
    bool leaveDevice();
    // The exit's leaving: the same writes, told only in the event list.
    void leaveForExit();
    // A self-tune has begun since the window loaded: the device is no longer the
    // adjustment's.
    bool tuneTookOver() const;

    std::array<QLabel*, 2> m_LPressurize{};
    bool m_running = false;    // a request sequence runs (its yield points let clicks in)
    bool m_leaving = false;    // the close that the manual mode allowed
    bool m_leftByExit = false; // the exit has run the leaving
    int m_tuneStarts = 0;      // General::SelfTuneStarts() when the window loaded
    static QPointer<FrmPressurizeAB> s_current;
};
