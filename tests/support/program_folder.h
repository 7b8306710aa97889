// A program folder (with its data folder, Data) and a configuration folder under a scratch
// folder, that can be copied whole: many runs of one operation, each on its own copy of one
// prepared folder. The scratch folder lies in memory (/dev/shm) where the system has one, so
// that hundreds of runs do not wait for the disk at every flush; the file-change seam sees the
// flushes all the same.
#pragma once

#include "store/clock.h"
#include "store/workspace.h"

#include <filesystem>
#include <memory>

namespace brendok::test {

class ProgramFolder {
public:
    // Empty folders.
    ProgramFolder();
    // Removes the scratch folder with everything in it.
    ~ProgramFolder();
    ProgramFolder(const ProgramFolder&) = delete;
    ProgramFolder& operator=(const ProgramFolder&) = delete;

    // A copy of everything `from` holds now.
    static std::unique_ptr<ProgramFolder> CopyOf(const ProgramFolder& from);

    WorkspacePaths paths() const;
    const std::filesystem::path& dataFolder() const { return m_data; }
    // A workspace over the folder as it is now, as a start of the program opens it.
    std::unique_ptr<Workspace> open(const Clock& clock) const;

private:
    std::filesystem::path m_root;
    std::filesystem::path m_data;
};

} // namespace brendok::test
