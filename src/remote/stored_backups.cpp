/*
 * Converts between day numbers and QDateTime by way of whole seconds, and reads or edits the
 * received table through a Database opened anew for each call.
 */
#include "remote/stored_backups.h"

#include "engine/database.h"

#include <cmath>

namespace brendok::remote {
namespace {

constexpr const char* kTable = "Stoc";
constexpr qint64 kSecondsPerDay = 86400;

QDate DayZero() {
    return QDate(1899, 12, 30);
}

} // namespace

// For example, 2.5 is 216000 seconds: 2 days and 43200 seconds, so noon on 1.1.1900.
QDateTime DateTimeOfDayNumber(double dayNumber) {
    const auto seconds = static_cast<qint64>(std::llround(dayNumber * kSecondsPerDay));
    // Plain division rounds towards zero, so negative values are rounded down by hand: -0.25 is
    // -21600 seconds, giving day -1 and a rest of 64800, so 18:00 on 29.12.1899.
    const qint64 days = seconds >= 0 ? seconds / kSecondsPerDay
                                     : -((-seconds + kSecondsPerDay - 1) / kSecondsPerDay);
    const qint64 rest = seconds - days * kSecondsPerDay;
    return QDateTime(DayZero().addDays(days), QTime(0, 0).addSecs(static_cast<int>(rest)));
}

double DayNumberOf(const QDateTime& moment) {
    const qint64 days = DayZero().daysTo(moment.date());
    const int seconds = QTime(0, 0).secsTo(moment.time());
    return static_cast<double>(days) + static_cast<double>(seconds) / kSecondsPerDay;
}

std::vector<StoredBackup> ReadStoredBackups(const std::filesystem::path& file) {
    Database db;
    db.attach(kTable, file, {.codePage = {}, .readOnly = true});
    std::vector<StoredBackup> backups;
    Statement rows = db.prepare("SELECT IDSTOC, DATAORA, OBS FROM Stoc");
    while (rows.step())
        backups.push_back({rows.integer(0), DateTimeOfDayNumber(rows.real(1)), rows.text(2)});
    return backups;
}

// An id that is not in the table matches no row.
void DeleteStoredBackupRow(const std::filesystem::path& file, std::int64_t id) {
    Database db;
    db.attach(kTable, file);
    db.exec("DELETE FROM Stoc WHERE IDSTOC = ?", {id});
}

} // namespace brendok::remote
