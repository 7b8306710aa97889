/*
 * Checks the conversion between the comma-below letters that are shown and the cedilla letters
 * that are stored, as functions returning a copy, as in-place edits and through a string type that
 * converts on assignment.
 */
#include "text/romanian_letters.h"

#include <gtest/gtest.h>
#include <string>

namespace brendok {
namespace {

// Each case: the text in its comma-below form and its cedilla form. Bytes that are not UTF-8,
// and letters sharing a lead byte with the four, stay as they are both ways.
struct FormCase {
    const char* name;
    std::string shown;
    std::string stored;
};

// In "lead byte twice" the first \xC8 stays and the second pairs with \x98, so a failed match must
// move on by one byte only. Literals are split before "A" and "B" because a hex escape would take
// those letters as further digits.
const FormCase kForms[] = {
    {"empty", "", ""},
    {"no Romanian letter", "POPESCU ION", "POPESCU ION"},
    {"the four small letters", "ș ț", "ş ţ"},
    {"the four capitals", "ȘERBAN ȚEPEȘ", "ŞERBAN ŢEPEŞ"},
    {"with ă â î, which have one form", "ȘTEFĂNEȘTI, ÎNTRE ȚÂRÂI", "ŞTEFĂNEŞTI, ÎNTRE ŢÂRÂI"},
    {"at both ends", "țaraș", "ţaraş"},
    {"other letters of the same lead bytes", "Ș\u0200\u021C ő\u0160", "Ş\u0200\u021C ő\u0160"},
    {"lead byte at the end", "Ș\xC8", "Ş\xC8"},
    {"cedilla lead byte at the end", "\xC5", "\xC5"},
    {"lead byte before ASCII",
     "\xC8"
     "A\xC5"
     "B",
     "\xC8"
     "A\xC5"
     "B"},
    {"lead byte twice", "\xC8\xC8\x98", "\xC8\xC5\x9E"},
    {"lone trailing bytes", "\x98\x9E", "\x98\x9E"},
};

// Converting text already in the wanted form must change nothing, so both functions can be applied
// twice.
TEST(RomanianLetters, StoredAndShownForms) {
    for (const FormCase& c : kForms) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(StoredLetters(c.shown), c.stored);
        EXPECT_EQ(StoredLetters(c.stored), c.stored);
        EXPECT_EQ(ShownLetters(c.stored), c.shown);
        EXPECT_EQ(ShownLetters(c.shown), c.shown);

        // True exactly when storing would change the text.
        EXPECT_EQ(HoldsCommaBelowLetters(c.shown), c.shown != c.stored);
        EXPECT_FALSE(HoldsCommaBelowLetters(c.stored));

        // One string goes to the stored form and back, and must end as it began.
        std::string inPlace = c.shown;
        MakeStoredLetters(inPlace);
        EXPECT_EQ(inPlace, c.stored);
        MakeShownLetters(inPlace);
        EXPECT_EQ(inPlace, c.shown);
    }
}

// Assigns from a literal, a std::string and a std::string_view, as each must convert; text already
// in cedilla form is kept.
TEST(RomanianLetters, StoredLetterTextFoldsWhenSet) {
    StoredLetterText text;
    EXPECT_TRUE(text.empty());
    text = "ȘERBAN";
    EXPECT_EQ(text.str(), "ŞERBAN");
    text = std::string("TÂRGU NEAMȚ");
    EXPECT_EQ(text.str(), "TÂRGU NEAMŢ");
    EXPECT_EQ(text.size(), text.str().size());
    text = std::string_view("ţ");
    EXPECT_EQ(text.str(), "ţ");
}

} // namespace
} // namespace brendok
