// The list of a campaign's preview: the debtors the clerk kept, each with the debt, the
// penalties and the total the act will claim, and the totals of the three.
#include "report_looks.h"

namespace brendok::templates {

void WriteListCamp(Book& book) {
    Sheet s = book.addSheet("Lista");
    s.width('A', 'A', 6);
    s.width('B', 'B', 28);
    s.width('C', 'C', 16);
    s.width('D', 'D', 22);
    s.width('E', 'E', 6);
    s.width('F', 'H', 11);

    s.text(1, 'A', "[Unitate]", kReportBold);
    s.merge(2, 'A', 2, 'H', "[TIPACT]", kReportTitle);
    s.height(2, 20);
    s.merge(3, 'A', 3, 'H', "[detalii]", kReportCentred);

    const char* headings[] = {"Nr. crt.", "Abonat", "Localitatea", "Strada",
                              "Nr.",      "Debit",  "Penalitati",  "Total"};
    for (char col = 'A'; col <= 'H'; ++col)
        s.text(5, col, headings[col - 'A'], kReportHeader);

    s.text(6, 'A', "%NRCRT", kReportCount);
    s.text(6, 'B', "#NUME", kReportWrapped);
    s.text(6, 'C', "#LOC", kReportCell);
    s.text(6, 'D', "#STRADA", kReportWrapped);
    s.text(6, 'E', "#NR", kReportCell);
    s.text(6, 'F', "#DEBIT", kReportSum);
    s.text(6, 'G', "#PENAL", kReportSum);
    s.text(6, 'H', "#TOTAL", kReportSum);
    s.text(6, 'I', "#DBF");

    s.merge(7, 'D', 7, 'E', "TOTAL", kReportTotalText);
    s.formula(7, 'F', "=SUM(F5:F6)", kReportTotal);
    s.formula(7, 'G', "=SUM(G5:G6)", kReportTotal);
    s.formula(7, 'H', "=SUM(H5:H6)", kReportTotal);
    s.page({.pagesWide = 1, .pagesTall = 0, .margin = 0.4});
    s.repeatRows(5, 5);
}

} // namespace brendok::templates
