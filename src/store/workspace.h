// The workspace: what every operation works on. It holds the paths of the run, the open
// connection to the data folder's tables, the three settings files, the history user and the
// clock that says what day it is. The program builds one at start-up; tests build one over a
// temporary folder with a fixed clock.
#pragma once

#include "engine/database.h"
#include "engine/folder_lock.h"
#include "engine/ini_file.h"
#include "store/clock.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace brendok {

struct WorkspacePaths {
    std::filesystem::path programFolder;   // the program's own folder (Local.set lives here)
    std::filesystem::path dataFolder;      // the tables, Brendok.set and the templates
    std::filesystem::path localDataFolder; // programFolder/Data
    std::filesystem::path tempFolder;      // working files of this run alone (see app/run_folders)
    std::filesystem::path machineFolder;   // the per-user configuration folder (GMT.dII)
    std::filesystem::path officeProfile;   // LibreOffice's profile for conversions

    // The usual layout: Data and Temp under the program folder, the data folder being Data and
    // the profile Temp/LibreOffice. A run of the program or of brendok-cli then moves its
    // working files and the profile to places of its own (app/run_folders.h).
    static WorkspacePaths Standard(const std::filesystem::path& programFolder,
                                   const std::filesystem::path& machineFolder);
};

inline constexpr const char* kDataSettingsFile = "Brendok.set";
inline constexpr const char* kLocalSettingsFile = "Local.set";
inline constexpr const char* kMachineSettingsFile = "GMT.dII";

class Workspace {
public:
    // Opens the tables of paths.dataFolder, which must exist.
    Workspace(WorkspacePaths paths, const Clock& clock, std::string historyUser);

    const WorkspacePaths& paths() const { return m_paths; }
    // The connection is not part of what a const workspace promises to keep (a counter that
    // must be repaired reads its table).
    Database& db() const { return *m_db; }
    const Clock& clock() const { return m_clock; }
    const std::string& historyUser() const { return m_historyUser; }

    // Things the engine put right on its own (a counter taken from its table because the
    // settings file had lost it), for the program to tell the user.
    void noteRepair(std::string text) const { m_repairs.push_back(std::move(text)); }
    const std::vector<std::string>& repairs() const { return m_repairs; }

    const IniFile& dataSettings() const { return m_dataSettings; }
    const IniFile& localSettings() const { return m_localSettings; }
    const IniFile& machineSettings() const { return m_machineSettings; }

private:
    WorkspacePaths m_paths;
    const Clock& m_clock;
    std::string m_historyUser;
    mutable std::vector<std::string> m_repairs;
    std::unique_ptr<Database> m_db;
    IniFile m_dataSettings;
    IniFile m_localSettings;
    IniFile m_machineSettings;
};

// The per-user configuration folder that holds the machine settings file:
// $XDG_CONFIG_HOME/Ordanix, or ~/.config/Ordanix.
std::filesystem::path MachineSettingsFolder();

// The file `name` in `folder`, matched without regard to letter case (data folders come from
// Windows); `folder / name` when there is none yet.
std::filesystem::path FileInFolder(const std::filesystem::path& folder, const std::string& name);

} // namespace brendok
