// The bordereau of the collections of a period: one data row per document, grouped by kind by
// the query, and the total under it.
#include "template_book.h"

namespace brendok::templates {
namespace {

const Look kBold{.bold = true};
const Look kTitle{.bold = true, .align = LXW_ALIGN_CENTER, .fontSize = 14};
const Look kCentred{.align = LXW_ALIGN_CENTER};
const Look kHeader{.bold = true, .border = true, .align = LXW_ALIGN_CENTER, .wrap = true};
const Look kCell{.border = true};
const Look kCount{.border = true, .align = LXW_ALIGN_CENTER, .numFormat = "0"};
const Look kNumber{.border = true, .numFormat = "0"};
const Look kDate{.border = true, .align = LXW_ALIGN_CENTER, .numFormat = "dd.mm.yyyy"};
// Amounts keep their bani: a bordereau that rounds 7.50 lei to 8 lists sums nobody paid.
const Look kSum{.border = true, .numFormat = "0.00"};
const Look kTotalText{.bold = true, .border = true};
const Look kTotal{.bold = true, .border = true, .numFormat = "0.00"};

} // namespace

void WriteBordInc(Book& book) {
    Sheet s = book.addSheet("Raport");
    s.width('A', 'A', 7);
    s.width('B', 'B', 10);
    s.width('C', 'C', 18);
    s.width('D', 'E', 9);
    s.width('F', 'F', 11);
    s.width('G', 'G', 32);
    s.width('H', 'H', 12);

    s.text(1, 'A', "[UAT]", kBold);
    s.merge(2, 'A', 2, 'H', "BORDEROU INCASARI", kTitle);
    s.height(2, 20);
    s.merge(3, 'A', 3, 'H', "[perioada]", kCentred);

    s.merge(5, 'A', 6, 'A', "Nr. crt.", kHeader);
    s.merge(5, 'B', 6, 'B', "ROL", kHeader);
    s.merge(5, 'C', 5, 'F', "Document justificativ", kHeader);
    s.text(6, 'C', "Tip", kHeader);
    s.text(6, 'D', "Seria", kHeader);
    s.text(6, 'E', "Numar", kHeader);
    s.text(6, 'F', "Data", kHeader);
    s.merge(5, 'G', 6, 'G', "Nume si prenume", kHeader);
    s.merge(5, 'H', 6, 'H', "Suma", kHeader);

    s.text(7, 'A', "%NRCRT", kCount);
    s.text(7, 'B', "#ROL", kCell);
    s.text(7, 'C', "#DOCJUS", kCell);
    s.text(7, 'D', "#DOCSERIA", kNumber);
    s.text(7, 'E', "#DOCNR", kNumber);
    s.text(7, 'F', "#DOCDATA", kDate);
    s.text(7, 'G', "#NUME", kCell);
    s.text(7, 'H', "#SUMA", kSum);
    s.text(7, 'I', "#DBF");

    s.text(8, 'G', "TOTAL", kTotalText);
    s.formula(8, 'H', "=SUM(H6:H7)", kTotal);
    s.page({.pagesWide = 1, .pagesTall = 0, .margin = 0.4});
}

} // namespace brendok::templates
