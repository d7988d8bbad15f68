// The indicators of the main window and of the wizard pages: communication lamp,
// "Poll Device" button, the diagnostics button's look, position bars, self-tune bar, position-sensor strip and
// cold-start notice. The subsystems that know the values call these; the controls
// hold the state. Every setter quietly does nothing when its window or control does
// not exist (yet), except PlacePosAdcLimitMarker, which reports it.
#pragma once

#include "link/packethost.h" // the lamp colours kCommLed*
#include <QString>
#include <cstdint>

class QAbstractButton;
class QIcon;
class QWidget;

namespace General {

// The tool's top-level window with this objectName (frmMain, FrmSetupTune,
// FrmSetupPosSens, ...), or nullptr.
QWidget* FindWindow(const QString& objectName);

// ShLedComm's fill colour, painted with the window's next paint; "exchanging" on the
// HART modem at once (the exchange that follows blocks for long).
void SetCommLed(uint32_t color);
// CmdPoll's enabled state, painted with the window's next paint.
void EnablePollButton(bool enabled);

// ProgBarActPos / ProgBarReqPos: 0..10000 = position in 0.01 %.
void InitActPosBar();
void InitReqPosBar();
// Value := x as a single-precision number, clamped to the bar's range.
void SetActPosBar(double x);
void SetReqPosBar(double x);

// FrmSetupTune.ProgBarSetupTune: 0..1000.
void InitSetupTuneBar();
void SetSetupTuneBar(double x);

// The position-sensor strip of the given window (frmMain or FrmSetupPosSens):
// SliderPosADC 0..4095, value 0, a tick every 4095 / 32 counts.
void InitPosAdcSlider(QWidget* form);
// SliderPosADC := value, clamped to its range.
void SetPosAdcSlider(QWidget* form, double value);
// PictureLimitPosADC(index) centred under the strip at value (ADC counts). False when
// the window, the strip or the marker does not exist: the caller decides.
[[nodiscard]] bool PlacePosAdcLimitMarker(QWidget* form, int index, double value);
// PictureValidLimitPosADC(which) over the forbidden range below (0) or above (1) value.
void SetPosAdcValidZone(QWidget* form, int which, double value);

// LbColdStart and PictureColdStart shown or hidden.
void ShowColdStart(bool visible);

// How CmdDiag looks for the event list's flag: bold with the alert picture, otherwise
// normal weight with the normal picture.
void ApplyDiagLook(QAbstractButton& button, const QIcon& normalPicture, const QIcon& alertPicture,
                   bool alert);

} // namespace General
