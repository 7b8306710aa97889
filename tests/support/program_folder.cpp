// Copyable program folders.
#include "support/program_folder.h"

#include <stdexcept>
#include <stdlib.h>
#include <unistd.h>

namespace brendok::test {

namespace {

// Builds a scratch tree holding Program/Data and Config, and opens workspaces over it. The root
// comes from mkdtemp under /dev/shm when that is a writable directory, else under the system's
// temporary folder. A copy starts as a newly built tree with its own root, into which the source
// tree is then copied.
std::filesystem::path ScratchBase() {
    const std::filesystem::path memory = "/dev/shm";
    std::error_code ec;
    if (std::filesystem::is_directory(memory, ec) && ::access(memory.c_str(), W_OK) == 0)
        return memory;
    return std::filesystem::temp_directory_path();
}

std::filesystem::path MakeScratchFolder() {
    // mkdtemp replaces the six X characters in place, so the pattern has to be a writable string.
    std::string pattern = (ScratchBase() / "brendok-crash-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error("cannot create a scratch folder");
    return pattern;
}

} // namespace

ProgramFolder::ProgramFolder() : m_root(MakeScratchFolder()), m_data(m_root / "Program" / "Data") {
    std::filesystem::create_directories(m_data);
    std::filesystem::create_directories(m_root / "Config");
}

ProgramFolder::~ProgramFolder() {
    // With an error code, a failed removal is ignored rather than thrown from the destructor.
    std::error_code ec;
    std::filesystem::remove_all(m_root, ec);
}

std::unique_ptr<ProgramFolder> ProgramFolder::CopyOf(const ProgramFolder& from) {
    auto copy = std::make_unique<ProgramFolder>();
    // The constructor has already made the folders in the target, so the copy merges into them.
    std::filesystem::copy(from.m_root, copy->m_root,
                          std::filesystem::copy_options::recursive |
                              std::filesystem::copy_options::overwrite_existing);
    return copy;
}

WorkspacePaths ProgramFolder::paths() const {
    return WorkspacePaths::Standard(m_root / "Program", m_root / "Config");
}

std::unique_ptr<Workspace> ProgramFolder::open(const Clock& clock) const {
    return std::make_unique<Workspace>(paths(), clock, "PC-CASA - ion");
}

} // namespace brendok::test
