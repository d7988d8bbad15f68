// The reply decoder's host in the running tool: writes the main window, the versions
// window and the other windows and stores through their binders. It writes only
// while the main window exists (it owns every field the decoder feeds); without it
// only the decoder's own state changes.
#pragma once

#include "model/dsmodule_status.h"
#include "link/decodehost.h"

#include <QPlainTextEdit>
#include <QPointer>

class WindowDecodeHost : public DecodeHost {
public:
    void SetRevisions(const QString& hartRevision, const QString& deviceRevision) override;
    QString DeviceIdText() const override;
    void ShowDeviceId(double id) override;
    void ClearDeviceId() override;
    void SetPollingAddressText(const QString& text) override;
    void ShowMessage(const QString& text) override;
    void ShowTag(const QString& text) override;
    void ShowDescriptor(const QString& text) override;
    void ShowDate(const QString& text) override;
    void ShowDevVar(int16_t index, float value) override;
    float DevVar(int16_t index) const override;
    void EnableDevVar(int16_t index, bool flag) override;
    void ShowElabVar(int16_t index, double value) override;
    void ShowStatusWord(int16_t word, int32_t value, int16_t nbytes) override;
    bool ParameterReply(int16_t command, int16_t index, double value) override;
    // Into frmAbout.TCfg_Param_83, then the compatibility check (until it exists, the
    // text is parsed so the firmware predicates follow the device), then the
    // transfer-function list, whose entries depend on the firmware.
    void FirmwareVersionText(const QString& text) override;
    void TrendAddPoint(const TrendSample& sample) override;
    bool RestartTrendStream() override;
};

// Where the status words land in the running tool: the main window's "SYSTEM STATUS"
// box TxtInfo_uiStatus03, its calibration and self-tune status boxes (TCfg_Param 36,
// 37) and the lamps ShDigIn(1..2), ShDigOut(1..2). Looked up at each call, so it
// writes nothing while there is no main window. The main window registers it.
class WindowStatusHost : public DSModule::StatusHost {
public:
    void SetStatusInfoText(const QString& text) override;
    QString CalibStatusFieldText() const override;
    QString TuneStatusFieldText() const override;
    void SetLampColour(DSModule::DigitalLamp lamp, DSModule::LampColour colour) override;

private:
    // The status box as this host last set it: the box, its text and the document's
    // revision right after.
    QPointer<QPlainTextEdit> m_statusBox;
    QString m_statusText;
    int m_statusRevision = -1;
};
// The one window decode host of the program (Console::InstallWindowHosts installs it).
WindowDecodeHost& TheWindowDecodeHost();
DSModule::StatusHost& DefaultStatusHost();
