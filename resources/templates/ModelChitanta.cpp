// The receipt: two identical copies on one A4 page, the second 21 rows below the first, with a
// line to cut along between them. The texts are the placeholders the program fills.
#include "template_book.h"

#include <string>

namespace brendok::templates {
namespace {

constexpr int kCopyRows = 21; // a line of the second copy sits this many rows below the first's
constexpr int kCutLineRow = 20;
constexpr int kDashes = 149;

const Look kBold{.bold = true};
const Look kTitle{.bold = true, .align = LXW_ALIGN_CENTER, .fontSize = 14};
// The state of the document ("ANULAT", "DUPLICAT"): it must catch the eye of whoever is handed
// the paper.
const Look kState{.bold = true, .align = LXW_ALIGN_CENTER, .fontSize = 12};
const Look kDate{.align = LXW_ALIGN_LEFT, .numFormat = "dd.mm.yyyy"};
const Look kCode{.align = LXW_ALIGN_LEFT, .numFormat = "@"};
const Look kHeader{.bold = true, .border = true, .align = LXW_ALIGN_CENTER, .wrap = true};
const Look kCell{.border = true};
// A long charge name wraps in its cell and the row grows: the next column holds an amount.
const Look kChargeName{.border = true, .wrap = true};
const Look kCount{.border = true, .align = LXW_ALIGN_CENTER, .numFormat = "0"};
// Amounts keep their bani: a receipt that rounds 7.50 lei to 8 states a sum nobody paid.
const Look kSum{.border = true, .numFormat = "0.00"};
const Look kTotal{.bold = true, .border = true, .numFormat = "0.00"};
const Look kMarker{.numFormat = "0"};
const Look kCutLine{.fontSize = 10};

std::string Ref(char col, int row) {
    return col + std::to_string(row);
}

// Rows 1 to 10 of a copy: who issues the receipt, the document, and who pays.
void WriteHeading(Sheet& s, int r) {
    s.text(r + 1, 'A', "#UNITATE", kBold);
    s.text(r + 2, 'A', "#LOCALIT", kBold);
    s.text(r + 3, 'A', "Judet:");
    s.text(r + 3, 'B', "#JUDET");
    s.text(r + 4, 'A', "C.U.I");
    s.text(r + 4, 'B', ".....");
    s.merge(r + 4, 'C', r + 4, 'F', "[DOCJUS]", kTitle);
    s.height(r + 4, 20);
    s.text(r + 5, 'C', "Seria");
    s.text(r + 5, 'D', "#DOCSERIA", kBold);
    s.text(r + 5, 'E', "Nr.");
    s.text(r + 5, 'F', "#DOCNR", kBold);
    s.text(r + 6, 'C', "Data");
    s.text(r + 6, 'D', "#DOCDATA", kDate);
    s.merge(r + 6, 'E', r + 6, 'F', "[A]", kState);
    s.text(r + 7, 'A', "CONTRIBUABIL:", kBold);
    s.text(r + 7, 'E', "ROL");
    s.text(r + 7, 'F', "[ROL]");
    s.merge(r + 8, 'B', r + 8, 'C', "#NUME", kBold);
    s.text(r + 8, 'D', "C.N.P.");
    s.merge(r + 8, 'E', r + 8, 'F', "#CNP", kCode);
    s.text(r + 9, 'A', "adresa");
    s.merge(r + 9, 'B', r + 9, 'F', "#ADRESA");
    s.text(r + 10, 'B', "PLATITOR:");
    s.merge(r + 10, 'C', r + 10, 'F', "#PLATITOR");
}

// Rows 12 to 15: the table of what is paid. The program fills the data row (14) once per debt;
// the totals start at the header row so that rows inserted at the data row widen them.
void WriteTable(Sheet& s, int r) {
    s.merge(r + 12, 'A', r + 13, 'A', "Nr. crt.", kHeader);
    s.merge(r + 12, 'B', r + 13, 'B', "Denumirea creantei", kHeader);
    s.merge(r + 12, 'C', r + 12, 'F', "Sume incasare", kHeader);
    s.text(r + 13, 'C', "Restante", kHeader);
    s.text(r + 13, 'D', "Majorari", kHeader);
    s.text(r + 13, 'E', "Curent", kHeader);
    s.text(r + 13, 'F', "Total", kHeader);

    const int data = r + 14;
    s.text(data, 'A', "%NRCRT", kCount);
    s.text(data, 'B', "#DENUM", kChargeName);
    s.text(data, 'C', "#RESTANTA", kSum);
    s.text(data, 'D', "#PENAL", kSum);
    s.text(data, 'E', "#CURENT", kSum);
    s.formula(data, 'F', "=" + Ref('C', data) + "+" + Ref('D', data) + "+" + Ref('E', data), kSum);
    s.text(data, 'G', "#DBF", kMarker);

    const int total = r + 15;
    s.blank(total, 'A', kCell);
    s.text(total, 'B', "TOTAL", kTotal);
    for (char col = 'C'; col <= 'F'; ++col)
        s.formula(total, col, "=SUM(" + Ref(col, r + 13) + ":" + Ref(col, data) + ")", kTotal);
}

void WriteCopy(Sheet& s, int firstRow) {
    const int r = firstRow - 1;
    WriteHeading(s, r);
    WriteTable(s, r);
    s.text(r + 16, 'B', "INCASATOR,");
    s.text(r + 16, 'C', "Semnatura,");
    s.text(r + 17, 'B', ".....");
}

} // namespace

void WriteModelChitanta(Book& book) {
    Sheet s = book.addSheet("Chitanta");
    s.width('A', 'A', 9);
    s.width('B', 'B', 30);
    s.width('C', 'E', 11);
    s.width('F', 'F', 12);
    WriteCopy(s, 1);
    // A font a size smaller than the text keeps the line within the six columns it is merged over.
    s.merge(kCutLineRow, 'A', kCutLineRow, 'F', std::string(kDashes, '-'), kCutLine);
    WriteCopy(s, 1 + kCopyRows);
    s.page({.pagesWide = 1, .pagesTall = 1, .margin = 0.4});
}

} // namespace brendok::templates
