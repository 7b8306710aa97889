// Act numbers typed from a pile of receipts: what is read, what is refused, and how the numbers
// find their acts.
#include "enforcement/act_number_list.h"
#include "store/user_message.h"

#include <gtest/gtest.h>

namespace brendok {
namespace {

using Numbers = std::vector<std::int64_t>;

TEST(ActNumberList, ReadsNumbersAndRangesInTheOrderTyped) {
    const struct {
        const char* text;
        Numbers numbers;
    } cases[] = {
        {"12, 13, 15-20", {12, 13, 15, 16, 17, 18, 19, 20}},
        {"", {}},
        {"  ,; ", {}},
        {"7", {7}},
        {"20;3 4\t5", {20, 3, 4, 5}},
        {"15 - 17, 16", {15, 16, 17}}, // spaces around a dash; a number given twice counts once
        {"9-9", {9}},
        {"007", {7}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParseActNumbers(c.text), c.numbers) << c.text;
}

TEST(ActNumberList, RefusesWhatIsNotANumberOrARange) {
    for (const char* text : {"12, a", "12-", "-5", "20-15", "1-2-3", "3.5", "12,13x"}) {
        try {
            ParseActNumbers(text);
            ADD_FAILURE() << text;
        } catch (const UserMessage& e) {
            EXPECT_NE(std::string(e.what()).find("Nu inteleg"), std::string::npos) << e.what();
        }
    }
    // A range as long as a whole campaign is read; one longer is a slip of the finger.
    EXPECT_EQ(ParseActNumbers("1-10000").size(), 10000u);
    EXPECT_THROW(ParseActNumbers("1-10001"), UserMessage);
}

TEST(ActNumberList, FindsEachActByItsNumberAndNamesWhatItCannot) {
    std::vector<ActRow> acts;
    for (auto [id, number] : {std::pair{1, "12"}, {2, " 13 "}, {3, "14"}, {4, "14"}, {5, "A7"}}) {
        ActRow act;
        act.id = RecordId(id);
        act.number = number;
        acts.push_back(act);
    }
    const ActsByNumber found = FindActsByNumber(acts, {13, 12, 14, 15});
    EXPECT_EQ(found.acts, (std::vector<RecordId>{RecordId(2), RecordId(1)}));
    EXPECT_EQ(found.missing, Numbers{15});
    EXPECT_EQ(found.repeated, Numbers{14});
}

TEST(ActNumberList, WritesNumbersBackTheShortWay) {
    EXPECT_EQ(ActNumbersText({12, 13, 15, 16, 17, 30}), "12, 13, 15-17, 30");
    EXPECT_EQ(ActNumbersText({}), "");
}

} // namespace
} // namespace brendok
