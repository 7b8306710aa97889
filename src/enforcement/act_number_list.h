// Acts named by their numbers as a clerk types them from a pile of signed receipts:
// "12, 13, 15-20". Used to record the delivery of many acts of one campaign or kind at once.
#pragma once

#include "store/act_row.h"
#include "store/record_id.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace brendok {

// A range may name at most this many acts: a mistyped end ("15-2000000") is refused rather
// than read as two million numbers.
inline constexpr std::int64_t kLargestActRange = 10000;

// The numbers of `text`, in the order typed, each once: single numbers and ranges "a-b"
// (a <= b) separated by commas, semicolons or spaces. Throws UserMessage naming the piece it
// cannot read; an empty text gives no numbers.
std::vector<std::int64_t> ParseActNumbers(std::string_view text);

struct ActsByNumber {
    std::vector<RecordId> acts;         // in the order the numbers were typed
    std::vector<std::int64_t> missing;  // numbers no act of the list has
    std::vector<std::int64_t> repeated; // numbers more than one act of the list has
};

// The acts among `acts` whose number (as typed on the act, spaces aside) is one of `numbers`.
// A number that several acts share is not guessed at: it is reported in `repeated`.
ActsByNumber FindActsByNumber(const std::vector<ActRow>& acts,
                              const std::vector<std::int64_t>& numbers);

// "12, 15-17": the numbers written back the short way, for a message.
std::string ActNumbersText(const std::vector<std::int64_t>& numbers);

} // namespace brendok
