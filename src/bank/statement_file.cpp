// A statement file read whole in the format the clerk chose (or the one its first bytes show),
// and checked before anything of it is handed on.
#include "bank/statement_reading.h"
#include "store/user_message.h"

#include <fstream>

namespace brendok {

namespace {

// Blanks, line ends and a UTF-8 byte order mark before the first character that tells.
std::string_view FirstSignificant(std::string_view head) {
    if (head.starts_with("\xEF\xBB\xBF"))
        head.remove_prefix(3);
    while (!head.empty() && (head.front() == ' ' || head.front() == '\t' || head.front() == '\r' ||
                             head.front() == '\n'))
        head.remove_prefix(1);
    return head;
}

bool IsUtf16Xml(std::string_view head) {
    return head.starts_with(std::string_view("\xFF\xFE<\0", 4)) ||
           head.starts_with(std::string_view("\xFE\xFF\0<", 4));
}

} // namespace

std::optional<StatementFormat> RecognizedFormat(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::string head(4096, '\0');
    in.read(head.data(), static_cast<std::streamsize>(head.size()));
    head.resize(static_cast<std::size_t>(in.gcount()));
    if (IsUtf16Xml(head))
        return StatementFormat::Camt053;
    const std::string_view first = FirstSignificant(head);
    if (first.starts_with("<"))
        return StatementFormat::Camt053;
    // The SWIFT envelope "{1:...}" may come before the first field.
    if (first.starts_with(":20:") || first.starts_with("{1:"))
        return StatementFormat::Mt940;
    return std::nullopt;
}

StatementFile ReadStatementFile(const std::filesystem::path& file, StatementFormat format,
                                const CsvMapping* mapping) {
    using namespace bank_reading;
    if (format == StatementFormat::Csv && mapping == nullptr)
        throw UserMessage(
            "Pentru extrasul " + file.filename().string() +
            " in format CSV alegeti banca, ca sa se stie ce contine fiecare coloana.");
    StatementFile out;
    out.path = file;
    out.format = format;
    const std::string bytes = ReadStatementBytes(file);
    switch (format) {
    case StatementFormat::Camt053:
        out.statements = ReadCamt053(file, bytes);
        break;
    case StatementFormat::Mt940:
        out.statements = ReadMt940(file, bytes);
        break;
    case StatementFormat::Csv:
        out.statements = ReadCsv(file, bytes, *mapping);
        break;
    }
    CheckStatements(file, out.statements);
    return out;
}

} // namespace brendok
