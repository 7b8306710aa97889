// Agricultural-register backups (.rg3) for tests, written by the independent tools
// make_rg3.py and bdk_archive.py from a JSON description of their three tables.
#pragma once

#include <filesystem>
#include <string>

namespace brendok::test {

// Writes the archive `archive` from `description` (the JSON that make_rg3.py reads). Fails the
// test (and throws) when the tool fails.
void MakeRegisterBackup(const std::filesystem::path& archive, const std::string& description);

} // namespace brendok::test
