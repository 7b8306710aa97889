// The list of an account's backups as the client reads it: the dBASE table Stoc, written with
// our table engine.
#pragma once

#include "remote/server/account_store.h"

#include <filesystem>
#include <vector>

namespace brendok::server {

// IDSTOC N(12), DATAORA N(16,6), OBS C(120), one row per backup in the order given.
void WriteStocTable(const std::filesystem::path& file, const std::vector<StoredBackup>& backups);

} // namespace brendok::server
