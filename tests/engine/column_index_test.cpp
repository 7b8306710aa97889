/*
 * Checks the column index on two levels: the map from keys to record numbers, and the keys
 * themselves. The first test drives add and remove at random beside a plain map of sets and
 * compares every answer at the end. The other two build a key from a record's stored bytes with
 * RecordKey and one from a query value with KeyForValue. The two must be equal whenever the values
 * are, or a lookup through the index would miss records.
 */
#include "engine/column_index.h"
#include "text/code_page.h"

#include <gtest/gtest.h>
#include <map>
#include <random>
#include <set>

namespace brendok {
namespace {

TEST(ColumnIndex, AgreesWithAReferenceUnderRandomAddsAndRemoves) {
    ColumnIndex index;
    std::map<std::uint64_t, std::set<std::uint32_t>> reference;
    // The fixed seed makes every run take the same steps, so a failure can be repeated.
    std::mt19937 random(7);
    std::map<std::uint32_t, std::uint64_t> keyOf; // record -> its key, as a table would hold
    for (int step = 0; step < 20000; ++step) {
        const std::uint32_t record = random() % 3000;
        const std::uint64_t key = random() % 50;
        // A record has at most one key at a time, so its old key is removed, under the same key it
        // was added with, before a new one is added.
        auto it = keyOf.find(record);
        if (it != keyOf.end()) {
            index.remove(it->second, record);
            reference[it->second].erase(record);
            keyOf.erase(it);
        }
        // About one step in four leaves the record out, so that keys also shrink.
        if (random() % 4 != 0) {
            index.add(key, record);
            reference[key].insert(record);
            keyOf[record] = key;
        }
    }
    std::size_t distinct = 0;
    // Keys 50 to 59 are never added and must find nothing.
    for (std::uint64_t key = 0; key < 60; ++key) {
        std::vector<std::uint32_t> found;
        index.find(key, found);
        const auto& expected = reference[key];
        // The set is sorted, so find must return record numbers in ascending order.
        EXPECT_EQ(found, std::vector<std::uint32_t>(expected.begin(), expected.end()))
            << "key " << key;
        // A key whose records were all removed must not count as distinct.
        distinct += expected.empty() ? 0 : 1;
    }
    EXPECT_EQ(index.distinctKeys(), distinct);
    EXPECT_EQ(index.entries(), keyOf.size());
}

TEST(ColumnIndex, KeysOfEqualValuesMatchWhateverTheirSpelling) {
    const DbfField number{"SOLD", 'N', 1, 10, 2};
    const DbfField text{"NUME", 'C', 1, 8, 0};
    auto recordKey = [](const DbfField& f, const std::string& bytes) {
        // The field starts at offset 1, after the record's deletion mark, here a space.
        return RecordKey(f, (" " + bytes).data());
    };
    const auto& cp = CodePage::windows1250();
    EXPECT_EQ(recordKey(number, "     12.50"), KeyForValue(number, 12.5, cp).key);
    EXPECT_EQ(recordKey(number, "     12.00"), KeyForValue(number, std::int64_t{12}, cp).key);
    EXPECT_EQ(recordKey(number, "      0.00"),
              KeyForValue(number, std::string_view(" 0 "), cp).key);
    EXPECT_EQ(recordKey(number, "          "), std::nullopt);
    EXPECT_EQ(recordKey(text, "ANA     "), KeyForValue(text, std::string_view("ANA"), cp).key);
    // Byte BA in windows-1250 is s with cedilla, while the UTF-8 probe has s with comma below;
    // both must give one key.
    EXPECT_EQ(recordKey(text, "\xBA"
                              "a     "),
              KeyForValue(text,
                          std::string_view("\xC8\x99"
                                           "a"),
                          cp)
                  .key);
    EXPECT_EQ(KeyForValue(number, std::monostate{}, cp).kind, ProbeKey::MatchesNothing);
    EXPECT_EQ(KeyForValue(number, std::string_view("1e3"), cp).kind, ProbeKey::Unusable);
    EXPECT_EQ(KeyForValue(text, std::int64_t{5}, cp).kind, ProbeKey::Unusable);
}

TEST(ColumnIndex, KeysFollowTheNumberSqlReadsNotTheDigitsOnDisk) {
    const DbfField wide{"X", 'N', 1, 24, 15};
    const DbfField big{"BIG", 'N', 1, 24, 0};
    const DbfField money{"SOLD", 'N', 1, 10, 2};
    const auto& cp = CodePage::windows1250();
    const struct {
        const char* name;
        const DbfField& field;
        // No 64-bit integer holds the 21-digit cases below, so their keys cannot depend on one.
        const char* stored;
        FieldInput probe;
    } cases[] = {
        {"WideZerosByDouble", wide, "    12345.678000000000000", 12345.678},
        {"WideDigitsOfADoubleByDouble", wide, "    12345.677999999999884", 12345.678},
        {"WideDigitsOfADoubleByText", wide, "    12345.677999999999884",
         std::string_view("12345.678")},
        {"WideWholeByInteger", wide, "       12.000000000000000", std::int64_t{12}},
        {"IntegerBeyondInt64ByDouble", big, "   123456789012345678901", 123456789012345678901.0},
        {"IntegerBeyondInt64ByText", big, "   123456789012345678901",
         std::string_view("123456789012345678901")},
        {"WholeRealByInteger", money, "     12.00", std::int64_t{12}},
        {"LeftAlignedWithPlus", money, "+12.5     ", std::string_view("12.50")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string record = " " + std::string(c.stored);
        const ProbeKey probe = KeyForValue(c.field, c.probe, cp);
        // Only a probe of kind Key has a key worth comparing.
        ASSERT_EQ(probe.kind, ProbeKey::Key);
        EXPECT_EQ(RecordKey(c.field, record.data()), probe.key);
    }
}

} // namespace
} // namespace brendok
