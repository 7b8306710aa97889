// The figures of the yearly balance: per subscriber and year, the persons billed, the debits,
// the collections and the write-offs, read in one consistent pass over the tables.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace brendok {

class Workspace;

struct BalanceLine {
    std::int64_t idab = 0;
    std::string rol, nume, cnp;
    int year = 0;
    std::int64_t persons = 0;
    std::int64_t debitCents = 0;
    std::int64_t collectedCents = 0;
    std::int64_t writtenOffCents = 0;
};

// Every subscriber and year with a debit from a charge (IDCON > 0, RATA > 0), ordered by name,
// IDAB and year. The year of a debit is LUNADEB / 100, that of a document the calendar year of
// DOCDATA. Persons: the debits of the year's first billing day divided by their charge's
// rate (DefCont.RATA, else the charge's smallest debit; 0 counts as 10000), the largest.
// Collections are receipts and bank transfers, write-offs "BORDEROU SCADERE", cancelled
// documents and card payments aside; a year without debits takes none of them.
std::vector<BalanceLine> BalanceFigures(Workspace& ws);

} // namespace brendok
