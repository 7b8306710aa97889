// Decoding one field of a record into a typed value, and encoding a value into a field, for the
// dBASE field types. Numbers are parsed and written as exact decimals: a value is only ever
// rounded to the column's decimals, half away from zero, on its decimal digits. A number with
// more significant digits than an int64 holds reads as the nearest double.
#pragma once

#include "engine/dbf_header.h"
#include "engine/decimal_text.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

namespace brendok {

class CodePage;

// The value of a field as SQL sees it.
struct FieldValue {
    enum Kind { Null, Integer, Real, Text, Blob } kind = Null;
    std::int64_t integer = 0;
    double real = 0;
    std::string text; // Text: UTF-8; Blob: raw bytes
};

// SQL type a field is declared with: "INTEGER", "REAL" or "TEXT" (and "BLOB" for raw fields).
const char* SqlTypeOf(const DbfField& field);
bool IsNumericField(const DbfField& field);

// Decodes `field` of `record`. Text goes through `cp`; memo fields are not handled here.
void DecodeField(const DbfField& field, const char* record, const CodePage& cp, FieldValue& out);

// Fast numeric read used by scans that filter: false when the field is blank or unreadable.
bool DecodeNumber(const DbfField& field, const char* record, double& out);

// A value to store: NULL, integer, real or UTF-8 text.
using FieldInput = std::variant<std::monostate, std::int64_t, double, std::string_view>;

// Writes `value` into `field` of `record`. Throws StoreError naming the column when the value
// cannot be stored (a number too wide, text that is not a number or a date, a type this
// program does not write).
void EncodeField(const DbfField& field, const FieldInput& value, const CodePage& cp, char* record);

// Whether `field` of `record` already holds `value` as SQL reads it: the same kind and value,
// numbers equal as numbers (12 and 12.0 alike), text equal once trimmed the way the field
// would trim it. NULL is held by a blank number or date. Memo fields never hold a value here.
// Lets an UPDATE leave the bytes of an unchanged field as another program wrote them.
bool FieldHolds(const DbfField& field, const char* record, const FieldInput& value,
                const CodePage& cp);

} // namespace brendok
