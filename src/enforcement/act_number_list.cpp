/*
 * Turns typed act numbers into a list, matches that list against acts, and writes it back in short
 * form. ParseActNumbers first has Pieces cut the text, then reads each piece as a number or a
 * range through NumberOf, refusing the whole text at the first piece that cannot be read.
 * FindActsByNumber reads the acts' own numbers with the same NumberOf, so both sides are compared
 * as integers and not as text.
 */
#include "enforcement/act_number_list.h"

#include "store/user_message.h"

#include <algorithm>
#include <charconv>
#include <map>
#include <optional>
#include <set>

namespace brendok {
namespace {

bool IsSeparator(char c) {
    return c == ',' || c == ';' || c == ' ' || c == '\t';
}

std::string_view Trimmed(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    return s;
}

// A whole, non-negative number and nothing else.
std::optional<std::int64_t> NumberOf(std::string_view s) {
    s = Trimmed(s);
    // The digit test comes before from_chars because from_chars would accept a leading minus sign.
    if (s.empty() || !std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), value);
    // A string of digits too long for 64 bits sets the error code and counts as no number, so it
    // is refused and not cut short.
    if (error != std::errc() || end != s.data() + s.size())
        return std::nullopt;
    return value;
}

[[noreturn]] void Refuse(std::string_view piece) {
    throw UserMessage("Nu inteleg \"" + std::string(piece) +
                      "\": scrieti numerele actelor ca in exemplul 12, 13, 15-20.");
}

// Splits the text into pieces, a range's dash keeping its two ends together even when spaces
// stand around it ("15 - 20").
std::vector<std::string> Pieces(std::string_view text) {
    // The first pass drops the blanks beside a dash, the second cuts at separators: "12, 15 - 20"
    // becomes "12, 15-20" and then the pieces "12" and "15-20".
    std::string joined;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == ' ' || c == '\t') {
            // A space beside a dash belongs to the range.
            const std::string_view before = Trimmed(joined);
            const std::string_view after = Trimmed(text.substr(i));
            if ((!before.empty() && before.back() == '-') ||
                (!after.empty() && after.front() == '-'))
                continue;
        }
        joined += c;
    }
    std::vector<std::string> pieces;
    std::string piece;
    for (const char c : joined) {
        if (IsSeparator(c)) {
            // Separators in a row, as in the comma and space of "12, 13", leave an empty piece
            // between them, which is dropped.
            if (!piece.empty())
                pieces.push_back(piece);
            piece.clear();
        } else {
            piece += c;
        }
    }
    if (!piece.empty())
        pieces.push_back(piece);
    return pieces;
}

} // namespace

std::vector<std::int64_t> ParseActNumbers(std::string_view text) {
    std::vector<std::int64_t> numbers;
    std::set<std::int64_t> seen;
    const auto add = [&](std::int64_t n) {
        if (seen.insert(n).second)
            numbers.push_back(n);
    };
    for (const std::string& piece : Pieces(text)) {
        // The cut is at the first dash, so "1-2-3" gives the ends "1" and "2-3"; the second is not
        // a number and the piece is refused, as are "-5" and "20-15".
        const std::size_t dash = piece.find('-');
        if (dash == std::string::npos) {
            const auto n = NumberOf(piece);
            if (!n)
                Refuse(piece);
            add(*n);
            continue;
        }
        const auto first = NumberOf(std::string_view(piece).substr(0, dash));
        const auto last = NumberOf(std::string_view(piece).substr(dash + 1));
        if (!first || !last || *first > *last)
            Refuse(piece);
        // Both ends are non-negative and in order here, so the subtraction cannot overflow.
        // "1-10000" differs by 9999 and passes; "1-10001" differs by 10000 and is refused before
        // any of it is added.
        if (*last - *first >= kLargestActRange)
            throw UserMessage("Intervalul " + piece + " cuprinde prea multe numere.");
        for (std::int64_t n = *first; n <= *last; ++n)
            add(n);
    }
    return numbers;
}

ActsByNumber FindActsByNumber(const std::vector<ActRow>& acts,
                              const std::vector<std::int64_t>& numbers) {
    // Acts whose number is not purely digits are left out and so can only be missing; "7" and
    // "007" share the key 7 and count as repeated.
    std::map<std::int64_t, std::vector<RecordId>> byNumber;
    for (const ActRow& act : acts)
        if (const auto n = NumberOf(act.number))
            byNumber[*n].push_back(act.id);
    ActsByNumber found;
    for (const std::int64_t n : numbers) {
        const auto it = byNumber.find(n);
        if (it == byNumber.end())
            found.missing.push_back(n);
        else if (it->second.size() > 1)
            found.repeated.push_back(n);
        else
            found.acts.push_back(it->second.front());
    }
    return found;
}

std::string ActNumbersText(const std::vector<std::int64_t>& numbers) {
    std::string text;
    for (std::size_t i = 0; i < numbers.size();) {
        std::size_t j = i;
        // Extends the run while each number is one more than the last. 12, 15, 16, 17, 20, 21
        // gives "12, 15-17, 20, 21": a run of two is written with a comma, since a dash would save
        // nothing.
        while (j + 1 < numbers.size() && numbers[j + 1] == numbers[j] + 1)
            ++j;
        if (!text.empty())
            text += ", ";
        text += std::to_string(numbers[i]);
        if (j > i)
            text += (j == i + 1 ? ", " : "-") + std::to_string(numbers[j]);
        i = j + 1;
    }
    return text;
}

} // namespace brendok
