#include "cash/register_pages.h"

#include <cmath>

namespace brendok {

std::vector<RegisterBreak> PlanRegisterPages(const std::vector<RegisterBlock>& blocks,
                                             double pageHeight) {
    std::vector<RegisterBreak> breaks;
    double used = 0; // of the current page
    for (std::size_t i = 0; i < blocks.size(); ++i) {
        const RegisterBlock& b = blocks[i];
        const bool crosses = used + b.gap + b.height > pageHeight;
        // Nothing above it on the page: a break would only leave an empty page.
        const bool helps = b.height <= pageHeight && used + b.gap > 0;
        if (crosses && helps) {
            const bool gapFits = used + b.gap <= pageHeight;
            breaks.push_back({i, !gapFits});
            used = gapFits ? b.height : b.gap + b.height;
        } else {
            used += b.gap + b.height;
        }
        // A block longer than a page leaves the next one part of a page.
        used = std::fmod(used, pageHeight);
    }
    return breaks;
}

} // namespace brendok
