/*
 * Exercises the steps that settle folders and settings at program start, and the registration of
 * the backup file type. SettleFolders yields the paths that the other steps take.
 * SettleNetworkFolder may then point dataFolder at a server, and WorkModeText puts the outcome
 * into words. Each test keeps its program, settings and server folders under one TempFolder.
 */
#include "app/file_association.h"
#include "app/startup.h"
#include "engine/ini_file.h"
#include "store/schema.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

namespace brendok {
namespace {

using test::ReadFile;
using test::TempFolder;
using test::WriteFile;

TEST(Startup, ProgramFolderIsTheExecutablesWhenWritableElseThePerUserOne) {
    TempFolder root;
    // A path that runs through a plain file cannot be created, which stands for a folder without
    // write access. When both choices are like that, the result is an empty path.
    WriteFile(root / "file", "x");
    EXPECT_EQ(ChooseProgramFolder(root / "exe", root / "user"), root / "exe");
    EXPECT_EQ(ChooseProgramFolder(root / "file" / "exe", root / "user"), root / "user");
    EXPECT_EQ(ChooseProgramFolder(root / "file" / "exe", root / "file" / "user"),
              std::filesystem::path());
}

TEST(Startup, SettlesFoldersAndStampsTheVersion) {
    TempFolder root;
    const WorkspacePaths paths = SettleFolders(root / "Program", root / "Config");
    for (const char* sub : {"Data", "Temp", "TEMPORAR"})
        EXPECT_TRUE(std::filesystem::is_directory(root / "Program" / sub)) << sub;
    WriteVersionStamps(paths);
    const IniFile machine(root / "Config" / "GMT.dII");
    EXPECT_EQ(machine.read("88", "CALE"), (root / "Program").string());
    EXPECT_EQ(machine.read("88", "VER"), "1.0049");
    EXPECT_EQ(IniFile(root / "Program" / "Data" / "Brendok.set").read("88", "VER"), "1.0049");
    EXPECT_EQ(WorkModeText(paths), "Lucru local.");
    // Only the two temporary folders go; the data must outlive the clean-up.
    CleanUpWorkFolders(paths.programFolder);
    EXPECT_FALSE(std::filesystem::exists(root / "Program" / "Temp"));
    EXPECT_FALSE(std::filesystem::exists(root / "Program" / "TEMPORAR"));
    EXPECT_TRUE(std::filesystem::exists(root / "Program" / "Data"));
}

TEST(Startup, NetworkFolderIsUsedOnlyWhenItHoldsEveryTable) {
    TempFolder root;
    const auto server = root / "server";
    std::filesystem::create_directories(server);
    // One table is left out here and written below in capitals, so the check has to find it
    // whatever the case of its name, even on a file system that tells cases apart.
    for (const std::string& table : TableList())
        if (table != "Urmarire")
            WriteFile(server / (table + ".dbf"), "");
    WriteFile(server / "URMARIRE.DBF", "");
    {
        WorkspacePaths paths = SettleFolders(root / "Program", root / "Config");
        std::filesystem::create_directories(root / "Config");
        IniFile(root / "Config" / "GMT.dII").write("88", "SERVER", server.string());
        // No value means there is nothing to report. A refused server comes back as its folder
        // name, as further below.
        EXPECT_EQ(SettleNetworkFolder(paths), std::nullopt);
        EXPECT_EQ(paths.dataFolder, server) << "seeded from the machine settings";
        EXPECT_EQ(WorkModeText(paths), "Lucru in retea: " + server.string());
    }
    // One missing table is enough to refuse the whole server, and dataFolder then stays with the
    // local data.
    std::filesystem::remove(server / "URMARIRE.DBF");
    WorkspacePaths paths = SettleFolders(root / "Program", root / "Config");
    EXPECT_EQ(SettleNetworkFolder(paths), server.string());
    EXPECT_EQ(paths.dataFolder, paths.localDataFolder);
}

TEST(Startup, AnEmptyMachineServerStillCreatesLocalSet) {
    TempFolder root;
    WorkspacePaths paths = SettleFolders(root / "Program", root / "Config");
    EXPECT_EQ(SettleNetworkFolder(paths), std::nullopt);
    EXPECT_NE(ReadFile(root / "Program" / "Local.set").find("SERVER="), std::string::npos);
    EXPECT_EQ(paths.dataFolder, paths.localDataFolder);
}

TEST(FileAssociation, WritesTheMimeTypeAndDesktopEntryOnce) {
    TempFolder root;
    // The result tells whether anything was written: true on the first call, false on the repeated
    // one at the end.
    EXPECT_TRUE(RegisterBackupType(root.path(), "/opt/ordanix/brendok"));
    const std::string entry = ReadFile(root / "applications/ordanix-brendok.desktop");
    // The quotes keep a program path with blanks together as one argument; %f is where the desktop
    // puts the opened file.
    EXPECT_NE(entry.find("Exec=\"/opt/ordanix/brendok\" %f"), std::string::npos);
    EXPECT_NE(entry.find("MimeType=application/x-ordanix-backup;"), std::string::npos);
    EXPECT_NE(ReadFile(root / "mime/packages/ordanix-bdk.xml").find("*.bdk"), std::string::npos);
    EXPECT_FALSE(RegisterBackupType(root.path(), "/opt/ordanix/brendok"));
}

} // namespace
} // namespace brendok
