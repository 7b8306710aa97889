#include "cash/cash_register_print.h"

#include "cash/cash_register.h"
#include "cash/register_pages.h"
#include "documents/carried_report.h"
#include "documents/spreadsheet_export.h"
#include "engine/database.h"
#include "store/calendar.h"
#include "store/workspace.h"

#include <map>
#include <vector>

namespace brendok {

namespace {

// Layout of the carried template: two day blocks of five rows with a blank row between them.
constexpr int kBlockHeight = 6;     // a block and the blank row under it
constexpr int kSecondBlockRow = 11; // the blank row above block 2
constexpr int kFirstDataRow = 9;
constexpr int kRowsAboveFirstBlock = 5; // the unit, the title, the period, the year's sums
constexpr int kRowsAroundDocuments = 4; // the date, the opening balance, the heading, the total

// Sums in cents, so no binary rounding creeps into a balance of many rows.
double SumOf(Workspace& ws, const std::string& amount, const std::string& where, int a, int b) {
    Statement s = ws.db().prepare("SELECT SUM(CAST(ROUND(" + amount +
                                  " * 100) AS INTEGER)) FROM Chitante WHERE " + kCashRegisterRows +
                                  " AND " + where);
    s.bindInteger(1, a);
    if (b != 0)
        s.bindInteger(2, b);
    return s.step() && !s.isNull(0) ? static_cast<double>(s.integer(0)) / 100.0 : 0.0;
}

// The period's documents, split by day in ascending order.
std::map<int, RecordSet> DocumentsByDay(Workspace& ws, int fromDay, int toDay) {
    // The explanation names the payer whole, unless it does already (a collection's says
    // "incasare debite" and the subscriber, who may not be the one who paid).
    Statement s = ws.db().prepare(
        std::string("SELECT DOCDATA, (DOCJUS || ' ' || DOCSERIA || ' nr.' || "
                    "CAST(IFNULL(DOCNR, 0) AS TEXT)) AS DOCJUSNR, INCASAT, PLATIT, "
                    "CASE WHEN TRIM(IFNULL(NUMEPLAT, '')) = '' OR "
                    "INSTR(UPPER(IFNULL(REPREZ, '')), UPPER(TRIM(NUMEPLAT))) > 0 THEN REPREZ "
                    "ELSE TRIM(IFNULL(REPREZ, '') || ', platitor ' || TRIM(NUMEPLAT)) END "
                    "AS REPREZ FROM Chitante WHERE ") +
        kCashRegisterRows + " AND DOCDATA >= ? AND DOCDATA <= ? ORDER BY DOCDATA, PLATIT, IDCHIT");
    s.bindInteger(1, fromDay);
    s.bindInteger(2, toDay);
    const RecordSet all = ReadRecords(s);
    std::map<int, RecordSet> days;
    for (const auto& row : all.rows) {
        RecordSet& day = days[static_cast<int>(std::get<double>(row.front()))];
        if (day.columns.empty())
            day.columns = all.columns;
        day.rows.push_back(row);
    }
    return days;
}

// Page breaks in front of the days that would otherwise run over the end of a page, from the
// heights the rows print at.
void KeepDaysOnTheirPages(SpreadsheetExport& engine, const std::map<int, RecordSet>& days) {
    engine.FitWrappedRows();
    const Worksheet& sheet = engine.sheet();
    const auto heightOf = [&](int first, int last) {
        double height = 0;
        for (int r = first; r <= last; ++r)
            height += sheet.rowHeight(r);
        return height;
    };
    std::vector<RegisterBlock> blocks;
    std::vector<int> firstRows;
    int row = kRowsAboveFirstBlock + 1;
    for (const auto& [day, documents] : days) {
        const int last = row + static_cast<int>(documents.rows.size()) + kRowsAroundDocuments - 1;
        const int gapFrom = blocks.empty() ? 1 : row - 1;
        blocks.push_back({heightOf(gapFrom, row - 1), heightOf(row, last)});
        firstRows.push_back(row);
        row = last + 2;
    }
    for (const RegisterBreak& b : PlanRegisterPages(blocks)) {
        const int first = firstRows[b.block];
        engine.AddRowBreak(b.beforeGap && b.block > 0 ? first - 2 : first - 1);
    }
}

} // namespace

std::filesystem::path PrintCashRegister(Workspace& ws, SpreadsheetExport& engine,
                                        const std::string& unitName, int fromDay, int toDay,
                                        const PassProgress* progress) {
    OpenCarriedTemplate(ws, engine, "RegCasa", "RegCasa");
    const int startOfYear = DayNumber(DateOfDayNumber(fromDay).year, 1, 1);
    const PlaceholderValue header[] = {
        {"[SC]", unitName},
        {"[PERIOADA]", "perioada " + DateText(fromDay) + " - " + DateText(toDay)},
        {"[II]",
         SumOf(ws, "IFNULL(INCASAT, 0)", "DOCDATA >= ? AND DOCDATA < ?", startOfYear, fromDay)},
        {"[PI]",
         SumOf(ws, "IFNULL(PLATIT, 0)", "DOCDATA >= ? AND DOCDATA < ?", startOfYear, fromDay)},
        {"[SP]", SumOf(ws, "(IFNULL(INCASAT, 0) - IFNULL(PLATIT, 0))", "DOCDATA < ?", fromDay, 0)},
    };
    engine.ReplacePlaceholders(header);

    const std::map<int, RecordSet> days = DocumentsByDay(ws, fromDay, toDay);
    const int dayCount = static_cast<int>(days.size());
    if (dayCount < 2)
        engine.DeleteRows(kSecondBlockRow, kBlockHeight);
    if (dayCount == 0) {
        // One empty line rather than the markers.
        engine.SetCell(kFirstDataRow, 1, 1.0);
        engine.SetCell(kFirstDataRow, 2, std::string());
        engine.SetCell(kFirstDataRow, 4, std::string());
        engine.SetCell(kFirstDataRow, 5, 0.0);
        engine.SetCell(kFirstDataRow, 6, 0.0);
        engine.SetCell(kFirstDataRow, 7, std::string());
        engine.ReplacePlaceholder("[ZIUA]", std::string("-"));
        return engine.FinishDocument();
    }
    // Blocks 3 and on are copies of block 2, each under the one before, carrying its formulas:
    // a block's opening balance is the closing balance of the block above.
    for (int k = 3; k <= dayCount; ++k)
        engine.CopyRowBlock(kBlockHeight * k - 7, kBlockHeight * k - 2, kBlockHeight * k - 1, 1);
    // Every block's day is set below; the placeholder goes first so that no explanation a clerk
    // typed is searched for it.
    engine.ReplacePlaceholder("[ZIUA]", std::string("-"));

    if (progress && progress->begin)
        progress->begin("Creez Registrul de casa...", dayCount);
    int row = 3;
    for (const auto& [day, documents] : days) {
        row += 3;
        engine.SetCell(row, 2, static_cast<double>(day));
        engine.FillRows(documents);
        row += static_cast<int>(documents.rows.size()) + 2;
        if (progress && progress->step)
            progress->step();
    }
    KeepDaysOnTheirPages(engine, days);
    return engine.FinishDocument();
}

} // namespace brendok
