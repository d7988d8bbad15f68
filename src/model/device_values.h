// What the device gave: for each Cfg_Param index fed by a parameter reply, the raw
// value of that reply (device units, before any scaling: the single, the signed
// 32-bit integer or the byte) beside the text its field showed for it.
//
// A field shows a rounded text ("2.6" for Kp 2.55, "123" for Ti 123.4, an unticked
// box for an enable of 2), so reading the text back would write a value the device
// never held. Whoever writes a field to the device asks first whether the field is
// unchanged since the device gave its value (it still shows the text recorded with
// it); then the raw value goes back exactly, otherwise the field's text is written.
//
// Rules of use:
// - The reply decoder records every good parameter reply (read or write) with the
//   field's text after showing it (DSModule::FieldShownText gives that text).
// - A parameter-file load restores (Restore) every value its line carries exactly as
//   a device value (the file holds the device's values of unchanged fields: Kp 3.35,
//   not the "3.3" shown), so an upload after the load writes that very value again;
//   it calls Forget for every other index it sets or resets, whatever text it leaves.
// - Whoever else sets a field to a value the device did not give calls Forget.
//   A field edited through the editor needs nothing: its text no longer matches, and
//   the device's reply to the write records the new value.
// - A download notes Mark() at its start; RecordedSince tells which partners it read.
//   It also notes the parameters the device answered "not implemented" (SetMissing),
//   so the upload can tell a parameter this device lacks from a refused write.
//
// Pure store: no window, no device. Indexes outside 0..91 are ignored (queries answer
// "nothing held").
#pragma once

#include <QString>
#include <cstdint>
#include <optional>

namespace DeviceValues {

struct Held {
    double raw = 0;      // the reply's value in device units
    QString shown;       // the field's text right after the reply was shown
    uint64_t serial = 0; // order of recording, 1 for the first; later is higher
};

// The reply's raw value for index and what its field shows for it now. Clears the
// index's "not implemented" mark.
void Record(int16_t index, double raw, const QString& shown);
// The same for a device value a parameter file carries: held as Record holds it, but
// the "not implemented" mark of the device connected now stays as it is.
void Restore(int16_t index, double raw, const QString& shown);
// The field no longer holds what the device gave (cleared, set from a value that is
// no device value, ...).
void Forget(int16_t index);
// Everything forgotten, the "not implemented" marks too (a new start).
void ForgetAll();

// What is held for index; none when nothing is.
std::optional<Held> Get(int16_t index);
// The raw value when the field still shows exactly the text recorded with it (the
// field is unchanged since the device gave it); none otherwise.
std::optional<double> Unchanged(int16_t index, const QString& shownNow);
inline bool IsUnchanged(int16_t index, const QString& shownNow) {
    return Unchanged(index, shownNow).has_value();
}

// A point in the order of recordings: RecordedSince(index, Mark()) becomes true once
// the index is recorded after this call.
uint64_t Mark();
bool RecordedSince(int16_t index, uint64_t mark);

// The device answered a read of index "not implemented" (response code 64 or 2).
// The mark stays until the index is recorded or ClearMissing / ForgetAll.
void SetMissing(int16_t index);
bool IsMissing(int16_t index);
// All "not implemented" marks cleared (a download starts learning them again).
void ClearMissing();

} // namespace DeviceValues
