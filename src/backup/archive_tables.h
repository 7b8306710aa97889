// What makes an archive a backup of a data folder: it carries the nine tables. One that lacks
// any (a copy staged while another process removed files, one put together by hand) would put
// a data folder without them in place, so checking an archive and restoring it refuse it.
#pragma once

#include "backup/archive_reader.h"

#include <string>
#include <vector>

namespace brendok {

// The tables of the table list that no name among `fileNames` holds as <table>.dbf (letter
// case aside), in the list's order.
std::vector<std::string> MissingTables(const std::vector<std::string>& fileNames);

// Whether the file `name` belongs to a table of the table list: its name without extension is
// the table's (letter case aside), as for Abonat.dbf and its memo file.
bool IsTableFile(const std::string& name);

// Why the archive's members are no whole data folder, for the user: "Salvarea nu este
// completa: lipseste tabela Debite." or "... lipsesc tabelele Abonat, Debite."; empty when
// every table is there.
std::string MissingTablesProblem(const std::vector<ArchiveMemberReport>& members);

} // namespace brendok
