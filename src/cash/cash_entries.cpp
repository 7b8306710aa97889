// Recording and deleting the cashier's own entries, and the document types offered for them.
#include "cash/cash_entries.h"

#include "cash/cash_register.h"
#include "engine/database.h"
#include "engine/store_error.h"
#include "store/counters.h"
#include "store/document_number_use.h"
#include "store/document_row.h"
#include "store/user_message.h"
#include "store/workspace.h"
#include "text/clean_text.h"

#include <algorithm>

namespace brendok {

namespace {

// Collections record these kinds; they never move cash through the desk. The write-off list is
// kept out under both its names: "BORDEROU SCADERE" as collections write it, and the short
// "BORD.SCADERE".
constexpr const char* kNotCashTypes[] = {"VIRAMENT BANCAR", "BORD.SCADERE", "BORDEROU SCADERE",
                                         "PLATA CU CARD"};

bool IsBlank(const std::string& text) {
    return text.find_first_not_of(" \t\r\n") == std::string::npos;
}

bool IsNotCashType(const std::string& type) {
    return std::find(std::begin(kNotCashTypes), std::end(kNotCashTypes), type) !=
           std::end(kNotCashTypes);
}

} // namespace

std::vector<std::string> CashDocumentTypes(Workspace& ws, CashEntryKind kind) {
    const char* moved = kind == CashEntryKind::Payment ? "PLATIT > 0" : "INCASAT > 0";
    Statement s = ws.db().prepare(std::string("SELECT DISTINCT DOCJUS FROM Chitante WHERE ") +
                                  moved + " ORDER BY DOCJUS COLLATE RO");
    std::vector<std::string> types;
    while (s.step()) {
        const std::string type = s.isNull(0) ? std::string() : s.text(0);
        if (!IsBlank(type) && !IsNotCashType(type))
            types.push_back(type);
    }
    return types;
}

RecordId AddCashEntry(Workspace& ws, const CashEntry& e) {
    Database& db = ws.db();
    const RecordId idchit = TakeNextRecordId(ws, "IDCHIT");
    const bool payment = e.kind == CashEntryKind::Payment;
    const std::string docjus = CleanText(e.docjus);
    const std::string docseria = CleanText(e.docseria);
    Transaction tx(db);
    // A receipt typed here with the next number would otherwise be repeated by the next
    // collection receipt.
    if (e.docnr > 0) {
        const std::string holder = DocumentHoldingNumber(ws, docjus, docseria, e.docnr);
        if (!holder.empty())
            throw UserMessage(NumberInUseRefusal(holder));
        MoveNumberingPast(ws, docjus, docseria, e.docnr);
    }
    DocumentRow entry;
    entry.id = idchit;
    entry.subscriber = kCashEntryIdab;
    entry.kind = docjus;
    entry.series = docseria;
    entry.number = std::to_string(e.docnr);
    entry.day = e.docdata;
    (payment ? entry.paid : entry.collected) = e.amount;
    entry.representative = CleanText(e.reprez);
    InsertDocument(db, entry);
    tx.commit();
    return idchit;
}

bool DeleteCashEntry(Workspace& ws, RecordId idchit) {
    Database& db = ws.db();
    Transaction tx(db);
    const std::int64_t deleted =
        db.exec("DELETE FROM Chitante WHERE IDCHIT = ? AND IDAB = ?", {idchit, kCashEntryIdab});
    tx.commit();
    return deleted > 0;
}

} // namespace brendok
