// Dates of a CSV export in the pattern its mapping names.
#pragma once

#include <string_view>

namespace brendok::bank_reading {

// The day number of `text` in `pattern`: "dd" and "d", "MM" and "M", "yyyy" and "yy" stand for
// the day, month and year, every other character for itself ("dd.MM.yyyy", "yyyy-MM-dd",
// "M/d/yy"). A time after the date ("15.03.2024 10:22") is let go. 0 when it is not a date.
int CsvDay(std::string_view text, std::string_view pattern);

} // namespace brendok::bank_reading
