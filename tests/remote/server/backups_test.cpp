// Backups on the service: storing one, the Stoc list read back with our table engine, fetching
// it byte for byte, deleting it, and one account's backups out of another's reach.
#include "engine/database.h"
#include "service_fixture.h"
#include "support/temp_folder.h"

#include <QDate>
#include <filesystem>
#include <gtest/gtest.h>

namespace brendok::test {
namespace {

namespace fs = std::filesystem;

using BackupServiceBackups = BackupServiceTest;

const Lines kStored = {"/MSG_DLG Salvarea a fost stocata pe server."};
const Lines kNoSuchBackup = {"/MSG_DLG Salvarea nu exista."};

// One row of the list as the tests compare it. dayNumber counts days from 30 December 1899, the
// same base as TodayNumber, with the time of day as the fraction: 18:00 adds 0.75.
struct StocRow {
    std::int64_t id = 0;
    double dayNumber = 0;
    std::string note;
};

// The rows of the Stoc table a /GET_STOC answer carried, in the file's order.
std::vector<StocRow> StocRows(const ServiceReply& reply) {
    // EXPECT rather than ASSERT, because gtest's ASSERT macros return without a value and so
    // cannot stand in a function that returns one. After a mismatch the code below still runs.
    EXPECT_EQ(reply.attachmentNames, Lines{"Stoc.dbf"});
    Database db;
    db.attach("Stoc", reply.folder / "Stoc.dbf", {"", true});
    EXPECT_EQ(db.columnNames("Stoc"), (Lines{"IDSTOC", "DATAORA", "OBS"}));
    Statement rows = db.prepare("SELECT IDSTOC, DATAORA, OBS FROM Stoc");
    std::vector<StocRow> result;
    while (rows.step())
        result.push_back({rows.integer(0), rows.real(1), rows.text(2)});
    return result;
}

// Whole days from 30 December 1899 to today's local date, so 1 January 1900 would be 2. It has no
// fraction, unlike the times in the list.
double TodayNumber() {
    return static_cast<double>(QDate(1899, 12, 30).daysTo(QDate::currentDate()));
}

TEST_F(BackupServiceBackups, AStoredBackupIsListedFetchedWholeAndDeleted) {
    confirmedAccount("ana@test.ro", "PAROLA-ANA");
    const fs::path first = archive("one/Srv", 200000); // several pieces each way
    const fs::path second = archive("two/Srv", 10);
    // Ten characters longer than what the list gives back: the upload is still accepted, and the
    // note comes back cut to its first 120.
    const std::string longNote(130, 'n');
    EXPECT_EQ(ask("ana@test.ro", "PAROLA-ANA", {"/PUT_FILE Luna mai"}, {first}).lines, kStored);
    EXPECT_EQ(ask("ana@test.ro", "PAROLA-ANA", {"/PUT_FILE " + longNote}, {second}).lines, kStored);

    const std::vector<StocRow> rows = StocRows(ask("ana@test.ro", "PAROLA-ANA", {"/GET_STOC"}));
    ASSERT_EQ(rows.size(), 2u);
    // Ids grow in the order of upload, and the list keeps that order, so rows[0] is the first
    // archive in the rest of the test.
    EXPECT_LT(rows[0].id, rows[1].id);
    EXPECT_EQ(rows[0].note, "Luna mai");
    EXPECT_EQ(rows[1].note, std::string(120, 'n'));
    for (const StocRow& row : rows) {
        // The window is wide enough for a midnight passing during the test or a date that differs
        // by time zone. With today as 45000, it takes 44999 up to, but not including, 45002.
        EXPECT_GE(row.dayNumber, TodayNumber() - 1);
        EXPECT_LT(row.dayNumber, TodayNumber() + 2);
    }

    const std::string id = std::to_string(rows[0].id);
    const ServiceReply fetched = ask("ana@test.ro", "PAROLA-ANA", {"/GET_FILE " + id});
    // A successful fetch has no message line; the archive itself is the answer, attached under its
    // bare id.
    EXPECT_EQ(fetched.lines, Lines{});
    ASSERT_EQ(fetched.attachmentNames, Lines{id});
    EXPECT_EQ(ReadFile(fetched.folder / id), ReadFile(first));

    EXPECT_EQ(ask("ana@test.ro", "PAROLA-ANA", {"/DEL " + id}).lines,
              Lines{"/MSG_DLG Salvarea a fost stearsa."});
    // A backup already deleted is answered just like one that never existed, for /DEL and for
    // /GET_FILE.
    EXPECT_EQ(ask("ana@test.ro", "PAROLA-ANA", {"/DEL " + id}).lines, kNoSuchBackup);
    EXPECT_EQ(ask("ana@test.ro", "PAROLA-ANA", {"/GET_FILE " + id}).lines, kNoSuchBackup);
    const std::vector<StocRow> left = StocRows(ask("ana@test.ro", "PAROLA-ANA", {"/GET_STOC"}));
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0].id, rows[1].id);
    EXPECT_EQ(ask("ana@test.ro", "PAROLA-ANA", {"/DEL " + std::to_string(rows[1].id)}).lines,
              Lines{"/MSG_DLG Salvarea a fost stearsa."});
    EXPECT_TRUE(StocRows(ask("ana@test.ro", "PAROLA-ANA", {"/GET_STOC"})).empty());
    // The archives must be gone from the disk too, not just from the list. The account's folder
    // itself has to remain, since is_empty throws on a missing path.
    EXPECT_TRUE(fs::is_empty(service().dataFolder() / "files" / "1"));
}

TEST_F(BackupServiceBackups, AnAccountReachesOnlyItsOwnBackups) {
    confirmedAccount("ana@test.ro", "PAROLA-ANA");
    confirmedAccount("ion@test.ro", "PAROLA-ION");
    const fs::path archiveOfAna = archive("ana/Srv", 5000);
    ASSERT_EQ(ask("ana@test.ro", "PAROLA-ANA", {"/PUT_FILE a Anei"}, {archiveOfAna}).lines,
              kStored);
    const std::string id =
        std::to_string(StocRows(ask("ana@test.ro", "PAROLA-ANA", {"/GET_STOC"})).at(0).id);

    // Another account's id, a path climbing into Ana's folder and an id nobody has all get the
    // same answer, so Ion cannot learn which ids exist.
    for (const Lines& commands : {Lines{"/GET_FILE " + id}, Lines{"/DEL " + id},
                                  Lines{"/GET_FILE ../1/" + id}, Lines{"/DEL 999"}}) {
        const ServiceReply reply = ask("ion@test.ro", "PAROLA-ION", commands);
        EXPECT_EQ(reply.lines, kNoSuchBackup) << commands[0];
        EXPECT_TRUE(reply.attachmentNames.empty());
    }
    EXPECT_TRUE(StocRows(ask("ion@test.ro", "PAROLA-ION", {"/GET_STOC"})).empty());
    // Ion's /DEL must not only be answered with a refusal but also have left Ana's archive intact.
    const ServiceReply stillThere = ask("ana@test.ro", "PAROLA-ANA", {"/GET_FILE " + id});
    ASSERT_EQ(stillThere.attachmentNames, Lines{id});
    EXPECT_EQ(ReadFile(stillThere.folder / id), ReadFile(archiveOfAna));
}

TEST_F(BackupServiceBackups, AnAccountKeepsItsNewestBackupsUpToTheLimit) {
    startService({QStringLiteral("--max-backups"), QStringLiteral("2")});
    confirmedAccount("ana@test.ro", "PAROLA-ANA");
    for (const std::string note : {"unu", "doi", "trei"}) {
        // The third upload is over the limit of 2, yet it is answered as stored: room is made by
        // dropping the oldest, "unu", not by refusing the newest.
        ASSERT_EQ(
            ask("ana@test.ro", "PAROLA-ANA", {"/PUT_FILE " + note}, {archive(note + "/Srv", 100)})
                .lines,
            kStored);
    }
    const std::vector<StocRow> rows = StocRows(ask("ana@test.ro", "PAROLA-ANA", {"/GET_STOC"}));
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].note, "doi");
    EXPECT_EQ(rows[1].note, "trei");
    // Counts the files on the disk as well, so a row dropped from the list while its archive
    // stayed behind would fail here.
    EXPECT_EQ(std::distance(fs::directory_iterator(service().dataFolder() / "files" / "1"),
                            fs::directory_iterator()),
              2);
}

TEST_F(BackupServiceBackups, AfterACrashTheRecordsStayAndWhatWasHalfDoneGoes) {
    confirmedAccount("ana@test.ro", "PAROLA-ANA");
    const fs::path kept = archive("kept/Srv", 3000);
    ASSERT_EQ(ask("ana@test.ro", "PAROLA-ANA", {"/PUT_FILE pastrata"}, {kept}).lines, kStored);
    // What a stop part-way leaves: an archive placed but never recorded, a request half in.
    const fs::path stray = service().dataFolder() / "files" / "1" / "77.bdk";
    // The stray lies in the same folder as the recorded archive, so the clean-up has to go by the
    // records and not by the place.
    WriteFile(stray, "neinregistrata");
    fs::create_directories(service().dataFolder() / "tmp" / "c-abc123");
    WriteFile(service().dataFolder() / "tmp" / "c-abc123" / "cerere.cmd", "/PUT_FI");

    service().restart();
    // Checked right after the restart, before any request, so the clean-up cannot depend on a
    // client connecting.
    EXPECT_FALSE(fs::exists(stray));
    EXPECT_TRUE(fs::is_empty(service().dataFolder() / "tmp"));
    const std::vector<StocRow> rows = StocRows(ask("ana@test.ro", "PAROLA-ANA", {"/GET_STOC"}));
    ASSERT_EQ(rows.size(), 1u);
    const std::string id = std::to_string(rows[0].id);
    const ServiceReply fetched = ask("ana@test.ro", "PAROLA-ANA", {"/GET_FILE " + id});
    ASSERT_EQ(fetched.attachmentNames, Lines{id});
    EXPECT_EQ(ReadFile(fetched.folder / id), ReadFile(kept));
}

} // namespace
} // namespace brendok::test
