// "Borderou Incasari": what came in from subscribers in a period, kind by kind.
#include "documents/carried_report.h"
#include "documents/spreadsheet_export.h"
#include "engine/database.h"
#include "reports/report_papers.h"
#include "store/calendar.h"
#include "store/workspace.h"

#include <vector>

namespace brendok {
namespace {

// The carried template: the block of one kind (its data row and its subtotal), then an empty
// row and the total of all.
constexpr int kDataRow = 7;
constexpr int kBlockRows = 2;
constexpr int kLabelColumn = 7;

// The period's documents, one record set per kind in the query's order.
std::vector<RecordSet> DocumentsByKind(Workspace& ws, int fromDay, int toDay) {
    // The sum in cents first, so that the listed amounts are the recorded ones to the ban.
    Statement s = ws.db().prepare(
        "SELECT DOCJUS, DOCSERIA, DOCNR, DOCDATA, NUME, ROL, "
        "CAST(ROUND((IFNULL(INCASAT, 0) - IFNULL(PLATIT, 0)) * 100) AS INTEGER) / 100.0 AS SUMA "
        "FROM Chitante WHERE IFNULL(ANULAT, '') = '' AND IDAB > 0 AND DOCDATA >= ? AND "
        "DOCDATA <= ? AND DOCJUS <> 'BORDEROU SCADERE' "
        "ORDER BY DOCJUS, DOCDATA, DOCSERIA, DOCNR, IDCHIT");
    s.bindInteger(1, fromDay);
    s.bindInteger(2, toDay);
    const RecordSet all = ReadRecords(s);
    std::vector<RecordSet> kinds;
    for (const auto& row : all.rows) {
        if (kinds.empty() || kinds.back().rows.front().front() != row.front())
            kinds.push_back(RecordSet{all.columns, {}});
        kinds.back().rows.push_back(row);
    }
    return kinds;
}

std::string KindOf(const RecordSet& kind) {
    const auto* text = std::get_if<std::string>(&kind.rows.front().front());
    return text ? *text : std::string();
}

} // namespace

std::filesystem::path PrintCollectionsBordereau(Workspace& ws, SpreadsheetExport& engine,
                                                const std::string& unitName, int fromDay,
                                                int toDay) {
    OpenCarriedTemplate(ws, engine, "BordInc", "BordInc");
    const PlaceholderValue header[] = {
        {"[UAT]", unitName},
        {"[PERIOADA]", "in perioada " + DateText(fromDay) + " - " + DateText(toDay)}};
    engine.ReplacePlaceholders(header);

    const std::vector<RecordSet> kinds = DocumentsByKind(ws, fromDay, toDay);
    if (kinds.empty()) {
        // One empty line and the total of nothing: no subtotal of a kind there is none of.
        engine.FillRowsOrEmptyLine(RecordSet{});
        engine.DeleteRows(kDataRow + 1, kBlockRows);
        return engine.FinishDocument();
    }
    const int count = static_cast<int>(kinds.size());
    engine.CopyRowBlock(kDataRow, kDataRow + kBlockRows - 1, kDataRow + kBlockRows, count - 1);
    int row = kDataRow;
    for (const RecordSet& kind : kinds) {
        engine.FillRows(kind);
        row += static_cast<int>(kind.rows.size());
        engine.SetCell(row, kLabelColumn, "Total " + KindOf(kind));
        ++row;
    }
    return engine.FinishDocument();
}

} // namespace brendok
