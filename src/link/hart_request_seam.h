// The way the catalogue and the configuration windows send one device request
// (frmMain.HARTRunRequest) without knowing the request engine: the main window
// installs the engine's entry once it owns the link, and detaches it when the link
// goes away. Until then no request is made and every caller sees a failure, so no
// caller ever takes an unsent write for a good one.
#pragma once

#include <QString>
#include <cstdint>
#include <functional>

namespace Seams {

// command 0..255, the device parameter number (or the command's own argument),
// the request data as text, the number of attempts; true when a good reply came.
using HARTRunRequestFn =
    std::function<bool(int16_t command, int32_t parameter, const QString& data, int16_t maxretry)>;

// Installs the request engine's entry; an empty function detaches it.
void SetHARTRunRequest(HARTRunRequestFn fn);
bool HasHARTRunRequest();

// frmMain.HARTRunRequest through the installed entry; false, with nothing sent,
// when none is installed.
bool HARTRunRequest(int16_t command, int32_t parameter, const QString& data, int16_t maxretry = 5);

} // namespace Seams
