// Schema update steps, weekly pack and index flag.
#include "store/schema_update.h"

#include "engine/dbf_header.h"
#include "engine/file_handle.h"
#include "engine/store_error.h"
#include "store/carried_files.h"
#include "store/column_values.h"
#include "store/column_widths.h"
#include "store/counters.h"
#include "store/schema.h"
#include "store/settings.h"
#include "store/workspace.h"
#include "text/ascii_case.h"

#include <algorithm>
#include <cctype>
#include <fcntl.h>

namespace brendok {

namespace {

// Brings an older data folder up to the present layout, packs its tables once a week and clears
// the index flag of a table file. UpdateSchema decides on new columns by looking at the tables
// themselves and on letter templates by the stored version, and collects a line for each action it
// reports. WeeklyPack compares the current week with the one stored under CONST, LASTPACK, and
// gathers failures per table instead of stopping. Versions and weeks are stored multiplied by this
// scale, so they are multiplied on writing and divided or compared in scaled form on reading.
constexpr std::int64_t kOne = kSettingsScale;

// Column names are compared without regard to case, so a table that spells a name differently is
// not given the same column twice.
bool HasColumn(Database& db, const std::string& table, const std::string& column) {
    const auto names = db.columnNames(table);
    return std::any_of(names.begin(), names.end(),
                       [&](const std::string& n) { return EqualsNoCase(n, column); });
}

// Renames a template unless the new name is taken or the template is missing.
bool SetAside(const std::filesystem::path& folder, const std::string& from, const std::string& to) {
    const auto source = FindFileNoCase(folder, from);
    // A plain rename can replace an existing file, so a template set aside earlier is protected by
    // this test.
    if (!source || FindFileNoCase(folder, to))
        return false;
    std::error_code ec;
    // With the error code, a failed rename does not throw: the caller merely leaves the action out
    // of its report and start-up goes on.
    std::filesystem::rename(*source, folder / to, ec);
    return !ec;
}

// The name has to match in full. Without a match the result is a default RecordId, which
// UpdateSchema recognises with isBlank; if several charges bear the name, the first row returned
// is taken.
RecordId PenaltiesChargeId(Database& db) {
    Statement s = db.prepare("SELECT IDCON FROM DefCont WHERE DENUM = ?");
    s.bind(1, "Penalitati 2023");
    return s.step() ? IdAt(s, 0) : RecordId();
}

} // namespace

std::vector<std::string> UpdateSchema(Workspace& ws, const ExpirePenaltiesHook& expirePenalties) {
    std::vector<std::string> done;
    Database& db = ws.db();
    // Read before the next line overwrites the counter, or every folder would look current. A
    // folder at 36 gives 36 * kOne, below the limit, and gets new templates; one at 37 does not.
    const bool oldTemplates = PeekCounter(ws, "VERSIUNE") < 37 * kOne;
    SetCounter(ws, "VERSIUNE", kSchemaVersion * kOne);

    const bool lacksPretfix = !HasColumn(db, "DefCont", "PRETFIX");
    const RecordId penaltiesCharge = PenaltiesChargeId(db);
    // This depends on the charge being present, not on the folder's age, so the hook runs at each
    // call while DefCont holds it. An empty hook is skipped because calling one would throw.
    if (!penaltiesCharge.isBlank() && expirePenalties) {
        expirePenalties(ws, penaltiesCharge);
        done.push_back("checked the 2023 penalty debits of charge " + penaltiesCharge.text());
    }
    const bool lacksNrcon = !HasColumn(db, "Abonat", "NRCON");
    const bool lacksTippf = !HasColumn(db, "Abonat", "TIPPF");
    const bool lacksObs2 = !HasColumn(db, "Abonat", "OBS2");

    if (lacksPretfix) {
        db.addColumns("DefCont", {{"PRETFIX", 'C', kPretfixWidth, 0}});
        done.push_back("added PRETFIX to DefCont");
    }
    if (lacksNrcon) {
        // NRCON stands for the pair: DATACON is added with it and not looked for on its own.
        db.addColumns("Abonat", {{"NRCON", 'C', kNrconWidth, 0}, {"DATACON", 'N', 6, 0}});
        // Rows already present get 0 instead of a blank. ReadSubscriberRow tells the two apart: 0
        // becomes a contract day of 0, a blank leaves contractDay unset.
        db.exec("UPDATE Abonat SET DATACON = 0");
        done.push_back("added NRCON and DATACON to Abonat");
    }
    if (lacksTippf) {
        db.addColumns("Abonat", {{"TIPPF", 'C', kTippfWidth, 0}});
        db.exec("UPDATE Abonat SET TIPPF = 'F'");
        done.push_back("added TIPPF to Abonat");
    }
    if (oldTemplates) {
        const auto& folder = ws.paths().dataFolder;
        // The old letters give up their names first, so that WriteMissingTemplates below finds
        // those names free for the new ones.
        if (SetAside(folder, "Instiintare.rtf", "InstiintareOld.rtf"))
            done.push_back("set Instiintare.rtf aside as InstiintareOld.rtf");
        if (SetAside(folder, "SomTit.rtf", "SomTitOld.rtf"))
            done.push_back("set SomTit.rtf aside as SomTitOld.rtf");
        for (const std::string& name : WriteMissingTemplates(folder))
            done.push_back("wrote template " + name);
    }
    if (lacksObs2) {
        db.addColumns("Abonat", {{"OBS2", 'C', kObs2Width, 0}});
        done.push_back("added OBS2 to Abonat");
    }
    if (AddActFollowUpColumns(ws))
        done.push_back("added DATAPRIM and CAMPANIE to Urmarire");
    // Older versions left the code page unstated: other readers of the tables need to know it.
    for (const std::string& table : TableList())
        if (db.hasTable(table) && db.fillInLanguageDriver(table))
            done.push_back("marked " + table + " as code page 1250");
    return done;
}

bool AddActFollowUpColumns(Workspace& ws) {
    Database& db = ws.db();
    // The table test comes first, so the columns of an absent table are not asked for. DATAPRIM
    // answers for both columns, since they are added together; a second call finds it and returns
    // false.
    if (!db.hasTable("Urmarire") || HasColumn(db, "Urmarire", "DATAPRIM"))
        return false;
    db.addColumns("Urmarire", {{"DATAPRIM", 'D', 8, 0}, {"CAMPANIE", 'N', 10, 0}});
    db.exec("UPDATE Urmarire SET CAMPANIE = 0");
    return true;
}

std::int64_t WeekNumber(const LocalTime& time) {
    // The fraction of the day never carries the count past a whole week before midnight.
    const std::int64_t day = time.dayNumber;
    // C++ division rounds toward zero, which would put days -6 to 6 in one week of thirteen days.
    // The negative branch rounds down instead: day -1 gives -(7 / 7) = -1, day -7 gives -(13 / 7)
    // = -1 and day -8 gives -(14 / 7) = -2, while days 0 to 6 give 0.
    return day >= 0 ? day / 7 : -((-day + 6) / 7);
}

void PackTable(Database& db, const std::string& table) {
    db.pack(table);
}

PackReport WeeklyPack(Workspace& ws, const std::function<void()>& afterTable) {
    PackReport report;
    report.week = WeekNumber(ws.clock().now());
    // The test is for equality, so a clock set back to an earlier week also leads to a pack. On
    // this early return the report has its week filled in but ran stays false.
    if (ReadDataNumber(ws, "CONST", "LASTPACK") / kOne == report.week)
        return report;
    // The week is recorded first, so that a table held open elsewhere is not retried before
    // the next week.
    WriteDataNumber(ws, "CONST", "LASTPACK", report.week * kOne);
    report.ran = true;
    for (const std::string& table : TableList()) {
        // The try block sits inside the loop so that a StoreError costs one table. Other exception
        // types are not caught and end the whole pack.
        try {
            // A table whose file was refused says why when asked for by name.
            if (!ws.db().hasTable(table) && !ws.db().refusal(table))
                throw StoreError("the table is missing");
            PackTable(ws.db(), table);
            report.packed.push_back(table);
        } catch (const StoreError& e) {
            report.problems.push_back(table + ": " + e.what());
        }
        // Reached after a failed table too, so a progress display can count on one call per table
        // of the list.
        if (afterTable)
            afterTable();
    }
    return report;
}

void ClearIndexFlag(const std::filesystem::path& dbfFile) {
    try {
        FileHandle file(dbfFile, O_RDWR);
        const char zero = 0;
        file.writeAt(&zero, 1, static_cast<off_t>(kIndexFlagOffset));
    } catch (const StoreError&) {
        // The .mdx stays when the flag could not be cleared; otherwise the table would announce an
        // index file that is gone.
        return;
    }
    std::string stem = dbfFile.filename().string();
    // Guards the subtraction below, which is unsigned and would wrap round to a huge size for a
    // name under four characters.
    if (stem.size() < 4)
        return;
    // Drops the last four characters without checking them, so the name must end in an extension
    // like .dbf: "Debite.dbf" becomes "Debite" and leads to Debite.mdx in whatever case it is
    // spelled.
    stem.resize(stem.size() - 4);
    if (auto mdx = FindFileNoCase(dbfFile.parent_path(), stem + ".mdx")) {
        std::error_code ec;
        std::filesystem::remove(*mdx, ec);
    }
}

} // namespace brendok
