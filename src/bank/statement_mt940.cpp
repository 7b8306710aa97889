// SWIFT MT940: one or more statements, each from its :20: to its :62F: (or :62M: when the bank
// continues it in a next part), with the account in :25:, the balances in :60F:/:62F: and each
// entry a :61: line followed by its :86: details.
#include "bank/statement_mt940_fields.h"
#include "bank/statement_reading.h"

namespace brendok::bank_reading {

namespace {

// What balance() makes of a :60F: or :62F: field. The currency is kept from the opening balance
// only, since entries take theirs from it.
struct Balance {
    Money amount; // signed
    std::string currency;
};

// Walks the fields once, building m_current from :20: to the closing balance and then moving it to
// m_done. It holds the path by reference, so the path must outlive the reader.
class Mt940Reader {
public:
    explicit Mt940Reader(const std::filesystem::path& file) : m_file(file) {}

    std::vector<BankStatement> read(const std::vector<Mt940Field>& fields) {
        for (const Mt940Field& f : fields)
            take(f);
        // Fields ran out before a closing balance, so the last statement is refused, not returned
        // incomplete. Returning m_done by move means a reader serves one call.
        if (m_open)
            refuseUnclosed();
        if (m_done.empty())
            Refuse(m_file, "", "fisierul nu contine niciun extras MT940");
        return std::move(m_done);
    }

private:
    void take(const Mt940Field& f) {
        if (f.tag == "20") {
            if (m_open)
                refuseUnclosed();
            m_open = true;
            // m_current was moved from when the previous statement closed, so it starts afresh.
            // Clearing the currency as well keeps entries from inheriting that of the statement
            // before.
            m_current = BankStatement();
            m_current.id = f.lines.front();
            m_current.place = StatementPlace(static_cast<int>(m_done.size()) + 1, f.line);
            m_currency.clear();
            m_lastWasEntry = false;
            return;
        }
        if (!m_open)
            Refuse(m_file, LinePlace(f.line),
                   "campul :" + f.tag + ": apare in afara unui extras (inainte de :20:)");
        // Saved before the flag is overwritten: an :86: describes an entry only when it directly
        // follows its :61:. Any other :86:, and tags not handled below, are passed over.
        const bool wasEntry = m_lastWasEntry;
        m_lastWasEntry = f.tag == "61";
        if (f.tag == "25") {
            m_current.account = f.lines.front();
        } else if (f.tag == "28C" || f.tag == "28") {
            // Replaces the id taken from :20:, so the statement number wins when both are there.
            m_current.id = f.lines.front();
        } else if (f.tag == "60F" || f.tag == "60M") {
            const Balance b = balance(f, "soldul initial");
            m_current.opening = b.amount;
            m_currency = b.currency;
        } else if (f.tag == "61") {
            entry(f);
        } else if (f.tag == "86" && wasEntry) {
            // wasEntry means entry() has just added to the list, so back() exists.
            ReadMt940Details(f, m_current.entries.back());
        } else if (f.tag == "62F" || f.tag == "62M") {
            m_current.closing = balance(f, "soldul final").amount;
            m_done.push_back(std::move(m_current));
            m_open = false;
        }
    }

    [[noreturn]] void refuseUnclosed() const {
        Refuse(m_file, m_current.place, "lipseste soldul final (campul :62F:)");
    }

    // "C240315RON1234,56": the mark, the day, the currency, the amount.
    Balance balance(const Mt940Field& f, const std::string& what) const {
        const std::string& text = f.lines.front();
        const std::string place = LinePlace(f.line);
        // One mark, six date digits, three currency letters and at least one character of amount
        // make 11, so the cuts below stay inside the text. In "C240315RON1234,56" they give
        // "240315", "RON" and "1234,56".
        if (text.size() < 11 || (text[0] != 'C' && text[0] != 'D'))
            Refuse(m_file, place, what + " \"" + text + "\" nu are forma C/D, data, moneda, suma");
        if (Mt940Day(std::string_view(text).substr(1, 6)) == 0)
            Refuse(m_file, place, "data soldului \"" + text.substr(1, 6) + "\" nu este o data");
        const std::optional<Money> m = ParseStatementAmount(std::string_view(text).substr(10), ',');
        // The sign comes from the mark alone: "D" with 50,00 gives -50,00, and an amount with its
        // own minus is refused.
        if (!m || m->cents() < 0)
            Refuse(m_file, place, what + " \"" + text.substr(10) + "\" nu este o suma");
        return {text[0] == 'D' ? -*m : *m, text.substr(7, 3)};
    }

    void entry(const Mt940Field& f) {
        StatementEntry e;
        // The place is set first because ReadMt940StatementLine refuses at e.place. Both counts
        // start at 1: the first entry after one finished statement is entry 1 of statement 2.
        e.place = EntryPlace(static_cast<int>(m_current.entries.size()) + 1,
                             static_cast<int>(m_done.size()) + 1, f.line);
        // The :61: line does not name its currency in full, so the opening balance has to come
        // first.
        if (m_currency.empty())
            Refuse(m_file, e.place, "lipseste soldul initial (campul :60F:) dinaintea miscarii");
        e.account = m_current.account;
        e.currency = m_currency;
        ReadMt940StatementLine(m_file, f, e);
        m_current.entries.push_back(std::move(e));
    }

    const std::filesystem::path& m_file;
    std::vector<BankStatement> m_done;
    BankStatement m_current;
    std::string m_currency;
    bool m_open = false;
    bool m_lastWasEntry = false;
};

} // namespace

// Plain ASCII also passes IsUtf8, so CP1250 is used only for bytes that are not valid UTF-8.
std::vector<BankStatement> ReadMt940(const std::filesystem::path& file, const std::string& bytes) {
    // MT940 is plain ASCII by the book; banks that write letters with diacritics write them in
    // UTF-8 or in the Windows code page of the country.
    const std::string text =
        IsUtf8(bytes) ? TextToUtf8(file, bytes, "UTF-8") : TextToUtf8(file, bytes, "CP1250");
    return Mt940Reader(file).read(SplitMt940Fields(file, text));
}

} // namespace brendok::bank_reading
