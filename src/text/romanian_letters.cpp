// Changing the form of ș ț Ș Ț in place: in UTF-8 both forms are two bytes long and differ in
// their lead byte (0xC8 for comma below, 0xC5 for cedilla) and their trailing byte.
#include "text/romanian_letters.h"

namespace brendok {

namespace {

struct LetterForms {
    char cedillaTrail;
    char commaTrail;
};

// Ş ş Ţ ţ against Ș ș Ț ț.
constexpr LetterForms kLetters[] = {
    {'\x9E', '\x98'}, {'\x9F', '\x99'}, {'\xA2', '\x9A'}, {'\xA3', '\x9B'}};

enum class Form { Cedilla, Comma };

char LeadOf(Form form) {
    return form == Form::Cedilla ? '\xC5' : '\xC8';
}

char TrailOf(const LetterForms& letter, Form form) {
    return form == Form::Cedilla ? letter.cedillaTrail : letter.commaTrail;
}

// The letter written in `form` whose lead byte is at `pos`; null when the next byte is none
// of the four (another letter, the end, or bytes that are not UTF-8).
const LetterForms* LetterAt(std::string_view utf8, std::size_t pos, Form form) {
    if (pos + 1 >= utf8.size())
        return nullptr;
    for (const LetterForms& letter : kLetters)
        if (utf8[pos + 1] == TrailOf(letter, form))
            return &letter;
    return nullptr;
}

// Text without the lead byte of the form to change (nearly all text) costs one search for it.
void ChangeForm(std::string& utf8, Form from, Form to) {
    const char lead = LeadOf(from);
    for (std::size_t pos = utf8.find(lead); pos != std::string::npos;
         pos = utf8.find(lead, pos + 1)) {
        if (const LetterForms* letter = LetterAt(utf8, pos, from)) {
            utf8[pos] = LeadOf(to);
            utf8[pos + 1] = TrailOf(*letter, to);
        }
    }
}

} // namespace

bool HoldsCommaBelowLetters(std::string_view utf8) {
    const char lead = LeadOf(Form::Comma);
    for (std::size_t pos = utf8.find(lead); pos != std::string_view::npos;
         pos = utf8.find(lead, pos + 1))
        if (LetterAt(utf8, pos, Form::Comma))
            return true;
    return false;
}

void MakeStoredLetters(std::string& utf8) {
    ChangeForm(utf8, Form::Comma, Form::Cedilla);
}

void MakeShownLetters(std::string& utf8) {
    ChangeForm(utf8, Form::Cedilla, Form::Comma);
}

std::string StoredLetters(std::string_view utf8) {
    std::string out(utf8);
    MakeStoredLetters(out);
    return out;
}

std::string ShownLetters(std::string_view utf8) {
    std::string out(utf8);
    MakeShownLetters(out);
    return out;
}

} // namespace brendok
