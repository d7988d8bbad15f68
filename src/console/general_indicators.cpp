#include "console/general_indicators.h"

#include "model/gestgen.h"
#include "console/frmmain.h"
#include "console/shapes.h"
#include "link/paint_pacing.h"
#include "model/program_state.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QSlider>
#include <algorithm>
#include <cmath>

namespace {

// A value for a whole-number control: x as a single, clamped to lo..hi, rounded
// halves to even. No value for a number that is not finite.
bool clampedWhole(double x, int lo, int hi, int& out) {
    // The finite test follows the narrowing, so a double too large for a float, which turns into
    // infinity, is refused rather than clamped to hi.
    const float v = float(x);
    if (!std::isfinite(v)) return false;
    // Both limits are compared before the conversion to int, which keeps that conversion in range.
    // With 0..10000, -3 gives 0, 12000 gives 10000 and 2.5 gives 2.
    if (v < float(lo))
        out = lo;
    else if (v > float(hi))
        out = hi;
    else
        out = int(GestGen::RoundHalfEven(double(v)));
    return true;
}

void setBar(QProgressBar* bar, double x) {
    int value = 0;
    // A refused number leaves the bar at the value it showed before.
    if (bar && clampedWhole(x, bar->minimum(), bar->maximum(), value)) bar->setValue(value);
}

void initBar(QProgressBar* bar, int maximum) {
    if (!bar) return;
    bar->setRange(0, maximum);
    bar->setValue(0);
}

QProgressBar* setupTuneBar() {
    QWidget* page = General::FindWindow(QStringLiteral("FrmSetupTune"));
    return page ? page->findChild<QProgressBar*>(QStringLiteral("ProgBarSetupTune")) : nullptr;
}

template <class T> T* child(QWidget* form, const QString& name) {
    return form ? form->findChild<T*>(name) : nullptr;
}

// The strip's rectangle in the coordinates of the marker's or zone's parent.
QRectF stripRectFor(const QWidget* strip, const QWidget* placed) {
    // The parent is used without a test, so callers must have checked that the placed widget has
    // one.
    const QWidget* parent = placed->parentWidget();
    QPoint topLeft = strip->pos();
    // pos() is relative to the strip's own parent. When the marker or zone sits in another
    // container, the corner has to go through global coordinates to mean the same point there.
    if (strip->parentWidget() != parent) topLeft = parent->mapFromGlobal(strip->mapToGlobal(QPoint(0, 0)));
    return QRectF(topLeft, QSizeF(strip->size()));
}

int whole(double v) {
    return int(GestGen::RoundHalfEven(v));
}

} // namespace

namespace General {

QWidget* FindWindow(const QString& objectName) {
    // Top-level widgets exist only under a QApplication. The cast also gives null when there is no
    // application object at all.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return nullptr;
    if (objectName == QLatin1String("frmMain")) return frmMain::instance();
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == objectName) return w;
    return nullptr;
}

void SetCommLed(uint32_t color) {
    frmMain* w = frmMain::instance();
    if (!w || !w->ShLedComm) return;
    w->ShLedComm->setFillColor(color);
    // On the modem an exchange blocks for a third of a second and more: the lamp shows
    // it then. On RS232 a reply comes within milliseconds, and the lamp is painted
    // with what else changed, when its colour then differs from the one it shows.
    if (color == kCommLedExchanging && programState().ComMode == ComModeHartModem) {
        w->ShLedComm->showNow();
        PaintPacing::PaintNow(w);
    }
}

void EnablePollButton(bool enabled) {
    frmMain* w = frmMain::instance();
    if (!w || !w->CmdPoll) return;
    w->CmdPoll->setEnabled(enabled);
}

void InitActPosBar() {
    if (frmMain* w = frmMain::instance()) initBar(w->ProgBarActPos, 10000);
}

void InitReqPosBar() {
    if (frmMain* w = frmMain::instance()) initBar(w->ProgBarReqPos, 10000);
}

void SetActPosBar(double x) {
    if (frmMain* w = frmMain::instance()) setBar(w->ProgBarActPos, x);
}

void SetReqPosBar(double x) {
    if (frmMain* w = frmMain::instance()) setBar(w->ProgBarReqPos, x);
}

void InitSetupTuneBar() {
    initBar(setupTuneBar(), 1000);
}

void SetSetupTuneBar(double x) {
    setBar(setupTuneBar(), x);
}

void InitPosAdcSlider(QWidget* form) {
    auto* slider = child<QSlider>(form, QStringLiteral("SliderPosADC"));
    if (!slider) return;
    slider->setRange(0, 4095);
    slider->setValue(0);
    // 4095 / 32 is 127.97, which becomes an interval of 128.
    slider->setTickInterval(qMax(1, whole(4095.0 / 32.0)));
}

void SetPosAdcSlider(QWidget* form, double value) {
    auto* slider = child<QSlider>(form, QStringLiteral("SliderPosADC"));
    int v = 0;
    if (slider && clampedWhole(value, slider->minimum(), slider->maximum(), v)) slider->setValue(v);
}

bool PlacePosAdcLimitMarker(QWidget* form, int index, double value) {
    auto* strip = child<QWidget>(form, QStringLiteral("PicturePosADC"));
    auto* marker = child<QWidget>(form, QStringLiteral("PictureLimitPosADC_%1").arg(index));
    // The finite test has to come before the clamp, because clamping does not turn a NaN into a
    // usable number.
    if (!strip || !marker || !marker->parentWidget() || !std::isfinite(value)) return false;
    // A limit outside the sensor's range (a hostile file, a wrong reply) marks the end of
    // the strip instead of a place far outside it (or one no coordinate can hold).
    value = std::clamp(value, 0.0, 4095.0);
    const QRectF s = stripRectFor(strip, marker);
    // Half the marker's width is taken off to centre it on the limit. With a strip at left 10 and
    // 819 wide, value 1000 lies 200 pixels in, so a marker 8 wide goes to 10 + 200 - 4 = 206.
    marker->move(whole(s.left() + value * s.width() / 4095.0 - marker->width() / 2.0),
                 whole(s.top() + s.height()));
    return true;
}

void SetPosAdcValidZone(QWidget* form, int which, double value) {
    auto* strip = child<QWidget>(form, QStringLiteral("PicturePosADC"));
    auto* zone = child<QWidget>(form, QStringLiteral("PictureValidLimitPosADC_%1").arg(which));
    if (!strip || !zone || !zone->parentWidget() || (which != 0 && which != 1) || !std::isfinite(value))
        return;
    const QRectF s = stripRectFor(strip, zone);
    const double w = value * s.width() / 4095.0;
    if (which == 0) {
        // The lower zone runs from the strip's left edge to the limit and keeps at least one pixel
        // of width.
        zone->setGeometry(whole(s.left()), whole(s.top()), qMax(1, whole(w)), zone->height());
    } else {
        // The upper zone covers what is left to the right of the limit. On a strip 819 wide, value
        // 3000 gives w = 600 and a width of 219; a limit at or past the right end leaves one
        // pixel.
        const int width = w < s.width() ? qMax(1, whole(s.width() - w)) : 1;
        zone->setGeometry(whole(s.left() + w), whole(s.top()), width, zone->height());
    }
    // The zone lies over the strip, so it is put on top of its sibling widgets, which could
    // otherwise cover it.
    zone->raise();
}

void ShowColdStart(bool visible) {
    frmMain* w = frmMain::instance();
    if (!w) return;
    if (w->LbColdStart) w->LbColdStart->setVisible(visible);
    if (w->PictureColdStart) w->PictureColdStart->setVisible(visible);
}

void ApplyDiagLook(QAbstractButton& button, const QIcon& normalPicture, const QIcon& alertPicture,
                   bool alert) {
    QFont font = button.font();
    font.setBold(alert);
    button.setFont(font);
    button.setIcon(alert ? alertPicture : normalPicture);
}

} // namespace General
