/*
 * Finds the valid row of Chitante that already carries a number, and keeps the shared counters
 * ahead of numbers given by hand. DocumentHoldingNumber builds a description of the holder, which
 * NumberInUseRefusal wraps in the message for the clerk. MoveNumberingPast chooses a counter
 * through CounterOfDocumentType and leaves the locked change to MoveCounterPast.
 */
#include "store/document_number_use.h"

#include "engine/database.h"
#include "store/calendar.h"
#include "store/counters.h"
#include "store/settings.h"
#include "store/workspace.h"
#include "text/ascii_case.h"
#include "text/trim.h"

namespace brendok {

std::string DocumentHoldingNumber(Workspace& ws, std::string_view docjus, std::string_view series,
                                  std::int64_t number) {
    // In SQL, NULL <> 'X' is not true, so without IFNULL a document with a NULL ANULAT would be
    // passed over. A NULL series is likewise made equal to a blank one.
    Statement s = ws.db().prepare(
        "SELECT DOCSERIA, DOCDATA, NUME, REPREZ FROM Chitante WHERE DOCJUS = ? AND DOCNR = ? AND "
        "UPPER(TRIM(IFNULL(DOCSERIA, ''))) = UPPER(TRIM(?)) AND IFNULL(ANULAT, '') <> 'X'");
    s.bindAll({std::string(docjus), number, std::string(series)});
    if (!s.step())
        return {};
    const auto textAt = [&](int column) {
        return s.isNull(column) ? std::string()
                                : std::string(TrimBlanksAndControls(s.text(column)));
    };
    std::string held = std::string(docjus);
    if (!textAt(0).empty())
        held += " seria " + textAt(0);
    held += " nr. " + std::to_string(number);
    if (!s.isNull(1))
        held += " din " + DateText(static_cast<int>(s.integer(1)));
    // A cash desk entry has no subscriber: what it stands for tells it apart.
    const std::string who = textAt(2).empty() ? textAt(3) : textAt(2);
    if (!who.empty())
        held += ", " + who;
    return held;
}

const char* CounterOfDocumentType(std::string_view docjus) {
    if (docjus == "CHITANTA")
        return "CHITNR";
    if (docjus == "BORDEROU SCADERE")
        return "NCNR";
    if (docjus == "PLATA CU CARD")
        return "CARDNR";
    return nullptr;
}

void MoveNumberingPast(Workspace& ws, std::string_view docjus, std::string_view series,
                       std::int64_t number) {
    const char* counter = CounterOfDocumentType(docjus);
    if (counter == nullptr)
        return;
    if (docjus == "CHITANTA") {
        const std::string numbered = ReadDataSetting(ws, "CONST", "CHITSERIA");
        // With CHITSERIA "AB", a receipt of series " ab " goes on to move the counter, while one
        // of series "CD" leaves it alone.
        if (!TrimBlanksAndControls(numbered).empty() &&
            !EqualsNoCase(TrimBlanksAndControls(numbered), TrimBlanksAndControls(series)))
            return;
    }
    // Given 15, a counter at 12 moves to 16 and one at 20 stays.
    MoveCounterPast(ws, counter, number);
}

std::string NumberInUseRefusal(const std::string& holder) {
    return "Numarul este dat deja: " + holder + ".";
}

} // namespace brendok
