// The set-up wizard as a whole: how its pages follow each other on the screen, its
// opening from the main window, the self-tune page while a self-tune runs, and the
// small rules its pages share (the self-tune kinds, the help texts, the normal
// supply pressure as it travels, the texts of a failed finish).
//
// Every page, the self-tune page and the end page open at the main window's
// left + 0.11 x its width and top + 0.33 x its height; the page being left is hidden
// after the new one is shown.
#pragma once

#include "console/calib_requests.h"

#include <QPoint>
#include <QRect>
#include <QString>
#include <array>
#include <cstdint>
#include <optional>

class QWidget;

namespace SetupWizard {

// ---- Rules (no window) --------------------------------------------------------------

// Where a wizard page opens for a main window of this frame geometry.
QPoint PagePlace(const QRect& mainGeometry);
// Where the position sensor adjustment opens from page 2: page left + 0.65 x its
// width, page top + 0.24 x its height.
QPoint SensorAdjustPlace(const QRect& pageGeometry);

// One self-tune kind of the options OptSetupTune(0..2).
struct TuneKind {
    int option = -1;
    RequestCode code = RequestSelfTuneFull;
    QString name; // as the texts use it, ending with a blank ("Self Tune (Only stroke) ")
};
// The kind of the first selected option; option 2 ("Only control parameters") only
// with a firmware of minor 3 or newer. None for no option or option 2 without it.
std::optional<TuneKind> TuneKindFor(int option, bool firmwareMinorAtLeast3);
// The confirmation of a self-tune (FrmAlertCal with NumAlertCal 1).
CalibAlert SelfTuneAlert(const TuneKind& kind);

// The help of the actuator type page for a type code: the four lines and which of
// the pictures show.
struct ActTypeHelp {
    std::array<QString, 4> lines;
    bool picture = false;
    bool singleImage = false;
    bool doubleImage = false;
};
ActTypeHelp ActTypeHelpFor(int code);
// The booster page shows its help for the codes 1 to 3 ("Yes").
bool BoosterHelpShown(int code);

// The data of the normal supply pressure write: tenths of a bar as decimal text
// (5.3 bar travels as "53").
QString SupplyPressureWriteText(double bar);
// What the user is told when the reading (the supply pressure box's text after the
// read) is missing or lies outside 0..10 bar, so that nothing is written.
QString SupplyPressureNotice(const QString& reading);

// What Finish says when one of its writes failed.
enum class FinishStep { Store, ServiceMode };
QString FinishFailureText(FinishStep step, int serviceMode);

// ---- Windows ----------------------------------------------------------------------------

// Places the page where wizard pages open (when there is a main window), shows it
// modeless and makes it the active window, then hides the page being left.
void ShowPage(QWidget& page, QWidget* leaving = nullptr);

// "Start System Calibration": every DatiModificati cleared, the supply pressure page
// skipped, the self-tune page reset, the other pages hidden and page 1 shown. While a
// self-tune runs nothing is reset: the self-tune page comes back instead, so that the
// running tune can be watched and aborted.
void Open();

// The self-tune page in front at the wizard's place, every other page hidden.
void BringBackTunePage();

// The self-tune page's buttons while a self-tune runs or after it (the interlock's
// host calls these): running: Cancel disabled, ABORT enabled, the error picture and
// text cleared, the page in view; ended: Cancel enabled, ABORT disabled.
void SetTunePageRunning(bool running);
// The focus to Start when it is enabled, else to Cancel; nothing when the page is hidden.
void FocusTunePage();

// The end page with its heading, at the wizard's place; the self-tune page hidden.
void ShowEndPage(const QString& heading);

} // namespace SetupWizard
