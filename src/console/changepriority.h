// The scheduling priority of the tool's own process: raised at start-up so that the
// exchanges with the positioner keep their timing while the desktop is busy, and put
// back at exit.
//
// The callers speak of priority classes (normal 0x20, real-time 0x100, ...); on Linux
// each class becomes a nice value. Raising is best effort: it never asks for a
// real-time scheduling class, which could freeze the desktop, and an ordinary user
// is usually not allowed to lower the nice value at all. A change that is refused is
// one log-file line; nothing else happens and the tool goes on.
#pragma once

#include <cstdint>
#include <optional>

namespace ChangePriority {

inline constexpr uint32_t IdlePriorityClass = 0x40;
inline constexpr uint32_t BelowNormalPriorityClass = 0x4000;
inline constexpr uint32_t NormalPriorityClass = 0x20;
inline constexpr uint32_t AboveNormalPriorityClass = 0x8000;
inline constexpr uint32_t HighPriorityClass = 0x80;
inline constexpr uint32_t RealtimePriorityClass = 0x100;

// The nice value asked for a class, given the nice value the process started with:
// normal is the starting value; the raised classes never give a higher (weaker) value
// than the start, the lowered ones never a lower one. No value for an unknown class.
std::optional<int> NiceValueForClass(uint32_t priorityClass, int startNice);

// Sets the process (its main thread, which runs the whole tool) to the class. False,
// with one log-file line, when the class is unknown or the system refused.
bool SetProcessPriority(uint32_t priorityClass);
// SetProcessPriority with the real-time class: the highest nice value allowed here.
bool SetRealtimePriority();
// SetProcessPriority with the normal class: back to the nice value at start.
bool SetNormalPriority();

// The nice value the process had before the first change (read on first use).
int StartNice();

} // namespace ChangePriority
