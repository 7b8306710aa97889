// The two forms of the Romanian letters ș ț Ș Ț. A Romanian keyboard types them with a comma
// below (U+0219 U+021B U+0218 U+021A); code page 1250, and so every table, holds only the
// cedilla forms ş ţ Ş Ţ (U+015F U+0163 U+015E U+0162). They are one letter: text is compared
// in the stored form and may be shown in the form readers expect.
//
// Each of the eight letters is two bytes in UTF-8, so a change of form keeps every byte offset.
// Bytes that are not well-formed UTF-8 are left as they are.
#pragma once

#include <string>
#include <string_view>
#include <utility>

namespace brendok {

// The text with ș ț Ș Ț in their cedilla forms ş ţ Ş Ţ, as the tables store them.
std::string StoredLetters(std::string_view utf8);
void MakeStoredLetters(std::string& utf8);

// Whether the text holds ș ț Ș Ț in their comma-below forms: whether StoredLetters changes it.
bool HoldsCommaBelowLetters(std::string_view utf8);

// The text with ş ţ Ş Ţ in their comma-below forms ș ț Ș Ț, as a reader expects them on screen.
std::string ShownLetters(std::string_view utf8);
void MakeShownLetters(std::string& utf8);

// Text kept in the stored form, whatever form it is given in. For a value compared many times
// with stored text (a filter against every row): it is folded once, when set. Converts
// implicitly from strings, so a struct member of this type is set like a string.
class StoredLetterText {
public:
    StoredLetterText() = default;
    StoredLetterText(std::string text) : m_text(std::move(text)) { MakeStoredLetters(m_text); }
    StoredLetterText(std::string_view text) : m_text(StoredLetters(text)) {}
    StoredLetterText(const char* text) : StoredLetterText(std::string_view(text)) {}

    const std::string& str() const { return m_text; }
    bool empty() const { return m_text.empty(); }
    std::size_t size() const { return m_text.size(); }

private:
    std::string m_text;
};

} // namespace brendok
