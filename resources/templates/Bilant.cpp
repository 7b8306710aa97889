// The yearly balance: four columns that name the subscriber, then one block of six columns per
// year (persons, carried over, debits, collections, write-offs, final balance). The template
// holds two blocks, E-J and K-P; the program copies K-P once per further year, or removes it
// when the data hold one year. Row 7 is the subscriber row the program copies once per
// subscriber; each block carries the previous block's final balance over by formula.
#include "report_looks.h"

#include <string>

namespace brendok::templates {
namespace {

std::string Ref(char col, int row) {
    return col + std::to_string(row);
}

// The block whose persons column is `first`; `carried` is the formula of its "L.R." cell.
void WriteYearBlock(Sheet& s, char first, const std::string& carried) {
    const char* headings[] = {"Nr. pers.", "L.R.", "Debit", "Incasari", "Scaderi", "Sold final"};
    s.merge(5, first, 5, static_cast<char>(first + 5), "Anul", kReportHeader);
    for (int i = 0; i < 6; ++i)
        s.text(6, static_cast<char>(first + i), headings[i], kReportHeader);

    const char persons = first;
    const char carriedOver = static_cast<char>(first + 1);
    const char debit = static_cast<char>(first + 2);
    const char collected = static_cast<char>(first + 3);
    const char writtenOff = static_cast<char>(first + 4);
    const char final = static_cast<char>(first + 5);
    s.number(7, persons, 0, kReportCount);
    if (carried.empty())
        s.number(7, carriedOver, 0, kReportSum);
    else
        s.formula(7, carriedOver, carried, kReportSum);
    for (char col : {debit, collected, writtenOff})
        s.number(7, col, 0, kReportSum);
    s.formula(7, final,
              "=" + Ref(carriedOver, 7) + "+" + Ref(debit, 7) + "-" + Ref(collected, 7) + "-" +
                  Ref(writtenOff, 7),
              kReportSum);
    for (int i = 0; i < 6; ++i) {
        const char col = static_cast<char>(first + i);
        s.formula(8, col, "=SUM(" + Ref(col, 6) + ":" + Ref(col, 7) + ")",
                  i == 0 ? kReportTotalCount : kReportTotal);
    }
}

} // namespace

void WriteBilant(Book& book) {
    Sheet s = book.addSheet("Bilant");
    s.width('A', 'A', 6);
    s.width('B', 'B', 9);
    s.width('C', 'C', 30);
    s.width('D', 'D', 15);
    s.width('E', 'P', 10);

    s.text(1, 'A', "[UAT]", kReportBold);
    s.merge(3, 'A', 3, 'D', "BILANT ANUAL ORDANIX", kReportTitle);
    s.height(3, 20);
    const char* headings[] = {"Nr. crt.", "ROL", "Nume si prenume", "CNP/CUI"};
    for (char col = 'A'; col <= 'D'; ++col)
        s.merge(5, col, 6, col, headings[col - 'A'], kReportHeader);
    for (char col = 'A'; col <= 'D'; ++col)
        s.blank(7, col, kReportCell);
    s.text(8, 'D', "TOTAL", kReportTotalText);

    WriteYearBlock(s, 'E', "");
    WriteYearBlock(s, 'K', "=J7");
    // A block per year makes the sheet wide: the balance is printed across the page.
    s.page({.pagesWide = 1, .pagesTall = 0, .margin = 0.4, .landscape = true});
}

} // namespace brendok::templates
