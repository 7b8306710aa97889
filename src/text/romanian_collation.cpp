// Romanian order through ICU. ICU's tailoring for "ro" already makes the cedilla and comma-below
// letters equal at every level, so text is collated as it is.
#include "text/romanian_collation.h"

#include <memory>
#include <unicode/ucol.h>
#include <unicode/ustring.h>

namespace brendok {

namespace {

struct CollatorCloser {
    void operator()(UCollator* collator) const { ucol_close(collator); }
};
using CollatorPtr = std::unique_ptr<UCollator, CollatorCloser>;

// Null when ICU cannot open the collator (its data missing, memory exhausted): the functions
// then fall back to plain byte order rather than fail inside a sort or a SQL statement.
const UCollator* ThreadCollator() {
    thread_local const CollatorPtr collator = [] {
        UErrorCode status = U_ZERO_ERROR;
        CollatorPtr opened(ucol_open("ro", &status));
        return U_FAILURE(status) ? nullptr : std::move(opened);
    }();
    return collator.get();
}

int32_t Length(std::string_view text) {
    return static_cast<int32_t>(text.size());
}

// UTF-16, as ICU's sort keys need it; bad bytes become U+FFFD.
std::u16string Utf16Of(std::string_view utf8) {
    std::u16string out(utf8.size(), u'\0'); // never more UTF-16 units than UTF-8 bytes
    int32_t length = 0;
    UErrorCode status = U_ZERO_ERROR;
    u_strFromUTF8WithSub(out.data(), Length(utf8), &length, utf8.data(), Length(utf8), 0xFFFD,
                         nullptr, &status);
    out.resize(U_SUCCESS(status) ? static_cast<std::size_t>(length) : 0);
    return out;
}

} // namespace

int CompareRomanian(std::string_view a, std::string_view b) {
    const UCollator* collator = ThreadCollator();
    if (!collator)
        return a.compare(b);
    UErrorCode status = U_ZERO_ERROR;
    const UCollationResult result =
        ucol_strcollUTF8(collator, a.data(), Length(a), b.data(), Length(b), &status);
    if (U_FAILURE(status))
        return a.compare(b);
    return result == UCOL_LESS ? -1 : result == UCOL_GREATER ? 1 : 0;
}

std::string RomanianSortKey(std::string_view utf8) {
    const UCollator* collator = ThreadCollator();
    if (!collator)
        return std::string(utf8);
    const std::u16string text = Utf16Of(utf8);
    const auto textLength = static_cast<int32_t>(text.size());
    std::string key(text.size() * 4 + 16, '\0');
    for (;;) {
        // The length it needs, its closing 0 included, whether or not the buffer held it.
        const int32_t needed = ucol_getSortKey(collator, text.data(), textLength,
                                               reinterpret_cast<uint8_t*>(key.data()),
                                               static_cast<int32_t>(key.size()));
        if (needed <= static_cast<int32_t>(key.size())) {
            key.resize(needed > 0 ? static_cast<std::size_t>(needed) - 1 : 0);
            return key;
        }
        key.resize(static_cast<std::size_t>(needed));
    }
}

} // namespace brendok
