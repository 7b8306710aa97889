// The data folder's upkeep at start, in the order start-up runs it.
#include "app/data_folder_upkeep.h"

#include "billing/penalties_2023.h"
#include "documents/receipt_template.h"
#include "store/carried_files.h"
#include "store/counters.h"
#include "store/history.h"
#include "store/schema.h"
#include "store/workspace.h"

namespace brendok {

UpkeepReport PrepareDataFolder(Workspace& ws, const UpkeepHooks& hooks) {
    UpkeepReport report;
    report.createdTables = CreateTables(ws);
    report.historyRowsDeleted = TrimHistory(ws);
    // Before the carried templates are written: the office's own receipt layout comes first.
    report.olderTemplateNotice = ConvertOlderReceiptTemplate(
        ws.paths().dataFolder, ws.paths().tempFolder, ws.paths().officeProfile);
    // The schema first: a folder older than the current letters sets its own aside, and only
    // its own; letters written by this run are current and stay as they are.
    std::string penalties;
    report.schemaChanges = UpdateSchema(ws, [&](Workspace& w, RecordId idcon) {
        penalties = "2023 penalty debits of charge " + idcon.text() + ": " +
                    std::to_string(ExpirePenalties2023(w, idcon)) + " re-dated or removed";
    });
    if (!penalties.empty())
        report.schemaChanges.push_back(penalties);
    report.templatesWritten = WriteMissingTemplates(ws.paths().dataFolder);
    report.alone = ws.db().takeFolderAlone();
    if (!report.alone)
        return report;
    struct Share {
        Database& db;
        ~Share() { db.shareFolder(); }
    } share{ws.db()};
    if (hooks.beforePack)
        hooks.beforePack();
    report.pack = WeeklyPack(ws, hooks.afterTable);
    report.counters = ResyncCounters(ws);
    return report;
}

} // namespace brendok
