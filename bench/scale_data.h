// Scale data for the benchmarks: a subscriber table and a million debits, as dBASE files for our
// engine and as a plain SQLite file for comparison. Generated once into a scratch folder and
// reused while it is complete.
#pragma once

#include "engine/database.h"
#include "engine/dbf_header.h"

#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <string>
#include <vector>

namespace brendok::bench {

inline constexpr std::int64_t kSubscribers = 10'000;
inline constexpr std::int64_t kMonths = 100;
inline constexpr std::int64_t kDebits = kSubscribers * kMonths;

struct ScaleData {
    std::filesystem::path root;       // the scratch folder
    std::filesystem::path dbfFolder;  // Abonat.dbf and Debite.dbf, nothing else
    std::filesystem::path nativeFile; // the same rows in a plain SQLite database
    std::filesystem::path workFolder; // scratch copies for the cases that write
};

// $BRENDOK_BENCH_DIR, or /tmp/brendok-bench.
std::filesystem::path DefaultScratchFolder();

// Generates the data under `root` unless a complete set is there already. Progress goes to `log`.
ScaleData EnsureScaleData(const std::filesystem::path& root, std::ostream& log);

std::vector<ColumnSpec> AbonatColumns();
std::vector<ColumnSpec> DebiteColumns();

// The values of subscriber `idab` / debit `iddeb`, in column order. Debits run month after month
// over all subscribers, so ids past kDebits continue into later months.
std::vector<SqlValue> SubscriberRow(std::int64_t idab);
// "INSERT INTO Debite (IDDEB, ...) VALUES (?, ...)" over every column of DebiteColumns().
std::string InsertDebitSql();
std::vector<SqlValue> DebitRow(std::int64_t iddeb);

} // namespace brendok::bench
