// Folder settling at start.
#include "app/startup.h"

#include "engine/database.h"
#include "engine/ini_file.h"
#include "platform/private_work_folder.h"
#include "store/schema.h"
#include "store/version.h"

#include <fstream>
#include <unistd.h>

namespace brendok {

namespace {

bool Writable(const std::filesystem::path& folder) {
    // The error of create_directories is not looked at: if the folder could not be made,
    // is_directory below says so. A folder that exists but is read-only passes that test and is
    // turned down by access.
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    return std::filesystem::is_directory(folder, ec) && ::access(folder.c_str(), W_OK) == 0;
}

} // namespace

std::filesystem::path ChooseProgramFolder(const std::filesystem::path& executableFolder,
                                          const std::filesystem::path& perUserFolder) {
    // Testing a folder also creates it, so the per-user folder comes into being only when the
    // executable's folder is refused.
    if (Writable(executableFolder))
        return executableFolder;
    if (Writable(perUserFolder))
        return perUserFolder;
    return {};
}

WorkspacePaths SettleFolders(const std::filesystem::path& programFolder,
                             const std::filesystem::path& machineFolder) {
    WorkspacePaths paths = WorkspacePaths::Standard(programFolder, machineFolder);
    // These overloads throw, unlike the error_code ones in Writable, so a folder that cannot be
    // made stops the start here.
    std::filesystem::create_directories(programFolder / "TEMPORAR");
    std::filesystem::create_directories(paths.dataFolder);
    std::filesystem::create_directories(paths.tempFolder);
    return paths;
}

void WriteVersionStamps(const WorkspacePaths& paths) {
    std::filesystem::create_directories(paths.machineFolder);
    const IniFile machine(FileInFolder(paths.machineFolder, kMachineSettingsFile));
    machine.write(kProductNumber, "CALE", paths.programFolder.string());
    machine.write(kProductNumber, "VER", kProgramVersionText);
    const IniFile localData(FileInFolder(paths.localDataFolder, kDataSettingsFile),
                            paths.localDataFolder / kDataLockFile);
    localData.write(kProductNumber, "VER", FormatSettingsNumber(kProgramVersion));
}

// Stops at the first missing table; an empty table list would give true.
bool HoldsEveryTable(const std::filesystem::path& folder) {
    for (const std::string& table : TableList())
        if (!FindFileNoCase(folder, table + ".dbf"))
            return false;
    return true;
}

std::optional<std::string> SettleNetworkFolder(WorkspacePaths& paths) {
    const auto localFile = paths.programFolder / kLocalSettingsFile;
    // The SERVER of the machine settings is copied only while there is no local file, so a value
    // set locally later is not overwritten.
    if (!FindFileNoCase(paths.programFolder, kLocalSettingsFile)) {
        const IniFile machine(FileInFolder(paths.machineFolder, kMachineSettingsFile));
        IniFile(localFile).write("CONST", "SERVER", machine.read(kProductNumber, "SERVER"));
    }
    // Read back from the file, so a value just seeded and one set long ago take the same path.
    const std::string server =
        IniFile(FileInFolder(paths.programFolder, kLocalSettingsFile)).read("CONST", "SERVER");
    // nullopt means either that no server is set or that the server was accepted; paths.dataFolder
    // tells the two apart.
    if (server.empty())
        return std::nullopt;
    if (!HoldsEveryTable(server))
        return server;
    paths.dataFolder = server;
    return std::nullopt;
}

// Meaningful only after SettleNetworkFolder, which is what moves dataFolder away from the local
// one.
std::string WorkModeText(const WorkspacePaths& paths) {
    if (paths.dataFolder == paths.localDataFolder)
        return "Lucru local.";
    return "Lucru in retea: " + paths.dataFolder.string();
}

void CleanUpWorkFolders(const std::filesystem::path& programFolder) {
    RemoveFolderIfEmpty(programFolder / "Temp");
    RemoveFolderIfEmpty(programFolder / "TEMPORAR");
}

} // namespace brendok
