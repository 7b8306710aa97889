// The checks every statement passes whatever its format: the file's size, each amount, and the
// balances. A statement that fails one is refused whole, so nothing of it is recorded.
#include "bank/statement_reading.h"

#include <fstream>
#include <system_error>

namespace brendok::bank_reading {

namespace {

// A thousand billion lei: far above any statement of the office, and far enough below the
// limits of 64-bit cents that the sums of a 50 MB file cannot overflow.
constexpr std::int64_t kLargestAmountCents = 100'000'000'000'000;

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

std::string Lei(Money m) {
    return m.fixed2();
}

void CheckEntry(const std::filesystem::path& file, const StatementEntry& e) {
    if (e.amount.cents() == 0)
        Refuse(file, e.place, e.credit ? "suma incasarii este zero" : "suma platii este zero");
    if (e.amount.cents() < 0)
        Refuse(file, e.place, "suma " + Lei(e.amount) + " este negativa");
}

void CheckBalance(const std::filesystem::path& file, const BankStatement& s) {
    if (!s.opening || !s.closing)
        return;
    Money credits, debits;
    for (const StatementEntry& e : s.entries)
        (e.credit ? credits : debits) += e.amount;
    const Money reached = *s.opening + credits - debits;
    if (reached != *s.closing)
        Refuse(file, s.place,
               "soldul initial " + Lei(*s.opening) + " plus incasarile " + Lei(credits) +
                   " minus platile " + Lei(debits) + " da " + Lei(reached) + ", nu soldul final " +
                   Lei(*s.closing));
}

} // namespace

std::optional<Money> ParseStatementAmount(std::string_view text, char decimalMark, bool thousands) {
    const char otherMark = decimalMark == ',' ? '.' : ',';
    std::string plain;
    bool seenDecimal = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == decimalMark && !seenDecimal) {
            seenDecimal = true;
            plain += '.';
        } else if (IsDigit(c) || ((c == '-' || c == '+') && plain.empty())) {
            plain += c;
        } else if (thousands && !seenDecimal && (c == otherMark || c == ' ')) {
            continue;
        } else if (thousands && !seenDecimal && c == '\xC2' && i + 1 < text.size() &&
                   text[i + 1] == '\xA0') {
            ++i; // a no-break space, as spreadsheets group thousands
        } else {
            return std::nullopt;
        }
    }
    if (seenDecimal) {
        const std::size_t dot = plain.find('.');
        while (plain.size() > dot + 3 && plain.back() == '0')
            plain.pop_back();
        if (plain.size() == dot + 1)
            plain.pop_back(); // "100," is a hundred, as MT940 writes whole amounts
    }
    const std::optional<Money> m = Money::Parse(plain);
    if (!m || m->cents() > kLargestAmountCents || m->cents() < -kLargestAmountCents)
        return std::nullopt;
    return m;
}

std::string ReadStatementBytes(const std::filesystem::path& file) {
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(file, ec);
    if (ec)
        Refuse(file, "", "fisierul nu poate fi deschis");
    if (size > kLargestStatementFile)
        Refuse(file, "", "fisierul are " + std::to_string(size) + " octeti, peste limita de 50 MB");
    std::ifstream in(file, std::ios::binary);
    std::string bytes(static_cast<std::size_t>(size), '\0');
    if (!in || !in.read(bytes.data(), static_cast<std::streamsize>(bytes.size())))
        Refuse(file, "", "fisierul nu poate fi deschis");
    return bytes;
}

void CheckStatements(const std::filesystem::path& file, const std::vector<BankStatement>& list) {
    for (const BankStatement& s : list) {
        for (const StatementEntry& e : s.entries)
            CheckEntry(file, e);
        CheckBalance(file, s);
    }
}

} // namespace brendok::bank_reading
