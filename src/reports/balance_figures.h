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

// Every subscriber and year with a debit or a valid document, ordered by name, IDAB and year,
// so that carried over + debits - collections - write-offs = final balance, and the last final
// balance is what the subscriber owes without penalties. The year of a debit is LUNADEB / 100,
// that of a document the calendar year of DOCDATA.
// Debits: every debit but the advance payments collections leave (no charge, negative).
// Collections and write-offs ("BORDEROU SCADERE"): what each valid document of the subscriber
// took less the penalties it paid, whatever its kind.
// Persons: the charge debits of the year's first billing day divided by their charge's rate
// (DefCont.RATA, else the charge's smallest debit; 0 counts as 10000), the largest.
std::vector<BalanceLine> BalanceFigures(Workspace& ws);

} // namespace brendok
