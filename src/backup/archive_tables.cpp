/*
 * Compares file names with the table list, letter case aside, both for an archive's members and
 * for single files of a data folder, and turns the tables not found into a sentence for the user.
 */
#include "backup/archive_tables.h"

#include "store/schema.h"
#include "text/ascii_case.h"

#include <algorithm>
#include <filesystem>

namespace brendok {

std::vector<std::string> MissingTables(const std::vector<std::string>& fileNames) {
    std::vector<std::string> missing;
    for (const std::string& table : TableList()) {
        const std::string file = table + ".dbf";
        if (std::none_of(fileNames.begin(), fileNames.end(),
                         [&](const std::string& name) { return EqualsNoCase(name, file); }))
            missing.push_back(table);
    }
    return missing;
}

bool IsTableFile(const std::string& name) {
    // Only the last extension is dropped and it is not looked at: Abonat.dbf and Abonat.txt both
    // give Abonat and match, while Abonat.old.dbf gives Abonat.old and does not.
    const std::string stem = std::filesystem::path(name).stem().string();
    const std::vector<std::string>& tables = TableList();
    return std::any_of(tables.begin(), tables.end(),
                       [&](const std::string& table) { return EqualsNoCase(stem, table); });
}

std::string MissingTablesProblem(const std::vector<ArchiveMemberReport>& members) {
    std::vector<std::string> names;
    // Names count here even for members that are not whole, so RestoreArchive looks at the
    // report's complete flag first.
    for (const ArchiveMemberReport& member : members)
        names.push_back(member.name);
    const std::vector<std::string> missing = MissingTables(names);
    if (missing.empty())
        return {};
    std::string list;
    for (const std::string& table : missing)
        list += (list.empty() ? "" : ", ") + table;
    return std::string("Salvarea nu este completa: ") +
           (missing.size() == 1 ? "lipseste tabela " : "lipsesc tabelele ") + list + ".";
}

} // namespace brendok
