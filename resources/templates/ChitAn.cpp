// What the subscribers paid in one year, split by the year of the debits the money settled:
// column G is the one year column the program copies once per year of debits.
#include "template_book.h"

namespace brendok::templates {
namespace {

const Look kBold{.bold = true, .fontSize = 14};
const Look kPlain{};
const Look kHeader{.bold = true, .border = true, .align = LXW_ALIGN_CENTER, .wrap = true};
const Look kCell{.border = true};
const Look kText{.border = true, .numFormat = "@"};
const Look kCount{.border = true, .align = LXW_ALIGN_CENTER, .numFormat = "0"};
const Look kCode{.border = true, .numFormat = "0"};
// Amounts keep their bani: a summary that rounds them adds up to sums nobody paid.
const Look kSum{.border = true, .numFormat = "0.00"};
const Look kTotalText{.bold = true, .border = true};
const Look kTotal{.bold = true, .border = true, .numFormat = "0.00"};

} // namespace

void WriteChitAn(Book& book) {
    Sheet s = book.addSheet("Incasari");
    s.width('A', 'A', 6);
    s.width('B', 'B', 9);
    s.width('C', 'C', 30);
    s.width('D', 'D', 15);
    s.width('E', 'E', 22);
    s.width('F', 'F', 6);
    s.width('G', 'G', 12);

    s.text(2, 'B', "Centralizator incasari", kBold);
    s.text(3, 'B', "in anul [Anul]", kPlain);

    const char* headings[] = {"Nr. crt.", "ROL", "Nume si prenume", "CNP", "Strada", "Nr.", "ANUL"};
    for (char col = 'A'; col <= 'G'; ++col)
        s.merge(5, col, 6, col, headings[col - 'A'], kHeader);

    s.text(7, 'A', "%NRCRT", kCount);
    s.text(7, 'B', "#ROL", kCell);
    s.text(7, 'C', "#NUME", kCell);
    s.text(7, 'D', "#CNP", kCode);
    s.text(7, 'E', "#Strada", kText);
    s.text(7, 'F', "#Nr", kText);
    s.text(7, 'G', "#SUMA", kSum);
    s.text(7, 'H', "#DBF");

    s.text(8, 'F', "TOTAL", kTotalText);
    s.formula(8, 'G', "=SUM(G6:G7)", kTotal);
    s.page({.pagesWide = 1, .pagesTall = 0, .margin = 0.4});
}

} // namespace brendok::templates
