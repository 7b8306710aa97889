// What each column of the cash register's grid shows.
#include "ui/cash/cash_register_columns.h"

#include "store/calendar.h"
#include "ui/widget_text.h"

namespace brendok {

namespace {

constexpr Qt::Alignment kRight = Qt::AlignRight | Qt::AlignVCenter;
constexpr Qt::Alignment kLeft = Qt::AlignLeft | Qt::AlignVCenter;

} // namespace

// Each entry binds a caption to a function that turns one CashRow into cell text. Amounts go
// through fixed2(), as the window's totals do, so a cell and a total showing the same sum read
// alike. Numbers and amounts are aligned right so that their digits line up; the date is aligned
// left with the texts.
std::vector<ListColumn<CashRow>> CashRegisterColumns() {
    return {
        {"Tip document", "DOCJUS", [](const CashRow& r) { return Q(r.docjus); }, kLeft, 16},
        {"Seria", "DOCSERIA", [](const CashRow& r) { return Q(r.docseria); }, kLeft, 8},
        {"Numar", "DOCNR", [](const CashRow& r) { return QString::number(r.docnr); }, kRight, 10},
        {"Din data", "DOCDATAS", [](const CashRow& r) { return Q(DateText(r.docdata)); }, kLeft,
         10},
        {"Platitor", "NUME", [](const CashRow& r) { return Q(r.nume); }, kLeft, 30},
        {"Incasat", "INCASAT", [](const CashRow& r) { return Q(r.incasat.fixed2()); }, kRight, 10},
        {"Platit", "PLATIT", [](const CashRow& r) { return Q(r.platit.fixed2()); }, kRight, 10},
        {"Reprezentand", "REPREZ", [](const CashRow& r) { return Q(r.reprez); }, kLeft, 40},
    };
}

} // namespace brendok
