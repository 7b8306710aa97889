// Statement text brought to UTF-8 through iconv, whatever the bank's export was written in, and
// texts the bank cut to a fixed width put back together.
#include "bank/statement_reading.h"
#include "text/code_page.h"

#include <algorithm>
#include <cerrno>
#include <iconv.h>
#include <memory>

namespace brendok::bank_reading {

namespace {

struct IconvCloser {
    void operator()(void* cd) const { iconv_close(static_cast<iconv_t>(cd)); }
};

int LineOfOffset(std::string_view bytes, std::size_t offset) {
    return 1 + static_cast<int>(std::count(bytes.begin(), bytes.begin() + offset, '\n'));
}

std::string_view WithoutByteOrderMark(std::string_view text) {
    if (text.starts_with("\xEF\xBB\xBF"))
        text.remove_prefix(3);
    return text;
}

} // namespace

bool IsUtf8(std::string_view bytes) {
    for (std::size_t pos = 0; pos < bytes.size();) {
        if (static_cast<unsigned char>(bytes[pos]) < 0x80) {
            ++pos;
            continue;
        }
        if (NextCodePoint(bytes, pos) == 0xFFFD)
            return false;
    }
    return true;
}

std::string TextToUtf8(const std::filesystem::path& file, std::string_view bytes,
                       const std::string& encoding) {
    iconv_t cd = iconv_open("UTF-8", encoding.c_str());
    if (cd == reinterpret_cast<iconv_t>(-1))
        Refuse(file, "", "codificarea " + encoding + " nu este cunoscuta");
    const std::unique_ptr<void, IconvCloser> guard(cd);
    std::string out(bytes.size() * 4 + 16, '\0');
    char* in = const_cast<char*>(bytes.data());
    std::size_t inLeft = bytes.size();
    char* outPtr = out.data();
    std::size_t outLeft = out.size();
    // UTF-8 takes at most four bytes for any character of any input byte sequence, so the
    // output never runs short: every failure is a byte that is not text in that encoding.
    if (iconv(cd, &in, &inLeft, &outPtr, &outLeft) == static_cast<std::size_t>(-1)) {
        const std::size_t at = bytes.size() - inLeft;
        Refuse(file, LinePlace(LineOfOffset(bytes, at)),
               "textul nu este scris in codificarea " + encoding);
    }
    out.resize(out.size() - outLeft);
    return std::string(WithoutByteOrderMark(out));
}

std::string JoinWrapped(const std::vector<std::string>& pieces, std::size_t width) {
    std::string out;
    bool cut = false;
    for (const std::string& piece : pieces) {
        if (piece.empty())
            continue;
        if (!out.empty() && !cut && out.back() != ' ' && piece.front() != ' ')
            out += ' ';
        out += piece;
        std::size_t length = 0;
        for (std::size_t pos = 0; pos < piece.size(); ++length)
            NextCodePoint(piece, pos);
        cut = length == width;
    }
    return out;
}

} // namespace brendok::bank_reading
