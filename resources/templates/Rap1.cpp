// The list of active subscribers with their number of persons: one data row the program fills
// once per subscriber, and the total of persons under it.
#include "report_looks.h"

namespace brendok::templates {

void WriteRap1(Book& book) {
    Sheet s = book.addSheet("Raport");
    s.width('A', 'A', 7);
    s.width('B', 'B', 34);
    s.width('C', 'C', 18);
    s.width('D', 'D', 24);
    s.width('E', 'E', 7);
    s.width('F', 'F', 15);
    s.width('G', 'G', 8);

    s.merge(2, 'A', 2, 'G', "LISTA ABONATI - NUMAR DE PERSOANE", kReportTitle);
    s.height(2, 20);
    s.merge(3, 'A', 3, 'G', "[Data]", kReportCentred);

    s.merge(5, 'A', 6, 'A', "Nr. crt.", kReportHeader);
    s.merge(5, 'B', 6, 'B', "Nume si prenume titular", kReportHeader);
    s.merge(5, 'C', 5, 'E', "Adresa", kReportHeader);
    s.text(6, 'C', "Localitatea", kReportHeader);
    s.text(6, 'D', "Strada", kReportHeader);
    s.text(6, 'E', "Nr.", kReportHeader);
    s.merge(5, 'F', 6, 'F', "C.N.P.", kReportHeader);
    s.merge(5, 'G', 6, 'G', "Nr. pers.", kReportHeader);

    s.text(7, 'A', "%NRCRT", kReportCount);
    s.text(7, 'B', "#NUME", kReportCell);
    s.text(7, 'C', "#LOC", kReportCell);
    s.text(7, 'D', "#STRADA", kReportWrapped);
    s.text(7, 'E', "#NR", kReportCell);
    s.text(7, 'F', "#CNP", kReportCode);
    s.text(7, 'G', "#NRPERS", kReportCount);
    s.text(7, 'H', "#DBF");

    s.text(8, 'F', "TOTAL", kReportTotalText);
    s.formula(8, 'G', "=SUM(G6:G7)", kReportTotalCount);
    s.page({.pagesWide = 1, .pagesTall = 0, .margin = 0.4});
}

} // namespace brendok::templates
