// "Centralizator incasari pe ani": what each subscriber paid during a year, split by the year
// of the debits the money settled.
#include "documents/carried_report.h"
#include "documents/spreadsheet_export.h"
#include "engine/database.h"
#include "reports/report_papers.h"
#include "store/calendar.h"
#include "store/workspace.h"

namespace brendok {
namespace {

// The year's document lines, each with the year of the debit it settled; the sums in cents so
// that the columns add up to the ban. Lines whose debit is gone take no part.
constexpr const char* kYearLines =
    "WITH lines AS (SELECT C.ROL AS ROL, C.NUME AS NUME, C.CNP AS CNP, C.STRADA AS STRADA, "
    "C.NR AS NR, CAST(SUBSTR(CAST(CAST(B.LUNADEB AS INTEGER) AS TEXT), 1, 4) AS INTEGER) AS ANUL, "
    "CAST(ROUND((IFNULL(A.RESTANTA, 0) + IFNULL(A.PENAL, 0) + IFNULL(A.CURENT, 0)) * 100) "
    "AS INTEGER) AS CENTS "
    "FROM DetChit A JOIN Debite B ON B.IDDEB = A.IDDEB JOIN Chitante C ON C.IDCHIT = A.IDCHIT "
    "WHERE IFNULL(C.ANULAT, '') <> 'X' AND C.DOCDATA >= ? AND C.DOCDATA < ?) ";

std::vector<int> DebitYearsOf(Workspace& ws, int from, int to) {
    Statement s =
        ws.db().prepare(std::string(kYearLines) + "SELECT DISTINCT ANUL FROM lines ORDER BY ANUL");
    s.bindInteger(1, from);
    s.bindInteger(2, to);
    std::vector<int> years;
    while (s.step())
        years.push_back(static_cast<int>(s.integer(0)));
    return years;
}

// One row per payer as the documents name them, one sum column per debit year (SUMA2023 ...).
RecordSet PaymentsByDebitYear(Workspace& ws, const std::vector<int>& years, int from, int to) {
    std::string sql = std::string(kYearLines) + "SELECT ROL, NUME, CNP, STRADA, NR";
    for (const int year : years)
        sql += ", SUM(CASE WHEN ANUL = " + std::to_string(year) +
               " THEN CENTS ELSE 0 END) / 100.0 AS SUMA" + std::to_string(year);
    sql += " FROM lines GROUP BY ROL, NUME, CNP, STRADA, NR ORDER BY NUME COLLATE RO, CNP";
    Statement s = ws.db().prepare(sql);
    s.bindInteger(1, from);
    s.bindInteger(2, to);
    return ReadRecords(s);
}

} // namespace

std::vector<int> PaidDebitYears(Workspace& ws) {
    Statement s = ws.db().prepare(
        "SELECT DISTINCT CAST(SUBSTR(CAST(CAST(LUNADEB AS INTEGER) AS TEXT), 1, 4) AS INTEGER) "
        "AS ANUL FROM Debite WHERE RATA <> SOLD ORDER BY ANUL DESC");
    std::vector<int> years;
    while (s.step())
        years.push_back(static_cast<int>(s.integer(0)));
    return years;
}

std::filesystem::path PrintCollectionsByYear(Workspace& ws, SpreadsheetExport& engine,
                                             const std::string& unitName, int year) {
    const int from = DayNumber(year, 1, 1);
    const int to = DayNumber(year + 1, 1, 1);
    const std::vector<int> years = DebitYearsOf(ws, from, to);
    const RecordSet rows = PaymentsByDebitYear(ws, years, from, to);

    OpenCarriedTemplate(ws, engine, "ChitAn", "Cen");
    const int count = static_cast<int>(years.size());
    if (count > 1)
        engine.CopyColumnBlock(7, 7, 7, count - 1);
    for (int p = 1; p <= count; ++p) {
        const int debitYear = years[static_cast<std::size_t>(p - 1)];
        engine.SetCell(5, 6 + p, static_cast<double>(debitYear));
        engine.SetCell(7, 6 + p, "#SUMA" + std::to_string(debitYear));
    }
    const PlaceholderValue header[] = {{"[UAT]", unitName}, {"[ANUL]", std::to_string(year)}};
    engine.ReplacePlaceholders(header);
    engine.FillRowsOrEmptyLine(rows);
    return engine.FinishDocument();
}

} // namespace brendok
