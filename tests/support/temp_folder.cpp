// Temporary folders and whole-file helpers for tests.
#include "support/temp_folder.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace brendok::test {

// Ties a uniquely named folder to an object's lifetime through mkdtemp, and reads and writes whole
// files as plain byte strings, throwing when a file cannot be opened.
TempFolder::TempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "brendok-test-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error("cannot create a temporary folder");
    m_path = pattern;
}

TempFolder::~TempFolder() {
    // Errors go into the code and are dropped, so a failed removal does not throw from the
    // destructor.
    std::error_code ec;
    std::filesystem::remove_all(m_path, ec);
}

std::string ReadFile(const std::filesystem::path& path) {
    // Binary mode keeps line ends and zero bytes as they are in the file.
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + path.string());
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

void WriteFile(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out)
        throw std::runtime_error("cannot write " + path.string());
}

} // namespace brendok::test
