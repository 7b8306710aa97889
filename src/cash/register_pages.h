// Where the printed cash register turns its pages: a day's block (its date, opening balance,
// documents and closing balance) is never split between two pages when it fits on one. The
// sheet gives no "keep together", so the register sets a manual page break in front of every
// block that would cross the end of a page, from the heights its rows will take when printed.
#pragma once

#include <cstddef>
#include <vector>

namespace brendok {

// The A4 page the register prints on, in points, less its top and bottom margins and a line of
// slack for what the estimate of row heights misses.
inline constexpr double kRegisterPageHeight = 760;

// A day's block and the empty row that separates it from what is above it.
struct RegisterBlock {
    double gap = 0;    // the rows above the block since the previous block (or the page's top)
    double height = 0; // the block's own rows
};

// A manual break before block `block`: after its gap, so that the page starts with the block,
// or before the gap when the gap itself no longer fits on the page it follows.
struct RegisterBreak {
    std::size_t block = 0;
    bool beforeGap = false;
};

// The breaks that keep each block on one page of `pageHeight`. A block taller than a page is
// split anyway and gets no break of its own.
std::vector<RegisterBreak> PlanRegisterPages(const std::vector<RegisterBlock>& blocks,
                                             double pageHeight = kRegisterPageHeight);

} // namespace brendok
