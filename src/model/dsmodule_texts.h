// Value texts of the device's enumerated parameters, calibration and self-tune
// progress, and the calibration data source; the entries each parameter list
// offers; the last self-tune status. Pure: no window, no device.
#pragma once

#include <QList>
#include <QString>
#include <cstdint>

namespace DSModule {

// Configuration indexes that have a value list.
constexpr int16_t kIdxServiceMode = 18;
constexpr int16_t kIdxTransferFunction = 26;
constexpr int16_t kIdxFailPosition = 48; // the set-up wizard's list
constexpr int16_t kIdxAnalogFeedback = 67;
constexpr int16_t kIdxDigitalInput1 = 70;
constexpr int16_t kIdxDigitalInput2 = 71;
constexpr int16_t kIdxCloseCutoff = 79;
constexpr int16_t kIdxOpenCutoff = 80;

// ServiceMode codes (index 18).
enum ServiceModeCode : int16_t {
    ServiceOutOfService = 0,
    ServiceOutOfServiceFixedPwm = 1,
    ServiceOutOfServiceFixedDp = 2,
    ServiceInService = 3,
    ServiceOutOfServiceManual = 4,
};

// TransferFunctionCode (index 26).
enum TransferFunctionCode : int16_t {
    TfLinear = 0,
    TfStandard1_50 = 1,
    TfStandard50_1 = 2,
    TfUserCurve = 3,
    TfStandard1_25 = 4,
    TfStandard25_1 = 5,
    TfStandard1_30 = 9,
    TfStandard30_1 = 10,
    TfFeedbackLinearization = 15,
};

// The text of a code of an enumerated parameter; "- Unknown -" for an index
// without a list or a code without a text.
QString CmbCfg_ParamText(int16_t index, int16_t code);

// The codes a parameter's list offers, in list order. The transfer-function
// list offers "Feedback Linearization" only with firmware 1.6 or newer (the
// caller passes that predicate). The service-mode list depends on the login
// level (ServiceModeListCodes); here it gives the start-up list (4, 3).
// Empty for an index without a list.
QList<int16_t> ListCodes(int16_t index, bool feedbackLinearizationOffered);

// The service-mode entries a login level may choose: User or no login the
// manual mode and in service only; Advanced and above every mode.
QList<int16_t> ServiceModeListCodes(int16_t loginLevel);

// Text of a calibration, store or restore status (index 36): the action code
// plus 1 (completed), 2 (in progress) or 15 (failed).
QString CalibStatusText(double value);

// Text of a self-tune status (index 37): 0 nothing, above 0 the step in
// progress, below 0 the error.
QString AutoConfigStatusText(double value);

// Text of the calibration data source (index 39).
QString DataSourceText(uint8_t code);

// The last self-tune status received (index 37); 0 after a reset.
void ResetTuneStatus();
void SetTuneStatus(double value);
double GetTuneStatus();

} // namespace DSModule
