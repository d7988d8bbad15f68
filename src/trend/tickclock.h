// The millisecond tick count that throttles the trend's automatic scrolling, behind a
// small interface so that tests can set the time.
#pragma once

#include <QElapsedTimer>
#include <cstdint>

namespace Trend {

class TickClock {
public:
    virtual ~TickClock() = default;
    // Milliseconds of a monotonic clock.
    virtual int64_t TickCount() const = 0;
};

// The system's monotonic clock (milliseconds since its reference, usually the boot).
class SystemTickClock final : public TickClock {
public:
    int64_t TickCount() const override {
        QElapsedTimer now;
        now.start();
        return now.msecsSinceReference();
    }
};

// A clock that stands still until it is set or advanced.
class ManualTickClock final : public TickClock {
public:
    explicit ManualTickClock(int64_t start = 0) : m_now(start) {}
    int64_t TickCount() const override { return m_now; }
    void Set(int64_t ms) { m_now = ms; }
    void Advance(int64_t ms) { m_now += ms; }

private:
    int64_t m_now;
};

// The clock every curve set uses unless it is given another one.
TickClock& DefaultTickClock();

} // namespace Trend
