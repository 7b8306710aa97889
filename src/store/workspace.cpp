// The workspace and its paths.
#include "store/workspace.h"

#include "engine/folder_leftovers.h"

#include <cstdlib>
#include <string_view>

namespace brendok {

// The engine clears what a writer of the shared settings file left when it died, by this name.
static_assert(std::string_view(kDataSettingsFile) == kSharedSettingsFile);

// Only composes paths: no folder is looked for or created here. The data folder starts out equal
// to the local one, but they are separate fields, so changing one later leaves the other as it
// was.
WorkspacePaths WorkspacePaths::Standard(const std::filesystem::path& programFolder,
                                        const std::filesystem::path& machineFolder) {
    WorkspacePaths p;
    p.programFolder = programFolder;
    p.localDataFolder = programFolder / "Data";
    p.dataFolder = p.localDataFolder;
    p.tempFolder = programFolder / "Temp";
    p.officeProfile = p.tempFolder / "LibreOffice";
    p.machineFolder = machineFolder;
    return p;
}

std::filesystem::path MachineSettingsFolder() {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    // An empty variable counts as unset. Otherwise the result would be the relative path
    // "Ordanix", which depends on the current directory.
    if (config != nullptr && *config != '\0')
        return std::filesystem::path(config) / "Ordanix";
    const char* home = std::getenv("HOME");
    return std::filesystem::path(home != nullptr ? home : ".") / ".config" / "Ordanix";
}

std::filesystem::path FileInFolder(const std::filesystem::path& folder, const std::string& name) {
    auto found = FindFileNoCase(folder, name);
    return found ? *found : folder / name;
}

// Members are initialised in the order the class declares them, and that order matters: the paths
// come first because the database and the settings files read them, and the database comes before
// the data settings, which take its folder lock. The clock is kept by reference, so it must
// outlive the workspace.
Workspace::Workspace(WorkspacePaths paths, const Clock& clock, std::string historyUser)
    : m_paths(std::move(paths)), m_clock(clock), m_historyUser(std::move(historyUser)),
      m_db(std::make_unique<Database>(m_paths.dataFolder)),
      m_dataSettings(FileInFolder(m_paths.dataFolder, kDataSettingsFile), m_db->folderLock()),
      m_localSettings(FileInFolder(m_paths.programFolder, kLocalSettingsFile)),
      m_machineSettings(FileInFolder(m_paths.machineFolder, kMachineSettingsFile)) {}

} // namespace brendok
