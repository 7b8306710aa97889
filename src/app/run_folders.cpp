/*
 * Gives one run a working folder of its own, trying the shared Temp first and the user's own
 * temporary folder second, and then rewrites the caller's WorkspacePaths so that later code works
 * inside it. The destructor tidies the disk only: the paths object goes on naming the private
 * folder.
 */
#include "app/run_folders.h"

#include "platform/user_folders.h"
#include "store/user_message.h"

#include <stdexcept>
#include <system_error>

namespace brendok {

namespace {

constexpr const char* kRunFolderPrefix = "Lucru";

} // namespace

RunWorkFolder::RunWorkFolder(WorkspacePaths& paths) {
    const std::filesystem::path preferred = paths.tempFolder;
    try {
        m_folder.emplace(preferred, kRunFolderPrefix);
        // Reached only when the folder was made in the shared Temp, so after the fallback
        // m_sharedTemp stays empty and the destructor leaves the user's own temporary folder
        // alone.
        m_sharedTemp = preferred;
    } catch (const std::system_error&) {
        // A folder the user may only read (an auditor's rights): the user's own one serves.
        const std::filesystem::path own = PerUserTempFolder();
        try {
            if (!own.empty())
                m_folder.emplace(own, kRunFolderPrefix);
        } catch (const std::system_error&) {
        }
    }
    if (!m_folder)
        throw UserMessage("Nu pot crea un dosar de lucru in " + preferred.string() +
                          " si nici in dosarul temporar al utilizatorului.");
    paths.tempFolder = m_folder->path();
    const std::filesystem::path profile = UserOfficeProfile();
    paths.officeProfile = profile.empty() ? paths.tempFolder / "LibreOffice" : profile;
}

RunWorkFolder::~RunWorkFolder() {
    // The private folder goes first: while it still stands inside the shared Temp, that one cannot
    // be empty.
    m_folder.reset();
    if (!m_sharedTemp.empty())
        RemoveFolderIfEmpty(m_sharedTemp);
}

std::filesystem::path UserOfficeProfile() {
    const std::filesystem::path cache = PerUserCacheFolder();
    return cache.empty() ? std::filesystem::path() : cache / "LibreOffice";
}

} // namespace brendok
