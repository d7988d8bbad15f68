// The CSV recording of the live values: the line of one record, the input checks of the
// recorder window and its elapsed-time clock. No window needed.
//
// A line holds eight fields, each followed by ", " (the last one too), then CR LF:
// time since the start in seconds ("0.000"), actual and requested position, position
// error (requested minus actual), input signal as their general text, and the pressures
// PI, PA and DP with two decimals; the decimal separator is always ".", and a value that
// is not a number leaves its field empty.
#pragma once

#include <QDateTime>
#include <QString>
#include <array>
#include <cstdint>
#include <optional>

namespace Recorder {

constexpr int MaxRecords = 50000;
constexpr int MinPeriodMs = 250;
constexpr int MaxPeriodMs = 60000;

// The decimal text of a single with up to seven significant digits and no trailing
// zeros ("45.5", "50", "1E+07"), whatever the user's locale.
QString GeneralText(float value);

// One record from the seconds since the start and the live values by DevVarIndex.
QString RecordLine(float elapsedSeconds, const std::array<float, 8>& devVar);

// The refusal of the file name (trimmed empty: "File not defined") and of the period
// ("Freq. is not a Number", "Freq. out of range 250 60000"); none when it passes.
std::optional<QString> CheckFileName(const QString& name);
std::optional<QString> CheckPeriod(const QString& text);
// The period of an accepted text, rounded to whole milliseconds.
int PeriodMs(const QString& text);

// The recorder's clock: elapsed time from a monotonic source, so that midnight or a
// change of the system clock never makes the time column jump; tests put their own in.
class Clock {
public:
    virtual ~Clock() = default;
    virtual int64_t monotonicMs() const = 0;
};
// The steady clock of the process.
const Clock& SystemClock();

} // namespace Recorder
