// Day numbers and month numbers, the date encodings of the tables. A day number counts days
// since 30 December 1899 (45292 is 1 January 2024; 0 means no date). A month number is
// year x 100 + month (202401; 0 means none).
#pragma once

#include <string>

namespace brendok {

struct CivilDate {
    int year = 0;
    int month = 0; // 1..12
    int day = 0;   // 1..31
};

bool IsValidDate(int year, int month, int day);
int DaysInMonth(int year, int month);

// The day number of a calendar date (any date the proleptic Gregorian calendar has, years
// 1..9999); 0 when the date does not exist.
int DayNumber(int year, int month, int day);
CivilDate DateOfDayNumber(int dayNumber);

// Whether a day number read from the tables is a date at all. Old data holds small numbers where
// no date was ever set, so everything up to kLastNonDate counts as none; every real date is far
// above it (45292 is 1 January 2024).
inline constexpr int kLastNonDate = 1000;
constexpr bool HasDate(int dayNumber) {
    return dayNumber > kLastNonDate;
}

// The same day `months` months later (or earlier), clipped to the last day of the target
// month: 31 January + 1 month is 28 or 29 February. No date (0) stays 0.
int AddMonths(int dayNumber, int months);

// MonthKey: the month number of a day; 0 for no date.
int MonthKey(int dayNumber);
// MonthText: "MM.yyyy" for a month number of at least 100000, otherwise "-".
std::string MonthText(int monthNumber);
// DueDateText: "dd.MM.yyyy" for a month number of at least 100000 and a day of 1 or more,
// otherwise "-".
std::string DueDateText(int monthNumber, int day);
// DueDate: the day number of that date, or 0 when the month number is below 100000 or the
// day below 1 (or the day does not exist in that month).
int DueDate(int monthNumber, int day);

// "dd.MM.yyyy" of a day number; empty for 0.
std::string DateText(int dayNumber);
// "YYYY-MM-DD", as the tables' DATE columns read in SQL; empty for 0.
std::string IsoDate(int dayNumber);
// Parses "YYYY-MM-DD"; 0 when it is not a date.
int DayNumberFromIso(const std::string& text);

} // namespace brendok
