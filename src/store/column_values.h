// Reading the numbers of the tables: a blank number reads as NULL, and the tables mean 0 by it.
#pragma once

#include "engine/database.h"
#include "store/money.h"

namespace brendok {

inline int WholeAt(const Statement& s, int i) {
    return s.isNull(i) ? 0 : static_cast<int>(s.integer(i));
}

inline Money MoneyAt(const Statement& s, int i) {
    return s.isNull(i) ? Money() : Money::FromSqlReal(s.real(i));
}

} // namespace brendok
