// The list of backups kept on the service, as it arrives: a dBASE table "Stoc.dbf" with
// IDSTOC (the backup's number there), DATAORA (its date and time as a day number counted from
// 30.12.1899, the fraction being the time of day) and OBS (the note sent with it).
#pragma once

#include <QDateTime>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace brendok::remote {

inline constexpr const char* kStoredBackupsFile = "Stoc.dbf";

struct StoredBackup {
    std::int64_t id = 0;
    QDateTime madeAt;
    std::string note;
};

// The rows of the table in their order. Throws StoreError when the file is not such a table.
std::vector<StoredBackup> ReadStoredBackups(const std::filesystem::path& file);

// Removes the row of backup `id` from the received table (after the service deleted it).
void DeleteStoredBackupRow(const std::filesystem::path& file, std::int64_t id);

// A day number with fraction (days since 30.12.1899) as a date and time, to the second, and back.
QDateTime DateTimeOfDayNumber(double dayNumber);
double DayNumberOf(const QDateTime& moment);

} // namespace brendok::remote
