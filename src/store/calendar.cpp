// Civil dates from and to day numbers with Hinnant's days-from-civil algorithm, which is exact
// for the whole proleptic Gregorian calendar.
#include "store/calendar.h"

#include <charconv>
#include <cstdio>

namespace brendok {
namespace {

// Day number of 1 January 1970, where the algorithm's count starts.
constexpr int kUnixEpoch = 25569;

// Rounds down for a positive b, where plain division rounds toward zero: FloorDiv(-1, 12) is -1,
// not 0. AddMonths relies on it to keep the month within 1..12.
int FloorDiv(int a, int b) {
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}

bool IsLeapYear(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

// Days since 1970-01-01 for a valid date.
long long DaysFromCivil(long long y, int m, int d) {
    // Years are counted from March, so the leap day comes last; January and February belong to the
    // year before.
    y -= m <= 2 ? 1 : 0;
    // An era is 400 years, after which the calendar repeats. Subtracting 399 makes the division
    // round down for negative years.
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const long long yoe = y - era * 400;
    // March becomes month 0 and February 11. The formula gives the days before a month: 31 for
    // April (155 / 5), 61 for May (308 / 5).
    const long long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const long long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // An era has 146097 days, and 719468 days lie between 1 March of year 0 and 1 January 1970.
    return era * 146097 + doe - 719468;
}

std::string TwoDigits(int value) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d", value);
    return buf;
}

} // namespace

int DaysInMonth(int year, int month) {
    static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12)
        return 0;
    return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

bool IsValidDate(int year, int month, int day) {
    return year >= 1 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 &&
           day <= DaysInMonth(year, month);
}

int DayNumber(int year, int month, int day) {
    // Checked first because the formula would turn 30 February into a day in March.
    if (!IsValidDate(year, month, day))
        return 0;
    return static_cast<int>(DaysFromCivil(year, month, day) + kUnixEpoch);
}

CivilDate DateOfDayNumber(int dayNumber) {
    // Undoes DaysFromCivil, counting again from 1 March of year 0.
    const long long z = static_cast<long long>(dayNumber) - kUnixEpoch + 719468;
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const long long doe = z - era * 146097;
    // Takes out the leap days before dividing by 365. The last term matters on an era's final day:
    // for 146096 the sum is 145999, which gives year 399 rather than 400.
    const long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const long long mp = (5 * doy + 2) / 153;
    const int day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    const int month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    const int year = static_cast<int>(yoe + era * 400 + (month <= 2 ? 1 : 0));
    return CivilDate{year, month, day};
}

int AddMonths(int dayNumber, int months) {
    if (dayNumber == 0)
        return 0;
    const CivilDate date = DateOfDayNumber(dayNumber);
    // Months are counted in one run from year 0, so year ends need no special case: January 2024
    // less one month is 24287, giving year 2023 and month 12.
    const int index = date.year * 12 + (date.month - 1) + months;
    const int year = FloorDiv(index, 12);
    const int month = index - year * 12 + 1;
    const int last = DaysInMonth(year, month);
    // A result outside years 1..9999 comes back as 0.
    return DayNumber(year, month, date.day < last ? date.day : last);
}

int MonthKey(int dayNumber) {
    if (dayNumber == 0)
        return 0;
    const CivilDate date = DateOfDayNumber(dayNumber);
    return date.year * 100 + date.month;
}

std::string MonthText(int monthNumber) {
    // Fewer than six digits would break the cut into year and month below.
    if (monthNumber < 100000)
        return "-";
    const std::string digits = std::to_string(monthNumber);
    return digits.substr(4, 2) + "." + digits.substr(0, 4);
}

std::string DueDateText(int monthNumber, int day) {
    if (monthNumber < 100000 || day <= 0)
        return "-";
    return TwoDigits(day) + "." + MonthText(monthNumber);
}

int DueDate(int monthNumber, int day) {
    if (monthNumber < 100000 || day < 1)
        return 0;
    // A day the month lacks gives 0 and is not clipped as in AddMonths: 202402 with day 30 is no
    // date.
    return DayNumber(monthNumber / 100, monthNumber % 100, day);
}

std::string DateText(int dayNumber) {
    if (dayNumber == 0)
        return {};
    const CivilDate d = DateOfDayNumber(dayNumber);
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02d.%02d.%04d", d.day, d.month, d.year);
    return buf;
}

std::string IsoDate(int dayNumber) {
    if (dayNumber == 0)
        return {};
    const CivilDate d = DateOfDayNumber(dayNumber);
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", d.year, d.month, d.day);
    return buf;
}

int DayNumberFromIso(const std::string& text) {
    if (text.size() != 10 || text[4] != '-' || text[7] != '-')
        return 0;
    const auto number = [&](std::size_t from, std::size_t length, int& out) {
        const char* first = text.data() + from;
        const char* last = first + length;
        // from_chars alone would accept a minus sign, or stop at a stray character and still
        // report success: "1x" would read as 1.
        for (const char* p = first; p != last; ++p) {
            if (*p < '0' || *p > '9')
                return false;
        }
        return std::from_chars(first, last, out).ec == std::errc();
    };
    int year = 0;
    int month = 0;
    int day = 0;
    if (!number(0, 4, year) || !number(5, 2, month) || !number(8, 2, day))
        return 0;
    // DayNumber also turns away well-formed text for a day that does not exist, such as
    // 2023-02-29.
    return DayNumber(year, month, day);
}

} // namespace brendok
