// The working folder of one run of the program or of brendok-cli, apart from every other run:
// workstations started from one program folder, two brendok-cli runs and the program beside a
// cron job never meet in one working file. Its prints, staging copies and downloads live in a
// folder private to the process, beside the program folder when that can be written, else in
// the user's own temporary folder; LibreOffice's profile lives in the user's cache, where it
// stays warm from run to run (one conversion at a time holds it).
#pragma once

#include "platform/private_work_folder.h"
#include "store/workspace.h"

#include <filesystem>
#include <optional>

namespace brendok {

class RunWorkFolder {
public:
    // Makes the private folder in paths.tempFolder (the Temp beside the program folder), or
    // in PerUserTempFolder() when that cannot be written, and points paths.tempFolder at it
    // and paths.officeProfile at the user's profile. Throws std::runtime_error when no folder
    // can be made in either place.
    explicit RunWorkFolder(WorkspacePaths& paths);
    // Removes the private folder, and the Temp beside the program folder when nothing else is
    // left in it.
    ~RunWorkFolder();
    RunWorkFolder(const RunWorkFolder&) = delete;
    RunWorkFolder& operator=(const RunWorkFolder&) = delete;

    const std::filesystem::path& path() const { return m_folder->path(); }

private:
    std::filesystem::path m_sharedTemp; // empty when the user's own folder is used
    std::optional<PrivateWorkFolder> m_folder;
};

// LibreOffice's profile for this user: PerUserCacheFolder()/LibreOffice.
std::filesystem::path UserOfficeProfile();

} // namespace brendok
