/*
 * Loads the payments and acts that the summons preview and the case list work from, each in a
 * single query. Payments are hashed by subscriber once and then summed on request, while acts come
 * back as one sorted list whose runs share a subscriber. IssuedAfter follows the order within such
 * a run, and PlaceKey gives both sides of a place comparison the same form.
 */
#include "enforcement/follow_up_reads.h"

#include "engine/database.h"
#include "store/calendar.h"
#include "store/column_values.h"
#include "store/workspace.h"
#include "text/romanian_letters.h"
#include "text/trim.h"
#include "text/upper_text.h"

namespace brendok {

PaymentsBySubscriber::PaymentsBySubscriber(Workspace& ws) {
    Statement s = ws.db().prepare(
        "SELECT IDAB, DOCDATA, INCASAT FROM Chitante WHERE ANULAT <> 'X' AND INCASAT <> 0");
    while (s.step()) {
        if (s.isNull(0))
            continue;
        m_payments[s.integer(0)].push_back({WholeAt(s, 1), MoneyAt(s, 2)});
    }
}

// A payment dated on `day` itself does not count; a subscriber without payments gives zero.
Money PaymentsBySubscriber::paidAfter(std::int64_t idab, int day) const {
    Money paid;
    const auto found = m_payments.find(idab);
    if (found == m_payments.end())
        return paid;
    for (const Payment& p : found->second)
        if (p.day > day)
            paid += p.amount;
    return paid;
}

std::vector<ActRow> AllActsBySubscriber(Workspace& ws) {
    Statement s =
        ws.db().prepare("SELECT " + ActColumnList() + " FROM Urmarire ORDER BY IDAB, UDATA, IDURM");
    std::vector<ActRow> acts;
    while (s.step())
        acts.push_back(ReadActRow(s));
    return acts;
}

bool IssuedAfter(const ActRow& later, const ActRow& earlier) {
    if (later.day != earlier.day)
        return later.day > earlier.day;
    return later.id.value() > earlier.id.value();
}

std::string PlaceKey(std::string_view name) {
    return UpperText(StoredLetters(TrimBlanks(name)));
}

} // namespace brendok
