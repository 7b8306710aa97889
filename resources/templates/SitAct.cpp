// Where the enforcement cases stand at a day: one row per act with what was paid since it, what
// is left and the step that is due next.
#include "report_looks.h"

namespace brendok::templates {

void WriteSitAct(Book& book) {
    Sheet s = book.addSheet("Situatie");
    s.width('A', 'A', 22);
    s.width('B', 'B', 8);
    s.width('C', 'D', 11);
    s.width('E', 'E', 26);
    s.width('F', 'F', 16);
    s.width('G', 'I', 11);
    s.width('J', 'J', 28);

    s.text(1, 'A', "[Unitate]", kReportBold);
    s.merge(2, 'A', 2, 'J', "Situatia actelor de urmarire", kReportTitle);
    s.height(2, 20);
    s.merge(3, 'A', 3, 'J', "la data de [data]", kReportCentred);

    const char* headings[] = {"Tipul actului", "Numar",        "Data",         "Primit la",
                              "Abonat",        "Localitatea",  "Suma actului", "Achitat de atunci",
                              "Rest de plata", "Pasul urmator"};
    for (char col = 'A'; col <= 'J'; ++col)
        s.text(5, col, headings[col - 'A'], kReportHeader);

    s.text(6, 'A', "#TIPACT", kReportWrapped);
    s.text(6, 'B', "#UNR", kReportCell);
    s.text(6, 'C', "#UDATA", kReportDate);
    s.text(6, 'D', "#DATAPRIM", kReportDate);
    s.text(6, 'E', "#NUME", kReportWrapped);
    s.text(6, 'F', "#LOC", kReportCell);
    s.text(6, 'G', "#TOTAL", kReportSum);
    s.text(6, 'H', "#PLATIT", kReportSum);
    s.text(6, 'I', "#REST", kReportSum);
    s.text(6, 'J', "#PAS", kReportWrapped);
    s.text(6, 'K', "#DBF");
    s.page({.pagesWide = 1, .pagesTall = 0, .margin = 0.4, .landscape = true});
    s.repeatRows(5, 5);
}

} // namespace brendok::templates
