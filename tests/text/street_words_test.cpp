// Streets that name their kind themselves print as stored; the others get "str." in front.
#include "text/street_words.h"

#include <gtest/gtest.h>

namespace brendok {
namespace {

// The outer blanks go first, then the start is compared with the known kinds, whatever the case
// and with or without diacritics ("PIAŢA", "piata"). A kind counts only as a whole word, ended by
// a dot or a blank: "Bd Unirii" has one, "BDULUI" does not. A street that is empty or all blanks
// gives an empty text, without the word.
TEST(StreetWords, OnlyAStreetWithoutItsKindGetsTheWord) {
    struct Case {
        const char *street, *printed;
    };
    for (const Case c : {
             Case{"MARE", "str.MARE"},
             Case{"  Ştefan cel Mare ", "str.Ştefan cel Mare"},
             Case{"STR. MĂRĂŞEŞTI", "STR. MĂRĂŞEŞTI"},
             Case{"str.Morii", "str.Morii"},
             Case{"Str Morii", "Str Morii"},
             Case{"STRADA MORII", "STRADA MORII"},
             Case{"BD. UNIRII", "BD. UNIRII"},
             Case{"Bd Unirii", "Bd Unirii"},
             Case{"B-DUL UNIRII", "B-DUL UNIRII"},
             Case{"BULEVARDUL EROILOR", "BULEVARDUL EROILOR"},
             Case{"calea Moşilor", "calea Moşilor"},
             Case{"ŞOS. GIURGIULUI", "ŞOS. GIURGIULUI"},
             Case{"Șos Giurgiului", "Șos Giurgiului"},
             Case{"SOS.GIURGIULUI", "SOS.GIURGIULUI"},
             Case{"ALEEA ROZELOR", "ALEEA ROZELOR"},
             Case{"PIAŢA UNIRII", "PIAŢA UNIRII"},
             Case{"piata Mare", "piata Mare"},
             // A name that only begins with the letters of a kind is a name.
             Case{"STRĂJERULUI", "str.STRĂJERULUI"},
             Case{"BDULUI", "str.BDULUI"},
             Case{"CALEANU", "str.CALEANU"},
             Case{"ALEXANDRU CEL BUN", "str.ALEXANDRU CEL BUN"},
             Case{"1 MAI", "str.1 MAI"},
             Case{"", ""},
             Case{"   ", ""},
         })
        EXPECT_EQ(StreetWithWord(c.street, "str."), c.printed) << c.street;
    // The word is put in front exactly as passed, with no blank added: "str. " brings its own,
    // while "str." above gives "str.MARE".
    EXPECT_EQ(StreetWithWord("Mare", "str. "), "str. Mare");
    // A street with its own kind ignores the word altogether, whichever form is passed.
    EXPECT_EQ(StreetWithWord("BD. UNIRII", "str. "), "BD. UNIRII");
}

} // namespace
} // namespace brendok
