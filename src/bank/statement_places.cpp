// The clerk's words for a statement file that cannot be read, and for the place of the fault.
#include "bank/statement_reading.h"
#include "store/user_message.h"

namespace brendok::bank_reading {

void Refuse(const std::filesystem::path& file, std::string_view place, std::string_view fault) {
    std::string text = "Extrasul " + file.filename().string() + " nu poate fi citit: ";
    if (!place.empty())
        text.append(place).append(": ");
    text.append(fault).append(".");
    throw UserMessage(text);
}

std::string LinePlace(int line) {
    return "linia " + std::to_string(line);
}

std::string StatementPlace(int statement, int line) {
    return "extrasul " + std::to_string(statement) + " (" + LinePlace(line) + ")";
}

std::string EntryPlace(int entry, int statement, int line) {
    return "miscarea " + std::to_string(entry) + " din extrasul " + std::to_string(statement) +
           " (" + LinePlace(line) + ")";
}

} // namespace brendok::bank_reading
