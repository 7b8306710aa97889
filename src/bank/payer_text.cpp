/*
 * Turns free text from statements and subscriber records into keys that can be compared for
 * equality. CodeDigits, MarkerToken, NameKey and IbanKey each normalise one value, while CodesIn
 * and MarkedTokens pick candidates out of running text. They share PlainCapitals, so case and
 * Romanian diacritics do not matter. A key must be made by the same rules on both sides of a
 * comparison, so a change to one function can affect stored and searched values alike.
 */
#include "bank/payer_text.h"

#include "text/upper_text.h"

#include <algorithm>
#include <cctype>
#include <utility>

namespace brendok {
namespace {

// Plain ASCII tests, independent of the locale; bytes of a multi-byte letter are neither digit nor
// letter.
bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

bool IsLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// Capitals with the Romanian letters (either form of ş ţ) as their plain letters.
std::string PlainCapitals(std::string_view text) {
    std::string upper = UpperText(text);
    // The lower-case forms are listed too, so the folding does not rest on UpperText having raised
    // them.
    static const std::pair<const char*, const char*> kFolds[] = {
        {"\xC4\x82", "A"}, {"\xC3\x82", "A"}, {"\xC3\x8E", "I"}, {"\xC5\x9E", "S"},
        {"\xC8\x98", "S"}, {"\xC5\xA2", "T"}, {"\xC8\x9A", "T"}, {"\xC4\x83", "A"},
        {"\xC3\xA2", "A"}, {"\xC3\xAE", "I"}, {"\xC5\x9F", "S"}, {"\xC8\x99", "S"},
        {"\xC5\xA3", "T"}, {"\xC8\x9B", "T"},
    };
    for (const auto& [from, to] : kFolds) {
        for (std::size_t at = upper.find(from); at != std::string::npos;
             at = upper.find(from, at + 1))
            upper.replace(at, 2, to);
    }
    return upper;
}

std::string WithoutBlanks(std::string_view text) {
    std::string out;
    for (char c : text)
        if (c != ' ' && c != '\t')
            out += c;
    return out;
}

// '/' and '-' belong to a token so that "45/2019" stays in one piece.
bool IsTokenChar(char c) {
    return IsDigit(c) || IsLetter(c) || c == '/' || c == '-';
}

} // namespace

// "RO 1234567" gives "1234567". Anything but digits after the prefix, as in "12A", gives an empty
// string, meaning no code.
std::string CodeDigits(std::string_view code) {
    std::string s = PlainCapitals(WithoutBlanks(code));
    if (s.rfind("RO", 0) == 0)
        s.erase(0, 2);
    if (s.empty() || !std::all_of(s.begin(), s.end(), IsDigit))
        return {};
    return s;
}

std::vector<std::string> CodesIn(std::string_view text) {
    std::vector<std::string> codes;
    for (std::size_t i = 0; i < text.size();) {
        if (!IsDigit(text[i])) {
            ++i;
            continue;
        }
        std::size_t end = i;
        while (end < text.size() && IsDigit(text[end]))
            ++end;
        const std::size_t length = end - i;
        // A run inside a longer word (an IBAN, a reference) is no code written on its own,
        // unless the word names the code ("CNP1800101123453", "RO1234567").
        std::size_t word = i;
        while (word > 0 && IsLetter(text[word - 1]))
            --word;
        const std::string before = PlainCapitals(text.substr(word, i - word));
        const bool named = before.empty() || before == "RO" || before.ends_with("CNP") ||
                           before.ends_with("CUI") || before.ends_with("CIF");
        // In "RO49AAAA1B31" no run counts: 49 has a letter after it, 1 follows "AAAA" and 31
        // follows "B".
        const bool alone = named && (end == text.size() || !IsLetter(text[end]));
        // 13 digits is the length of a CNP; longer runs are dropped whole, not cut.
        if (alone && length >= 2 && length <= 13)
            codes.emplace_back(text.substr(i, length));
        // Jumps past the whole run, so its tail is not taken for another code.
        i = end;
    }
    return codes;
}

std::string MarkerToken(std::string_view text) {
    return PlainCapitals(WithoutBlanks(text));
}

std::vector<std::string> MarkedTokens(std::string_view text,
                                      const std::vector<std::string>& markers) {
    const std::string t = PlainCapitals(text);
    std::vector<std::string> tokens;
    for (const std::string& marker : markers) {
        for (std::size_t at = t.find(marker); at != std::string::npos;
             at = t.find(marker, at + 1)) {
            std::size_t i = at + marker.size();
            // A letter on either side means the marker is part of a longer word: "ROL" in
            // "CONTROL", or "CONTR" in "CONTRACT". A digit may follow directly, as in "ROL123".
            if ((at > 0 && IsLetter(t[at - 1])) || (i < t.size() && IsLetter(t[i])))
                continue;
            const auto skipSeparators = [&] {
                while (i < t.size() && (t[i] == ' ' || t[i] == ':' || t[i] == '.' || t[i] == '#'))
                    ++i;
            };
            skipSeparators();
            // "CONTRACT NR. 45/2019" gives "45/2019". NR with a letter after it is the start of
            // another word and is not skipped.
            if (t.compare(i, 2, "NR") == 0 && (i + 2 == t.size() || !IsLetter(t[i + 2]))) {
                i += 2;
                skipSeparators();
            }
            std::size_t end = i;
            while (end < t.size() && IsTokenChar(t[end]))
                ++end;
            std::string token = t.substr(i, end - i);
            while (!token.empty() && (token.back() == '/' || token.back() == '-'))
                token.pop_back();
            // A digit is required, so in "CONTRACT DE INCHIRIERE" the word "DE" is not taken for a
            // number.
            if (!token.empty() && std::any_of(token.begin(), token.end(), IsDigit))
                tokens.push_back(token);
        }
    }
    return tokens;
}

// The words are sorted, so their order and the punctuation between them do not count: "beta-Alfa
// 2" and "Alfa Beta, 2" both give "2 ALFA BETA".
std::string NameKey(std::string_view name) {
    std::string plain = PlainCapitals(name);
    std::vector<std::string> words;
    std::string word;
    // The added blank closes the last word, which would otherwise be lost.
    for (char c : plain + " ") {
        // Bytes from 0x80 up are parts of letters that PlainCapitals does not fold; they stay in
        // the word instead of splitting it.
        if (IsLetter(c) || IsDigit(c) || static_cast<unsigned char>(c) >= 0x80) {
            word += c;
        } else if (!word.empty()) {
            words.push_back(word);
            word.clear();
        }
    }
    std::sort(words.begin(), words.end());
    std::string key;
    for (const std::string& w : words)
        key += (key.empty() ? "" : " ") + w;
    return key;
}

std::string IbanKey(std::string_view iban) {
    std::string key = PlainCapitals(WithoutBlanks(iban));
    // A text too short for an IBAN gives an empty key, which the index never holds, so it matches
    // nobody.
    return key.size() >= 15 ? key : std::string();
}

} // namespace brendok
