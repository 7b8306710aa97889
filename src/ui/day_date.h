// Day numbers of the tables (days since 30 December 1899) as the dates of date pickers.
#pragma once

#include <QDate>

namespace brendok {

QDate DateOfDay(int dayNumber);
// 0 for an invalid date.
int DayOfDate(const QDate& date);

} // namespace brendok
