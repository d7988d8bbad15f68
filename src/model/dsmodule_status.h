// The device's four status words as lines of text for the "SYSTEM STATUS" box,
// and the digital input and output lamps of word 4.
//
// Word 1 holds latched system errors, word 2 instantaneous errors, word 3
// latched errors (shown only when not also instantaneous in the last word 2),
// word 4 states and the digital inputs and outputs. A round of words 1..4
// collects its lines in a buffer: word 1 empties it, word 4 adds the
// calibration and self-tune status texts and publishes it.
#pragma once

#include <QColor>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <array>
#include <cstdint>

namespace DSModule {

enum class DigitalLamp : int { In1 = 0, In2, Out1, Out2 };
constexpr int kDigitalLampCount = 4;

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
    virtual void SetLampColour(DigitalLamp lamp, const QColor& colour) = 0;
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
std::array<QColor, kDigitalLampCount> DigitalLampColours(int32_t word4);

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

// A StatusHost over plain widgets: the status box and the two status fields
// may be a QPlainTextEdit, QTextEdit, QLineEdit or QLabel; a lamp is any
// widget, painted with its background colour (SetLampWidgetColour). Missing
// widgets are skipped.
class StatusWidgetsHost : public StatusHost {
public:
    QPointer<QWidget> statusBox;                            // TxtInfo_uiStatus03
    QPointer<QWidget> calibStatusField;                     // TCfg_Param(36)
    QPointer<QWidget> tuneStatusField;                      // TCfg_Param(37)
    std::array<QPointer<QWidget>, kDigitalLampCount> lamps; // ShDigIn(1..2), ShDigOut(1..2)

    void SetStatusInfoText(const QString& text) override;
    QString CalibStatusFieldText() const override;
    QString TuneStatusFieldText() const override;
    void SetLampColour(DigitalLamp lamp, const QColor& colour) override;
};

// Fills a lamp widget with a colour (its background); LampWidgetColour reads it.
void SetLampWidgetColour(QWidget* lamp, const QColor& colour);
QColor LampWidgetColour(const QWidget* lamp);

} // namespace DSModule
