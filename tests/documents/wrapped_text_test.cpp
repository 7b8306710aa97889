// How many lines a wrapped cell's text takes, for the height its row is given.
#include "documents/wrapped_text.h"

#include <gtest/gtest.h>

namespace brendok {
namespace {

TEST(WrappedText, TakesALinePerFillOfTheColumn) {
    struct Case {
        const char* text;
        double width;
        int lines;
    };
    for (const Case c : {
             Case{"", 10, 1},
             Case{"0123456789", 10, 1},
             Case{"0123456789 0", 10, 2},
             Case{"01234 56789", 10, 2},              // 10.5 digits wide
             Case{"0123 45678", 10, 1},               // 9.5
             Case{"012345678901234567890123", 10, 3}, // a long word is cut
             Case{"01 012345678901", 10, 3},
             Case{"ab\ncd", 10, 2},
             Case{"  01  ", 10, 1},
             // Capitals are wider than small letters, Romanian ones alike.
             Case{"abcdefghijk", 10, 1},
             Case{"ABCDEFGHIJK", 10, 2},
             Case{"ăşţîâăşţîâă", 10, 1},
             Case{"ĂŞŢÎÂĂŞŢÎÂĂ", 10, 2},
             // The register's explanation column: LibreOffice prints these on one line and two;
             // the estimate errs tall on the second.
             Case{"depunere numerar la trezorerie", LineWidth(28.71), 1},
             Case{"incasare debite, platitor POPESCU-IONESCU MARIA ALEXANDRA", LineWidth(28.71), 3},
         })
        EXPECT_EQ(WrappedLines(c.text, c.width), c.lines) << c.text;
}

} // namespace
} // namespace brendok
