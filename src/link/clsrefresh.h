// The refresh list: the fixed requests that keep the main window's live values and
// status current while nothing else talks to the device. The refresh tick sends one
// entry per tick; after a good entry the list adds the requests the running operation
// watches: the self-tune status (with the self-tune's progress and end), the position
// sensor during the sensor adjustment, and the additional status on newer firmware.
// The manual refresh sends the whole list once.
//
// The list reaches the request engine and the self-tune pages only through
// RefreshHost, so that it runs headless under test.
#pragma once

#include "link/requestengine.h"

#include <QString>
#include <array>
#include <cstdint>

class RefreshHost {
public:
    virtual ~RefreshHost() = default;

    // ClsRefresh.SendCmd, the refresh twin of frmMain.HARTRunRequest: marked with
    // RefreshRequestActive, logged with "CMD REFR ", never changes the mouse pointer.
    virtual RequestOutcome SendCmd(int16_t command, int32_t parameter, const QString& data,
                                   int16_t maxretry) = 0;

    // The self-tune page FrmSetupTune: the first selected option of OptSetupTune
    // (0..2, -1 none); TxtSetupTuneError := text with PictureExc shown; the progress bar.
    virtual int SelectedSetupTune() const = 0;
    virtual void ShowSetupTuneError(const QString& text) = 0;
    virtual void SetSetupTuneBar(double value) = 0;
    // frmMain.TCfg_Param(37): the text of the self-tune status as the reply showed it.
    virtual QString TuneStatusFieldText() const = 0;
    // The end page: FrmSetupEnd.LabelTipoTune := label, the page placed on the main
    // window and shown modeless, FrmSetupTune hidden.
    virtual void ShowSetupEnd(const QString& label) = 0;
};

class ClsRefresh {
public:
    static constexpr int16_t Capacity = 12;
    // Attempts of a list entry and of an extra request.
    static constexpr int16_t EntryRetries = 3;
    static constexpr int16_t ExtraRetries = 2;
    // Command of the additional status, sent after entries 0, 3, 6 and 9.
    static constexpr int16_t AdditionalStatusCommand = 48;

    explicit ClsRefresh(RefreshHost& host);

    // Sends the entry at RefreshIndex; after a good one the extra requests, then the
    // next entry (after the last, the first of the repeating cycle). A failed entry is
    // sent again at the next tick.
    RequestOutcome SendRefreshCmd();
    // The extra requests after entry numCmd was sent well. Always false; the caller
    // ignores it.
    bool SendRefreshCmdAdd(int16_t numCmd);
    // Entries 0 .. RefreshCount - 1 once, stopping at the first that fails; the result
    // of the last sent (good for an empty list). RefreshIndex does not move.
    RequestOutcome SendAllRefreshCmds();

    // The list as built, for the tests and the diagnostics.
    int16_t RefreshCount() const { return m_count; }
    int16_t RefreshStart() const { return m_start; }
    int16_t RefreshIndex() const { return m_index; }
    int16_t Command(int16_t entry) const { return m_cmd[size_t(entry)]; }
    int32_t Parameter(int16_t entry) const { return m_par[size_t(entry)]; }
    int16_t IdxCalStatus() const { return m_idxCalStatus; }
    int16_t IdxTuneStatus() const { return m_idxTuneStatus; }
    int16_t IdxSensorPos() const { return m_idxSensorPos; }

    // Name of a self-tune kind (OptSetupTune 0..2) in the page's texts; "" for none.
    static QString SetupTuneName(int option);

private:
    void AddRefreshCmd(int16_t cmd, int32_t par, int16_t& idx);
    RequestOutcome SendEntry(int16_t entry, int16_t maxretry);
    void WatchSelfTune();

    RefreshHost& m_host;
    std::array<int16_t, Capacity> m_cmd{};
    std::array<int32_t, Capacity> m_par{};
    int16_t m_count = 0;
    int16_t m_start = 3;
    int16_t m_index = 0;
    int16_t m_idxCalStatus = 0;
    int16_t m_idxTuneStatus = 0;
    int16_t m_idxSensorPos = 0;
};
