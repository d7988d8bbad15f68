// The status words' boxes and lamps on plain widgets, for windows and tests that
// have no main window: a StatusHost that writes the texts into the widgets it is
// given and paints the lamps as their background.
#pragma once

#include "model/dsmodule_status.h"

#include <QColor>
#include <QPointer>
#include <QWidget>
#include <array>

namespace DSModule {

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
    void SetLampColour(DigitalLamp lamp, LampColour colour) override;
};

// Fills a lamp widget with a colour (its background); LampWidgetColour reads it.
void SetLampWidgetColour(QWidget* lamp, const QColor& colour);
QColor LampWidgetColour(const QWidget* lamp);

} // namespace DSModule
