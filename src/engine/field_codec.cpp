// Field decoding and encoding. Decoding runs in every scan, so it avoids allocation where it can
// and never reads outside the field's bytes.
#include "engine/field_codec.h"

#include "engine/store_error.h"
#include "text/code_page.h"
#include "text/trim.h"

#include <charconv>
#include <cmath>
#include <cstring>

namespace brendok {

namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Needs m from 1 to 12, since m - 1 indexes the table; ParseCompactDate checks the month before it
// calls. February gets 29 days in 2000 and 2024 but 28 in 1900, which divides by 100 and not by
// 400.
int DaysInMonth(int y, int m) {
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    return m == 2 && leap ? 29 : days[m - 1];
}

// Reads "YYYYMMDD"; false when not a real date.
bool ParseCompactDate(std::string_view s, int& y, int& m, int& d) {
    if (s.size() != 8)
        return false;
    for (char c : s)
        if (!IsDigit(c))
            return false;
    y = (s[0] - '0') * 1000 + (s[1] - '0') * 100 + (s[2] - '0') * 10 + (s[3] - '0');
    m = (s[4] - '0') * 10 + (s[5] - '0');
    d = (s[6] - '0') * 10 + (s[7] - '0');
    // The order matters: the month is known to be in range before DaysInMonth indexes its table
    // with it. Year 0000 is refused, and so is 20230229, as February 2023 has 28 days.
    return y >= 1 && m >= 1 && m <= 12 && d >= 1 && d <= DaysInMonth(y, m);
}

std::string_view FieldBytes(const DbfField& f, const char* record) {
    return {record + f.offset, f.length};
}

[[noreturn]] void Refuse(const DbfField& f, const std::string& why) {
    throw StoreError("column " + f.name + ": " + why);
}

// The decimal text of a value to store in a numeric field; empty for NULL and blank text.
std::string NumberTextOf(const DbfField& f, const FieldInput& value) {
    if (const auto* i = std::get_if<std::int64_t>(&value))
        return std::to_string(*i);
    if (const auto* r = std::get_if<double>(&value)) {
        if (!std::isfinite(*r))
            Refuse(f, "the number " + FormatPlainNumber(*r) + " cannot be stored");
        return FormatPlainNumber(*r);
    }
    if (const auto* t = std::get_if<std::string_view>(&value))
        return std::string(TrimPadding(*t));
    return {};
}

// The usual value, an integer or a number with no more decimals than the field (amounts as
// "37.50", identifiers, day numbers), written without rounding and without building text.
// False when it needs the general way.
bool EncodeExact(const DbfField& f, const FieldInput& value, char* p) {
    Decimal d;
    if (const auto* i = std::get_if<std::int64_t>(&value)) {
        d = {*i, 0};
    } else if (const auto* t = std::get_if<std::string_view>(&value)) {
        if (!ParseDecimal(*t, d))
            return false;
    } else {
        return false;
    }
    // More decimals than the field has may need rounding, which is left to FormatFixedPoint. The
    // cap of 18 keeps the longest result, a sign, 19 digits, the point and 18 decimals, well
    // inside `out`.
    if (d.scale > f.decimals || f.decimals > 18)
        return false;
    char digits[48];
    const bool negative = d.mantissa < 0;
    // Negating in unsigned arithmetic also works for the lowest int64, whose positive counterpart
    // does not fit in an int64.
    const std::uint64_t magnitude = negative ? 0 - static_cast<std::uint64_t>(d.mantissa)
                                             : static_cast<std::uint64_t>(d.mantissa);
    char* end = std::to_chars(digits + 1, digits + 21, magnitude).ptr;
    std::size_t n = static_cast<std::size_t>(end - (digits + 1));
    // Splits the digits at the decimal point. "37.5" for two decimals is mantissa 375, scale 1:
    // whole "37", fraction "5", and one padding zero gives "37.50". "-0.05" is mantissa -5, scale
    // 2: its one digit does not exceed the scale, so whole is empty, and a leading "0" and a zero
    // before the "5" are added.
    std::string_view whole(digits + 1, n > static_cast<std::size_t>(d.scale) ? n - d.scale : 0);
    std::string_view fraction(digits + 1 + whole.size(), n - whole.size());
    char out[64];
    std::size_t k = 0;
    if (negative && magnitude != 0)
        out[k++] = '-';
    if (whole.empty())
        out[k++] = '0';
    for (char c : whole)
        out[k++] = c;
    if (f.decimals > 0) {
        out[k++] = '.';
        for (int zeros = d.scale - static_cast<int>(fraction.size()); zeros > 0; --zeros)
            out[k++] = '0';
        for (char c : fraction)
            out[k++] = c;
        for (int pad = f.decimals - d.scale; pad > 0; --pad)
            out[k++] = '0';
    }
    if (k > f.length)
        return false; // the general way says what is wrong
    // Numbers sit at the right of the field with blanks before them. Nothing is written to the
    // record until the width is known to fit, so a false return leaves the field as it was for the
    // general way.
    std::memset(p, ' ', f.length - k);
    std::memcpy(p + f.length - k, out, k);
    return true;
}

// Numbers are rounded and written as digits, never through a binary mantissa, so a field
// wider than an int64 (N(24,15) and the like) takes any value that fits its width.
void EncodeNumeric(const DbfField& f, const FieldInput& value, char* p) {
    if (EncodeExact(f, value, p))
        return;
    const std::string number = NumberTextOf(f, value);
    if (number.empty()) {
        std::memset(p, ' ', f.length);
        return;
    }
    std::string text;
    // Only text can fail here, since the integers and finite reals that NumberTextOf formats are
    // numbers already; that is why std::get may assume a string_view.
    if (!FormatFixedPoint(number, f.decimals, text))
        Refuse(f, "'" + std::string(std::get<std::string_view>(value)) + "' is not a number");
    // The width is checked after rounding because rounding can add a digit: "99.995" with two
    // decimals becomes "100.00", six characters, and no longer fits a field of five.
    if (text.size() > f.length)
        Refuse(f, "the number " + text + " is wider than " + std::to_string(f.length));
    std::memset(p, ' ', f.length - text.size());
    std::memcpy(p + f.length - text.size(), text.data(), text.size());
}

void EncodeDate(const DbfField& f, const FieldInput& value, char* p) {
    std::memset(p, ' ', f.length);
    if (std::holds_alternative<std::monostate>(value))
        return;
    const auto* t = std::get_if<std::string_view>(&value);
    if (t == nullptr)
        Refuse(f, "a date is written as text 'YYYY-MM-DD'");
    std::string_view s = TrimPadding(*t);
    if (s.empty())
        return;
    std::string compact(s);
    // Takes the dashes out, so "2024-02-29" becomes "20240229". Text already in the compact form
    // passes through, and text in other shapes is left for ParseCompactDate to refuse.
    if (s.size() == 10 && s[4] == '-' && s[7] == '-')
        compact =
            std::string(s.substr(0, 4)) + std::string(s.substr(5, 2)) + std::string(s.substr(8, 2));
    int y, m, d;
    if (!ParseCompactDate(compact, y, m, d))
        Refuse(f, "'" + std::string(s) + "' is not a date");
    std::memcpy(p, compact.data(), 8);
}

// Text is encoded straight into the field, and blanks fill it from the count that encode returns.
// Integers and reals go through their decimal text first. NULL leaves that text empty, as a CHAR
// field has no NULL: DecodeField gives it kind Text whatever it holds.
void EncodeChar(const DbfField& f, const FieldInput& value, const CodePage& cp, char* p) {
    if (const auto* t = std::get_if<std::string_view>(&value)) {
        const std::size_t n = cp.encode(*t, p, f.length);
        std::memset(p + n, ' ', f.length - n);
        return;
    }
    std::string text;
    if (const auto* i = std::get_if<std::int64_t>(&value))
        text = std::to_string(*i);
    else if (const auto* r = std::get_if<double>(&value))
        text = FormatPlainNumber(*r);
    const std::size_t n = cp.encode(text, p, f.length);
    std::memset(p + n, ' ', f.length - n);
}

// Only the first character of the trimmed text counts, in upper case: "yes" stores Y and "false"
// stores F. Any integer but 0 stores T. Blank text stores a blank, and DecodeField reads a blank
// or a ? back as NULL.
void EncodeLogical(const DbfField& f, const FieldInput& value, char* p) {
    char c = ' ';
    if (const auto* i = std::get_if<std::int64_t>(&value))
        c = *i != 0 ? 'T' : 'F';
    else if (const auto* t = std::get_if<std::string_view>(&value); t && !TrimPadding(*t).empty())
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(TrimPadding(*t)[0])));
    if (c != ' ' && c != 'T' && c != 'F' && c != 'Y' && c != 'N' && c != '?')
        Refuse(f, "a logical value is T or F");
    std::memset(p, ' ', f.length);
    p[0] = c;
}

} // namespace

bool IsNumericField(const DbfField& f) {
    return f.type == 'N' || f.type == 'F';
}

const char* SqlTypeOf(const DbfField& f) {
    switch (f.type) {
    case 'N':
    case 'F':
        return f.decimals == 0 ? "INTEGER" : "REAL";
    case 'L':
    case 'I':
    case '+':
        return "INTEGER";
    case 'B':
    case 'Y':
        return f.length == 8 ? "REAL" : "BLOB";
    case 'C':
    case 'D':
    case 'M':
        return "TEXT";
    default:
        return "BLOB";
    }
}

bool DecodeNumber(const DbfField& f, const char* record, double& out) {
    const std::string_view bytes = FieldBytes(f, record);
    Decimal d;
    // ParseDecimal also fails on blank and garbage bytes; the second parse tells those, which give
    // false, from numbers with too many digits for an int64.
    if (!ParseDecimal(bytes, d))
        return ParseDecimalToDouble(bytes, out);
    out = d.toDouble();
    return true;
}

namespace {

void DecodeNumeric(const DbfField& f, const char* record, FieldValue& out) {
    const std::string_view bytes = FieldBytes(f, record);
    Decimal d;
    if (!ParseDecimal(bytes, d)) {
        // More digits than an int64 holds: the nearest double, as SQL keeps any real.
        out.kind = ParseDecimalToDouble(bytes, out.real) ? FieldValue::Real : FieldValue::Null;
        return;
    }
    // Both conditions are needed: "100" in a field with two decimals is still a real, like the
    // other numbers of its column, and a field without decimals that holds "12.5" must not lose
    // its fraction.
    if (f.decimals == 0 && d.scale == 0) {
        out.kind = FieldValue::Integer;
        out.integer = d.mantissa;
    } else {
        out.kind = FieldValue::Real;
        out.real = d.toDouble();
    }
}

void DecodeDate(const DbfField& f, const char* record, FieldValue& out) {
    int y, m, d;
    // The length is tested first, so that taking eight bytes stays within the field. Blank and
    // impossible dates both come out as NULL.
    if (f.length < 8 || !ParseCompactDate(FieldBytes(f, record).substr(0, 8), y, m, d)) {
        out.kind = FieldValue::Null;
        return;
    }
    const char* p = record + f.offset;
    out.kind = FieldValue::Text;
    out.text.assign(p, 4);
    out.text += '-';
    out.text.append(p + 4, 2);
    out.text += '-';
    out.text.append(p + 6, 2);
}

// Visual FoxPro binary fields, little-endian.
void DecodeBinary(const DbfField& f, const char* record, FieldValue& out) {
    const char* p = record + f.offset;
    if ((f.type == 'I' || f.type == '+') && f.length == 4) {
        // Copied rather than read through a cast pointer, as a field can start at any offset in
        // the record and so need not be aligned.
        std::int32_t v;
        std::memcpy(&v, p, 4);
        out.kind = FieldValue::Integer;
        out.integer = v;
    } else if (f.type == 'B' && f.length == 8) {
        out.kind = FieldValue::Real;
        std::memcpy(&out.real, p, 8);
    } else if (f.type == 'Y' && f.length == 8) {
        std::int64_t v;
        std::memcpy(&v, p, 8);
        out.kind = FieldValue::Real;
        out.real = Decimal{v, 4}.toDouble();
    } else {
        out.kind = FieldValue::Blob;
        out.text.assign(p, f.length);
    }
}

} // namespace

void DecodeField(const DbfField& f, const char* record, const CodePage& cp, FieldValue& out) {
    // A caller may reuse one FieldValue for many fields, so old text is dropped first. The integer
    // and real members are not reset; `kind` says which member holds the value.
    out.text.clear();
    switch (f.type) {
    case 'C': {
        const std::string_view s = TrimPaddingEnd(FieldBytes(f, record));
        out.kind = FieldValue::Text;
        cp.decode(s, out.text);
        return;
    }
    case 'N':
    case 'F':
        DecodeNumeric(f, record, out);
        return;
    case 'D':
        DecodeDate(f, record, out);
        return;
    case 'L': {
        const char c = record[f.offset];
        out.kind = FieldValue::Integer;
        if (c == 'T' || c == 't' || c == 'Y' || c == 'y')
            out.integer = 1;
        else if (c == 'F' || c == 'f' || c == 'N' || c == 'n')
            out.integer = 0;
        else
            out.kind = FieldValue::Null;
        return;
    }
    default:
        DecodeBinary(f, record, out);
        return;
    }
}

void EncodeField(const DbfField& f, const FieldInput& value, const CodePage& cp, char* record) {
    char* p = record + f.offset;
    switch (f.type) {
    case 'C':
        EncodeChar(f, value, cp, p);
        return;
    case 'N':
    case 'F':
        EncodeNumeric(f, value, p);
        return;
    case 'D':
        EncodeDate(f, value, p);
        return;
    case 'L':
        EncodeLogical(f, value, p);
        return;
    default:
        Refuse(f, std::string("fields of type ") + f.type + " are read-only");
    }
}

namespace {

// Whether a real and an integer are the same number, as SQLite compares them: exactly.
bool RealIsInteger(double real, std::int64_t integer) {
    constexpr double kTwoTo63 = 9223372036854775808.0;
    // The bounds come before the cast because converting a real outside the int64 range is
    // undefined; NaN fails them too, and 2^63 itself is just out of range. Comparing as integers
    // keeps large values apart: 9007199254740993 turned into a double would become
    // 9007199254740992 and seem equal to it.
    return real >= -kTwoTo63 && real < kTwoTo63 && real == std::trunc(real) &&
           static_cast<std::int64_t>(real) == integer;
}

bool SameNumber(const FieldValue& current, std::int64_t integer) {
    if (current.kind == FieldValue::Integer)
        return current.integer == integer;
    return current.kind == FieldValue::Real && RealIsInteger(current.real, integer);
}

bool SameNumber(const FieldValue& current, double real) {
    if (current.kind == FieldValue::Real)
        return current.real == real;
    return current.kind == FieldValue::Integer && RealIsInteger(real, current.integer);
}

// Number text given for a numeric field, as SQL would take it: blank is NULL.
bool SameNumber(const FieldValue& current, std::string_view text) {
    if (TrimPadding(text).empty())
        return current.kind == FieldValue::Null;
    Decimal d;
    // Text without a fraction is compared as an int64, so no digit is lost; "12.0" has scale 1 and
    // goes through the double overload, which still matches a stored integer 12.
    if (ParseDecimal(text, d))
        return d.scale == 0 ? SameNumber(current, d.mantissa) : SameNumber(current, d.toDouble());
    double wide = 0;
    return ParseDecimalToDouble(text, wide) && SameNumber(current, wide);
}

// Text as the field would read back, as far as trimming goes: CHAR fields lose trailing
// blanks, dates the blanks around them.
std::string_view TrimmedAsStored(const DbfField& f, std::string_view text) {
    if (f.type == 'D')
        return TrimPadding(text);
    return TrimPaddingEnd(text);
}

} // namespace

bool FieldHolds(const DbfField& f, const char* record, const FieldInput& value,
                const CodePage& cp) {
    if (f.type == 'M')
        return false; // the record holds the memo's block number, not its text
    FieldValue current;
    DecodeField(f, record, cp, current);
    if (std::holds_alternative<std::monostate>(value))
        return current.kind == FieldValue::Null;
    if (const auto* i = std::get_if<std::int64_t>(&value))
        return SameNumber(current, *i);
    if (const auto* r = std::get_if<double>(&value))
        return SameNumber(current, *r);
    const std::string_view text = std::get<std::string_view>(value);
    if (IsNumericField(f))
        return SameNumber(current, text);
    // The kind must be Text, so text given for a logical or binary field is never found equal,
    // whatever it says.
    return current.kind == FieldValue::Text && current.text == TrimmedAsStored(f, text);
}

} // namespace brendok
