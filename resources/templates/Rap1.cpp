// The list of active subscribers with their number of persons: one data row the program fills
// once per subscriber, and the total of persons under it.
#include "template_book.h"

namespace brendok::templates {
namespace {

const Look kTitle{.bold = true, .align = LXW_ALIGN_CENTER, .fontSize = 14};
const Look kCentred{.align = LXW_ALIGN_CENTER};
const Look kHeader{.bold = true, .border = true, .align = LXW_ALIGN_CENTER, .wrap = true};
const Look kCell{.border = true};
const Look kCount{.border = true, .align = LXW_ALIGN_CENTER, .numFormat = "0"};
const Look kCode{.border = true, .numFormat = "0"};
const Look kTotalText{.bold = true, .border = true};
const Look kTotal{.bold = true, .border = true, .align = LXW_ALIGN_CENTER, .numFormat = "0"};

} // namespace

void WriteRap1(Book& book) {
    Sheet s = book.addSheet("Raport");
    s.width('A', 'A', 7);
    s.width('B', 'B', 34);
    s.width('C', 'D', 18);
    s.width('E', 'E', 7);
    s.width('F', 'F', 15);
    s.width('G', 'G', 8);

    s.merge(2, 'A', 2, 'G', "LISTA ABONATI - NUMAR DE PERSOANE", kTitle);
    s.height(2, 20);
    s.merge(3, 'A', 3, 'G', "[Data]", kCentred);

    s.merge(5, 'A', 6, 'A', "Nr. crt.", kHeader);
    s.merge(5, 'B', 6, 'B', "Nume si prenume titular", kHeader);
    s.merge(5, 'C', 5, 'E', "Adresa", kHeader);
    s.text(6, 'C', "Localitatea", kHeader);
    s.text(6, 'D', "Strada", kHeader);
    s.text(6, 'E', "Nr.", kHeader);
    s.merge(5, 'F', 6, 'F', "C.N.P.", kHeader);
    s.merge(5, 'G', 6, 'G', "Nr. pers.", kHeader);

    s.text(7, 'A', "%NRCRT", kCount);
    s.text(7, 'B', "#NUME", kCell);
    s.text(7, 'C', "#LOC", kCell);
    s.text(7, 'D', "#STRADA", kCell);
    s.text(7, 'E', "#NR", kCell);
    s.text(7, 'F', "#CNP", kCode);
    s.text(7, 'G', "#NRPERS", kCount);
    s.text(7, 'H', "#DBF");

    s.text(8, 'F', "TOTAL", kTotalText);
    s.formula(8, 'G', "=SUM(G6:G7)", kTotal);
    s.page({.pagesWide = 1, .pagesTall = 0, .margin = 0.4});
}

} // namespace brendok::templates
