/*
 * Checks Romanian ordering through its two entry points: CompareRomanian, which compares two
 * strings directly, and RomanianSortKey, whose keys are compared as plain strings. Both must give
 * the same order, so most cases go through both. Malformed bytes and use from several threads are
 * covered as well.
 */
#include "text/romanian_collation.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <vector>

namespace brendok {
namespace {

// Sorts by keys computed once, keeping equal names in the order given.
std::vector<std::string> SortedByKeys(const std::vector<std::string>& names) {
    // The key comes first and the name second, so that the sort can look at the key alone.
    std::vector<std::pair<std::string, std::string>> keyed;
    for (const std::string& name : names)
        keyed.emplace_back(RomanianSortKey(name), name);
    // Comparing whole pairs would settle equal keys by the bytes of the names. Looking only at the
    // key, with a stable sort, leaves "ŞERBAN ION" and "ȘERBAN ION" in the order given.
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<std::string> sorted;
    for (auto& [key, name] : keyed)
        sorted.push_back(name);
    return sorted;
}

// Reduces a comparison result to -1, 0 or 1, so the tests depend on its sign and not its size.
int Sign(int n) {
    return (n > 0) - (n < 0);
}

TEST(RomanianCollation, NamesSortInTheRomanianAlphabet) {
    const std::vector<std::string> given = {
        "ZAMFIR", "ŞERBAN ION", "ȚIGANU", "TUDOR",     "ÎONESCU", "ȘERBAN ANA", "SAVA",
        "ION",    "ÂRDELEAN",   "ĂLEXE",  "ANA",       "SZABO",   "ŢEPEŞ",      "TZARA",
        "ŞTEFAN", "ȘERBAN ION", "BRAN",   "ANA MARIA", "IZVOR",   "ANAMARIA",   "ANTON"};
    // Ă, Â, Î, Ș and Ț are letters of their own, each after its base letter: SZABO comes before
    // ȘERBAN, and IZVOR before ÎONESCU.
    const std::vector<std::string> expected = {
        "ANA", "ANA MARIA", "ANAMARIA", "ANTON", "ĂLEXE", "ÂRDELEAN", "BRAN", "ION", "IZVOR",
        "ÎONESCU", "SAVA", "SZABO", "ȘERBAN ANA",
        // The two spellings of one name rank the same and keep the order they were given in.
        "ŞERBAN ION", "ȘERBAN ION", "ŞTEFAN", "TUDOR", "TZARA", "ŢEPEŞ", "ȚIGANU", "ZAMFIR"};
    EXPECT_EQ(SortedByKeys(given), expected);

    // The compare function agrees with the keys on every pair.
    for (const std::string& a : given) {
        for (const std::string& b : given) {
            SCOPED_TRACE(a + " / " + b);
            const std::string ka = RomanianSortKey(a);
            const std::string kb = RomanianSortKey(b);
            EXPECT_EQ(Sign(CompareRomanian(a, b)), ka < kb ? -1 : kb < ka ? 1 : 0);
        }
    }
}

// Each row is tried in both directions and through the keys. A sign of 0 asks for identical keys,
// not merely for neither being smaller.
TEST(RomanianCollation, CedillaAndCommaFormsAreOneLetter) {
    const struct {
        const char* a;
        const char* b;
        int sign;
    } cases[] = {
        {"ş", "ș", 0},
        {"Ş", "Ș", 0},
        {"ţ", "ț", 0},
        {"Ţ", "Ț", 0},
        {"TÂRGU NEAMŢ", "TÂRGU NEAMȚ", 0},
        {"S", "Ş", -1},
        {"SZ", "Ș", -1},
        {"Ș", "T", -1},
        {"TZ", "Ţ", -1},
        {"Ț", "U", -1},
        {"A", "Ă", -1},
        {"Ă", "Â", -1},
        {"AZ", "ĂA", -1},
        {"IZ", "Î", -1},
        {"Î", "J", -1},
        {"ana", "ANA", -1}, // case weighs only between otherwise equal names
        {"ana", "ANB", -1},
        {"", "A", -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.a) + " / " + c.b);
        EXPECT_EQ(Sign(CompareRomanian(c.a, c.b)), c.sign);
        EXPECT_EQ(Sign(CompareRomanian(c.b, c.a)), -c.sign);
        EXPECT_EQ(RomanianSortKey(c.a) < RomanianSortKey(c.b), c.sign < 0);
        EXPECT_EQ(RomanianSortKey(c.a) == RomanianSortKey(c.b), c.sign == 0);
    }
}

// The last two bytes are not valid UTF-8. The good letters in front still decide: "AB" puts the
// string between "AA" and "AC", and the key must agree.
TEST(RomanianCollation, BadBytesAreOrderedNotRefused) {
    const std::string bad = "AB\xC8\xFF";
    EXPECT_EQ(CompareRomanian(bad, bad), 0);
    EXPECT_FALSE(RomanianSortKey(bad).empty());
    EXPECT_LT(CompareRomanian("AA", bad), 0);
    EXPECT_GT(CompareRomanian("AC", bad), 0);
    EXPECT_EQ(Sign(CompareRomanian("AA", bad)),
              RomanianSortKey("AA") < RomanianSortKey(bad) ? -1 : 1);
}

// Four threads compare at the same time. Each comparison of "ŞERBAN" with "TUDOR" gives -1, so
// 1000 of them add up to -1000; a single wrong answer changes the sum.
TEST(RomanianCollation, EachThreadHasItsOwnCollator) {
    // 99 is no possible sum of a correct run, so a slot that was not written shows. Each thread
    // writes only its own element and the vector keeps its size, so no lock is needed.
    std::vector<int> results(4, 99);
    std::vector<std::thread> threads;
    for (std::size_t i = 0; i < results.size(); ++i)
        threads.emplace_back([&results, i] {
            int sign = 0;
            for (int n = 0; n < 1000; ++n)
                sign += Sign(CompareRomanian("ŞERBAN", "TUDOR"));
            results[i] = sign;
        });
    // The results may be read only after every thread has been joined.
    for (std::thread& t : threads)
        t.join();
    EXPECT_EQ(results, std::vector<int>(4, -1000));
}

} // namespace
} // namespace brendok
