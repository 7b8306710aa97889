/*
 * Checks the named counters that hand out identifiers: taking one or a block, peeking, repair from
 * the tables, and taking from two processes at once. Tests build their own TestWorkspace and run
 * CreateTables before touching a counter. A take returns the current value and stores the one
 * after it, while a peek leaves the value in place, so a peek after a take shows what was stored.
 * When an identifier counter is missing or unusable, its value is worked out from the largest
 * identifier already in its table.
 */
#include "store/counters.h"
#include "store/schema.h"
#include "store/settings.h"
#include "support/temp_folder.h"
#include "support/test_workspace.h"

#include <gtest/gtest.h>
#include <optional>
#include <set>
#include <sys/wait.h>
#include <unistd.h>

namespace brendok {
namespace {

using test::TestWorkspace;

TEST(Counters, AMissingOrZeroCounterHandsOutOne) {
    TestWorkspace t;
    CreateTables(t.ws());
    // The numeric form counts in ten-thousandths: the first identifier, 1, comes back as 10000,
    // and the settings text then reads 2.
    EXPECT_EQ(TakeNextId(t.ws(), "IDAB"), 10000);
    EXPECT_EQ(ReadDataSetting(t.ws(), "INDEX", "IDAB"), "2");
    EXPECT_EQ(TakeNextIdText(t.ws(), "idab"), "2") << "names match without regard to case";
    SetCounterText(t.ws(), "IDDEB", "0");
    EXPECT_EQ(PeekCounter(t.ws(), "IDDEB"), 10000);
    EXPECT_EQ(TakeNextIdText(t.ws(), "IDDEB"), "1");
    // -50000 is -5 in ten-thousandths, and taking it leaves -5 + 1 = -4. For IDCHIT, in a later
    // test, -5 counts as junk, so whether a negative is accepted depends on the counter.
    SetCounter(t.ws(), "CHITNR", -50000);
    EXPECT_EQ(TakeNextIdText(t.ws(), "CHITNR"), "-5") << "a negative value is handed out as it is";
    EXPECT_EQ(PeekCounterText(t.ws(), "CHITNR"), "-4");
    SetCounterText(t.ws(), "Instiintare de plata", "17");
    EXPECT_EQ(PeekCounterText(t.ws(), "INSTIINTARE DE PLATA"), "17");
}

TEST(Counters, AnIdentifierCounterHandsOutRecordIds) {
    TestWorkspace t;
    CreateTables(t.ws());
    SetCounterText(t.ws(), "IDCON", "41");
    EXPECT_EQ(TakeNextRecordId(t.ws(), "IDCON"), RecordId(41));
    EXPECT_EQ(TakeNextRecordId(t.ws(), "idcon"), RecordId(42));
    EXPECT_EQ(PeekCounterText(t.ws(), "IDCON"), "43");
}

TEST(Counters, ABlockOfIdentifiersIsTakenAtOnce) {
    TestWorkspace t;
    CreateTables(t.ws());
    SetCounterText(t.ws(), "IDDCHIT", "41");
    EXPECT_EQ(TakeNextIdTexts(t.ws(), "IDDCHIT", 3), (std::vector<std::string>{"41", "42", "43"}));
    EXPECT_EQ(PeekCounterText(t.ws(), "IDDCHIT"), "44");
    EXPECT_TRUE(TakeNextIdTexts(t.ws(), "IDDCHIT", 0).empty());
    EXPECT_EQ(PeekCounterText(t.ws(), "IDDCHIT"), "44");
    EXPECT_EQ(TakeNextIdTexts(t.ws(), "NEW", 2), (std::vector<std::string>{"1", "2"}));
}

TEST(Counters, ResyncTakesTheLargerOfTheCounterAndTheLargestIdentifierPlusOne) {
    TestWorkspace t;
    CreateTables(t.ws());
    t.ws().db().exec("INSERT INTO Abonat (IDAB) VALUES (3), (57), (12)");
    t.ws().db().exec("INSERT INTO DefCont (IDCON) VALUES (4)");
    t.ws().db().exec("INSERT INTO AbOm (IDSERV) VALUES (8)");
    // IDAB has 90 against 57 + 1 = 58 and keeps 90; IDSERV has 3 against 8 + 1 = 9 and moves up to
    // 9. IDCON gets no counter here and takes 4 + 1 = 5 from its table.
    SetCounter(t.ws(), "IDAB", 900000);
    SetCounter(t.ws(), "IDSERV", 30000);
    SetCounter(t.ws(), "IDDEB", 500000);
    SetCounter(t.ws(), "IDURM", 70000);
    const auto set = ResyncCounters(t.ws());
    ASSERT_EQ(set.size(), 6u);
    // ResyncedCounter carries the whole identifier, 5, not the 50000 that SetCounter would take
    // for it.
    EXPECT_EQ(set[0], (ResyncedCounter{"IDCON", 5, {}}));
    EXPECT_EQ(PeekCounterText(t.ws(), "IDAB"), "90") << "a counter never goes backwards";
    EXPECT_EQ(PeekCounterText(t.ws(), "IDSERV"), "9") << "nor lags behind its table";
    EXPECT_EQ(PeekCounterText(t.ws(), "IDDEB"), "50");
    EXPECT_EQ(PeekCounterText(t.ws(), "IDCHIT"), "1") << "an empty table";
    EXPECT_EQ(PeekCounterText(t.ws(), "IDURM"), "7") << "not set again at start";
}

// A settings file that lost its counters, or holds junk in them, must not make identifiers
// start again at 1 while the tables hold them already.
TEST(Counters, ALostOrJunkCounterIsTakenFromItsTableAndTheRepairIsNoted) {
    const struct Case {
        const char* what;
        std::optional<std::string> stored; // nullopt: no key at all
    } cases[] = {
        {"missing", std::nullopt},
        {"empty", ""},
        {"zero", "0"},
        {"text", "abc"},
        {"negative", "-5"},
        {"fraction", "12.5"},
        {"twenty digits", "12345678901234567890"},
        {"bytes", "\x01\x02\xff"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestWorkspace t;
        CreateTables(t.ws());
        t.ws().db().exec("INSERT INTO Chitante (IDCHIT) VALUES (40), (57)");
        if (c.stored)
            SetCounterText(t.ws(), "IDCHIT", *c.stored);
        EXPECT_EQ(TakeNextIdText(t.ws(), "IDCHIT"), "58");
        EXPECT_EQ(TakeNextIdText(t.ws(), "IDCHIT"), "59");
        // Only the first take repairs: it hands out 57 + 1 = 58 and stores a usable 59, so the
        // second take adds no further note.
        ASSERT_EQ(t.ws().repairs().size(), 1u);
        EXPECT_NE(t.ws().repairs()[0].find("counter IDCHIT"), std::string::npos)
            << t.ws().repairs()[0];
        EXPECT_NE(t.ws().repairs()[0].find("set from Chitante to 58"), std::string::npos)
            << t.ws().repairs()[0];
    }
}

TEST(Counters, ASettingsFileOfJunkOrNoneAtAllHandsOutNoIdentifierTwice) {
    // The explicit length of 19 keeps the zero byte in the string; built from the bare literal,
    // the string would stop in front of it.
    const std::optional<std::string> contents[] = {
        "", std::string("\x7f\x45\x4c\x46 random bytes \x00\x01", 19), std::nullopt};
    for (const auto& content : contents) {
        TestWorkspace t;
        CreateTables(t.ws());
        t.ws().db().exec("INSERT INTO Debite (IDDEB) VALUES (130000)");
        const auto file = t.dataFolder() / "Brendok.set";
        std::filesystem::remove(file);
        if (content)
            test::WriteFile(file, *content);
        // The peek already answers 130000 + 1 without using the number up, so the block that
        // follows starts at the same 130001.
        EXPECT_EQ(PeekCounterText(t.ws(), "IDDEB"), "130001");
        EXPECT_EQ(TakeNextIdTexts(t.ws(), "IDDEB", 2),
                  (std::vector<std::string>{"130001", "130002"}));
        const auto set = ResyncCounters(t.ws());
        EXPECT_EQ(set[3], (ResyncedCounter{"IDDEB", 130003, {}}));
    }
}

// Two programs on two workstations taking identifiers from one shared data folder at once.
TEST(Counters, TwoProcessesNeverTakeTheSameIdentifier) {
    TestWorkspace t;
    CreateTables(t.ws());
    constexpr int kEach = 1000;
    const std::filesystem::path out[2] = {t.paths().programFolder / "a.txt",
                                          t.paths().programFolder / "b.txt"};
    pid_t children[2];
    for (int c = 0; c < 2; ++c) {
        children[c] = ::fork();
        ASSERT_GE(children[c], 0);
        if (children[c] == 0) {
            int status = 0;
            try {
                FixedClock clock({45000, 0});
                // Each child opens its own Workspace on the same paths instead of using the one
                // inherited through fork, so the two meet only in the shared files.
                Workspace ws(t.paths(), clock, "child");
                std::string taken;
                for (int i = 0; i < kEach; ++i)
                    taken += TakeNextIdText(ws, "IDDEB") + "\n";
                test::WriteFile(out[c], taken);
            } catch (...) {
                // An exception must end as an exit status: if it left this block, the child would
                // carry on as a second copy of the test runner. For the same reason the child
                // leaves through _exit.
                status = 1;
            }
            ::_exit(status);
        }
    }
    for (pid_t child : children) {
        int status = 0;
        ::waitpid(child, &status, 0);
        ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    // The set drops repeats, so a number handed to both children would leave fewer than 2000
    // distinct lines while the total stayed at 2000.
    std::set<std::string> distinct;
    std::size_t total = 0;
    for (const auto& file : out) {
        std::istringstream lines(test::ReadFile(file));
        for (std::string line; std::getline(lines, line); ++total)
            distinct.insert(line);
    }
    EXPECT_EQ(total, 2u * kEach);
    EXPECT_EQ(distinct.size(), 2u * kEach);
    EXPECT_EQ(PeekCounterText(t.ws(), "IDDEB"), "2001");
}

} // namespace
} // namespace brendok
