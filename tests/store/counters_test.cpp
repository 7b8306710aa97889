#include "store/counters.h"
#include "store/schema.h"
#include "store/settings.h"
#include "support/test_workspace.h"

#include <gtest/gtest.h>
#include <set>
#include <sys/wait.h>
#include <unistd.h>

namespace brendok {
namespace {

using test::TestWorkspace;

TEST(Counters, AMissingOrZeroCounterHandsOutOne) {
    TestWorkspace t;
    CreateTables(t.ws());
    EXPECT_EQ(TakeNextId(t.ws(), "IDAB"), 10000);
    EXPECT_EQ(ReadDataSetting(t.ws(), "INDEX", "IDAB"), "2");
    EXPECT_EQ(TakeNextIdText(t.ws(), "idab"), "2") << "names match without regard to case";
    SetCounterText(t.ws(), "IDDEB", "0");
    EXPECT_EQ(PeekCounter(t.ws(), "IDDEB"), 10000);
    EXPECT_EQ(TakeNextIdText(t.ws(), "IDDEB"), "1");
    SetCounter(t.ws(), "CHITNR", -50000);
    EXPECT_EQ(TakeNextIdText(t.ws(), "CHITNR"), "-5") << "a negative value is handed out as it is";
    EXPECT_EQ(PeekCounterText(t.ws(), "CHITNR"), "-4");
    SetCounterText(t.ws(), "Instiintare de plata", "17");
    EXPECT_EQ(PeekCounterText(t.ws(), "INSTIINTARE DE PLATA"), "17");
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

TEST(Counters, ResyncSetsIdentifierCountersToTheLargestIdentifierPlusOne) {
    TestWorkspace t;
    CreateTables(t.ws());
    t.ws().db().exec("INSERT INTO Abonat (IDAB) VALUES (3), (57), (12)");
    t.ws().db().exec("INSERT INTO DefCont (IDCON) VALUES (4)");
    SetCounter(t.ws(), "IDAB", 900000);
    SetCounter(t.ws(), "IDDEB", 500000);
    SetCounter(t.ws(), "IDURM", 70000);
    const auto set = ResyncCounters(t.ws());
    ASSERT_EQ(set.size(), 6u);
    EXPECT_EQ(set[0], (std::pair<std::string, std::int64_t>{"IDCON", 5}));
    EXPECT_EQ(PeekCounterText(t.ws(), "IDAB"), "58") << "even when the counter was higher";
    EXPECT_EQ(PeekCounterText(t.ws(), "IDDEB"), "1") << "an empty table";
    EXPECT_EQ(PeekCounterText(t.ws(), "IDURM"), "7") << "not set again at start";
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
                Workspace ws(t.paths(), clock, "child");
                std::string taken;
                for (int i = 0; i < kEach; ++i)
                    taken += TakeNextIdText(ws, "IDDEB") + "\n";
                test::WriteFile(out[c], taken);
            } catch (...) {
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
