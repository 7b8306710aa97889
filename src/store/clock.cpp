// The system clock in local time.
#include "store/clock.h"

#include "store/calendar.h"

#include <ctime>

namespace brendok {

LocalTime SystemClock::now() const {
    const std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    return {DayNumber(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday),
            tm.tm_hour * 3600 + tm.tm_min * 60 + tm.tm_sec};
}

} // namespace brendok
