// Dates of a CSV export, read through the date pattern of the bank's mapping.
#include "bank/statement_csv_date.h"

#include "store/calendar.h"

namespace brendok::bank_reading {

namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Reads `min`..`max` digits at `at`; -1 when there are fewer than `min`.
int Digits(std::string_view text, std::size_t& at, std::size_t min, std::size_t max) {
    // `at` moves past the digits read even when they are too few; the caller goes on from there.
    int value = 0;
    std::size_t count = 0;
    while (count < max && at < text.size() && IsDigit(text[at])) {
        value = value * 10 + text[at++] - '0';
        ++count;
    }
    return count < min ? -1 : value;
}

// In "dd.MM.yyyy" the run at 0 is 2, at 2 it is 1 and at 6 it is 4. It is at least 1 inside the
// pattern, so CsvDay's loop moves on.
std::size_t RunOf(std::string_view pattern, std::size_t at) {
    std::size_t n = 0;
    while (at + n < pattern.size() && pattern[at + n] == pattern[at])
        ++n;
    return n;
}

} // namespace

// Walks pattern and text side by side: "3/5/24" under "M/d/yy" gives month 3, day 5 and year 2024.
int CsvDay(std::string_view text, std::string_view pattern) {
    int year = -1, month = -1, day = -1;
    std::size_t at = 0;
    for (std::size_t p = 0; p < pattern.size();) {
        const char c = pattern[p];
        const std::size_t run = RunOf(pattern, p);
        if (c == 'd' || c == 'M') {
            (c == 'd' ? day : month) = Digits(text, at, run, 2);
        } else if (c == 'y') {
            year = Digits(text, at, run, run);
            if (run == 2 && year >= 0)
                year += 2000;
        } else {
            for (std::size_t i = 0; i < run; ++i, ++at) {
                if (at >= text.size() || text[at] != c)
                    return 0;
            }
        }
        p += run;
    }
    if (at < text.size() && text[at] != ' ' && text[at] != 'T')
        return 0;
    // Catches a part the pattern does not name and the -1 of Digits, such as "5" under "dd".
    if (year < 1 || month < 1 || day < 1)
        return 0;
    return DayNumber(year, month, day);
}

} // namespace brendok::bank_reading
