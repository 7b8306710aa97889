// Reading the register's lists.
#include "subscribers/register_lists.h"

#include "engine/database.h"
#include "store/calendar.h"
#include "store/debit_row.h"
#include "store/document_row.h"
#include "store/subscription_row.h"
#include "store/workspace.h"
#include "text/romanian_collation.h"

#include <algorithm>
#include <functional>
#include <numeric>
#include <optional>
#include <utility>

namespace brendok {

namespace {

// Runs a query whose one parameter is the subscriber's id. `read` is called once per row, while
// the statement stands on that row, and must return something convertible to Row. No matching rows
// give an empty vector.
template <class Row, class Read>
std::vector<Row> ReadRows(Workspace& ws, std::string_view sql, RecordId idab, Read read) {
    Statement s = ws.db().prepare(sql);
    s.bind(1, idab);
    std::vector<Row> rows;
    while (s.step())
        rows.push_back(read(s));
    return rows;
}

using SubscriberLess = std::function<bool(const Subscriber&, const Subscriber&)>;

template <class Field> SubscriberLess By(Field field) {
    return [field](const Subscriber& a, const Subscriber& b) { return a.*field < b.*field; };
}

// The columns of numbers and dates.
SubscriberLess SortOrderOf(std::string_view field) {
    using S = Subscriber;
    // Built once, on the first call. The names ending in S sort by the same day number as the
    // plain ones, so dates come out in time order and not by their text.
    static const std::pair<std::string_view, SubscriberLess> orders[] = {
        {"NRPERS", By(&S::nrpers)},     {"DATAIN", By(&S::datain)},
        {"DATAINS", By(&S::datain)},    {"DATAOUT", By(&S::dataout)},
        {"DATAOUTS", By(&S::dataout)},  {"INACTIV", By(&S::dataout)},
        {"DATASCUT", By(&S::datascut)}, {"DATASCUTS", By(&S::datascut)},
        {"DATACON", By(&S::datacon)},   {"DATACONS", By(&S::datacon)},
        {"IDAB", By(&S::idab)},
    };
    for (const auto& [name, less] : orders)
        if (name == field)
            return less;
    // An empty function stands for an unknown column. SortSubscribers tests for it before sorting,
    // since calling it would throw.
    return {};
}

using TextField = std::string Subscriber::*;

// The text columns, which people read in the Romanian alphabetical order.
std::optional<TextField> TextFieldOf(std::string_view field) {
    using S = Subscriber;
    static const std::pair<std::string_view, TextField> fields[] = {
        {"NUME", &S::nume}, {"TIPPF", &S::tippf},   {"CNP", &S::cnp}, {"ROL", &S::rol},
        {"LOC", &S::loc},   {"STRADA", &S::strada}, {"NR", &S::nr},   {"NRCON", &S::nrcon},
    };
    for (const auto& [name, member] : fields)
        if (name == field)
            return member;
    return std::nullopt;
}

// Through sort keys, each computed once, rather than a collation for every pair the sort
// compares.
void SortByText(std::vector<Subscriber>& rows, TextField field) {
    // The keys keep the rows' original positions and only the indices are sorted. Keys "c", "a",
    // "b" give the order 1, 2, 0, so the rows must stay where they are until the sort is over.
    std::vector<std::string> keys;
    keys.reserve(rows.size());
    for (const Subscriber& s : rows)
        keys.push_back(RomanianSortKey(s.*field));
    std::vector<std::size_t> order(rows.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    // Stable, so rows with equal keys keep their earlier order: sorting by street and then by
    // locality leaves the streets in order within each locality.
    std::stable_sort(order.begin(), order.end(),
                     [&keys](std::size_t a, std::size_t b) { return keys[a] < keys[b]; });
    std::vector<Subscriber> sorted;
    sorted.reserve(rows.size());
    // Each index occurs exactly once, so no row is moved from twice.
    for (const std::size_t i : order)
        sorted.push_back(std::move(rows[i]));
    rows = std::move(sorted);
}

} // namespace

std::string RegisterDate(int dayNumber) {
    return HasDate(dayNumber) ? DateText(dayNumber) : "-";
}

// Compares bytes as they stand, so letter case counts. The search starts at 1 because position 0
// has just been tried and the loop reads the character before each hit. "ION" in "POP ION" is
// found at 4, after a blank, and gives LaterWord; an empty prefix gives Start.
NameMatch MatchName(std::string_view name, std::string_view prefix) {
    if (name.starts_with(prefix))
        return NameMatch::Start;
    // A word starts after a blank or a hyphen ("POP-STEFAN").
    for (std::size_t at = name.find(prefix, 1); at != std::string_view::npos;
         at = name.find(prefix, at + 1))
        if (name[at - 1] == ' ' || name[at - 1] == '-')
            return NameMatch::LaterWord;
    return NameMatch::None;
}

// Criteria left empty let every subscriber through; those that are set must all hold.
bool PassesFilter(const Subscriber& s, const SubscriberFilter& f, int today) {
    if (!f.namePrefix.empty() && MatchName(s.nume, f.namePrefix.str()) == NameMatch::None)
        return false;
    // The exit day itself still counts as active: someone leaving today drops out tomorrow.
    // Without an entry day a subscriber is never active.
    const bool active = HasDate(s.datain) && (!HasDate(s.dataout) || s.dataout >= today);
    if (f.activeOnly && !active)
        return false;
    if (!f.locality.empty() && s.loc != f.locality.str())
        return false;
    if (!f.street.empty() && s.strada != f.street.str())
        return false;
    if (!f.number.empty() && s.nr != f.number.str())
        return false;
    if (f.personType != SubscriberFilter::kAny &&
        (s.tippf.size() != 1 || s.tippf[0] != f.personType))
        return false;
    return true;
}

// The text columns are tried first, then the numbers and dates. An unknown column returns false
// and leaves the rows untouched.
bool SortSubscribers(std::vector<Subscriber>& rows, std::string_view field) {
    if (const std::optional<TextField> text = TextFieldOf(field)) {
        SortByText(rows, *text);
        return true;
    }
    const SubscriberLess less = SortOrderOf(field);
    if (!less)
        return false;
    std::stable_sort(rows.begin(), rows.end(), less);
    return true;
}

std::vector<RegisterSubscription> ReadSubscriptionsOf(Workspace& ws, RecordId idab) {
    // A missing stop day counts as 0, so subscriptions without one come first, followed by the
    // stopped ones from the earliest stop day on. Names decide within the same day.
    const std::string sql =
        "SELECT " + SubscriptionColumnList() +
        " FROM AbOm WHERE IDAB = ? ORDER BY IFNULL(DATASTOP, 0), DENUM COLLATE RO";
    return ReadRows<RegisterSubscription>(ws, sql, idab, [](const Statement& s) {
        const SubscriptionRow row = ReadSubscriptionRow(s);
        RegisterSubscription r;
        // Assigns only the BillingTerms part of the result, all of it at once; the fields outside
        // that base are copied one by one below.
        static_cast<BillingTerms&>(r) = row.terms;
        r.id = row.id;
        r.lastBilledMonth = row.lastBilledMonth;
        return r;
    });
}

std::vector<RegisterDebit> ReadOpenDebitsOf(Workspace& ws, RecordId idab) {
    // A negative balance is kept too, as only an exact zero is left out. The id settles the order
    // of debits of the same day.
    return ReadRows<RegisterDebit>(
        ws,
        "SELECT " + DebitColumnList() +
            " FROM Debite WHERE IDAB = ? AND SOLD <> 0 ORDER BY DATADEB, IDDEB",
        idab, [](const Statement& s) { return ReadDebitRow(s); });
}

std::vector<RegisterDocument> ReadDocumentsOf(Workspace& ws, RecordId idab) {
    // Newest first, with the higher id first among documents of one day, so the order does not
    // vary between reads.
    return ReadRows<RegisterDocument>(
        ws,
        "SELECT " + DocumentColumnList() +
            " FROM Chitante WHERE IDAB = ? ORDER BY DOCDATA DESC, IDCHIT DESC",
        idab, [](const Statement& s) { return ReadDocumentRow(s); });
}

} // namespace brendok
