// brendok-cli collect: one collection recorded as the collection dialog records it when the
// clerk confirms, with the dialog's checks.
#include "cli/commands.h"
#include "cli/data_folder.h"
#include "cli/options.h"
#include "cli/sql_output.h"
#include "collections/collection_documents.h"
#include "collections/collection_form.h"
#include "engine/field_codec.h"
#include "store/calendar.h"
#include "store/workspace.h"
#include "subscribers/subscriber_records.h"
#include "text/clean_text.h"
#include "text/upper_text.h"

#include <optional>
#include <ostream>
#include <stdexcept>

namespace brendok::cli {

namespace {

constexpr const char* kUsage =
    "usage: brendok-cli collect FOLDER IDAB AMOUNT [--kind KIND] [--series S --number N] "
    "[--date YYYY-MM-DD] [--today YYYY-MM-DD]\n";

// The optionals keep "not given" apart from any typed value, since Number and Collect choose a
// default of their own in that case.
struct Request {
    RecordId idab;
    Money amount;
    DocumentKind kind = DocumentKind::Receipt;
    std::optional<std::string> series, number;
    std::optional<int> day;
};

// A scale of 0 means no decimals, so the mantissa is the number itself: "12" gives 12, while "1.5"
// is refused. `value` is set only on success.
bool WholeNumber(const std::string& text, std::int64_t& value) {
    Decimal d;
    if (!ParseDecimal(text, d) || d.scale != 0 || d.mantissa < 0)
        return false;
    value = d.mantissa;
    return true;
}

// Checks what can be judged without the data folder; whether the subscriber exists is left to
// Collect.
std::optional<Request> ParseRequest(const Options& options) {
    Request r;
    const Args& p = options.positional();
    std::int64_t idab = 0;
    std::int64_t number = 0;
    if (!options.ok() || p.size() != 3 || !WholeNumber(p[1], idab))
        return std::nullopt;
    r.idab = RecordId(idab);
    const std::optional<Money> amount = Money::Parse(p[2]);
    if (!amount)
        return std::nullopt;
    r.amount = *amount;
    // KindOfText fills in r.kind itself; without --kind the receipt set in Request stands.
    if (const auto kind = options.value("--kind"); kind && !KindOfText(*kind, r.kind))
        return std::nullopt;
    r.series = options.value("--series");
    r.number = options.value("--number");
    // The parsed value is thrown away: this only checks the number, which goes on as the text
    // typed.
    if (r.number && !WholeNumber(*r.number, number))
        return std::nullopt;
    if (const auto date = options.value("--date")) {
        r.day = DayNumberFromIso(*date);
        if (*r.day == 0)
            return std::nullopt;
    }
    return r;
}

// The series and number the dialog would hold on confirmation, numbered as it would number.
void Number(Workspace& ws, const Request& r, CollectionInput& in) {
    // Only --number turns automatic numbering off; a series given alone does not.
    const bool automatic = !r.number;
    const ShownNumber shown = ShownDocumentNumber(ws, r.kind, automatic);
    // A typed series wins, then the shown one if it changes, then none. With "--series ab --number
    // 12" the series is made from "AB" and the number passed on is "12".
    in.series = CleanText(UpperText(r.series.value_or(shown.seriesChanges ? shown.series : "")));
    const std::string number = r.number.value_or(shown.changes ? shown.number : "0");
    // Takes the settled series, so in.series must be filled in before this call.
    in.number = SettleDocumentNumber(ws, r.kind, automatic, in.series, number);
}

// The subscriber and the form are checked before Number and RecordCollection are called, so a
// refused collection never gets as far as being numbered or recorded.
RecordedCollection Collect(Workspace& ws, const Request& r, int today) {
    const std::optional<Subscriber> subscriber = ReadSubscriber(ws, r.idab);
    if (!subscriber)
        throw std::runtime_error("no subscriber " + r.idab.text());
    // The day is the one typed, or else today; the latest document's day goes along for the form
    // to be judged against.
    const CollectionForm form =
        ProposedCollectionForm(subscriber->nume, subscriber->cnp, r.day.value_or(today),
                               LatestDocumentDay(ws, r.idab), r.amount.cents());
    const CollectionCheck check = CheckCollectionForm(form);
    if (check.problem)
        throw std::runtime_error(check.problem->text);
    CollectionInput in;
    in.kind = r.kind;
    // The day comes from the form, and the payer and representative from the check's result, so
    // what is recorded is what was checked.
    in.day = form.day;
    in.payer = check.payer;
    in.reprez = check.reprez;
    in.amount = r.amount;
    in.amountText = r.amount.fixed2();
    Number(ws, r, in);
    return RecordCollection(ws, r.idab, in);
}

// Reads the document and its lines back from the tables, so the output shows what was stored and
// not what was asked for. The lines are sorted by IDDCHIT to keep their order fixed.
void Print(Workspace& ws, RecordId idchit, std::ostream& out) {
    Statement document = ws.db().prepare("SELECT * FROM Chitante WHERE IDCHIT = ?");
    document.bind(1, idchit);
    WriteRows(out, document);
    Statement lines = ws.db().prepare("SELECT * FROM DetChit WHERE IDCHIT = ? ORDER BY IDDCHIT");
    lines.bind(1, idchit);
    WriteRows(out, lines);
}

} // namespace

int CollectCommand(const Args& args, std::ostream& out, std::ostream& err) {
    const Options options(args, {"--kind", "--series", "--number", "--date", "--today"});
    const std::optional<Request> request = ParseRequest(options);
    if (!request) {
        err << kUsage;
        return 2;
    }
    return RunOnDataFolder(options.positional()[0], options, MissingFolder::Refuse, err,
                           [&](Workspace& ws, const Clock& clock) {
                               // Collect has to finish before Print can have its id, so a refused
                               // collection prints no rows.
                               Print(ws, Collect(ws, *request, clock.today()).idchit, out);
                           });
}

} // namespace brendok::cli
