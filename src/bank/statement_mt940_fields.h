// The fields of an MT940 file (":61:..." and the lines that continue it), and the pieces of
// its :61: statement line and :86: details, read apart from the statements they build.
#pragma once

#include "bank/statement.h"

#include <filesystem>
#include <string>
#include <vector>

namespace brendok::bank_reading {

struct Mt940Field {
    std::string tag;                // "20", "60F", "61", "86" ...
    std::vector<std::string> lines; // the first line without its tag, then its continuations
    int line = 0;                   // where the field starts
};

// The fields in order. SWIFT envelope lines ("{1:...", "-}") and blank lines are left out.
std::vector<Mt940Field> SplitMt940Fields(const std::filesystem::path& file,
                                         const std::string& text);

// Fills the day numbers, mark, amount and references of `e` from a :61: field, refusing a
// malformed one at `e.place`.
void ReadMt940StatementLine(const std::filesystem::path& file, const Mt940Field& field,
                            StatementEntry& e);

// Fills the details, and for structured details the payer's name and IBAN, from a :86: field.
void ReadMt940Details(const Mt940Field& field, StatementEntry& e);

// A day from "YYMMDD"; 0 when it is not a date.
int Mt940Day(std::string_view yymmdd);

} // namespace brendok::bank_reading
