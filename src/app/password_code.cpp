// The password scrambler: a linear congruential generator drives the insertions and swaps.
#include "app/password_code.h"

#include "text/code_page.h"

#include <cstdint>
#include <string_view>

namespace brendok {

namespace {

class Generator {
public:
    explicit Generator(std::uint32_t seed) : m_x(seed) {}

    // The next number below k (0 for k = 0); the state always advances.
    std::uint32_t below(std::uint32_t k) {
        m_x = m_x * 134775813u + 1u;
        return static_cast<std::uint32_t>((static_cast<std::uint64_t>(k) * m_x) >> 32);
    }

private:
    std::uint32_t m_x;
};

} // namespace

std::string CodeazaStr(std::string p) {
    std::uint32_t seed = 0;
    for (const char ch : p)
        seed += static_cast<unsigned char>(ch);
    Generator random(seed);

    const std::uint32_t inserts = random.below(30) + 6;
    std::string s = std::move(p);
    for (std::uint32_t k = 0; k < inserts; ++k) {
        const std::size_t pos = random.below(static_cast<std::uint32_t>(s.size())); // 0-based
        const char c = static_cast<char>(random.below(150) + 32);
        s.insert(s.begin() + static_cast<std::ptrdiff_t>(pos), c);
    }

    const std::uint32_t swaps = random.below(50) + 50;
    s.insert(s.begin(), ' ');
    // The first byte is the temporary of every swap, so it ends holding the last one moved.
    const auto span = static_cast<std::uint32_t>(s.size() - 2);
    for (std::uint32_t k = 0; k < swaps; ++k) {
        const std::size_t i = random.below(span) + 1; // 1-based i = R(len - 2) + 2
        const std::size_t j = random.below(span) + 1;
        s[0] = s[i];
        s[i] = s[j];
        s[j] = s[0];
    }
    return s;
}

std::string CodeazaSetting(const std::string& utf8) {
    const CodePage& cp = CodePage::windows1250();
    std::string bytes(utf8.size(), '\0');
    bytes.resize(cp.encode(utf8, bytes.data(), bytes.size()));

    std::string out;
    for (const char byte : CodeazaStr(std::move(bytes))) {
        const std::size_t before = out.size();
        cp.decode(std::string_view(&byte, 1), out);
        if (std::string_view(out).substr(before) == "\xEF\xBF\xBD") {
            out.resize(before);
            AppendUtf8(static_cast<unsigned char>(byte), out);
        }
    }
    return out;
}

} // namespace brendok
