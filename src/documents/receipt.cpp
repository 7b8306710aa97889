/*
 * Turns one collection document into a filled receipt workbook. The document is read first, with
 * its subscriber's locality, so an unknown id throws before the engine opens anything. The engine
 * is then taken through a fixed sequence: open the template, replace the placeholders, fill the
 * detail rows once per copy, finish and return the path.
 */
#include "documents/receipt.h"

#include "documents/spreadsheet_export.h"
#include "engine/database.h"
#include "engine/store_error.h"
#include "store/calendar.h"
#include "store/document_row.h"
#include "store/user_message.h"
#include "store/workspace.h"
#include "text/street_words.h"
#include "text/trim.h"

namespace brendok {

namespace {

struct ReceiptDocument {
    std::string docjus, docseria, nume, cnp, rol, reprez, strada, nr, numeplat, anulat, loc;
    std::int64_t docnr = 0;
    int docdata = 0;
};

// The LEFT JOIN keeps a document whose subscriber is not in Abonat; IFNULL then makes its locality
// an empty string, and the receipt can still be filled.
ReceiptDocument ReadDocument(Workspace& ws, std::int64_t idchit) {
    // The locality is the subscriber's, from the register: the document does not keep one.
    Statement s = ws.db().prepare("SELECT " + DocumentColumnList("c.") +
                                  ", IFNULL(a.LOC, '') FROM Chitante c "
                                  "LEFT JOIN Abonat a ON a.IDAB = c.IDAB WHERE c.IDCHIT = ?");
    s.bindInteger(1, idchit);
    if (!s.step())
        throw UserMessage("Documentul " + std::to_string(idchit) + " nu exista.");
    DocumentRow row = ReadDocumentRow(s);
    ReceiptDocument d;
    d.docjus = std::move(row.kind);
    d.docseria = std::move(row.series);
    d.nume = std::move(row.name);
    d.cnp = std::move(row.personalCode);
    d.rol = std::move(row.roll);
    d.reprez = std::move(row.representative);
    d.strada = std::move(row.street);
    d.nr = std::move(row.streetNumber);
    d.numeplat = std::move(row.payer);
    d.anulat = std::move(row.cancelled);
    d.loc = s.text(static_cast<int>(kDocumentColumns.size())); // the subscriber's, after the row
    d.docnr = row.numberValue();
    d.docdata = row.day;
    return d;
}

// What the receipt's state cell says: the templates in data folders have one such cell per
// copy, so the duplicate's mark goes there too and reaches templates edited long ago.
std::string StateMark(bool cancelled, bool duplicate) {
    // The combined case is tested first, because either single test would return early and lose
    // the other mark.
    if (cancelled && duplicate)
        return "ANULAT - DUPLICAT";
    if (cancelled)
        return "ANULAT";
    return duplicate ? "DUPLICAT" : " ";
}

} // namespace

std::string ReceiptAddress(const std::string& locality, const std::string& street,
                           const std::string& number) {
    // The number is trimmed only to see whether there is one: blanks alone add nothing, while " 5"
    // is appended as it stands and gives " nr. 5".
    std::string address = StreetWithWord(street, "str.");
    if (!TrimSpaces(number).empty())
        address += " nr." + number;
    return "loc." + locality + " " + address;
}

std::filesystem::path FillReceipt(Workspace& ws, SpreadsheetExport& engine,
                                  const AdminSettings& admin, std::int64_t idchit, bool duplicate) {
    const ReceiptDocument d = ReadDocument(ws, idchit);
    // The file name is matched without regard to case and the path found is the one opened; the
    // message names the expected path.
    const auto templ = FindFileNoCase(ws.paths().dataFolder, kReceiptTemplateFile);
    if (!templ || !engine.OpenTemplate(*templ))
        throw UserMessage("Lipseste modelul de chitanta " +
                          (ws.paths().dataFolder / kReceiptTemplateFile).string() + " !");
    // Only the exact value "X" counts as cancelled. With a duplicate asked for as well, both marks
    // reach the state cell.
    const PlaceholderValue values[] = {
        {"#UNITATE", admin.unitName},
        {"#LOCALIT", admin.locality},
        {"#JUDET", CountyName(admin)},
        {"[DOCJUS]", d.docjus},
        {"#DOCSERIA", d.docseria},
        {"#DOCNR", std::to_string(d.docnr)},
        {"#DOCDATA", DateText(d.docdata)},
        {"#NUME", d.nume},
        {"#CNP", d.cnp},
        {"[ROL]", d.rol},
        {"[REPREZ]", d.reprez},
        {"#ADRESA", ReceiptAddress(d.loc, d.strada, d.nr)},
        {"#PLATITOR", d.numeplat},
        {"[A]", StateMark(d.anulat == "X", duplicate)},
    };
    engine.ReplacePlaceholders(values);

    // Ordering by IDDCHIT gives the lines a fixed order, and reading them once into records makes
    // both copies list the same lines.
    Statement lines = ws.db().prepare("SELECT * FROM DetChit WHERE IDCHIT = ? ORDER BY IDDCHIT");
    lines.bindInteger(1, idchit);
    const RecordSet records = ReadRecords(lines);
    engine.FillRows(records); // the payer's copy
    engine.FillRows(records); // the office's copy
    return engine.FinishDocument();
}

} // namespace brendok
