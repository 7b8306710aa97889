// Field decoding and encoding. Decoding runs in every scan, so it avoids allocation where it can
// and never reads outside the field's bytes.
#include "store/field_codec.h"

#include "store/code_page.h"
#include "store/store_error.h"

#include <charconv>
#include <cmath>
#include <cstring>

namespace brendok {

namespace {

constexpr double kPowersOf10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                  1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                  1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// Strips NUL bytes as well as blanks, from both ends. The result is a view into the same bytes, so
// nothing is allocated.
std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\0'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\0'))
        s.remove_suffix(1);
    return s;
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

int DaysInMonth(int y, int m) {
    // `m` must be 1 to 12, as it indexes the table. February has 29 days in 2000 but 28 in 1900, a
    // century not divisible by 400.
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
    // The month is tested before DaysInMonth is called, which keeps its table index in range. On
    // false, `y`, `m` and `d` may already have been changed.
    return y >= 1 && m >= 1 && m <= 12 && d >= 1 && d <= DaysInMonth(y, m);
}

// The view points into the record, so it is valid only as long as the record's buffer is.
std::string_view FieldBytes(const DbfField& f, const char* record) {
    return {record + f.offset, f.length};
}

// Rounds `value` to `decimals` places, half away from zero.
bool RescaleDecimal(Decimal value, int decimals, Decimal& out) {
    // Scaling up appends zeros: 12.5 (mantissa 125, scale 1) becomes 1250 with scale 2. A mantissa
    // that would overflow returns false and leaves `out` as it was.
    while (value.scale < decimals) {
        if (__builtin_mul_overflow(value.mantissa, 10, &value.mantissa))
            return false;
        ++value.scale;
    }
    while (value.scale > decimals) {
        const std::int64_t rest = value.mantissa % 10;
        value.mantissa /= 10;
        if (rest >= 5)
            ++value.mantissa;
        else if (rest <= -5)
            --value.mantissa;
        --value.scale;
    }
    out = value;
    return true;
}

std::string FormatDecimal(const Decimal& v) {
    const bool negative = v.mantissa < 0;
    // Negating as unsigned also works for the smallest int64, whose positive counterpart does not
    // fit in an int64.
    const auto magnitude = negative ? 0ULL - static_cast<unsigned long long>(v.mantissa)
                                    : static_cast<unsigned long long>(v.mantissa);
    std::string digits = std::to_string(magnitude);
    if (v.scale > 0) {
        // Pads so that a digit stands before the point: mantissa 5 with scale 2 becomes "005",
        // then "0.05".
        if (digits.size() <= static_cast<std::size_t>(v.scale))
            digits.insert(0, static_cast<std::size_t>(v.scale) + 1 - digits.size(), '0');
        digits.insert(digits.size() - static_cast<std::size_t>(v.scale), 1, '.');
    }
    if (negative && v.mantissa != 0)
        digits.insert(0, 1, '-');
    return digits;
}

// Being noreturn, it lets the encoders go on after a failed check without a return of their own.
[[noreturn]] void Refuse(const DbfField& f, const std::string& why) {
    throw StoreError("column " + f.name + ": " + why);
}

void EncodeNumeric(const DbfField& f, const FieldInput& value, char* p) {
    // Every kind of input is brought to one exact decimal first, so rescaling and the width check
    // are the same for all. Null and blank text fill the field with blanks, which DecodeNumeric
    // reads back as NULL.
    Decimal d;
    if (const auto* i = std::get_if<std::int64_t>(&value)) {
        d = {*i, 0};
    } else if (const auto* r = std::get_if<double>(&value)) {
        // Going through the shortest text makes 0.1 the decimal 0.1, not the long binary fraction
        // the double really holds. Infinities and NaN are stopped before parsing.
        if (!std::isfinite(*r) || !ParseDecimal(FormatPlainNumber(*r), d))
            Refuse(f, "the number " + FormatPlainNumber(*r) + " cannot be stored");
    } else if (const auto* t = std::get_if<std::string_view>(&value)) {
        if (Trim(*t).empty()) {
            std::memset(p, ' ', f.length);
            return;
        }
        if (!ParseDecimal(*t, d))
            Refuse(f, "'" + std::string(*t) + "' is not a number");
    } else {
        std::memset(p, ' ', f.length);
        return;
    }
    Decimal scaled;
    if (!RescaleDecimal(d, f.decimals, scaled))
        Refuse(f, "the number does not fit");
    const std::string text = FormatDecimal(scaled);
    // The sign and the point count towards the width: "-12.50" needs 6 bytes. Nothing has been
    // written to the record yet, so a refused number leaves the old value in place.
    if (text.size() > f.length)
        Refuse(f, "the number " + text + " is wider than " + std::to_string(f.length));
    // Numbers are right-aligned: 12.5 in a field of width 8 with 2 decimals is stored as three
    // blanks and "12.50".
    std::memset(p, ' ', f.length - text.size());
    std::memcpy(p + f.length - text.size(), text.data(), text.size());
}

void EncodeDate(const DbfField& f, const FieldInput& value, char* p) {
    // Blanking first means that null and blank text can simply return, leaving an empty date.
    std::memset(p, ' ', f.length);
    if (std::holds_alternative<std::monostate>(value))
        return;
    const auto* t = std::get_if<std::string_view>(&value);
    if (t == nullptr)
        Refuse(f, "a date is written as text 'YYYY-MM-DD'");
    std::string_view s = Trim(*t);
    if (s.empty())
        return;
    std::string compact(s);
    // "2024-03-12" is reduced to "20240312". Text already in the compact form passes unchanged,
    // and any other shape is refused by ParseCompactDate.
    if (s.size() == 10 && s[4] == '-' && s[7] == '-')
        compact =
            std::string(s.substr(0, 4)) + std::string(s.substr(5, 2)) + std::string(s.substr(8, 2));
    int y, m, d;
    if (!ParseCompactDate(compact, y, m, d))
        Refuse(f, "'" + std::string(s) + "' is not a date");
    std::memcpy(p, compact.data(), 8);
}

void EncodeChar(const DbfField& f, const FieldInput& value, const CodePage& cp, char* p) {
    if (const auto* t = std::get_if<std::string_view>(&value)) {
        const std::size_t n = cp.encode(*t, p, f.length);
        std::memset(p + n, ' ', f.length - n);
        return;
    }
    // A null matches neither branch below, so `text` stays empty and the field is filled with
    // blanks.
    std::string text;
    if (const auto* i = std::get_if<std::int64_t>(&value))
        text = std::to_string(*i);
    else if (const auto* r = std::get_if<double>(&value))
        text = FormatPlainNumber(*r);
    const std::size_t n = cp.encode(text, p, f.length);
    std::memset(p + n, ' ', f.length - n);
}

void EncodeLogical(const DbfField& f, const FieldInput& value, char* p) {
    char c = ' ';
    // Only the first character of trimmed text counts, so "true" is stored as T and "no" as N.
    // Null leaves the blank, which DecodeField reads as NULL, as it does '?'.
    if (const auto* i = std::get_if<std::int64_t>(&value))
        c = *i != 0 ? 'T' : 'F';
    else if (const auto* t = std::get_if<std::string_view>(&value); t && !Trim(*t).empty())
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(Trim(*t)[0])));
    if (c != ' ' && c != 'T' && c != 'F' && c != 'Y' && c != 'N' && c != '?')
        Refuse(f, "a logical value is T or F");
    std::memset(p, ' ', f.length);
    p[0] = c;
}

} // namespace

double Decimal::toDouble() const {
    // Both operands are exact doubles, so the quotient is the correctly rounded value.
    if (scale <= 22 && mantissa < (std::int64_t{1} << 53) && mantissa > -(std::int64_t{1} << 53))
        return static_cast<double>(mantissa) / kPowersOf10[scale];
    // A mantissa of 2^53 or more could be rounded once on conversion and again by the division;
    // parsing the whole text rounds once.
    std::string text = FormatDecimal(*this);
    return std::strtod(text.c_str(), nullptr);
}

bool ParseDecimal(std::string_view text, Decimal& out) {
    std::string_view s = Trim(text);
    if (s.empty())
        return false;
    bool negative = false;
    if (s.front() == '-' || s.front() == '+') {
        negative = s.front() == '-';
        s.remove_prefix(1);
    }
    // Digits gather in one integer while the scale counts those after the point: "-12.50" gives
    // mantissa -1250 and scale 2, trailing zero included. On false, `out` is left untouched.
    std::int64_t mantissa = 0;
    int scale = 0;
    bool point = false;
    bool anyDigit = false;
    for (char c : s) {
        // A second point falls through to the digit test and is refused there, as is an exponent
        // such as in "1e5".
        if (c == '.' && !point) {
            point = true;
            continue;
        }
        if (!IsDigit(c))
            return false;
        anyDigit = true;
        // More digits than an int64 holds make the parse fail instead of wrapping to a wrong
        // number.
        if (__builtin_mul_overflow(mantissa, 10, &mantissa) ||
            __builtin_add_overflow(mantissa, c - '0', &mantissa))
            return false;
        if (point)
            ++scale;
    }
    // Catches text such as "-" or ".", which passes the loop without holding a number.
    if (!anyDigit)
        return false;
    out = {negative ? -mantissa : mantissa, scale};
    return true;
}

std::string FormatPlainNumber(double value) {
    // Also covers negative zero, which to_chars would write as "-0".
    if (value == 0)
        return "0";
    char buf[400];
    // Fixed notation, because ParseDecimal takes no exponent. The largest double needs 309 digits
    // and the tiniest fewer than 340 characters, so the buffer suffices.
    auto result = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed);
    return std::string(buf, result.ptr);
}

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
        // Matches DecodeBinary, which yields a real for these types only when the field is 8 bytes
        // long and raw bytes otherwise.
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
    Decimal d;
    // The bytes are parsed as text, so this suits the types IsNumericField accepts and not the
    // binary ones. A blank or unreadable field returns false and leaves `out` alone.
    if (!ParseDecimal(FieldBytes(f, record), d))
        return false;
    out = d.toDouble();
    return true;
}

namespace {

void DecodeNumeric(const DbfField& f, const char* record, FieldValue& out) {
    Decimal d;
    if (!ParseDecimal(FieldBytes(f, record), d)) {
        out.kind = FieldValue::Null;
        return;
    }
    // The stored text has a say too: "12.5" in a field declared without decimals comes out as the
    // real 12.5 and is not cut to 12.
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
    // The length is tested first, so a shorter field is never read as a date. The parsed parts
    // serve only as a check; the text is built from the bytes themselves, "20240312" giving
    // "2024-03-12".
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
    // Each length is checked before its copy, so no read passes the field's end. memcpy is used
    // because a field may start at any offset, where a direct read could be misaligned.
    if ((f.type == 'I' || f.type == '+') && f.length == 4) {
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
        // The stored integer counts ten-thousandths: 125000 reads as 12.5.
        out.real = Decimal{v, 4}.toDouble();
    } else {
        out.kind = FieldValue::Blob;
        out.text.assign(p, f.length);
    }
}

} // namespace

void DecodeField(const DbfField& f, const char* record, const CodePage& cp, FieldValue& out) {
    // `out` can be reused from field to field. Only the text is cleared, so `integer` and `real`
    // may hold an earlier value and `kind` must be looked at first.
    out.text.clear();
    switch (f.type) {
    case 'C': {
        std::string_view s = FieldBytes(f, record);
        // Only the padding at the end is dropped; leading blanks are part of the value. This
        // happens before decoding, while each byte is still in the table's own code page.
        while (!s.empty() && (s.back() == ' ' || s.back() == '\0'))
            s.remove_suffix(1);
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
        // The binary types can be decoded but not written, so a value meant for one is refused
        // with an error and the record keeps its bytes.
        Refuse(f, std::string("fields of type ") + f.type + " are read-only");
    }
}

} // namespace brendok
