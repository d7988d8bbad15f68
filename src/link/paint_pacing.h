// Paints while a request keeps the event loop from running. A request yields to the
// event loop at every attempt and blocks on the line in between; painting every window
// that changed at every yield, or at once at every value a bar or lamp takes, cost more
// than the exchanges themselves. Inside a request a window's paint is held back; once the
// first paint held back has waited PeriodMs, everything that changed is painted together,
// so a long download still shows its progress every PeriodMs or so. What waited is
// painted at the next pass of the event loop once the request ends (a refresh's short
// request is painted once, after it). A loop of its own
// that waits for events inside a request (a message box) paints as usual.
#pragma once

class QObject;

namespace PaintPacing {

inline constexpr int PeriodMs = 200;

// The span of one request (nested spans count as one).
class RequestScope {
public:
    RequestScope();
    ~RequestScope();
    RequestScope(const RequestScope&) = delete;
    RequestScope& operator=(const RequestScope&) = delete;
};

// At a point where the request may block: paints what waits when the first paint held
// back has waited PeriodMs.
void PaintIfDue();

// Paints what waits now, together with window (a top-level widget) when given: before
// an exchange long enough for its lamp to be seen.
void PaintNow(QObject* window = nullptr);

// Paints let through so far (for tests and benchmarks).
long long PaintCount();

} // namespace PaintPacing
