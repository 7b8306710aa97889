/*
 * Checks the calendar arithmetic on day numbers, which count days from 30.12.1899 as day 0. Fixed
 * dates pin the scale in both directions, and a walk over 400 years then shows that no day is
 * skipped or repeated between them. The remaining tests build on that scale, using DayNumber to
 * state the inputs or results of month shifts, due dates and texts. Throughout, 0 doubles as the
 * answer for "no date", so functions given 0 return 0 or an empty text instead of treating it as a
 * day in 1899.
 */
#include "store/calendar.h"

#include <gtest/gtest.h>

namespace brendok {
namespace {

// The month-shifting test reuses this struct with dayNumber left at 0; there only year, month and
// day are read.
struct DateCase {
    int year;
    int month;
    int day;
    int dayNumber;
};

TEST(Calendar, DayNumbersOfKnownDates) {
    // The rows sit where leap rules and signs change: 1600 and 2000 are leap years, 1900 and 2100
    // are not, and dates before the epoch have negative numbers. For 1900, 1 January is 2, and 31
    // + 28 days later 1 March is 61. Years 1 and 9999 are the ends of the valid range.
    const DateCase cases[] = {
        {1, 1, 1, -693593},   {1600, 3, 1, -109511}, {1899, 12, 30, 0},       {1900, 1, 1, 2},
        {1900, 3, 1, 61},     {1970, 1, 1, 25569},   {2000, 2, 29, 36585},    {2024, 1, 1, 45292},
        {2024, 2, 29, 45351}, {2100, 3, 1, 73110},   {9999, 12, 31, 2958465},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.year << "-" << c.month << "-" << c.day);
        EXPECT_EQ(DayNumber(c.year, c.month, c.day), c.dayNumber);
        const CivilDate back = DateOfDayNumber(c.dayNumber);
        EXPECT_EQ(back.year, c.year);
        EXPECT_EQ(back.month, c.month);
        EXPECT_EQ(back.day, c.day);
    }
}

// Walks four centuries a day at a time: each day number must be the next calendar day.
TEST(Calendar, ConsecutiveDayNumbersAreConsecutiveDates) {
    CivilDate date{1800, 1, 1};
    const int first = DayNumber(date.year, date.month, date.day);
    // 400 Gregorian years hold 400 * 365 + 97 = 146097 days. Starting in 1800, the walk crosses
    // day 0 as well as the century years 1900, 2000 and 2100.
    for (int n = first; n < first + 146097; ++n) {
        const CivilDate got = DateOfDayNumber(n);
        // An assertion that ends the test, since one slip would otherwise be reported again for
        // each later day.
        ASSERT_TRUE(got.year == date.year && got.month == date.month && got.day == date.day)
            << "day number " << n;
        ASSERT_EQ(DayNumber(date.year, date.month, date.day), n);
        if (++date.day > DaysInMonth(date.year, date.month)) {
            date.day = 1;
            if (++date.month > 12) {
                date.month = 1;
                ++date.year;
            }
        }
    }
    EXPECT_EQ(date.year, 2200);
}

TEST(Calendar, ValidDatesAndMonthLengths) {
    const struct {
        int year;
        int month;
        int day;
        bool valid;
    } cases[] = {
        {2024, 2, 29, true},  {2023, 2, 29, false}, {1900, 2, 29, false}, {2000, 2, 29, true},
        {2024, 4, 31, false}, {2024, 12, 31, true}, {2024, 13, 1, false}, {2024, 0, 1, false},
        {2024, 1, 0, false},  {0, 1, 1, false},     {10000, 1, 1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.year << "-" << c.month << "-" << c.day);
        EXPECT_EQ(IsValidDate(c.year, c.month, c.day), c.valid);
        // An invalid date must give 0, not roll over into the next month: 2023-02-29 is not 1
        // March.
        if (!c.valid) {
            EXPECT_EQ(DayNumber(c.year, c.month, c.day), 0);
        }
    }
    EXPECT_EQ(DaysInMonth(2024, 2), 29);
    EXPECT_EQ(DaysInMonth(2100, 2), 28);
    EXPECT_EQ(DaysInMonth(2024, 9), 30);
    EXPECT_EQ(DaysInMonth(2024, 13), 0);
}

// The month is shifted first and the day then cut to that month's length: 31.05.2024 less 13
// months lands in April 2023, which has 30 days, so the result is 30.04.2023.
TEST(Calendar, AddMonthsClipsToTheLastDayOfTheMonth) {
    const struct {
        DateCase from;
        int months;
        DateCase to;
    } cases[] = {
        {{2024, 1, 31, 0}, 1, {2024, 2, 29, 0}},   {{2023, 1, 31, 0}, 1, {2023, 2, 28, 0}},
        {{2024, 3, 31, 0}, -1, {2024, 2, 29, 0}},  {{2024, 12, 15, 0}, 1, {2025, 1, 15, 0}},
        {{2024, 1, 15, 0}, -1, {2023, 12, 15, 0}}, {{2024, 2, 29, 0}, 12, {2025, 2, 28, 0}},
        {{2024, 5, 31, 0}, -13, {2023, 4, 30, 0}}, {{2024, 8, 10, 0}, 0, {2024, 8, 10, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from.year << "-" << c.from.month << "-" << c.from.day
                                        << " + " << c.months);
        EXPECT_EQ(AddMonths(DayNumber(c.from.year, c.from.month, c.from.day), c.months),
                  DayNumber(c.to.year, c.to.month, c.to.day));
    }
    // As a real date, day 0 plus one month would be 30.01.1900, number 31; "no date" has to stay
    // 0.
    EXPECT_EQ(AddMonths(0, 1), 0);
}

TEST(Calendar, MonthNumbersAndDueDates) {
    // A month key is year * 100 + month, so January 2024 is 2024 * 100 + 1 = 202401.
    EXPECT_EQ(MonthKey(45292), 202401);
    EXPECT_EQ(MonthKey(DayNumber(2023, 12, 31)), 202312);
    EXPECT_EQ(MonthKey(0), 0);

    // The texts are more lenient than the date: 30.02.2024 and month 13 are still written out,
    // while DueDate gives 0 for both. A day of 0 or less leaves the month text intact but turns
    // the due text into "-".
    const struct {
        int month;
        int day;
        const char* monthText;
        const char* dueText;
        int due;
    } cases[] = {
        {202401, 5, "01.2024", "05.01.2024", DayNumber(2024, 1, 5)},
        {202412, 31, "12.2024", "31.12.2024", DayNumber(2024, 12, 31)},
        {202402, 30, "02.2024", "30.02.2024", 0}, // no such day
        {202401, 0, "01.2024", "-", 0},
        {202401, -3, "01.2024", "-", 0},
        {99999, 5, "-", "-", 0},
        {0, 5, "-", "-", 0},
        {202413, 5, "13.2024", "05.13.2024", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.month << " day " << c.day);
        EXPECT_EQ(MonthText(c.month), c.monthText);
        EXPECT_EQ(DueDateText(c.month, c.day), c.dueText);
        EXPECT_EQ(DueDate(c.month, c.day), c.due);
    }
}

TEST(Calendar, DateTexts) {
    EXPECT_EQ(DateText(45292), "01.01.2024");
    EXPECT_EQ(DateText(DayNumber(1999, 11, 7)), "07.11.1999");
    EXPECT_EQ(DateText(0), "");
    EXPECT_EQ(IsoDate(45351), "2024-02-29");
    EXPECT_EQ(IsoDate(0), "");

    // Only the exact yyyy-mm-dd form is read. A missing leading zero, a trailing space or a sign
    // in place of a digit gives 0, as does a well-formed date that does not exist.
    const struct {
        const char* text;
        int dayNumber;
    } cases[] = {
        {"2024-01-01", 45292}, {"2024-02-29", 45351},
        {"2023-02-29", 0},     {"2024-13-01", 0},
        {"2024-1-01", 0},      {"2024/01/01", 0},
        {"2024-01-01 ", 0},    {"20a4-01-01", 0},
        {"2024-+1-01", 0},     {"", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(DayNumberFromIso(c.text), c.dayNumber);
    }
}

// The small numbers old data holds for "no date" are none; the first days of 1900 are too, which
// no table of this program can mean.
TEST(Calendar, HasDateOnlyAboveTheNumbersOldDataLeavesForNone) {
    // The border lies between 1000 and 1001, which are 26 and 27 September 1902 on this scale.
    const struct {
        int dayNumber;
        bool hasDate;
    } cases[] = {{-5, false},  {0, false},    {999, false},  {1000, false},
                 {1001, true}, {30000, true}, {45292, true}, {2958465, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dayNumber);
        EXPECT_EQ(HasDate(c.dayNumber), c.hasDate);
    }
}

} // namespace
} // namespace brendok
