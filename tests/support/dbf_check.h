// A reader of dBASE files that shares no code with the table engine, for tests that must judge
// the files the engine left behind as any other program would find them: whether they hold
// together, and what records they hold.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace brendok::test {

// What is wrong with the file, one line per fault, each starting with the file's name; empty
// for a sound file. Checks the 32-byte header against the field descriptors (header length
// and record length), that the records the header counts fit in the file, that what follows
// them is the end-of-file mark (0x1A) or nothing, and every counted record's deletion flag.
std::vector<std::string> DbfProblems(const std::filesystem::path& file);

// The same for every .dbf file of a folder.
std::vector<std::string> FolderDbfProblems(const std::filesystem::path& folder);

// The records of a table as the header counts them, byte for byte; the header's date and the
// bytes after the last counted record are left out.
struct DbfRecords {
    std::uint32_t count = 0;
    std::string bytes;   // count records, deletion flags included
    std::string problem; // why the records could not be read; empty when they could
    bool operator==(const DbfRecords&) const = default;
};

DbfRecords ReadDbfRecords(const std::filesystem::path& file);

// Records of several tables by file name.
using FolderRecords = std::map<std::string, DbfRecords>;

} // namespace brendok::test
