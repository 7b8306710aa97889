// The identifier of a record: IDAB, IDCON, IDSERV, IDDEB, IDCHIT and the others, all DECIMAL(10,0)
// columns. A blank field is no identifier at all and is kept apart from 0, so that a value read
// and written back stays blank. By convention -1 marks a manual debit (IDSERV -1), an advance
// payment (IDCON -1) and the cashier's own register entries (IDAB -1).
#pragma once

#include <compare>
#include <cstdint>
#include <iosfwd>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

namespace brendok {

class SqlValue;

class RecordId {
public:
    constexpr RecordId() = default; // blank
    constexpr explicit RecordId(std::int64_t value) : m_value(value) {}

    constexpr bool isBlank() const { return m_value == kBlank; }
    // Meaningful only when not blank.
    constexpr std::int64_t value() const { return m_value; }
    // "15", "-1"; empty when blank.
    std::string text() const;
    // A whole number as typed or shown ("15", " -1 "); nothing for blank text, a fraction or
    // anything else.
    static std::optional<RecordId> Parse(std::string_view text);

    // Bound as an integer, or NULL when blank.
    operator SqlValue() const;

    // Blank comes before every identifier.
    friend constexpr auto operator<=>(RecordId, RecordId) = default;

private:
    static constexpr std::int64_t kBlank = std::numeric_limits<std::int64_t>::min();
    std::int64_t m_value = kBlank;
};

std::ostream& operator<<(std::ostream& out, RecordId id);

} // namespace brendok
