// What the subscribers paid in one year, split by the year of the debits the money settled:
// column G is the one year column the program copies once per year of debits.
#include "report_looks.h"

namespace brendok::templates {
namespace {

const Look kBold{.bold = true, .fontSize = 14};
const Look kPlain{};
const Look kText{.border = true, .numFormat = "@"};
// Street names run long ("BULEVARDUL MIHAIL KOGALNICEANU"): they wrap, the row grows.
const Look kStreet{.border = true, .wrap = true, .numFormat = "@"};

} // namespace

void WriteChitAn(Book& book) {
    Sheet s = book.addSheet("Incasari");
    s.width('A', 'A', 6);
    s.width('B', 'B', 9);
    s.width('C', 'C', 30);
    s.width('D', 'D', 15);
    s.width('E', 'E', 26);
    s.width('F', 'F', 6);
    s.width('G', 'G', 12);

    s.text(1, 'A', "[UAT]", kReportBold);
    s.text(2, 'B', "Centralizator incasari", kBold);
    s.text(3, 'B', "in anul [Anul]", kPlain);

    const char* headings[] = {"Nr. crt.", "ROL", "Nume si prenume", "CNP", "Strada", "Nr.", "ANUL"};
    for (char col = 'A'; col <= 'G'; ++col)
        s.merge(5, col, 6, col, headings[col - 'A'], kReportHeader);

    s.text(7, 'A', "%NRCRT", kReportCount);
    s.text(7, 'B', "#ROL", kReportCell);
    s.text(7, 'C', "#NUME", kReportWrapped);
    s.text(7, 'D', "#CNP", kReportCode);
    s.text(7, 'E', "#Strada", kStreet);
    s.text(7, 'F', "#Nr", kText);
    s.text(7, 'G', "#SUMA", kReportSum);
    s.text(7, 'H', "#DBF");

    s.text(8, 'F', "TOTAL", kReportTotalText);
    s.formula(8, 'G', "=SUM(G6:G7)", kReportTotal);
    s.page({.pagesWide = 1, .pagesTall = 0, .margin = 0.4});
}

} // namespace brendok::templates
