// The device's four status words as lines of text for the "SYSTEM STATUS" box,
// and the digital input and output lamps of word 4.
//
// Word 1 holds latched system errors, word 2 instantaneous errors, word 3
// latched errors (shown only when not also instantaneous in the last word 2),
// word 4 states and the digital inputs and outputs. A round of words 1..4
// collects its lines in a buffer: word 1 empties it, word 4 adds the
// calibration and self-tune status texts and publishes it.
#pragma once

#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>

namespace DSModule {

enum class DigitalLamp : int { In1 = 0, In2, Out1, Out2 };
constexpr int kDigitalLampCount = 4;

// The colour of a lamp as 0xAARRGGBB, the form QColor takes it in (QRgb).
using LampColour = uint32_t;
constexpr LampColour kLampOff = 0xFF000000;   // black
constexpr LampColour kLampInputOn = 0xFF00FF00;  // green
constexpr LampColour kLampOutputOn = 0xFFFFFF00; // yellow

// What the status words reach on the main window.
class StatusHost {
public:
    virtual ~StatusHost() = default;
    // frmMain.TxtInfo_uiStatus03 := text.
    virtual void SetStatusInfoText(const QString& text) = 0;
    // The texts of TCfg_Param(36) (calibration status) and TCfg_Param(37)
    // (self-tune progress or error).
    virtual QString CalibStatusFieldText() const = 0;
    virtual QString TuneStatusFieldText() const = 0;
    // ShDigIn(1), ShDigIn(2), ShDigOut(1), ShDigOut(2).
    virtual void SetLampColour(DigitalLamp lamp, LampColour colour) = 0;
};

// The host the status words publish to; nullptr (the default) publishes nothing.
void SetStatusHost(StatusHost* host);

// Pure: the lines of one word (1..4) of width nbytes (1 or 2), lowest bit
// first; word 3 leaves out its bits 0..7 that are set in lastInstErrors.
// Word 4's lines do not include the calibration and self-tune texts. Any other
// word: no line.
QStringList StatusWordLines(int16_t word, int32_t value, int16_t nbytes, int32_t lastInstErrors);

// Pure: the lamp colours of word 4 (only meaningful with nbytes 2): inputs
// green when on, outputs yellow when on, black when off; index by DigitalLamp.
std::array<LampColour, kDigitalLampCount> DigitalLampColours(int32_t word4);

// Word 1 ShowStatus_ST0, 2 ShowStatus_ST1, 3 ShowStatus_ST2, 4 ShowStatus_ST3,
// any other word nothing.
void ShowStatusWord(int16_t word, int32_t value, int16_t nbytes);
// Empties the buffer, then one line per set bit of word 1.
void ShowStatus_ST0(int32_t value, int16_t nbytes);
// Appends the lines of word 2, then LastInstErrors := value.
void ShowStatus_ST1(int32_t value, int16_t nbytes);
// Appends the lines of word 3 that word 2 does not report as well.
void ShowStatus_ST2(int32_t value, int16_t nbytes);
// Appends the lines of word 4, sets the lamps (nbytes 2), adds the calibration
// and self-tune status texts when not empty, and publishes the buffer.
void ShowStatus_ST3(int32_t value, int16_t nbytes);

void ClearStatusInfo();
void AddStatusInfo(const QString& text);
// Publishes the buffer to the status box, then empties it.
void ShowStatusInfo();
// frmMain.StrInfo_uiStatus03: the lines collected so far, each with CR LF.
QString StatusInfoBuffer();

// The last status word 2 decoded; 0 at start.
int32_t LastInstErrors();
// Back to the start state: empty buffer, LastInstErrors 0 (start-up, tests).
void ResetStatusWords();

} // namespace DSModule
