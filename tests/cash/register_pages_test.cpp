// Where the printed cash register turns its pages, from the heights its blocks will print at.
#include "cash/register_pages.h"

#include <gtest/gtest.h>

namespace brendok {
namespace {

std::vector<std::pair<std::size_t, bool>> Breaks(const std::vector<RegisterBlock>& blocks) {
    std::vector<std::pair<std::size_t, bool>> out;
    for (const RegisterBreak& b : PlanRegisterPages(blocks, 100))
        out.emplace_back(b.block, b.beforeGap);
    return out;
}

TEST(RegisterPages, ABlockThatWouldCrossThePageEndStartsTheNextPage) {
    using B = std::vector<std::pair<std::size_t, bool>>;
    struct Case {
        const char* what;
        std::vector<RegisterBlock> blocks;
        B breaks;
    };
    const Case cases[] = {
        {"all on one page", {{20, 30}, {5, 30}, {5, 10}}, {}},
        {"exactly full", {{20, 30}, {5, 45}}, {}},
        {"the third crosses", {{20, 30}, {5, 30}, {5, 20}}, {{2, false}}},
        {"its gap no longer fits", {{20, 30}, {5, 41}, {5, 20}}, {{2, true}}},
        {"page after page",
         {{10, 50}, {5, 50}, {5, 50}, {5, 50}},
         {{1, false}, {2, false}, {3, false}}},
        // A block taller than a page is split whatever is done; the one after it follows on.
        {"too tall", {{10, 20}, {5, 150}, {5, 5}}, {}},
        {"too tall, then full", {{10, 20}, {5, 150}, {5, 60}}, {{2, false}}},
        // The page's heading stays on a page of its own rather than split the first day.
        {"the first under a tall heading", {{90, 30}}, {{0, false}}},
        {"a first block too tall", {{90, 130}}, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Breaks(c.blocks), c.breaks) << c.what;
}

} // namespace
} // namespace brendok
