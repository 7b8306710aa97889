// Open-addressing hash of keys to chains of records threaded through one array.
#include "engine/column_index.h"

#include "text/code_page.h"
#include "text/trim.h"

#include <bit>
#include <cmath>
#include <string>

namespace brendok {

namespace {

// Turns column values into 64-bit keys and keeps, for each key, the records that hold it.
// RecordKey digests the bytes of a stored record and KeyForValue digests a query argument; the two
// must agree on every value SQL calls equal, or a lookup misses rows. The index is a hash table
// probed slot by slot, whose slots hold the first and last record of a chain, while m_next links
// the records. Callers pass keys to add, remove and find, and slotFor finds the slot for them all.
std::uint64_t Mix(std::uint64_t x) {
    x ^= x >> 30;
    x *= 0xBF58476D1CE4E5B9ULL;
    x ^= x >> 27;
    x *= 0x94D049BB133111EBULL;
    return x ^ (x >> 31);
}

std::uint64_t Fnv(std::string_view s) {
    std::uint64_t h = 0xCBF29CE484222325ULL;
    for (unsigned char c : s) {
        h ^= c;
        h *= 0x100000001B3ULL;
    }
    return h;
}

std::uint64_t IntegerKey(std::int64_t value) {
    return Mix(static_cast<std::uint64_t>(value));
}

// Keys follow the value SQL compares, not the digits on disk: a real equal to an integer takes
// the integer's key (12.0 is found by 12), and "12345.677999999999884" of a wide field, which
// reads as the double 12345.678, is found by 12345.678.
std::uint64_t RealKey(double value) {
    // The cast to int64 is defined only within these bounds: -2^63 fits and 2^63 itself does not.
    // NaN, infinities and larger reals go on to be keyed by their bits, and -0.0 meets 0 through
    // the integer.
    constexpr double kTwoTo63 = 9223372036854775808.0;
    if (value == std::trunc(value) && value >= -kTwoTo63 && value < kTwoTo63)
        return IntegerKey(static_cast<std::int64_t>(value));
    // The XOR keeps a real from getting the key of the integer that happens to have the same bit
    // pattern.
    return Mix(std::bit_cast<std::uint64_t>(value) ^ 0x9E3779B97F4A7C15ULL);
}

std::optional<std::uint64_t> KeyOfValue(const FieldValue& v) {
    if (v.kind == FieldValue::Integer)
        return IntegerKey(v.integer);
    if (v.kind == FieldValue::Real)
        return RealKey(v.real);
    return std::nullopt;
}

// Number text as SQL turns it into a value.
std::optional<std::uint64_t> KeyOfNumberText(std::string_view text) {
    Decimal d;
    // Text with decimals goes through RealKey, so "12.0" meets the integer 12; text that does not
    // fit a Decimal is tried as a plain double.
    if (ParseDecimal(text, d))
        return d.scale == 0 ? IntegerKey(d.mantissa) : RealKey(d.toDouble());
    double wide = 0;
    if (ParseDecimalToDouble(text, wide))
        return RealKey(wide);
    return std::nullopt;
}

// Numbers and dates decode without the code page.
const CodePage& AnyCodePage() {
    static const CodePage& cp = CodePage::windows1250();
    return cp;
}

} // namespace

bool IsIndexable(const DbfField& f) {
    return f.type == 'C' || f.type == 'N' || f.type == 'F' || f.type == 'D';
}

std::optional<std::uint64_t> RecordKey(const DbfField& f, const char* record) {
    const std::string_view bytes(record + f.offset, f.length);
    if (IsNumericField(f)) {
        FieldValue v;
        DecodeField(f, record, AnyCodePage(), v);
        return KeyOfValue(v);
    }
    if (f.type == 'D') {
        FieldValue v;
        DecodeField(f, record, AnyCodePage(), v);
        if (v.kind == FieldValue::Null)
            return std::nullopt;
        // The key covers the eight stored characters, the same form KeyForValue builds from a
        // dashed date.
        return Fnv(bytes.substr(0, 8));
    }
    return Fnv(TrimPaddingEnd(bytes));
}

ProbeKey KeyForValue(const DbfField& f, const FieldInput& value, const CodePage& cp) {
    // No equality matches NULL, so this is a definite empty answer. Unusable, by contrast, says
    // that the index cannot answer the question.
    if (std::holds_alternative<std::monostate>(value))
        return {ProbeKey::MatchesNothing};
    const auto* text = std::get_if<std::string_view>(&value);
    if (IsNumericField(f)) {
        if (const auto* i = std::get_if<std::int64_t>(&value))
            return {ProbeKey::Key, IntegerKey(*i)};
        if (const auto* r = std::get_if<double>(&value))
            return {ProbeKey::Key, RealKey(*r)};
        const auto key = KeyOfNumberText(*text);
        return key ? ProbeKey{ProbeKey::Key, *key} : ProbeKey{ProbeKey::Unusable};
    }
    if (!text)
        return {ProbeKey::Unusable};
    if (f.type == 'D') {
        const std::string_view s = *text;
        if (s.size() != 10 || s[4] != '-' || s[7] != '-')
            return {ProbeKey::Unusable};
        // "2024-03-15" becomes "20240315", as the field stores it.
        const std::string compact =
            std::string(s.substr(0, 4)) + std::string(s.substr(5, 2)) + std::string(s.substr(8, 2));
        return {ProbeKey::Key, Fnv(compact)};
    }
    if (f.type != 'C')
        return {ProbeKey::Unusable};
    // U+FFFD stands for any byte the code page has no character for: no single key matches it.
    if (text->find("\xEF\xBF\xBD") != std::string_view::npos)
        return {ProbeKey::Unusable};
    // The key of a character field is made of its bytes on disk, so the text is encoded first.
    // Trimming on both sides lets a short text meet the padded field.
    std::string bytes(f.length, ' ');
    bytes.resize(cp.encode(*text, bytes.data(), f.length));
    return {ProbeKey::Key, Fnv(TrimPaddingEnd(bytes))};
}

// Finds the slot of a key, or with create set takes a free one. The pointer holds until the table
// is next rehashed, which a later call with create may do.
ColumnIndex::Slot* ColumnIndex::slotFor(std::uint64_t key, bool create) {
    // At most half the slots are taken, so every probe reaches a free one and ends. With 1024
    // slots and 512 keys, 513 * 2 exceeds 1024 and the table doubles.
    if (create && (m_used + 1) * 2 > m_slots.size())
        rehash(m_slots.empty() ? 1024 : m_slots.size() * 2);
    if (m_slots.empty())
        return nullptr;
    // The mask replaces a division and works only while the slot count is a power of two, which
    // 1024 and doubling keep true.
    const std::size_t mask = m_slots.size() - 1;
    for (std::size_t i = Mix(key) & mask;; i = (i + 1) & mask) {
        Slot& s = m_slots[i];
        if (s.head == kNone && s.tail == kNone) {
            if (!create)
                return nullptr;
            s.key = key;
            s.tail = kNone - 1; // marks the slot as taken while its chain is empty
            ++m_used;
            return &s;
        }
        if (s.key == key)
            return &s;
    }
}

const ColumnIndex::Slot* ColumnIndex::slotFor(std::uint64_t key) const {
    return const_cast<ColumnIndex*>(this)->slotFor(key, false);
}

void ColumnIndex::reserve(std::size_t keys) {
    std::size_t slots = 1024;
    // For 3000 keys this goes 1024, 2048, 4096, 8192, the first size that holds 6000. The table is
    // never made smaller.
    while (slots < keys * 2)
        slots *= 2;
    if (slots > m_slots.size())
        rehash(slots);
    if (m_next.size() < keys)
        m_next.resize(keys, kNone);
}

void ColumnIndex::rehash(std::size_t slots) {
    std::vector<Slot> old = std::move(m_slots);
    m_slots.assign(slots, Slot{0, kNone, kNone});
    m_used = 0;
    // Keys with an empty chain move too. The records in m_next stay where they are, since links
    // name records and not slots.
    for (const Slot& s : old) {
        if (s.head == kNone && s.tail == kNone)
            continue;
        Slot* fresh = slotFor(s.key, true);
        *fresh = s;
    }
}

// A record has one link in m_next, so it can hang on one chain at a time: when its value changes,
// remove it under the old key before adding it under the new one.
void ColumnIndex::add(std::uint64_t key, std::uint32_t record) {
    Slot* s = slotFor(key, true);
    if (m_next.size() <= record)
        m_next.resize(std::max<std::size_t>(record + 1, m_next.size() * 3 / 2), kNone);
    ++m_entries;
    if (s->head == kNone) {
        s->head = s->tail = record;
        m_next[record] = kNone;
        ++m_distinct;
        return;
    }
    // Records added in rising order are appended here without walking the chain.
    if (record > s->tail) {
        m_next[s->tail] = record;
        m_next[record] = kNone;
        s->tail = record;
        return;
    }
    // With the chain 3, 7, 9 and record 5, the walk stops at the link to 7; 5 then points to 7 and
    // 3 to 5. The tail stays, as the new record comes before it.
    std::uint32_t* link = &s->head;
    while (*link != kNone && *link < record)
        link = &m_next[*link];
    m_next[record] = *link;
    *link = record;
}

void ColumnIndex::remove(std::uint64_t key, std::uint32_t record) {
    Slot* s = slotFor(key, false);
    if (s == nullptr || s->head == kNone)
        return;
    std::uint32_t* link = &s->head;
    std::uint32_t previous = kNone;
    while (*link != kNone && *link != record) {
        previous = *link;
        link = &m_next[*link];
    }
    if (*link == kNone)
        return;
    *link = m_next[record];
    --m_entries;
    // An emptied slot stays taken: freeing it would end the probe early for keys placed beyond it.
    if (s->head == kNone) {
        s->tail = kNone - 1;
        --m_distinct;
    } else if (s->tail == record) {
        // Taking 7 out of 3, 5, 7 leaves 5 as the tail; a stale tail would make the next add link
        // from a record no longer in the chain.
        s->tail = previous;
    }
}

void ColumnIndex::find(std::uint64_t key, std::vector<std::uint32_t>& out) const {
    const Slot* s = slotFor(key);
    if (s == nullptr)
        return;
    for (std::uint32_t r = s->head; r != kNone; r = m_next[r])
        out.push_back(r);
}

} // namespace brendok
