/*
 * Turns down debits, other currencies, and amounts of zero or less.
 */
#include "bank/statement.h"

namespace brendok {

bool IsCandidate(const StatementEntry& entry) {
    return entry.credit && entry.currency == "RON" && entry.amount.cents() > 0;
}

} // namespace brendok
