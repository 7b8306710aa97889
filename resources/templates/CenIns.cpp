// The summary of the enforcement acts of one kind issued in a period: one data row per act and
// the total of the sums owed.
#include "template_book.h"

namespace brendok::templates {
namespace {

const Look kBold{.bold = true};
const Look kTitle{.bold = true, .align = LXW_ALIGN_CENTER, .fontSize = 14};
const Look kCentred{.align = LXW_ALIGN_CENTER};
const Look kHeader{.bold = true, .border = true, .align = LXW_ALIGN_CENTER, .wrap = true};
const Look kCell{.border = true};
const Look kCount{.border = true, .align = LXW_ALIGN_CENTER, .numFormat = "0"};
const Look kDate{.border = true, .align = LXW_ALIGN_CENTER, .numFormat = "dd.mm.yyyy"};
const Look kSum{.border = true, .numFormat = "0.00"};
const Look kTotalText{.bold = true, .border = true, .align = LXW_ALIGN_RIGHT};
const Look kTotal{.bold = true, .border = true, .numFormat = "0.00"};

} // namespace

void WriteCenIns(Book& book) {
    Sheet s = book.addSheet("Centralizator");
    s.width('A', 'A', 6);
    s.width('B', 'B', 9);
    s.width('C', 'C', 11);
    s.width('D', 'D', 28);
    s.width('E', 'E', 9);
    s.width('F', 'F', 15);
    s.width('G', 'H', 16);
    s.width('I', 'I', 6);
    s.width('J', 'J', 12);

    s.text(1, 'A', "[Unitate]", kBold);
    s.merge(2, 'A', 2, 'J', "[TIPACT]", kTitle);
    s.height(2, 20);
    s.merge(3, 'A', 3, 'J', "eliberate in perioada [perioada]", kCentred);

    const char* headings[] = {"Nr. crt.", "Numar",       "Data",   "Abonat", "ROL",
                              "C.N.P.",   "Localitatea", "Strada", "Nr.",    "Suma totala"};
    for (char col = 'A'; col <= 'J'; ++col)
        s.merge(5, col, 6, col, headings[col - 'A'], kHeader);

    s.text(7, 'A', "%NRCRT", kCount);
    s.text(7, 'B', "#UNR", kCell);
    s.text(7, 'C', "#UDATA", kDate);
    s.text(7, 'D', "#NUME", kCell);
    s.text(7, 'E', "#ROL", kCell);
    s.text(7, 'F', "#CNP", kCell);
    s.text(7, 'G', "#LOC", kCell);
    s.text(7, 'H', "#STRADA", kCell);
    s.text(7, 'I', "#NR", kCell);
    s.text(7, 'J', "#TOTAL", kSum);
    s.text(7, 'K', "#DBF");

    s.merge(8, 'H', 8, 'I', "TOTAL", kTotalText);
    s.formula(8, 'J', "=SUM(J5:J7)", kTotal);
    s.page({.pagesWide = 1, .pagesTall = 0, .margin = 0.4});
}

} // namespace brendok::templates
