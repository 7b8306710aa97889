// The summary of the enforcement acts of one kind issued in a period: one data row per act and
// the total of the sums owed.
#include "report_looks.h"

namespace brendok::templates {
namespace {

// Right-aligned so that the label, merged over H and I, ends next to its sum in J.
const Look kTotalText{.bold = true, .border = true, .align = LXW_ALIGN_RIGHT};

} // namespace

// Rows 5 and 6 hold the headings, row 7 the placeholders for one act and row 8 the total, so
// moving a row means adjusting the formula in J8 too.
void WriteCenIns(Book& book) {
    Sheet s = book.addSheet("Centralizator");
    s.width('A', 'A', 6);
    s.width('B', 'B', 9);
    s.width('C', 'C', 11);
    s.width('D', 'D', 28);
    s.width('E', 'E', 9);
    s.width('F', 'F', 15);
    s.width('G', 'G', 16);
    s.width('H', 'H', 22);
    s.width('I', 'I', 6);
    s.width('J', 'J', 12);

    s.text(1, 'A', "[Unitate]", kReportBold);
    s.merge(2, 'A', 2, 'J', "[TIPACT]", kReportTitle);
    s.height(2, 20);
    s.merge(3, 'A', 3, 'J', "eliberate in perioada [perioada]", kReportCentred);

    const char* headings[] = {"Nr. crt.", "Numar",       "Data",   "Abonat", "ROL",
                              "C.N.P.",   "Localitatea", "Strada", "Nr.",    "Suma totala"};
    // The column letter picks the heading, 'C' - 'A' = 2 giving "Data", so the list needs one
    // entry per column from A to J.
    for (char col = 'A'; col <= 'J'; ++col)
        s.merge(5, col, 6, col, headings[col - 'A'], kReportHeader);

    s.text(7, 'A', "%NRCRT", kReportCount);
    s.text(7, 'B', "#UNR", kReportCell);
    s.text(7, 'C', "#UDATA", kReportDate);
    s.text(7, 'D', "#NUME", kReportCell);
    s.text(7, 'E', "#ROL", kReportCell);
    s.text(7, 'F', "#CNP", kReportCell);
    s.text(7, 'G', "#LOC", kReportCell);
    s.text(7, 'H', "#STRADA", kReportWrapped);
    s.text(7, 'I', "#NR", kReportCell);
    s.text(7, 'J', "#TOTAL", kReportSum);
    s.text(7, 'K', "#DBF");

    s.merge(8, 'H', 8, 'I', "TOTAL", kTotalText);
    // The range begins in the heading rows, whose text SUM ignores, so rows inserted at row 7 fall
    // inside it and widen it.
    s.formula(8, 'J', "=SUM(J5:J7)", kReportTotal);
    s.page({.pagesWide = 1, .pagesTall = 0, .margin = 0.4});
}

} // namespace brendok::templates
