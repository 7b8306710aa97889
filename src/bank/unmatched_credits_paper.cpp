#include "bank/unmatched_credits_paper.h"

#include "documents/carried_report.h"
#include "documents/spreadsheet_export.h"

namespace brendok {

namespace {

RecordSet CreditRows(const std::vector<StatementEntry>& credits) {
    RecordSet rows;
    rows.columns = {"DATA", "SUMA", "PLATITOR", "IBAN", "DETALII", "REFERINTA"};
    for (const StatementEntry& e : credits)
        // Day numbers are what the template's date cells show as dates; the amount goes in as
        // lei, the sheet's own unit, exactly representable at two decimals for any sum a
        // statement holds.
        rows.rows.push_back({static_cast<double>(e.bookingDay),
                             static_cast<double>(e.amount.cents()) / 100.0, e.payerName,
                             e.payerIban, e.details, e.reference});
    return rows;
}

} // namespace

std::filesystem::path PrintUnmatchedCredits(const Workspace& ws, SpreadsheetExport& engine,
                                            const std::string& unitName,
                                            const std::filesystem::path& statementFile,
                                            const std::vector<StatementEntry>& credits) {
    OpenCarriedTemplate(ws, engine, "ExtrNep", "ExtrNep");
    const PlaceholderValue header[] = {
        {"[UNITATE]", unitName}, {"[FISIER]", "Extras: " + statementFile.filename().string()}};
    engine.ReplacePlaceholders(header);
    engine.FillRowsOrEmptyLine(CreditRows(credits));
    return engine.FinishDocument();
}

} // namespace brendok
