// Stand-in for the bank operations that other branches write (reading, matching, recording),
// so that the review window's tests link and run before those arrive. Deliberately small:
// CAMT.053 entries only, matching by the exact name or a confirmed IBAN, memory for what is
// kept. Removed once the real operations are merged.
#include "bank/statement.h"
#include "bank/statement_import.h"
#include "collections/collection_documents.h"
#include "engine/database.h"
#include "store/calendar.h"
#include "store/user_message.h"
#include "store/workspace.h"

#include <fstream>
#include <map>
#include <pugixml.hpp>
#include <set>
#include <sstream>

namespace brendok {

namespace {

// The static is built at the first call and lives as long as the process. Unlike the two below,
// its key is the mapping's name alone, so mappings are shared between data folders.
std::map<std::string, CsvMapping>& Mappings() {
    static std::map<std::string, CsvMapping> mappings;
    return mappings;
}
// Keyed by data folder, "|" and IBAN. ConfirmIban writes it and PlanImport reads it, so both must
// build the key the same way.
std::map<std::string, RecordId>& Ibans() {
    static std::map<std::string, RecordId> ibans;
    return ibans;
}
// Holds the KeyOf of each entry RecordImport has recorded; PlanImport looks here to tell an entry
// that comes again.
std::set<std::string>& Imported() {
    static std::set<std::string> imported;
    return imported;
}

// Two entries with the same reference, day and amount count as one, whoever pays. The data folder
// in front keeps one workspace's imports from hiding those of another in the same process.
std::string KeyOf(Workspace& ws, const StatementEntry& e) {
    return ws.paths().dataFolder.string() + "|" + e.reference + "|" + std::to_string(e.bookingDay) +
           "|" + e.amount.text();
}

} // namespace

std::optional<StatementFormat> RecognizedFormat(const std::filesystem::path& file) {
    std::ifstream in(file);
    // Five bytes are enough for both marks. A file that is shorter or cannot be opened leaves
    // zeros here, matches neither mark and comes out as nullopt.
    std::string start(5, '\0');
    in.read(start.data(), 5);
    if (start.starts_with("<?xml"))
        return StatementFormat::Camt053;
    if (start.starts_with(":20:"))
        return StatementFormat::Mt940;
    return std::nullopt;
}

StatementFile ReadStatementFile(const std::filesystem::path& file, StatementFormat format,
                                const CsvMapping*) {
    pugi::xml_document doc;
    // The format is tested first, so a file of another format is refused without being parsed.
    // Malformed XML ends in the same UserMessage, which carries the file's name but not its
    // folder.
    if (format != StatementFormat::Camt053 || !doc.load_file(file.c_str()))
        throw UserMessage("Extrasul " + file.filename().string() + " nu poate fi citit");
    StatementFile read{file, format, {}};
    // pugixml compares names as written and knows no namespaces, so the default xmlns of the
    // document does not get in the way; "//" finds Stmt at whatever depth it lies.
    for (auto stmt : doc.select_nodes("//Stmt")) {
        BankStatement s;
        for (auto n : stmt.node().children("Ntry")) {
            StatementEntry e;
            // A missing child gives an empty node whose text is "", so an absent reference, payer
            // or IBAN becomes an empty string and not an error.
            e.reference = n.child("AcctSvcrRef").text().as_string();
            e.amount = *Money::Parse(n.child("Amt").text().as_string());
            e.currency = n.child("Amt").attribute("Ccy").as_string();
            // Anything but CRDT, a missing indicator included, counts as a debit.
            e.credit = std::string(n.child("CdtDbtInd").text().as_string()) == "CRDT";
            e.bookingDay = DayNumberFromIso(n.child("BookgDt").child("Dt").text().as_string());
            // child() returns the first match, so payer, IBAN and details come from the first
            // TxDtls of the entry.
            auto tx = n.child("NtryDtls").child("TxDtls");
            e.payerName = tx.child("RltdPties").child("Dbtr").child("Nm").text().as_string();
            e.payerIban = tx.child("RltdPties")
                              .child("DbtrAcct")
                              .child("Id")
                              .child("IBAN")
                              .text()
                              .as_string();
            e.details = tx.child("RmtInf").child("Ustrd").text().as_string();
            s.entries.push_back(e);
        }
        read.statements.push_back(s);
    }
    return read;
}

std::optional<CsvMapping> LoadCsvMapping(const Workspace&, const std::string& name) {
    auto it = Mappings().find(name);
    // The explicit std::optional gives both branches of the conditional a common type, which
    // nullopt and a bare CsvMapping lack.
    return it == Mappings().end() ? std::nullopt : std::optional(it->second);
}
void SaveCsvMapping(const Workspace&, const CsvMapping& mapping) {
    // A mapping saved again under the same name replaces the earlier one.
    Mappings()[mapping.name] = mapping;
}
std::vector<std::string> CsvMappingNames(const Workspace&) {
    std::vector<std::string> names;
    // The map is ordered by its key, so the names come out sorted.
    for (const auto& [name, m] : Mappings())
        names.push_back(name);
    return names;
}

// Nothing to create: what is kept lives in the statics above.
void CreateBankTables(Workspace&) {}

// Gives one line per entry in file order, debits included, so that a position in the plan is also
// the index a ClerkChoice refers to. Nothing is written here.
std::vector<ImportedCredit> PlanImport(Workspace& ws, const StatementFile& file) {
    std::vector<ImportedCredit> plan;
    for (const BankStatement& s : file.statements)
        for (const StatementEntry& e : s.entries) {
            ImportedCredit c{e, {}, CreditOutcome::Unmatched, {}};
            if (!IsCandidate(e)) {
                c.outcome = CreditOutcome::NotACandidate;
                plan.push_back(c);
                continue;
            }
            const std::string iban = ws.paths().dataFolder.string() + "|" + e.payerIban;
            // A confirmed IBAN goes before the name. An entry without an IBAN falls through to the
            // name search, as does one whose IBAN nobody confirmed.
            if (auto it = Ibans().find(iban); !e.payerIban.empty() && it != Ibans().end())
                c.match = {it->second, MatchRule::ConfirmedIban, {}};
            else {
                Statement q = ws.db().prepare("SELECT IDAB FROM Abonat WHERE NUME = ?");
                q.bindText(1, e.payerName);
                if (q.step())
                    c.match = {RecordId(q.integer(0)), MatchRule::Name, {}};
            }
            // Tested before the match, so an entry seen before is not proposed again even when its
            // subscriber is found. In a plan, Recorded means only that RecordImport will record
            // the line.
            if (Imported().count(KeyOf(ws, e)))
                c.outcome = CreditOutcome::AlreadyImported;
            else if (!c.match.subscriber.isBlank())
                c.outcome = CreditOutcome::Recorded;
            plan.push_back(c);
        }
    return plan;
}

std::vector<ImportedCredit> RecordImport(Workspace& ws, const std::vector<ImportedCredit>& plan,
                                         const std::vector<ClerkChoice>& chosen,
                                         const PassProgress*) {
    std::vector<ImportedCredit> done = plan;
    // The choices are applied before anything is recorded. A blank subscriber takes a proposed
    // line back to Unmatched, which leaves it out of the loop below.
    for (const ClerkChoice& c : chosen) {
        done[c.index].match.subscriber = c.subscriber;
        done[c.index].outcome =
            c.subscriber.isBlank() ? CreditOutcome::Unmatched : CreditOutcome::Recorded;
    }
    for (ImportedCredit& c : done) {
        if (c.outcome != CreditOutcome::Recorded || c.match.rule == MatchRule::Ambiguous)
            continue;
        // The document is dated with the day the bank booked the entry, not with the day of the
        // import.
        CollectionInput in{DocumentKind::BankTransfer,
                           "",
                           "",
                           c.entry.bookingDay,
                           c.entry.payerName,
                           c.entry.details,
                           c.entry.amount,
                           c.entry.amount.text()};
        c.idchit = RecordCollection(ws, c.match.subscriber, in).idchit;
        // Kept only after RecordCollection has returned: if that throws, the entry can still be
        // proposed by the next plan.
        Imported().insert(KeyOf(ws, c.entry));
    }
    return done;
}

void ConfirmIban(Workspace& ws, const std::string& iban, RecordId subscriber) {
    // Confirming the same IBAN again moves it to the new subscriber.
    Ibans()[ws.paths().dataFolder.string() + "|" + iban] = subscriber;
}

} // namespace brendok
