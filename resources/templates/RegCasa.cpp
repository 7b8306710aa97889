// The cash register printout: the year's sums before the period, then one block per day (rows 6
// to 10 and, alike, 12 to 16) whose data row the program fills once per document, then the
// year's sums with the period.
// The texts are the placeholders the program fills.
#include "template_book.h"

#include <string>

namespace brendok::templates {
namespace {

const Look kBold{.bold = true};
const Look kLabel{.bold = true, .align = LXW_ALIGN_RIGHT};
const Look kTitle{.bold = true, .align = LXW_ALIGN_CENTER, .fontSize = 14};
const Look kCentred{.align = LXW_ALIGN_CENTER};
const Look kDate{.align = LXW_ALIGN_LEFT, .numFormat = "dd.mm.yyyy"};
const Look kMoney{.numFormat = "0.00"};
const Look kHeader{.bold = true, .border = true, .align = LXW_ALIGN_CENTER, .wrap = true};
const Look kCell{.border = true};
// What a document is for and who paid it, whole: it wraps, and the row grows.
const Look kExplanation{.border = true, .wrap = true};
const Look kCount{.border = true, .align = LXW_ALIGN_CENTER, .numFormat = "0"};
const Look kMoneyCell{.border = true, .numFormat = "0.00"};
const Look kTotalText{.bold = true, .border = true};
const Look kTotalMoney{.bold = true, .border = true, .numFormat = "0.00"};
const Look kFinalMoney{.bold = true, .numFormat = "0.00"};

std::string Ref(char col, int row) {
    return col + std::to_string(row);
}

// One day's block, its "Data" line at row r + 1. The opening balance is the placeholder of the
// first day or, for the days after it, a formula taking the previous block's final balance.
void WriteDay(Sheet& s, int r, const std::string& openingBalance) {
    s.text(r + 1, 'A', "Data", kBold);
    s.text(r + 1, 'B', "[ZIUA]", kDate);

    const int opening = r + 2;
    s.text(opening, 'A', "Sold precedent");
    if (openingBalance.starts_with('='))
        s.formula(opening, 'C', openingBalance, kMoney);
    else
        s.text(opening, 'C', openingBalance, kMoney);

    const int header = r + 3;
    s.text(header, 'A', "Nr. crt.", kHeader);
    s.merge(header, 'B', header, 'C', "Document justificativ", kHeader);
    s.text(header, 'D', "Explicatii", kHeader);
    s.text(header, 'E', "Incasari", kHeader);
    s.text(header, 'F', "Plati", kHeader);

    const int data = r + 4;
    s.text(data, 'A', "%NRCRT", kCount);
    s.merge(data, 'B', data, 'C', "#DOCJUSNR", kCell);
    s.text(data, 'D', "#REPREZ", kExplanation);
    s.text(data, 'E', "#INCASAT", kMoneyCell);
    s.text(data, 'F', "#PLATIT", kMoneyCell);
    s.text(data, 'G', "#DBF");

    // The sums start at the header row so that rows inserted at the data row widen them.
    const int total = r + 5;
    s.text(total, 'A', "Sold final", kTotalText);
    s.blank(total, 'B', kCell);
    s.formula(total, 'C', "=" + Ref('C', opening) + "+" + Ref('E', total) + "-" + Ref('F', total),
              kTotalMoney);
    s.text(total, 'D', "TOTAL", kTotalText);
    for (char col : {'E', 'F'})
        s.formula(total, col, "=SUM(" + Ref(col, header) + ":" + Ref(col, data) + ")", kTotalMoney);
}

} // namespace

void WriteRegCasa(Book& book) {
    Sheet s = book.addSheet("RegCasa");
    s.width('A', 'A', 13);
    s.width('B', 'C', 14);
    s.width('D', 'D', 28);
    s.width('E', 'F', 12);

    s.text(1, 'A', "[SC]", kBold);
    s.merge(2, 'A', 2, 'F', "REGISTRU DE CASA", kTitle);
    s.height(2, 20);
    s.merge(3, 'A', 3, 'F', "[perioada]", kCentred);
    // The year's receipts and payments before the period; at the end, with the period's.
    s.text(4, 'E', "Incasari", kLabel);
    s.text(4, 'F', "Plati", kLabel);
    s.text(5, 'D', "Total de la 1 ianuarie pana la inceputul perioadei", kLabel);
    s.text(5, 'E', "[II]", kMoney);
    s.text(5, 'F', "[PI]", kMoney);

    WriteDay(s, 5, "[SP]");
    WriteDay(s, 11, "=C10");

    // Rows 9 to 17 hold each day's entries and its TOTAL line, which adds them up again.
    s.text(18, 'D', "Total de la 1 ianuarie pana la sfarsitul perioadei", kLabel);
    s.formula(18, 'E', "=E5+SUM(E9:E17)/2", kFinalMoney);
    s.formula(18, 'F', "=F5+SUM(F9:F17)/2", kFinalMoney);

    s.text(20, 'B', "CASIER,");
    s.text(20, 'D', "Compartiment financiar contabil,");
    s.page({.pagesWide = 1, .pagesTall = 0, .margin = 0.4});
}

} // namespace brendok::templates
