// Whether a document number is free: two valid documents of one type never share a series and
// number, whichever window or workstation gave them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace brendok {

class Workspace;

// The valid (not cancelled) document of type `docjus` holding `series` and `number`, told for
// the clerk: "CHITANTA seria AB nr. 15 din 12.03.2024, POPESCU ION". Empty when none does.
// Series are compared without regard to letter case or blanks around them.
std::string DocumentHoldingNumber(Workspace& ws, std::string_view docjus, std::string_view series,
                                  std::int64_t number);

// The shared counter that numbers documents of type `docjus` ("CHITNR" for "CHITANTA",
// "NCNR" for "BORDEROU SCADERE", "CARDNR" for "PLATA CU CARD"); null for any other type.
const char* CounterOfDocumentType(std::string_view docjus);

// A number given by hand to a document of type `docjus` moves the type's shared counter past
// it, so that the next automatic number does not repeat it. A receipt's number counts only in
// the series the counter numbers (the data settings' CHITSERIA; any when that is blank): a
// receipt book of another series has numbers of its own.
void MoveNumberingPast(Workspace& ws, std::string_view docjus, std::string_view series,
                       std::int64_t number);

// The message refusing a number that `holder` has already.
std::string NumberInUseRefusal(const std::string& holder);

} // namespace brendok
