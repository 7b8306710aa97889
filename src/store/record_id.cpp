// Identifiers as text and as bound values.
#include "store/record_id.h"

#include "engine/database.h"
#include "engine/decimal_text.h"

#include <ostream>

namespace brendok {

// Turns record identifiers into text, bound SQL values and stream output, keeping a blank one
// distinct from 0 in each.
std::string RecordId::text() const {
    return isBlank() ? std::string() : std::to_string(m_value);
}

std::optional<RecordId> RecordId::Parse(std::string_view text) {
    Decimal d;
    // The number that stands for blank is refused, or typed digits would produce a blank
    // identifier.
    if (!ParseDecimal(text, d) || d.scale != 0 || d.mantissa == kBlank)
        return std::nullopt;
    return RecordId(d.mantissa);
}

RecordId::operator SqlValue() const {
    return isBlank() ? SqlValue() : SqlValue(m_value);
}

std::ostream& operator<<(std::ostream& out, RecordId id) {
    return out << (id.isBlank() ? std::string("(blank)") : id.text());
}

} // namespace brendok
