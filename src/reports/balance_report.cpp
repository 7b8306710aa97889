// "Bilant analitic/sintetic": the balance figures written into the carried template, one row
// per subscriber and one block of six columns per year. The carried-over and final-balance
// cells keep the template's formulas, so the spreadsheet carries each year into the next.
#include "documents/carried_report.h"
#include "documents/spreadsheet_export.h"
#include "reports/balance_figures.h"
#include "reports/report_papers.h"
#include "store/workspace.h"

#include <algorithm>

namespace brendok {
namespace {

// Columns 1 to 4 hold the row number, rol, name and CNP, so the year blocks begin at 5. The block
// of the year at index k starts at 5 + 6 * k: 5, 11, 17 and so on.
constexpr int kFirstBlockColumn = 5;
constexpr int kBlockWidth = 6;
constexpr int kSecondBlockColumn = kFirstBlockColumn + kBlockWidth;
constexpr int kHeaderRow = 5;
constexpr int kSubscriberRow = 7;
constexpr int kFirstYearShown = 2001;

// The years of the figures after 2000, ascending.
std::vector<int> YearsOf(const std::vector<BalanceLine>& lines) {
    std::vector<int> years;
    for (const BalanceLine& l : lines)
        if (l.year >= kFirstYearShown)
            years.push_back(l.year);
    // The lines come ordered by name, so years repeat and are mixed. Sorting first lets unique
    // drop every repeat, as 2003, 2001, 2003 becomes 2001, 2003, and WriteLines needs the order
    // for its binary search.
    std::sort(years.begin(), years.end());
    years.erase(std::unique(years.begin(), years.end()), years.end());
    return years;
}

// Counts the runs of equal IDAB, which is right only because BalanceFigures keeps a subscriber's
// years next to each other. WriteLines opens a new row on the same test, so the two must change
// together.
int SubscriberCount(const std::vector<BalanceLine>& lines) {
    int count = 0;
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (i == 0 || lines[i].idab != lines[i - 1].idab)
            ++count;
    return count;
}

// One block per year: the template's second block copied for the third year on, or removed
// when there is one year (or none).
void LayOutYears(SpreadsheetExport& engine, const std::vector<int>& years) {
    const int count = static_cast<int>(years.size());
    // Four years need two more copies of columns 11 to 16, the first landing at column 17.
    if (count > 2)
        engine.CopyColumnBlock(kSecondBlockColumn, kSecondBlockColumn + kBlockWidth - 1,
                               kSecondBlockColumn + kBlockWidth, count - 2);
    if (count < 2)
        engine.DeleteColumns(kSecondBlockColumn, kBlockWidth);
    // With no year to show, the first block stays in the sheet and its heading cell is not
    // written.
    for (int k = 0; k < count; ++k)
        engine.SetCell(kHeaderRow, kFirstBlockColumn + kBlockWidth * k,
                       std::to_string(years[static_cast<std::size_t>(k)]));
}

double Lei(std::int64_t cents) {
    return static_cast<double>(cents) / 100.0;
}

void WriteLines(SpreadsheetExport& engine, const std::vector<BalanceLine>& lines,
                const std::vector<int>& years, const PassProgress* progress) {
    // Starts one row above the data, since the first subscriber moves it down to row 7 before
    // anything is written.
    int row = kSubscriberRow - 1;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const BalanceLine& l = lines[i];
        if (i == 0 || l.idab != lines[i - 1].idab) {
            ++row;
            engine.SetCell(row, 1, static_cast<double>(row - kSubscriberRow + 1));
            engine.SetCell(row, 2, l.rol);
            engine.SetCell(row, 3, l.nume);
            engine.SetCell(row, 4, l.cnp);
            if (progress && progress->step)
                progress->step();
        }
        // A line before 2001 has no block and its figures are skipped, but its subscriber already
        // has a row, perhaps with no figures at all.
        const auto at = std::lower_bound(years.begin(), years.end(), l.year);
        if (at == years.end() || *at != l.year)
            continue;
        const int column = kFirstBlockColumn + kBlockWidth * static_cast<int>(at - years.begin());
        engine.SetCell(row, column, static_cast<double>(l.persons));
        // Offsets 1 and 5 of the block are left alone: they are the cells with the template's
        // formulas.
        engine.SetCell(row, column + 2, Lei(l.debitCents));
        engine.SetCell(row, column + 3, Lei(l.collectedCents));
        engine.SetCell(row, column + 4, Lei(l.writtenOffCents));
    }
}

} // namespace

std::filesystem::path PrintBalance(Workspace& ws, SpreadsheetExport& engine,
                                   const std::string& unitName, const PassProgress* progress) {
    const std::vector<BalanceLine> lines = BalanceFigures(ws);
    const std::vector<int> years = YearsOf(lines);
    const int subscribers = SubscriberCount(lines);

    OpenCarriedTemplate(ws, engine, "Bilant", "Bilant");
    // The columns are laid out before the subscriber row is copied, so that each copy already has
    // the blocks and formulas of all years.
    LayOutYears(engine, years);
    engine.ReplacePlaceholder("[UAT]", unitName);
    if (subscribers > 1)
        engine.CopyRowBlock(kSubscriberRow, kSubscriberRow, kSubscriberRow, subscribers - 1);
    // The total announced here equals the steps WriteLines reports, one for each subscriber and
    // not for each line.
    if (progress && progress->begin)
        progress->begin("Creez Bilantul...", subscribers);
    WriteLines(engine, lines, years, progress);
    return engine.FinishDocument();
}

} // namespace brendok
