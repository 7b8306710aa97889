// The :61: statement line: value date YYMMDD, entry date MMDD (optional), mark C/D/RC/RD, a
// funds code letter (optional), the amount with a decimal comma, the transaction type (N, F or
// S and three characters), the account owner's reference up to "//", the bank's after it.
#include "bank/statement_mt940_fields.h"
#include "bank/statement_reading.h"
#include "store/calendar.h"
#include "text/trim.h"

#include <cstdlib>

namespace brendok::bank_reading {

namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

bool IsLetter(char c) {
    return c >= 'A' && c <= 'Z';
}

bool DigitsAt(std::string_view text, std::size_t at, std::size_t count) {
    if (text.size() < at + count)
        return false;
    for (std::size_t i = at; i < at + count; ++i) {
        if (!IsDigit(text[i]))
            return false;
    }
    return true;
}

// The entry date carries no year: it is the one of the value date's year, the year before or
// the year after that lies nearest the value date (31 December booked for a value of 2 January).
int EntryDay(int valueDay, int month, int day) {
    const int year = DateOfDayNumber(valueDay).year;
    int best = 0;
    for (int y = year - 1; y <= year + 1; ++y) {
        const int d = DayNumber(y, month, day);
        if (d != 0 && (best == 0 || std::abs(d - valueDay) < std::abs(best - valueDay)))
            best = d;
    }
    return best;
}

class StatementLine {
public:
    StatementLine(const std::filesystem::path& file, std::string_view text, StatementEntry& e)
        : m_file(file), m_text(text), m_entry(e) {}

    void read() {
        readDays();
        readMark();
        if (m_at < m_text.size() && IsLetter(m_text[m_at]))
            ++m_at; // the funds code: the third letter of the currency
        readAmount();
        readTypeAndReferences();
    }

private:
    [[noreturn]] void refuse(const std::string& fault) const {
        Refuse(m_file, m_entry.place, fault);
    }

    void readDays() {
        m_entry.valueDay = Mt940Day(m_text.substr(0, 6));
        if (m_entry.valueDay == 0)
            refuse("data valutei \"" + std::string(m_text.substr(0, 6)) + "\" nu este o data");
        m_at = 6;
        m_entry.bookingDay = m_entry.valueDay;
        if (!DigitsAt(m_text, m_at, 4))
            return;
        const int month = (m_text[6] - '0') * 10 + m_text[7] - '0';
        const int day = (m_text[8] - '0') * 10 + m_text[9] - '0';
        m_entry.bookingDay = EntryDay(m_entry.valueDay, month, day);
        if (m_entry.bookingDay == 0)
            refuse("data inregistrarii \"" + std::string(m_text.substr(6, 4)) +
                   "\" nu este o data");
        m_at += 4;
    }

    void readMark() {
        const std::string_view rest = m_text.substr(m_at);
        // A reversal of a credit takes the money back out; a reversal of a debit brings it in.
        if (rest.starts_with("RC") || rest.starts_with("RD")) {
            m_entry.credit = rest[1] == 'D';
            m_at += 2;
        } else if (rest.starts_with("C") || rest.starts_with("D")) {
            m_entry.credit = rest[0] == 'C';
            m_at += 1;
        } else {
            refuse("lipseste semnul C/D al sumei");
        }
    }

    void readAmount() {
        const std::size_t start = m_at;
        while (m_at < m_text.size() && (IsDigit(m_text[m_at]) || m_text[m_at] == ','))
            ++m_at;
        const std::string_view text = m_text.substr(start, m_at - start);
        if (text.empty())
            refuse(m_at < m_text.size() && m_text[m_at] == '-' ? "suma este negativa"
                                                               : "lipseste suma");
        const std::optional<Money> amount = ParseStatementAmount(text, ',');
        if (!amount)
            refuse("suma \"" + std::string(text) + "\" nu este un numar");
        m_entry.amount = *amount;
    }

    void readTypeAndReferences() {
        const std::string_view rest = m_text.substr(m_at);
        if (rest.size() < 4 || (rest[0] != 'N' && rest[0] != 'F' && rest[0] != 'S'))
            refuse("lipseste tipul tranzactiei (N, F sau S urmat de trei caractere)");
        const std::string_view refs = rest.substr(4);
        const std::size_t slashes = refs.find("//");
        const std::string_view owner = TrimBlanks(refs.substr(0, slashes));
        const std::string_view bank = slashes == std::string_view::npos
                                          ? std::string_view()
                                          : TrimBlanks(refs.substr(slashes + 2));
        m_entry.reference = std::string(!bank.empty() ? bank : owner == "NONREF" ? "" : owner);
    }

    const std::filesystem::path& m_file;
    std::string_view m_text;
    StatementEntry& m_entry;
    std::size_t m_at = 0;
};

} // namespace

void ReadMt940StatementLine(const std::filesystem::path& file, const Mt940Field& field,
                            StatementEntry& e) {
    StatementLine(file, field.lines.front(), e).read();
}

} // namespace brendok::bank_reading
