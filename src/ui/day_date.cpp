/*
 * Converts between the tables' day numbers and QDate in both directions, leaving the calendar
 * arithmetic to the store's functions.
 */
#include "ui/day_date.h"

#include "store/calendar.h"

namespace brendok {

QDate DateOfDay(int dayNumber) {
    const CivilDate d = DateOfDayNumber(dayNumber);
    return QDate(d.year, d.month, d.day);
}

int DayOfDate(const QDate& date) {
    if (!date.isValid())
        return 0;
    return DayNumber(date.year(), date.month(), date.day());
}

} // namespace brendok
