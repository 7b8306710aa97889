// The credits of a bank statement that no subscriber was given: one data row per credit and
// the total, for the clerk to look into with the bank or the payers.
#include "report_looks.h"

namespace brendok::templates {

void WriteExtrNep(Book& book) {
    Sheet s = book.addSheet("Nepotrivite");
    s.width('A', 'A', 6);
    s.width('B', 'B', 11);
    s.width('C', 'C', 12);
    s.width('D', 'D', 26);
    s.width('E', 'E', 26);
    s.width('F', 'F', 40);
    s.width('G', 'G', 16);

    s.text(1, 'A', "[Unitate]", kReportBold);
    s.merge(2, 'A', 2, 'G', "Incasari din extrasul bancar fara abonat", kReportTitle);
    s.height(2, 20);
    s.merge(3, 'A', 3, 'G', "[FISIER]", kReportCentred);

    const char* headings[] = {"Nr. crt.",      "Data",    "Suma",     "Platitor",
                              "IBAN platitor", "Detalii", "Referinta"};
    for (char col = 'A'; col <= 'G'; ++col)
        s.merge(5, col, 6, col, headings[col - 'A'], kReportHeader);

    s.text(7, 'A', "%NRCRT", kReportCount);
    s.text(7, 'B', "#DATA", kReportDate);
    s.text(7, 'C', "#SUMA", kReportSum);
    s.text(7, 'D', "#PLATITOR", kReportWrapped);
    s.text(7, 'E', "#IBAN", kReportCell);
    s.text(7, 'F', "#DETALII", kReportWrapped);
    s.text(7, 'G', "#REFERINTA", kReportCell);
    s.text(7, 'H', "#DBF");

    s.text(8, 'B', "TOTAL", kReportTotalText);
    s.formula(8, 'C', "=SUM(C5:C7)", kReportTotal);
    s.page({.pagesWide = 1, .pagesTall = 0, .margin = 0.4, .landscape = true});
}

} // namespace brendok::templates
