// Unpacking an agricultural-register backup and reading its households and heads of household,
// then writing the register from them (register_import_writes.cpp).
#include "subscribers/agricultural_import.h"

#include "backup/archive_reader.h"
#include "engine/database.h"
#include "platform/work_files.h"
#include "store/calendar.h"
#include "store/column_values.h"
#include "store/workspace.h"
#include "subscribers/register_import_writes.h"
#include "text/clean_text.h"
#include "text/trim.h"
#include "text/upper_text.h"

#include <algorithm>
#include <unordered_map>
#include <utility>

namespace brendok {

namespace {

namespace fs = std::filesystem;

// The backup's tables, under names no table of the data folder has.
constexpr const char* kHouseholdsTable = "TmpRA_Identificare";
constexpr const char* kVolumesTable = "TmpRA_Volume";
constexpr const char* kMembersTable = "TmpRA_Cap1";

// The backup's tables attached read-only for as long as it lives.
class AttachedBackup {
public:
    AttachedBackup(Database& db, const fs::path& folder) : m_db(db) {
        attach(kHouseholdsTable, FileInFolder(folder, kRegisterHouseholdsFile));
        attach(kVolumesTable, FileInFolder(folder, kRegisterVolumesFile));
        attach(kMembersTable, FileInFolder(folder, kRegisterMembersFile));
    }
    ~AttachedBackup() {
        for (const std::string& name : m_attached) {
            try {
                m_db.detach(name);
            } catch (const std::exception&) {
                // Only read: a table left attached costs an open file until the next start.
            }
        }
    }
    AttachedBackup(const AttachedBackup&) = delete;
    AttachedBackup& operator=(const AttachedBackup&) = delete;

private:
    void attach(const char* name, const fs::path& file) {
        AttachOptions options;
        options.readOnly = true;
        m_db.attach(name, file, options);
        m_attached.emplace_back(name);
    }

    Database& m_db;
    std::vector<std::string> m_attached;
};

struct Household {
    std::int64_t idid = 0;
    std::string rol, strada, nr, bloc, scara, apart, localit;
    int persons = 0; // living members this year
};

struct HeadOfHousehold {
    std::string nume, init, prenume, cnp, decedat;
};

// The households with at least one living member this year, in the order the register numbers
// them. Ties (one street number twice) keep the backup's identifiers in order.
std::vector<Household> ReadHouseholds(Database& db, int year) {
    Statement s = db.prepare(
        std::string("SELECT A.IDID, A.ROL, A.STRADA1, A.NR1, A.BLOC1, A.SCARA1, A.APART1, "
                    "B.LOCALIT, COUNT(*) FROM ") +
        kHouseholdsTable + " A JOIN " + kVolumesTable + " B ON A.IDVOL = B.IDVOL JOIN " +
        kMembersTable +
        " C ON A.IDID = C.IDID "
        "WHERE B.TIPRA = 1 AND A.ANULAT <> 'DA' AND C.ANUL = ?1 AND C.DECEDAT <> 'DA' "
        "GROUP BY A.IDID, A.ROL, A.STRADA1, A.NR1, A.BLOC1, A.SCARA1, A.APART1, B.LOCALIT "
        "ORDER BY B.LOCALIT COLLATE RO, A.STRADA1 COLLATE RO, A.NR1 COLLATE RO, A.IDID");
    s.bind(1, year);
    std::vector<Household> households;
    while (s.step()) {
        Household h;
        h.idid = s.isNull(0) ? 0 : s.integer(0);
        h.rol = s.text(1);
        h.strada = s.text(2);
        h.nr = s.text(3);
        h.bloc = s.text(4);
        h.scara = s.text(5);
        h.apart = s.text(6);
        h.localit = s.text(7);
        h.persons = WholeAt(s, 8);
        households.push_back(std::move(h));
    }
    return households;
}

// The head of each household this year; of two rows 1 of one household, the first.
std::unordered_map<std::int64_t, HeadOfHousehold> ReadHeads(Database& db, int year) {
    Statement s = db.prepare(std::string("SELECT IDID, NUME, INIT, PRENUME, CNP, DECEDAT FROM ") +
                             kMembersTable +
                             " WHERE ANUL = ?1 AND RAND = 1 AND IDID IS NOT NULL "
                             "ORDER BY IDID");
    s.bind(1, year);
    std::unordered_map<std::int64_t, HeadOfHousehold> heads;
    while (s.step())
        heads.try_emplace(s.integer(0),
                          HeadOfHousehold{s.text(1), s.text(2), s.text(3), s.text(4), s.text(5)});
    return heads;
}

// "12 BL.A2 SC.B AP.5": the house number with what of block, staircase and flat there is.
std::string HouseNumberText(const Household& h) {
    std::string nr = h.nr;
    const std::pair<const char*, const std::string*> parts[] = {
        {" BL.", &h.bloc}, {" SC.", &h.scara}, {" AP.", &h.apart}};
    for (const auto& [label, value] : parts)
        if (!TrimSpaces(*value).empty())
            (nr += label) += TrimSpaces(*value);
    return std::string(TrimSpaces(nr));
}

// "POPESCU I. ION": surname, the father's initial, first name.
std::string HeadName(const HeadOfHousehold& head) {
    std::string name = head.nume;
    if (!TrimSpaces(head.init).empty())
        name += " " + head.init + ".";
    if (!TrimSpaces(head.prenume).empty())
        name += " " + head.prenume;
    return UpperText(CleanText(name));
}

// The subscribers: the households whose head has a name, numbered from 1 without gaps. A
// household dropped here leaves no number unused.
std::vector<ImportedSubscriber>
NumberSubscribers(const std::vector<Household>& households,
                  const std::unordered_map<std::int64_t, HeadOfHousehold>& heads, int startDay,
                  const PassProgress* progress) {
    BeginPass(progress, "Preiau gospodariile...", static_cast<int>(households.size()));
    std::vector<ImportedSubscriber> subscribers;
    for (const Household& h : households) {
        StepPass(progress);
        const auto head = heads.find(h.idid);
        if (head == heads.end() || TrimSpaces(head->second.nume).empty())
            continue;
        ImportedSubscriber s;
        s.idab = static_cast<std::int64_t>(subscribers.size()) + 1;
        s.nume = HeadName(head->second);
        s.cnp = head->second.cnp;
        s.obs = head->second.decedat == "DA" ? "Decedat" : "";
        s.rol = h.rol;
        s.loc = h.localit;
        s.strada = h.strada;
        s.nr = HouseNumberText(h);
        s.datain = startDay;
        s.persons = h.persons;
        subscribers.push_back(std::move(s));
    }
    return subscribers;
}

// Hundredths of the archive read, as steps of one pass.
ByteProgress PercentSteps(const PassProgress* progress) {
    if (!progress || !progress->step)
        return {};
    return [progress, shown = std::uint64_t{0}](std::uint64_t done, std::uint64_t total) mutable {
        const std::uint64_t percent =
            total == 0 ? 100 : std::min<std::uint64_t>(done * 100 / total, 100);
        for (; shown < percent; ++shown)
            progress->step();
    };
}

} // namespace

UnpackedBackup UnpackRegisterBackup(const Workspace& ws, const fs::path& archive,
                                    const PassProgress* progress) {
    UnpackedBackup result;
    result.folder = MakeWorkFolder(ws.paths().tempFolder, "TmpRA");
    if (result.folder.empty()) {
        result.problem = "Nu pot crea folderul de lucru.";
        return result;
    }
    BeginPass(progress, "Desfac salvarea...", 100);
    const ArchiveReport report = ExtractArchive(archive, result.folder, PercentSteps(progress));
    if (!report.complete) {
        result.problem = report.problem;
        return result;
    }
    for (const char* table : {kRegisterMembersFile, kRegisterHouseholdsFile, kRegisterVolumesFile})
        if (!FindFileNoCase(result.folder, table)) {
            result.outcome = UnpackOutcome::NotAgriculturalBackup;
            return result;
        }
    result.outcome = UnpackOutcome::Unpacked;
    return result;
}

ImportResult ImportRegisterHouseholds(Workspace& ws, const fs::path& folder, int startDay,
                                      const PassProgress* progress) {
    ImportResult result;
    result.year = DateOfDayNumber(ws.clock().today()).year;
    std::vector<Household> households;
    std::unordered_map<std::int64_t, HeadOfHousehold> heads;
    {
        BeginPass(progress, "Preiau gospodariile...", 0); // until the households are read
        const AttachedBackup backup(ws.db(), folder);
        households = ReadHouseholds(ws.db(), result.year);
        heads = ReadHeads(ws.db(), result.year);
    }
    if (households.empty())
        return result;
    const std::vector<ImportedSubscriber> subscribers =
        NumberSubscribers(households, heads, startDay, progress);
    const int year = result.year;
    result = WriteImportedRegister(ws, subscribers, startDay, progress);
    result.year = year;
    return result;
}

} // namespace brendok
