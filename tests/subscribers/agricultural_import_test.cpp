// Importing an agricultural-register backup into an empty register: which households become
// subscribers and how they are named and numbered, the subscriptions and debits they get, the
// counters and history, the refusals, and that a failure leaves nothing behind. The backups are
// real .rg3 archives written by the independent tools make_rg3.py and bdk_archive.py.
#include "engine/ini_file.h"
#include "platform/delete_folder.h"
#include "store/calendar.h"
#include "store/schema.h"
#include "store/settings.h"
#include "subscribers/agricultural_import.h"
#include "subscribers/register_import_writes.h"
#include "support/register_backup.h"
#include "support/sql_rows.h"
#include "support/temp_folder.h"
#include "support/test_workspace.h"

#include <gtest/gtest.h>

namespace brendok {
namespace {

using test::Rows;

const int kToday = DayNumber(2024, 3, 15);

// Volume 3 is of another type; household 15 lies in it. 16 is cancelled, 17 has members of
// last year only. 12 has no head this year and 13 a nameless one: both are dropped. The head of
// 14 died; 11 has a deceased member besides three living ones.
const char* const kBackup = R"({
 "volumes": [{"IDVOL": 1, "LOCALIT": "SAT", "TIPRA": 1}, {"IDVOL": 2, "LOCALIT": "ORAS", "TIPRA": 1},
             {"IDVOL": 3, "LOCALIT": "SAT", "TIPRA": 2}],
 "households": [
  {"IDID": 11, "IDVOL": 1, "ROL": "R11", "STRADA1": "Lunga", "NR1": "12", "BLOC1": "A2", "APART1": "5"},
  {"IDID": 12, "IDVOL": 1, "ROL": "R12", "STRADA1": "Lunga", "NR1": "7"},
  {"IDID": 13, "IDVOL": 1, "ROL": "R13", "STRADA1": "Alba", "NR1": "1"},
  {"IDID": 14, "IDVOL": 1, "ROL": "R14", "STRADA1": "Alba", "NR1": "", "BLOC1": "C1"},
  {"IDID": 10, "IDVOL": 2, "ROL": "R10", "STRADA1": "Mare", "NR1": "3"},
  {"IDID": 15, "IDVOL": 3, "ROL": "R15", "STRADA1": "Alba", "NR1": "9"},
  {"IDID": 16, "IDVOL": 1, "ROL": "R16", "STRADA1": "Alba", "NR1": "8", "ANULAT": "DA"},
  {"IDID": 17, "IDVOL": 1, "ROL": "R17", "STRADA1": "Alba", "NR1": "6"},
  {"IDID": 18, "IDVOL": 1, "ROL": "R18", "STRADA1": "Alba", "NR1": "3", "SCARA1": "B"}],
 "members": [
  {"IDID": 11, "ANUL": 2024, "RAND": 1, "NUME": "ştefănescu", "INIT": "i", "PRENUME": "ion", "CNP": "1700101123456"},
  {"IDID": 11, "ANUL": 2024, "RAND": 2, "NUME": "Ştefănescu", "PRENUME": "Ana"},
  {"IDID": 11, "ANUL": 2024, "RAND": 3, "NUME": "Ştefănescu", "PRENUME": "Dan"},
  {"IDID": 11, "ANUL": 2024, "RAND": 4, "NUME": "Ştefănescu", "PRENUME": "Gheorghe", "DECEDAT": "DA"},
  {"IDID": 11, "ANUL": 2023, "RAND": 5, "NUME": "Ştefănescu", "PRENUME": "Vechi"},
  {"IDID": 12, "ANUL": 2024, "RAND": 2, "NUME": "Fara", "PRENUME": "Cap"},
  {"IDID": 12, "ANUL": 2023, "RAND": 1, "NUME": "Fost", "PRENUME": "Cap"},
  {"IDID": 13, "ANUL": 2024, "RAND": 1, "NUME": "  ", "PRENUME": "Nimeni"},
  {"IDID": 14, "ANUL": 2024, "RAND": 1, "NUME": "Vasile", "PRENUME": "Ana", "DECEDAT": "DA", "CNP": "2500101123456"},
  {"IDID": 14, "ANUL": 2024, "RAND": 2, "NUME": "Vasile", "PRENUME": "Ion"},
  {"IDID": 10, "ANUL": 2024, "RAND": 1, "NUME": "Ionescu", "PRENUME": "Maria  \"Mia\""},
  {"IDID": 10, "ANUL": 2024, "RAND": 2, "NUME": "Ionescu", "PRENUME": "Radu"},
  {"IDID": 15, "ANUL": 2024, "RAND": 1, "NUME": "Alt", "PRENUME": "Tip"},
  {"IDID": 16, "ANUL": 2024, "RAND": 1, "NUME": "Anulat", "PRENUME": "Ion"},
  {"IDID": 17, "ANUL": 2023, "RAND": 1, "NUME": "Plecat", "PRENUME": "Ion"},
  {"IDID": 18, "ANUL": 2024, "RAND": 1, "NUME": "Mare", "PRENUME": "Familie"},
  {"IDID": 18, "ANUL": 2024, "RAND": 2, "NUME": "Mare", "PRENUME": "B"},
  {"IDID": 18, "ANUL": 2024, "RAND": 3, "NUME": "Mare", "PRENUME": "C"},
  {"IDID": 18, "ANUL": 2024, "RAND": 4, "NUME": "Mare", "PRENUME": "D"},
  {"IDID": 18, "ANUL": 2024, "RAND": 5, "NUME": "Mare", "PRENUME": "E"}]
})";

// What each pass of the import reported: its description and how many steps it was told of
// and made.
struct Pass {
    std::string description;
    int total = 0;
    int steps = 0;
    bool operator==(const Pass&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Pass& p) {
    return out << p.description << " " << p.steps << "/" << p.total;
}

class AgriculturalImportTest : public ::testing::Test {
protected:
    AgriculturalImportTest() {
        CreateTables(t.ws());
        // A charge for everybody with a penalty counted in days; a per-person charge for 2 to
        // 3 persons, every three months on the 31st, with a penalty from a month later; a
        // one-off charge and one stopped before the start, which the import leaves alone.
        db().exec("INSERT INTO DefCont (IDCON, DENUM, RATA, PRETFIX, PEPERS, ZIUAIMP, PERLUNI, "
                  "MINPERS, MAXPERS, PENAL, PENALPE, PENALDELA, PENALDELAP, MAXSOLD, DATASTART, "
                  "DATASTOP) VALUES "
                  "(1, 'Salubrizare', 10, '', '-', 5, 1, 0, 0, 1, 'zi', 15, 'ziua', '-', ?1, 0), "
                  "(2, 'Taxa pers', 2.5, '', 'X', 31, 3, 2, 3, 2, 'luna', 1, 'luna', 'X', ?1, 0), "
                  "(3, 'Duplicat', 5, '', '-', 0, 0, 0, 0, 0, 'luna', 0, 'ziua', '-', ?1, 0), "
                  "(4, 'Veche', 7, '', '-', 5, 1, 0, 0, 0, 'luna', 3, 'luna', '-', ?1, ?2)",
                  {DayNumber(2020, 1, 1), DayNumber(2023, 6, 1)});
    }
    Database& db() { return t.ws().db(); }

    // Unpacks `description` written as a backup; the work folder.
    std::filesystem::path Unpacked(const std::string& description = kBackup) {
        test::MakeRegisterBackup(archive, description);
        const UnpackedBackup u = UnpackRegisterBackup(t.ws(), archive);
        EXPECT_EQ(u.outcome, UnpackOutcome::Unpacked) << u.problem;
        return u.folder;
    }
    ImportResult Import(int startDay, const PassProgress* progress = nullptr) {
        return ImportRegisterHouseholds(t.ws(), Unpacked(), startDay, progress);
    }
    std::string Counter(const char* name) { return ReadDataSetting(t.ws(), "INDEX", name); }
    // Nothing of an import is in the data folder.
    void ExpectNothingWritten() {
        for (const char* table : {"Abonat", "AbOm", "Debite", "Log"})
            EXPECT_EQ(Rows(db(), std::string("SELECT COUNT(*) FROM ") + table), "0;") << table;
        for (const char* counter : {"IDAB", "IDSERV", "IDDEB"})
            EXPECT_EQ(Counter(counter), "") << counter;
    }

    test::TestWorkspace t{kToday};
    test::TempFolder files;
    std::filesystem::path archive = files / "gospodarii.rg3";
};

TEST_F(AgriculturalImportTest, HouseholdsBecomeSubscribersNumberedInAddressOrder) {
    const int start = DayNumber(2023, 11, 20);
    const ImportResult r = Import(start);
    EXPECT_EQ(r.outcome, ImportOutcome::Imported);
    EXPECT_EQ(r.year, 2024);
    EXPECT_EQ(r.subscribers, 4);
    const std::string in = std::to_string(start);
    // ORAS before SAT; Alba before Lunga; the dropped 13 and 12 leave no gap. Persons count
    // living members of this year; a deceased head keeps the household, noted.
    EXPECT_EQ(Rows(db(), "SELECT IDAB, NUME, ROL, CNP, LOC, STRADA, NR, DATAIN, DATAOUT, "
                         "DATASCUT, NRPERS, OBS, TIPPF FROM Abonat"),
              "1|IONESCU MARIA MIA|R10||ORAS|Mare|3|" + in + "|0|0|2||;" +
                  "2|VASILE ANA|R14|2500101123456|SAT|Alba|BL.C1|" + in + "|0|0|1|Decedat|;" +
                  "3|MARE FAMILIE|R18||SAT|Alba|3 SC.B|" + in + "|0|0|5||;" +
                  "4|ŞTEFĂNESCU I. ION|R11|1700101123456|SAT|Lunga|12 BL.A2 AP.5|" + in +
                  "|0|0|3||;");
}

TEST_F(AgriculturalImportTest, EveryChargeInForceIsGivenAndPerPersonOnesWithinTheirBand) {
    const ImportResult r = Import(DayNumber(2023, 11, 20));
    EXPECT_EQ(r.subscriptions, 6);
    const std::string start = std::to_string(DayNumber(2023, 11, 20));
    // The band 2..3 holds subscribers 1 (2 persons) and 4 (3 persons), at 2.50 a person.
    EXPECT_EQ(Rows(db(), "SELECT IDSERV, IDAB, IDCON, DENUM, RATA, ZIUAIMP, PERLUNI, PENAL, "
                         "PENALPE, PENALDELA, PENALDELAP, MAXSOLD, DATASTART, DATASTOP, LUNAADD "
                         "FROM AbOm WHERE IDSERV IN (1, 4, 5, 6) ORDER BY IDSERV"),
              "1|1|1|Salubrizare|10.0|5|1|1.0|zi|15|ziua|-|" + start + "|0|202403;" +
                  "4|4|1|Salubrizare|10.0|5|1|1.0|zi|15|ziua|-|" + start + "|0|202403;" +
                  "5|1|2|Taxa pers|5.0|31|3|2.0|luna|1|luna|X|" + start + "|0|202402;" +
                  "6|4|2|Taxa pers|7.5|31|3|2.0|luna|1|luna|X|" + start + "|0|202402;");
    EXPECT_EQ(Rows(db(), "SELECT IDCON, COUNT(*) FROM AbOm GROUP BY IDCON"), "1|4;2|2;");
}

TEST_F(AgriculturalImportTest, DebitsRunFromTheStartMonthsBillingDayUpToToday) {
    const ImportResult r = Import(DayNumber(2023, 11, 20));
    EXPECT_EQ(r.debits, 4 * 5 + 2 * 2);
    std::string monthly;
    for (const auto& [y, m] : {std::pair{2023, 11}, {2023, 12}, {2024, 1}, {2024, 2}, {2024, 3}}) {
        const int day = DayNumber(y, m, 5);
        monthly += std::to_string(day) + "|" + std::to_string(y * 100 + m) +
                   "|Salubrizare|10.0|10.0|1.0|zi|" + std::to_string(day + 15) + "|-;";
    }
    // Numbered per subscription in turn: subscription 1 has debits 1 to 5. The penalty starts
    // 15 days after each debit.
    EXPECT_EQ(Rows(db(), "SELECT DATADEB, LUNADEB, DENUM, RATA, SOLD, PENAL, PENALPE, PENALDATA, "
                         "MAXSOLD FROM Debite WHERE IDSERV = 1 ORDER BY IDDEB"),
              monthly);
    EXPECT_EQ(Rows(db(), "SELECT MIN(IDDEB), MAX(IDDEB), IDAB, IDCON FROM Debite WHERE IDSERV = 1"),
              "1|5|1|1;");
    // Quarterly on the 31st: 30 November, then 29 February (the month has no 31st), and May
    // would be after today. The penalty starts a calendar month later.
    EXPECT_EQ(Rows(db(), "SELECT IDDEB, IDAB, DATADEB, LUNADEB, RATA, SOLD, PENALDATA FROM "
                         "Debite WHERE IDSERV = 6 ORDER BY IDDEB"),
              "23|4|" + std::to_string(DayNumber(2023, 11, 30)) + "|202311|7.5|7.5|" +
                  std::to_string(DayNumber(2023, 12, 30)) + ";24|4|" +
                  std::to_string(DayNumber(2024, 2, 29)) + "|202402|7.5|7.5|" +
                  std::to_string(DayNumber(2024, 3, 29)) + ";");
    EXPECT_EQ(Rows(db(), "SELECT COUNT(DISTINCT IDDEB), MAX(IDDEB) FROM Debite"), "24|24;");
}

TEST(AgriculturalImportDays, BillingDaysFromTheStartMonthUpToToday) {
    const struct {
        const char* name;
        int start;
        int ziuaimp;
        int perluni;
        std::vector<int> days;
    } cases[] = {
        {"start after the billing day still bills its month",
         DayNumber(2024, 2, 20),
         5,
         1,
         {DayNumber(2024, 2, 5), DayNumber(2024, 3, 5)}},
        {"today itself is billed", DayNumber(2024, 3, 1), 15, 1, {DayNumber(2024, 3, 15)}},
        {"a start after today gives one debit",
         DayNumber(2024, 6, 10),
         5,
         1,
         {DayNumber(2024, 6, 5)}},
        {"a day the month lacks falls on its last, and is whole again later",
         DayNumber(2023, 11, 1),
         31,
         2,
         {DayNumber(2023, 11, 30), DayNumber(2024, 1, 31)}},
        {"day 0 is the first", DayNumber(2024, 3, 10), 0, 1, {DayNumber(2024, 3, 1)}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ImportDebitDays(c.start, c.ziuaimp, c.perluni, kToday), c.days);
    }
}

TEST_F(AgriculturalImportTest, AStartAfterTodayStillGivesEachSubscriptionOneDebit) {
    const ImportResult r = Import(DayNumber(2024, 6, 10));
    EXPECT_EQ(r.debits, r.subscriptions);
    EXPECT_EQ(Rows(db(), "SELECT DISTINCT DATADEB, LUNADEB FROM Debite WHERE IDCON = 1"),
              std::to_string(DayNumber(2024, 6, 5)) + "|202406;");
    EXPECT_EQ(Rows(db(), "SELECT DISTINCT LUNAADD FROM AbOm ORDER BY 1"), "202406;");
}

TEST_F(AgriculturalImportTest, SetsTheCountersAndWritesTheHistory) {
    Import(DayNumber(2023, 11, 20));
    EXPECT_EQ(Counter("IDAB"), "5");
    EXPECT_EQ(Counter("IDSERV"), "7");
    EXPECT_EQ(Counter("IDDEB"), "25");
    EXPECT_EQ(Rows(db(), "SELECT ACTIUNE, UTILIZATOR FROM Log"),
              "Preluare date din Registrul Agricol.|PC-CASA - ion;");
}

TEST_F(AgriculturalImportTest, ReportsEachPassRowByRow) {
    std::vector<Pass> passes;
    PassProgress progress;
    progress.begin = [&](const std::string& d, int total) { passes.push_back({d, total, 0}); };
    progress.step = [&] { ++passes.back().steps; };
    Import(DayNumber(2023, 11, 20), &progress);
    // Six households of this year are read; four of them have a named head.
    EXPECT_EQ(passes, (std::vector<Pass>{{"Preiau gospodariile...", 0, 0},
                                         {"Preiau gospodariile...", 6, 6},
                                         {"Numerotare Abonati...", 4, 4},
                                         {"Adaug ab. Salubrizare", 4, 4},
                                         {"Adaug ab. Taxa pers", 4, 4},
                                         {"Adaug Debitele...", 6, 6}}));
}

TEST_F(AgriculturalImportTest, UnpackingRefusesWhatIsNoRegisterBackup) {
    const struct {
        const char* name;
        std::string description; // empty: the archive is not an archive at all
        UnpackOutcome outcome;
    } cases[] = {
        {"no Cap1", R"({"volumes": [], "households": []})", UnpackOutcome::NotAgriculturalBackup},
        {"Cap1 alone", R"({"members": []})", UnpackOutcome::NotAgriculturalBackup},
        {"names in capitals",
         R"({"volumes": [], "households": [], "members": [], "names": {"members": "CAP1.DBF"}})",
         UnpackOutcome::Unpacked},
        {"not an archive", "", UnpackOutcome::ArchiveUnreadable},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.description.empty())
            test::WriteFile(archive, "this is not an archive");
        else
            test::MakeRegisterBackup(archive, c.description);
        const UnpackedBackup u = UnpackRegisterBackup(t.ws(), archive);
        EXPECT_EQ(u.outcome, c.outcome);
        EXPECT_EQ(u.folder.parent_path(), t.paths().tempFolder);
        EXPECT_EQ(u.folder.filename().string().rfind("TmpRA", 0), 0u);
        EXPECT_EQ(u.outcome == UnpackOutcome::ArchiveUnreadable, !u.problem.empty()) << u.problem;
        DeleteFolder(u.folder);
    }
    EXPECT_EQ(UnpackRegisterBackup(t.ws(), files / "missing.rg3").outcome,
              UnpackOutcome::ArchiveUnreadable);
    ExpectNothingWritten();
}

TEST_F(AgriculturalImportTest, NoHouseholdOfThisYearWritesNothing) {
    // Today's year counts, not the start date's: the backup only has members of 2024.
    t.clock().set(LocalTime{DayNumber(2025, 1, 10), 0});
    const ImportResult r = Import(DayNumber(2024, 6, 1));
    EXPECT_EQ(r.outcome, ImportOutcome::NoHouseholds);
    EXPECT_EQ(r.year, 2025);
    ExpectNothingWritten();
}

TEST_F(AgriculturalImportTest, ARegisterWithSubscribersIsLeftAlone) {
    db().exec("INSERT INTO Abonat (IDAB, NUME) VALUES (7, 'DEJA')");
    EXPECT_EQ(Import(DayNumber(2024, 1, 1)).outcome, ImportOutcome::RegisterNotEmpty);
    EXPECT_EQ(Rows(db(), "SELECT IDAB, NUME FROM Abonat"), "7|DEJA;");
    EXPECT_EQ(Rows(db(), "SELECT COUNT(*) FROM AbOm"), "0;");
    EXPECT_EQ(Rows(db(), "SELECT COUNT(*) FROM Log"), "0;");
}

TEST_F(AgriculturalImportTest, AFailureOnTheWayLeavesNothingOfTheImport) {
    const std::filesystem::path folder = Unpacked();
    db().exec("DROP TABLE Debite"); // the engine forgets it: writing the debits fails
    EXPECT_ANY_THROW(ImportRegisterHouseholds(t.ws(), folder, DayNumber(2023, 11, 20)));
    for (const char* table : {"Abonat", "AbOm", "Log"})
        EXPECT_EQ(Rows(db(), std::string("SELECT COUNT(*) FROM ") + table), "0;") << table;
    for (const char* counter : {"IDAB", "IDSERV", "IDDEB"})
        EXPECT_EQ(Counter(counter), "") << counter;
    // The backup's tables were let go.
    for (const std::string& table : db().tableNames())
        EXPECT_EQ(table.find("TmpRA"), std::string::npos) << table;
    t.reopen();
    EXPECT_EQ(ImportRegisterHouseholds(t.ws(), folder, DayNumber(2023, 11, 20)).outcome,
              ImportOutcome::Imported);
}

} // namespace
} // namespace brendok
