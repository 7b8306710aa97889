// Reading the numbers of the tables: a blank number reads as NULL, and the tables mean 0 by it.
// Identifiers are the exception where they are copied: a blank one is written back blank.
#pragma once

#include "engine/database.h"
#include "store/money.h"
#include "store/record_id.h"

#include <optional>

namespace brendok {

inline int WholeAt(const Statement& s, int i) {
    return s.isNull(i) ? 0 : static_cast<int>(s.integer(i));
}

inline Money MoneyAt(const Statement& s, int i) {
    return s.isNull(i) ? Money() : Money::FromSqlReal(s.real(i));
}

// A number kept blank when it is blank (a percent a copy must not turn into 0).
inline std::optional<Money> OptionalMoneyAt(const Statement& s, int i) {
    return s.isNull(i) ? std::nullopt : std::optional(Money::FromSqlReal(s.real(i)));
}

// An identifier; a blank one stays blank.
inline RecordId IdAt(const Statement& s, int i) {
    return s.isNull(i) ? RecordId() : RecordId(s.integer(i));
}

// An identifier where a blank one means 0, as for the other numbers.
inline RecordId IdOrZeroAt(const Statement& s, int i) {
    return RecordId(s.isNull(i) ? 0 : s.integer(i));
}

} // namespace brendok
