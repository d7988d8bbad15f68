// Parameter replies: what a good reply to a parameter command (128..133) does for
// its Cfg_Param index. A write is answered with the value the device accepted, so
// read and write replies are shown alike: the field shows what the device holds.
// A few write replies also make the linked twin follow (MONO), read a parameter
// again, change an availability or ask for the device to be identified anew.
//
// Called by the reply decoder while UpdatingControls is held, so the click
// handlers of the controls written here send nothing. Fields of windows that do not
// exist are skipped.
#pragma once

#include <cstdint>

namespace DSModule {

// The reply of command (128..133) for index with the value the device sent (single,
// signed 32-bit or byte, as a double). An index outside 0..91 changes nothing. True
// when the reply wrote the device id (130 for index 49): the device must then be
// identified again before the next request.
bool ShowParamReply(int16_t command, int16_t index, double value);

// The serial label LbSerialNumber ("P" + seven digits, "P???????" for 0xFFFFFF) and
// TCfg_Param(49) (six hex digits) from a device id.
void ShowDeviceId(double id);
// Both emptied.
void ClearDeviceId();

} // namespace DSModule
