// "Alert": the confirmation of a calibration (CmdCalib 2..5) and of the wizard's
// self-tune. Its confirmation writes the request code into the request register,
// putting the device out of service first for the self-tune, and starts what follows
// (the self-tune operation, the DAC limit reset).
#pragma once

#include "console/access_source.h"
#include "console/alert_window.h"
#include "console/calib_requests.h"

#include <optional>

class QLabel;
class QPushButton;

class FrmAlertCal : public AlertWindow {
    Q_OBJECT
public:
    // The one confirmation window, created hidden on first use.
    static FrmAlertCal& instance();
    explicit FrmAlertCal(QWidget* parent = nullptr);

    // The public variables NumAlertCal and DataAlertCal with the three lines; the
    // source is the button that asked for the confirmation (checked again on Start).
    void setAlert(const CalibAlert& alert, std::optional<AccessSource> source);
    const CalibAlert& alert() const { return m_alert; }
    int16_t NumAlertCal() const { return m_alert.NumAlertCal; }
    int32_t DataAlertCal() const { return m_alert.DataAlertCal; }

    void Form_Activate() override;
    void CmdCalibration_Click();
    void CmdCancel_Click();

    QLabel* PictureWarning = nullptr;
    QLabel* LbCalibration1 = nullptr; // centred bold lines
    QLabel* LbCalibration2 = nullptr;
    QLabel* LbWarning = nullptr;
    QPushButton* CmdCalibration = nullptr; // "Start Calibration"
    QPushButton* CmdCancel = nullptr;      // "Cancel"

private:
    CalibAlert m_alert;
    std::optional<AccessSource> m_source;
    bool m_running = false; // a confirmation waits for its requests
};
