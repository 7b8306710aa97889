// The dispatch register of a campaign: the letters handed to the post, one row per act in the
// order they were printed (the postal round's), with the total claimed.
#include "report_looks.h"

namespace brendok::templates {

void WriteRegExp(Book& book) {
    Sheet s = book.addSheet("Registru");
    s.width('A', 'A', 6);
    s.width('B', 'B', 9);
    s.width('C', 'C', 11);
    s.width('D', 'D', 28);
    s.width('E', 'E', 36);
    s.width('F', 'F', 12);

    s.text(1, 'A', "[Unitate]", kReportBold);
    s.merge(2, 'A', 2, 'F', "Registru de expediere", kReportTitle);
    s.height(2, 20);
    s.merge(3, 'A', 3, 'F', "[TIPACT]", kReportCentred);

    const char* headings[] = {"Nr. crt.", "Numar", "Data", "Abonat", "Adresa", "Suma"};
    for (char col = 'A'; col <= 'F'; ++col)
        s.text(5, col, headings[col - 'A'], kReportHeader);

    s.text(6, 'A', "%NRCRT", kReportCount);
    s.text(6, 'B', "#UNR", kReportCell);
    s.text(6, 'C', "#UDATA", kReportDate);
    s.text(6, 'D', "#NUME", kReportWrapped);
    s.text(6, 'E', "#ADRESA", kReportWrapped);
    s.text(6, 'F', "#TOTAL", kReportSum);
    s.text(6, 'G', "#DBF");

    // The sum starts at the heading so that the rows inserted at the data row widen it.
    s.text(7, 'E', "TOTAL", kReportTotalText);
    s.formula(7, 'F', "=SUM(F5:F6)", kReportTotal);
    s.page({.pagesWide = 1, .pagesTall = 0, .margin = 0.4});
    // A register of many pages: each page names its columns.
    s.repeatRows(5, 5);
}

} // namespace brendok::templates
