// Planning and recording an import: the matches, what was imported before, and the
// collections, all of a statement file in one transaction.
#include "bank/statement_import.h"

#include "bank/payer_text.h"
#include "collections/collection_documents.h"
#include "collections/collection_form.h"
#include "engine/database.h"
#include "store/calendar.h"
#include "store/column_widths.h"
#include "store/history.h"
#include "store/workspace.h"
#include "subscribers/subscriber_records.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <set>

namespace brendok {
namespace {

// The bank's reference of a credit. A file without references (a CSV export that has no such
// column) stands in a digest of the payer and the text, so that two payments of one sum on one
// day stay two.
std::string ReferenceOf(const StatementEntry& e) {
    // A reference that is present is returned as it stands, so a digest read back from ExtrasImp
    // passes through here unchanged and still matches.
    if (!e.reference.empty())
        return e.reference;
    // RecordOne stores this digest and later imports compare against it, so changing the
    // constants, the fields or their order would make credits already recorded without a reference
    // look new. The bars keep neighbouring fields apart: "ab" and "c" do not hash like "a" and
    // "bc".
    std::uint64_t hash = 1469598103934665603ull; // FNV-1a
    for (char c : e.payerIban + "|" + e.payerName + "|" + e.details) {
        // Without the cast, a byte above 127 is negative where char is signed, and its widened
        // sign bits would make the digest differ between platforms.
        hash ^= static_cast<unsigned char>(c);
        hash *= 1099511628211ull;
    }
    // The tilde, 16 hexadecimal digits and the closing zero take 18 of the 24 bytes.
    char text[24];
    std::snprintf(text, sizeof text, "~%016llx", static_cast<unsigned long long>(hash));
    return text;
}

// A credit's identity: account, bank reference, day and amount.
std::string CreditKey(const StatementEntry& e) {
    // Statement entries and ExtrasImp rows are both keyed here, so day and amount go through the
    // same formatting before they are compared.
    return e.account + "\n" + ReferenceOf(e) + "\n" + IsoDate(e.bookingDay) + "\n" +
           e.amount.text();
}

std::map<std::string, RecordId> ImportedBefore(Workspace& ws) {
    std::map<std::string, RecordId> imported;
    // Planning writes nothing and may run before RecordImport or ConfirmIban has created the
    // tables; a missing table means no credit was imported yet.
    if (!ws.db().hasTable("ExtrasImp"))
        return imported;
    Statement s = ws.db().prepare("SELECT CONT, REFBANC, DATA, SUMA, IDCHIT FROM ExtrasImp");
    while (s.step()) {
        StatementEntry e;
        e.account = s.text(0);
        e.reference = s.text(1);
        e.bookingDay = DayNumberFromIso(s.text(2));
        e.amount = Money::FromSqlReal(s.real(3));
        // A row without a collection id still marks its credit as imported, with id 0. If rows
        // share a key, the one read last gives the id.
        imported[CreditKey(e)] = RecordId(s.isNull(4) ? 0 : s.integer(4));
    }
    return imported;
}

// The outcome a credit has before anything is recorded.
void Classify(std::vector<ImportedCredit>& plan, const std::map<std::string, RecordId>& before) {
    // Holds the keys met in this plan that ExtrasImp lacks. The order of the tests matters: a
    // repeated credit that was imported before is AlreadyImported each time, and a repeat is a
    // Duplicate even when its first copy is Unmatched.
    std::set<std::string> seen;
    for (ImportedCredit& c : plan) {
        if (!IsCandidate(c.entry)) {
            c.outcome = CreditOutcome::NotACandidate;
            continue;
        }
        const std::string key = CreditKey(c.entry);
        if (const auto hit = before.find(key); hit != before.end()) {
            c.outcome = CreditOutcome::AlreadyImported;
            c.idchit = hit->second;
        } else if (!seen.insert(key).second) {
            c.outcome = CreditOutcome::Duplicate;
        } else {
            // In a plan, Recorded means only that the credit is ready; RecordImport acts on it and
            // may still turn it into Refused.
            c.outcome =
                c.match.subscriber.isBlank() ? CreditOutcome::Unmatched : CreditOutcome::Recorded;
        }
    }
}

// The document's number: the bank's reference when it is a number that fits.
std::string DocumentNumber(Workspace& ws, const std::string& reference) {
    // The empty reference is tested apart because all_of is true for an empty range. "FT123" fails
    // the digit test, so "0" is passed with the flag set to true.
    const bool numeric = !reference.empty() && reference.size() <= kDocnrDigits &&
                         std::all_of(reference.begin(), reference.end(),
                                     [](char c) { return c >= '0' && c <= '9'; });
    return SettleDocumentNumber(ws, DocumentKind::BankTransfer, !numeric, "",
                                numeric ? reference : "0");
}

// Records one credit for `idab` as the collection dialog would; false, with why, when the
// collection's rules refuse it.
bool RecordOne(Workspace& ws, ImportedCredit& c, RecordId idab) {
    // The checks come before the first write, so a refused credit leaves neither a collection nor
    // an ExtrasImp row, and RecordImport can go on to the next credit in the same transaction.
    const std::optional<Subscriber> subscriber = ReadSubscriber(ws, idab);
    if (!subscriber) {
        c.problem = "Abonatul " + idab.text() + " nu exista.";
        return false;
    }
    const CollectionCheck check = CheckCollectionForm(
        ProposedCollectionForm(subscriber->nume, subscriber->cnp, c.entry.bookingDay,
                               LatestDocumentDay(ws, idab), c.entry.amount.cents()));
    if (check.problem) {
        c.problem = check.problem->text;
        return false;
    }
    CollectionInput in;
    in.kind = DocumentKind::BankTransfer;
    // Takes the bank's own reference, not ReferenceOf: a digest must not be offered as a document
    // number.
    in.number = DocumentNumber(ws, c.entry.reference);
    in.day = c.entry.bookingDay;
    in.payer = check.payer;
    in.reprez = check.reprez;
    in.amount = c.entry.amount;
    in.amountText = c.entry.amount.fixed2();
    c.idchit = RecordCollection(ws, idab, in).idchit;
    // Written right after the collection and in the caller's transaction, so both are committed
    // together. REFBANC gets the result of ReferenceOf, which is what lets ImportedBefore rebuild
    // the same key.
    ws.db().exec("INSERT INTO ExtrasImp (CONT, REFBANC, DATA, SUMA, IDCHIT, IDAB, DATAIMP) "
                 "VALUES (?, ?, ?, ?, ?, ?, ?)",
                 {c.entry.account, ReferenceOf(c.entry), IsoDate(c.entry.bookingDay),
                  c.entry.amount.text(), c.idchit, idab, IsoDate(ws.clock().today())});
    return true;
}

} // namespace

// Flattens the statements into one list in file order; ClerkChoice::index counts positions in this
// list, so the order must hold until RecordImport.
std::vector<ImportedCredit> PlanImport(Workspace& ws, const StatementFile& file) {
    std::vector<ImportedCredit> plan;
    for (const BankStatement& statement : file.statements)
        for (const StatementEntry& entry : statement.entries)
            plan.push_back({entry, {}, CreditOutcome::Unmatched, {}, {}});
    std::vector<StatementEntry> entries;
    entries.reserve(plan.size());
    for (const ImportedCredit& c : plan)
        entries.push_back(c.entry);
    // Matches are joined to credits by position, which needs one match per entry in the same
    // order.
    const std::vector<CreditMatch> matches = MatchCredits(ws, entries);
    for (std::size_t i = 0; i < plan.size(); ++i)
        plan[i].match = matches[i];
    Classify(plan, ImportedBefore(ws));
    return plan;
}

std::vector<ImportedCredit> RecordImport(Workspace& ws, const std::vector<ImportedCredit>& given,
                                         const std::vector<ClerkChoice>& chosen,
                                         const PassProgress* progress) {
    CreateBankTables(ws);
    std::vector<ImportedCredit> plan = given;
    // Choices go in before Classify, which reads the subscriber to tell Recorded from Unmatched. A
    // blank pick therefore ends as Unmatched, and the last of several picks for one credit wins.
    for (const ClerkChoice& choice : chosen) {
        if (choice.index >= plan.size())
            continue;
        plan[choice.index].match.subscriber = choice.subscriber;
        plan[choice.index].match.candidates.clear();
    }
    Database& db = ws.db();
    // Opened before ExtrasImp is read again, so that this check and the inserts that depend on it
    // belong to one transaction.
    Transaction tx(db);
    // Another workstation may have imported the same credits since the plan was made.
    Classify(plan, ImportedBefore(ws));
    BeginPass(progress, "Inregistrare extras", static_cast<int>(plan.size()));
    Money total;
    int recorded = 0;
    for (ImportedCredit& c : plan) {
        StepPass(progress);
        if (c.outcome != CreditOutcome::Recorded)
            continue;
        // A refusal is kept on its credit and does not stop the others; an exception leaves before
        // commit is reached.
        if (!RecordOne(ws, c, c.match.subscriber)) {
            c.outcome = CreditOutcome::Refused;
            continue;
        }
        total += c.entry.amount;
        ++recorded;
    }
    // One history line covers the whole import, counting recorded credits only; it is written
    // before the commit, so it belongs to the same transaction.
    if (recorded > 0)
        WriteHistory(ws, "Extras bancar: " + std::to_string(recorded) +
                             " incasari prin virament, total " + total.fixed2() + " lei.");
    tx.commit();
    return plan;
}

void ConfirmIban(Workspace& ws, const std::string& iban, RecordId subscriber) {
    const std::string key = IbanKey(iban);
    // An IBAN whose key is empty is ignored without an error, before any table is created.
    if (key.empty())
        return;
    CreateBankTables(ws);
    Database& db = ws.db();
    Transaction tx(db);
    // Deleting first leaves one row per IBAN, so a later confirmation replaces the earlier
    // subscriber.
    db.exec("DELETE FROM ConturiAb WHERE IBAN = ?", {key});
    db.exec("INSERT INTO ConturiAb (IBAN, IDAB, DATACONF) VALUES (?, ?, ?)",
            {key, subscriber, IsoDate(ws.clock().today())});
    tx.commit();
}

} // namespace brendok
