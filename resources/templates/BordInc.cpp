// The bordereau of the collections of a period: one block per kind of document (cash, card,
// bank transfer), each its data row filled once per document and its subtotal, then the total of
// all. The sums are SUBTOTALs, which leave out the subtotals inside their ranges: the program
// copies the block once per kind, and each copy's subtotal starts at the subtotal above it.
#include "report_looks.h"

namespace brendok::templates {

void WriteBordInc(Book& book) {
    Sheet s = book.addSheet("Raport");
    s.width('A', 'A', 7);
    s.width('B', 'B', 10);
    s.width('C', 'C', 18);
    s.width('D', 'E', 9);
    s.width('F', 'F', 11);
    s.width('G', 'G', 32);
    s.width('H', 'H', 12);

    s.text(1, 'A', "[UAT]", kReportBold);
    s.merge(2, 'A', 2, 'H', "BORDEROU INCASARI", kReportTitle);
    s.height(2, 20);
    s.merge(3, 'A', 3, 'H', "[perioada]", kReportCentred);

    s.merge(5, 'A', 6, 'A', "Nr. crt.", kReportHeader);
    s.merge(5, 'B', 6, 'B', "ROL", kReportHeader);
    s.merge(5, 'C', 5, 'F', "Document justificativ", kReportHeader);
    s.text(6, 'C', "Tip", kReportHeader);
    s.text(6, 'D', "Seria", kReportHeader);
    s.text(6, 'E', "Numar", kReportHeader);
    s.text(6, 'F', "Data", kReportHeader);
    s.merge(5, 'G', 6, 'G', "Nume si prenume", kReportHeader);
    s.merge(5, 'H', 6, 'H', "Suma", kReportHeader);

    s.text(7, 'A', "%NRCRT", kReportCount);
    s.text(7, 'B', "#ROL", kReportCell);
    s.text(7, 'C', "#DOCJUS", kReportCell);
    s.text(7, 'D', "#DOCSERIA", kReportCode);
    s.text(7, 'E', "#DOCNR", kReportCode);
    s.text(7, 'F', "#DOCDATA", kReportDate);
    s.text(7, 'G', "#NUME", kReportCell);
    s.text(7, 'H', "#SUMA", kReportSum);
    s.text(7, 'I', "#DBF");

    // The sums start at the row above the data row so that rows inserted at it widen them.
    s.text(8, 'G', "Total [TIP]", kReportTotalText);
    s.formula(8, 'H', "=SUBTOTAL(9,H6:H7)", kReportTotal);
    // Row 9 stays empty: blocks copied in front of it widen the total of all.
    s.text(10, 'G', "TOTAL", kReportTotalText);
    s.formula(10, 'H', "=SUBTOTAL(9,H6:H9)", kReportTotal);
    s.page({.pagesWide = 1, .pagesTall = 0, .margin = 0.4});
    // A bordereau of many pages: each page names its columns.
    s.repeatRows(5, 6);
}

} // namespace brendok::templates
