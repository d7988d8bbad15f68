// The rules of the device search and of the polling address: how many addresses a
// HART revision allows, the tries per address, the progress and the result texts.
#pragma once

#include <QString>

namespace Polling {

// Every polling address is tried this often before the search moves on.
inline constexpr int TriesPerAddress = 2;

// The highest polling address: 63 from HART revision 6 on (the versions window's
// revision text read as a number; "6.0" until a device answered), else 15.
int LastAddress(const QString& hartRevisionText);

// The progress bar after `done` of `count` addresses, in percent.
int ProgressPercent(int done, int count);

// The result window's texts.
QString FoundText(const QString& address); // "Field Device found at polling address " + address
QString NotFoundText();                    // "No Field Device found"
QString AbortedText();                     // "Device Polling aborted"

} // namespace Polling
