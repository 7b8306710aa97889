// Reading billing terms.
#include "billing/billing_terms.h"

#include "engine/database.h"
#include "store/column_values.h"

namespace brendok {

std::string BillingTermsColumns(std::string_view table) {
    std::string list;
    for (const char* column : kBillingTermsColumns) {
        if (!list.empty())
            list += ", ";
        list.append(table).append(column);
    }
    return list;
}

void ReadBillingTerms(const Statement& s, BillingTerms& t) {
    t.idcon = IdAt(s, 0);
    t.denum = s.text(1);
    t.rata = MoneyAt(s, 2);
    t.ziuaimp = WholeAt(s, 3);
    t.perluni = WholeAt(s, 4);
    t.penal = s.isNull(5) ? std::nullopt : std::optional(Money::FromSqlReal(s.real(5)));
    t.penalpe = s.text(6);
    t.penaldela = WholeAt(s, 7);
    t.penaldelap = s.text(8);
    t.maxsold = s.text(9);
    t.datastart = WholeAt(s, 10);
    t.datastop = WholeAt(s, 11);
}

} // namespace brendok
