// Document kinds and how each is numbered: shared counters for automatic numbers, the
// workstation's settings for manual ones.
#include "collections/collection_documents.h"
#include "store/counters.h"
#include "store/document_number_use.h"
#include "store/settings.h"
#include "subscribers/register_lists.h"

#include <charconv>

namespace brendok {

namespace {

// The order must follow the enumerators of DocumentKind: KindText uses the kind as an index here
// and KindOfText turns the index back into a kind.
constexpr const char* kKindTexts[] = {"CHITANTA", "VIRAMENT BANCAR", "BORDEROU SCADERE",
                                      "PLATA CU CARD"};
constexpr const char* kNumberSection = "CONST";
constexpr const char* kSeriesKey = "CHITSERIA";

// The counter, and the workstation key, of a kind's numbers; null for a bank transfer.
const char* NumberKey(DocumentKind kind) {
    return CounterOfDocumentType(KindText(kind));
}

// The whole number a typed document number stands for; 0 when it is not one.
std::int64_t WholeNumber(const std::string& text) {
    // from_chars does not skip blanks itself, so the leading ones are passed over first.
    const auto first = text.find_first_not_of(' ');
    if (first == std::string::npos)
        return 0;
    std::int64_t value = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data() + first, end, value);
    // Text without digits in front, or a number too large for 64 bits, gives 0.
    return ec == std::errc() ? value : 0;
}

} // namespace

const char* KindText(DocumentKind kind) {
    return kKindTexts[static_cast<int>(kind)];
}

bool KindOfText(const std::string& text, DocumentKind& kind) {
    // The bound is the length of kKindTexts and grows with it. The comparison is exact, and `kind`
    // keeps its old value when nothing matches.
    for (int i = 0; i < 4; ++i)
        if (text == kKindTexts[i]) {
            kind = static_cast<DocumentKind>(i);
            return true;
        }
    return false;
}

ShownNumber ShownDocumentNumber(Workspace& ws, DocumentKind kind, bool automatic) {
    const char* key = NumberKey(kind);
    if (!key)
        return {{}, {}, false, false};
    ShownNumber shown;
    if (automatic) {
        // Showing a number must not use it up; SettleDocumentNumber takes it from the same
        // counter.
        shown.number = PeekCounterText(ws, key);
        if (kind == DocumentKind::Receipt)
            shown.series = ReadDataSetting(ws, kNumberSection, kSeriesKey);
    } else {
        shown.number = ReadLocalSetting(ws, kNumberSection, key);
        if (kind == DocumentKind::Receipt)
            shown.series = ReadLocalSetting(ws, kNumberSection, kSeriesKey);
    }
    shown.seriesChanges = kind == DocumentKind::Receipt;
    return shown;
}

std::string SettleDocumentNumber(Workspace& ws, DocumentKind kind, bool automatic,
                                 const std::string& series, const std::string& number) {
    const char* key = NumberKey(kind);
    if (!key)
        return number;
    // The shown number is ignored here, so the caller has to write the returned one in the
    // document.
    if (automatic)
        return TakeNextIdText(ws, key);
    const std::int64_t typed = WholeNumber(number);
    if (kind == DocumentKind::Receipt)
        WriteLocalSetting(ws, kNumberSection, kSeriesKey, series);
    // The key ShownDocumentNumber reads for manual numbers gets the next one: typing "007" stores
    // 8 and returns "7".
    WriteLocalSetting(ws, kNumberSection, key, std::to_string(typed + 1));
    MoveNumberingPast(ws, KindText(kind), series, typed);
    return std::to_string(typed);
}

std::string DocumentHoldingNumber(Workspace& ws, DocumentKind kind, const std::string& series,
                                  const std::string& number) {
    if (NumberKey(kind) == nullptr)
        return {};
    // Parsed as in SettleDocumentNumber, so the number looked up is the one that would be saved.
    return DocumentHoldingNumber(ws, KindText(kind), series, WholeNumber(number));
}

int LatestDocumentDay(Workspace& ws, RecordId idab) {
    const std::vector<RegisterDocument> documents = ReadDocumentsOf(ws, idab);
    // Relies on ReadDocumentsOf giving the newest document first. With no documents, 0 lets
    // CheckCollectionForm accept any positive day.
    return documents.empty() ? 0 : documents.front().day;
}

} // namespace brendok
