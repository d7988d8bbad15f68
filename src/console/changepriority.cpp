#include "console/changepriority.h"

#include "link/util.h"

#include <QString>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <sys/resource.h>

namespace {

// Nice values standing for the classes above and below normal.
constexpr int RaisedNice = -10; // high and "real-time": a clear lead, still time-shared
constexpr int AboveNormalNice = -5;
constexpr int BelowNormalNice = 10;
constexpr int IdleNice = 19;

int currentNice() {
    errno = 0;
    const int value = getpriority(PRIO_PROCESS, 0);
    return errno == 0 ? value : 0;
}

void logFailure(uint32_t priorityClass, const QString& reason) {
    Util::AggiornaLog(QStringLiteral("Error in SetPriorityClass 0x%1: %2")
                          .arg(QString::number(priorityClass, 16).toUpper(), reason),
                      false);
}

} // namespace

namespace ChangePriority {

int StartNice() {
    static const int start = currentNice();
    return start;
}

std::optional<int> NiceValueForClass(uint32_t priorityClass, int startNice) {
    switch (priorityClass) {
    case NormalPriorityClass:
        return startNice;
    case AboveNormalPriorityClass:
        return std::min(startNice, AboveNormalNice);
    case HighPriorityClass:
    case RealtimePriorityClass:
        return std::min(startNice, RaisedNice);
    case BelowNormalPriorityClass:
        return std::max(startNice, BelowNormalNice);
    case IdlePriorityClass:
        return std::max(startNice, IdleNice);
    default:
        return std::nullopt;
    }
}

bool SetProcessPriority(uint32_t priorityClass) {
    const std::optional<int> nice = NiceValueForClass(priorityClass, StartNice());
    if (!nice) {
        logFailure(priorityClass, QStringLiteral("unknown priority class"));
        return false;
    }
    // On Linux the nice value belongs to the calling thread: the tool's main thread,
    // which does all the work with the device.
    if (setpriority(PRIO_PROCESS, 0, *nice) != 0) {
        const int error = errno;
        logFailure(priorityClass, QStringLiteral("nice %1 refused (%2)")
                                      .arg(*nice)
                                      .arg(QString::fromLocal8Bit(std::strerror(error))));
        return false;
    }
    return true;
}

bool SetRealtimePriority() {
    return SetProcessPriority(RealtimePriorityClass);
}

bool SetNormalPriority() {
    return SetProcessPriority(NormalPriorityClass);
}

} // namespace ChangePriority
