// A row of DebiteArh: the balance a debit had before a collection changed it, kept so that the
// collection can be cancelled. A debit the collection created (an advance payment) is archived
// with IDAB 0 and SOLD 0: cancelling deletes it.
#pragma once

#include "store/money.h"
#include "store/record_id.h"

#include <array>
#include <string>
#include <vector>

namespace brendok {

class SqlValue;
class Statement;

struct ArchivedBalanceRow {
    RecordId document;   // IDCHIT
    RecordId debit;      // IDDEB
    RecordId subscriber; // IDAB; 0 for a debit the collection created
    Money balance;       // SOLD before the collection

    friend bool operator==(const ArchivedBalanceRow&, const ArchivedBalanceRow&) = default;
    bool createdByCollection() const { return subscriber.isBlank() || subscriber.value() == 0; }
};

enum class ArchivedBalanceColumn { Document, Debit, Subscriber, Balance };

inline constexpr std::array<const char*, 4> kArchivedBalanceColumns = {"IDCHIT", "IDDEB", "IDAB",
                                                                       "SOLD"};

std::string ArchivedBalanceColumnList();

// The row at the statement's current step, selected with ArchivedBalanceColumnList.
ArchivedBalanceRow ReadArchivedBalanceRow(const Statement& s);

// The INSERT of a whole row; its parameters follow ArchivedBalanceColumn.
std::string ArchivedBalanceInsertSql();
std::vector<SqlValue> ArchivedBalanceValues(const ArchivedBalanceRow& row);

} // namespace brendok
