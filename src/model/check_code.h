// The numeric state of a check box as the tool stores and compares it: 0 unticked,
// 1 ticked, 2 grayed (code grays a box to mark a value or curve the device does not have).
#pragma once

#include <Qt>
#include <cstdint>

namespace CheckCode {

inline int16_t of(Qt::CheckState state) {
    switch (state) {
    case Qt::Checked:
        return 1;
    case Qt::PartiallyChecked:
        return 2;
    default:
        return 0;
    }
}

// Any value but 1 and 2 gives unticked.
inline Qt::CheckState state(int16_t code) {
    return code == 1 ? Qt::Checked : code == 2 ? Qt::PartiallyChecked : Qt::Unchecked;
}

} // namespace CheckCode
