// Checking pushed-down constraints against raw records.
#include "engine/vtab_filter.h"

#include "engine/field_codec.h"
#include "text/code_page.h"
#include "text/trim.h"

#include <cmath>
#include <cstring>

namespace brendok {

namespace {

// Applies one SQLite comparison with the column's value as `a` and the constraint's value as `b`;
// swapping them would reverse LT, LE, GT and GE.
template <class T> bool Compare(const T& a, int op, const T& b) {
    switch (op) {
    case SQLITE_INDEX_CONSTRAINT_EQ:
        return a == b;
    case SQLITE_INDEX_CONSTRAINT_NE:
        return a != b;
    case SQLITE_INDEX_CONSTRAINT_LT:
        return a < b;
    case SQLITE_INDEX_CONSTRAINT_LE:
        return a <= b;
    case SQLITE_INDEX_CONSTRAINT_GT:
        return a > b;
    case SQLITE_INDEX_CONSTRAINT_GE:
        return a >= b;
    // An operator not listed lets the row through, which leaves the decision to SQLite.
    default:
        return true;
    }
}

// Trailing blanks are not part of a CHAR value.
std::string_view CharBytes(const DbfField& f, const char* record) {
    return TrimPaddingEnd(std::string_view(record + f.offset, f.length));
}

// As a double, 2^53 + 1 rounds to 2^53, so a row holding the one would fail `!=` against the other
// and be lost; from this limit on, comparisons of doubles are left to SQLite.
constexpr double kExactDoubleLimit = 9007199254740992.0; // 2^53

bool IsAscii(std::string_view s) {
    // Read as unsigned, because a plain char may be signed and would then never reach 0x80.
    for (unsigned char c : s)
        if (c >= 0x80)
            return false;
    return true;
}

} // namespace

bool IsFilterOperator(int op) {
    // These are the six operators Compare carries out; one added here alone would pass every row
    // there.
    return op == SQLITE_INDEX_CONSTRAINT_EQ || op == SQLITE_INDEX_CONSTRAINT_NE ||
           op == SQLITE_INDEX_CONSTRAINT_LT || op == SQLITE_INDEX_CONSTRAINT_LE ||
           op == SQLITE_INDEX_CONSTRAINT_GT || op == SQLITE_INDEX_CONSTRAINT_GE;
}

bool MakeFilter(const DbfField& field, int fieldIndex, int op, sqlite3_value* value,
                std::vector<ScanFilter>& out) {
    // The type is read first: sqlite3_value_text may convert the value in place, after which its
    // type is no longer defined.
    const int type = sqlite3_value_type(value);
    if (type == SQLITE_NULL)
        return false; // a comparison with NULL is never true
    ScanFilter f;
    f.field = fieldIndex;
    f.op = op;
    if (IsNumericField(field)) {
        f.numeric = true;
        if (type == SQLITE_INTEGER) {
            f.integral = true;
            f.integer = sqlite3_value_int64(value);
            f.number = static_cast<double>(f.integer);
        } else if (type == SQLITE_FLOAT) {
            f.number = sqlite3_value_double(value);
        } else if (type == SQLITE_TEXT) {
            Decimal d;
            const auto* t = reinterpret_cast<const char*>(sqlite3_value_text(value));
            if (!ParseDecimal(t, d))
                return true; // SQLite's own conversion decides
            // The mantissa is the number itself only at scale 0, so `integer` counts only while
            // `integral` is set; otherwise numberPasses uses `number`.
            f.integral = d.scale == 0;
            f.integer = d.mantissa;
            f.number = d.toDouble();
        } else {
            return true;
        }
    } else if (field.type == 'C' || field.type == 'D') {
        if (type != SQLITE_TEXT)
            return true;
        const auto* t = reinterpret_cast<const char*>(sqlite3_value_text(value));
        // The length is asked for after the text, so it counts the bytes of the converted form.
        // The text is copied because the pointer belongs to SQLite's value, while the filter is
        // used later, record by record.
        f.text.assign(t, static_cast<std::size_t>(sqlite3_value_bytes(value)));
    } else {
        return true;
    }
    out.push_back(std::move(f));
    return true;
}

bool FilterChecker::numberPasses(const ScanFilter& f, const DbfField& field,
                                 const char* record) const {
    const std::string_view bytes(record + field.offset, field.length);
    Decimal d;
    double v = 0;
    if (ParseDecimal(bytes, d)) {
        // Whole numbers of a field with decimals read as reals, which SQL compares as such.
        if (d.scale == 0 && f.integral && field.decimals == 0)
            return Compare(d.mantissa, f.op, f.integer);
        v = d.toDouble();
    } else if (!ParseDecimalToDouble(bytes, v)) {
        return false; // NULL: no comparison holds
    }
    // Beyond 2^53 a double no longer tells neighbouring integers apart; SQLite decides.
    if (std::fabs(v) >= kExactDoubleLimit || std::fabs(f.number) >= kExactDoubleLimit)
        return true;
    return Compare(v, f.op, f.number);
}

// The filters are joined by AND: the first that fails drops the row, and an empty list accepts it.
// m_scratch is reused between calls, so one checker must not serve two threads at once.
bool FilterChecker::accepts(const std::vector<ScanFilter>& filters, const char* record) {
    for (const ScanFilter& f : filters) {
        const DbfField& field = m_fields[static_cast<std::size_t>(f.field)];
        if (f.numeric) {
            if (!numberPasses(f, field, record))
                return false;
            continue;
        }
        std::string_view value;
        FieldValue decoded;
        if (field.type == 'C') {
            value = CharBytes(field, record);
            // `value` may point into the record, m_scratch or `decoded`, so it is good only within
            // this turn of the loop.
            if (!IsAscii(value)) {
                m_scratch.clear();
                m_cp.decode(value, m_scratch);
                value = m_scratch;
            }
        } else {
            DecodeField(field, record, m_cp, decoded);
            // A NULL fails all six operators, `!=` included. A blank CHAR field takes the other
            // branch and is compared as an empty string.
            if (decoded.kind == FieldValue::Null)
                return false;
            value = decoded.text;
        }
        if (!Compare(value, f.op, std::string_view(f.text)))
            return false;
    }
    return true;
}

} // namespace brendok
