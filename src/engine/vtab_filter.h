// The constraints a scan of a dBASE table checks itself, so that SQLite never receives a row
// it would drop. A filter may accept a row SQLite then drops (SQLite checks every constraint
// again); it never drops a row SQLite would keep.
#pragma once

#include "engine/dbf_header.h"

#include <cstdint>
#include <sqlite3.h>
#include <string>
#include <vector>

namespace brendok {

class CodePage;

struct ScanFilter {
    int field = 0;
    int op = SQLITE_INDEX_CONSTRAINT_EQ;
    bool numeric = false;
    bool integral = false; // the value is the whole number `integer`
    std::int64_t integer = 0;
    double number = 0;
    std::string text;
};

// Builds the filter for `field op value`; false when the value can match nothing (NULL).
// A filter that cannot be checked exactly is left out of `out`.
bool MakeFilter(const DbfField& field, int fieldIndex, int op, sqlite3_value* value,
                std::vector<ScanFilter>& out);

// Whether the operator is one the scan can check.
bool IsFilterOperator(int op);

class FilterChecker {
public:
    FilterChecker(const std::vector<DbfField>& fields, const CodePage& cp)
        : m_fields(fields), m_cp(cp) {}
    bool accepts(const std::vector<ScanFilter>& filters, const char* record);

private:
    bool numberPasses(const ScanFilter& f, const DbfField& field, const char* record) const;

    const std::vector<DbfField>& m_fields;
    const CodePage& m_cp;
    std::string m_scratch;
};

} // namespace brendok
