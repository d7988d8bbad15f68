// "Alert": the confirmation of an action of the main window, the position sensor
// adjustment (2) or the factory restore (3).
#pragma once

#include "console/access_source.h"
#include "console/alert_window.h"
#include "console/calib_requests.h"

#include <optional>

class QLabel;
class QPushButton;

class FrmAlertAct : public AlertWindow {
    Q_OBJECT
public:
    // The one confirmation window, created hidden on first use.
    static FrmAlertAct& instance();
    explicit FrmAlertAct(QWidget* parent = nullptr);

    // The public variable NumAlertAct (CalibRequests::AlertActivity); the source is the
    // button that asked for the confirmation (checked again on Yes).
    void setActivity(int16_t numAlertAct, std::optional<AccessSource> source);
    int16_t NumAlertAct() const { return m_num; }

    void Form_Activate() override;
    void CmdYes_Click();
    void CmdNo_Click();

    QLabel* PictureAlert = nullptr;
    QLabel* LbActivity = nullptr;
    QLabel* LbSure = nullptr; // "Are you sure ?"
    QLabel* LbWarning = nullptr;
    QPushButton* CmdYes = nullptr; // "Yes"
    QPushButton* CmdNo = nullptr;  // "No"

private:
    int16_t m_num = 0;
    std::optional<AccessSource> m_source;
    bool m_running = false; // a confirmation waits for its request
};
