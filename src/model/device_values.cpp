/*
 * Remembers for each parameter index the last raw device value, the text shown with it, and a
 * separate mark for parameters the device lacks. The functions share one static store, and slot()
 * checks the index, so one out of range does nothing or gives an empty answer. One growing serial
 * number stamps each recording, which lets RecordedSince compare it with an earlier Mark.
 */
#include "model/device_values.h"

#include "model/dsmodule_catalogue.h"

#include <array>

namespace DeviceValues {

namespace {

struct Slot {
    std::optional<Held> held;
    bool missing = false;
};

struct Store {
    std::array<Slot, DSModule::CfgParamCount> entries;
    uint64_t lastSerial = 0;
};

Store& store() {
    static Store s;
    return s;
}

Slot* slot(int16_t index) {
    if (index < 0 || index >= DSModule::CfgParamCount) return nullptr;
    return &store().entries[size_t(index)];
}

} // namespace

void Record(int16_t index, double raw, const QString& shown) {
    Restore(index, raw, shown);
    if (Slot* s = slot(index)) s->missing = false;
}

void Restore(int16_t index, double raw, const QString& shown) {
    // Counting up before use makes the first serial 1, so a mark of 0 from an untouched store lies
    // before every recording.
    if (Slot* s = slot(index)) s->held = Held{raw, shown, ++store().lastSerial};
}

void Forget(int16_t index) {
    if (Slot* s = slot(index)) s->held.reset();
}

void ForgetAll() {
    // The slots are emptied but lastSerial runs on, so marks taken earlier keep working: after
    // mark 7 the next recording gets 8 and counts as newer.
    for (Slot& s : store().entries)
        s = Slot{};
}

std::optional<Held> Get(int16_t index) {
    const Slot* s = slot(index);
    return s ? s->held : std::nullopt;
}

std::optional<double> Unchanged(int16_t index, const QString& shownNow) {
    const Slot* s = slot(index);
    // The texts must match character for character; "2.60" against a recorded "2.6" counts as
    // changed.
    if (!s || !s->held || s->held->shown != shownNow) return std::nullopt;
    return s->held->raw;
}

uint64_t Mark() {
    return store().lastSerial;
}

bool RecordedSince(int16_t index, uint64_t mark) {
    const Slot* s = slot(index);
    return s && s->held && s->held->serial > mark;
}

void SetMissing(int16_t index) {
    if (Slot* s = slot(index)) s->missing = true;
}

bool IsMissing(int16_t index) {
    const Slot* s = slot(index);
    return s && s->missing;
}

void ClearMissing() {
    for (Slot& s : store().entries)
        s.missing = false;
}

} // namespace DeviceValues
