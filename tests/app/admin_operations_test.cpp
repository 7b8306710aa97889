/*
 * Checks how the administration settings are loaded, saved and acted upon: the auto-save folder,
 * the county, the document numbers, the password, the server folder and the templates. The tests
 * that change a setting usually look at it twice, once as stored and once in the AdminSettings
 * object that has to keep step with it. Each test builds the folders and workspaces it needs, so
 * none relies on another having run. In the folder settings "-" is what is shown when there is no
 * folder.
 */
#include "app/admin_operations.h"
#include "app/password_code.h"
#include "store/carried_files.h"
#include "store/counters.h"
#include "store/schema.h"
#include "store/settings.h"
#include "support/scoped_env.h"
#include "support/test_workspace.h"

#include <algorithm>
#include <cstdlib>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <unistd.h>

namespace brendok {
namespace {

namespace fs = std::filesystem;
using test::ReadFile;
using test::ScopedEnv;
using test::TempFolder;
using test::TestWorkspace;
using test::WriteFile;

// A path no one can create a folder or file under, not even root: its parent is a file.
fs::path Unreachable(const TempFolder& root) {
    WriteFile(root / "a-file", "x");
    return root / "a-file" / "Salvari_Date";
}

// The roots keep the order they are given in, the volumes inside one are sorted by name, and home
// closes the list. A plain file among the volumes and a root that does not exist are passed over
// without an error.
TEST(AdminOperations, AutoSaveCandidatesAreWritableVolumesThenHome) {
    TempFolder root;
    fs::create_directories(root / "media" / "USB-B");
    // Made after USB-B, so that finding it first shows sorting rather than the order of creation.
    fs::create_directories(root / "media" / "USB-A");
    WriteFile(root / "media" / "not-a-volume", "x");
    fs::create_directories(root / "mnt" / "disc");
    const auto candidates = AutoSaveFolderCandidatesUnder(
        {root / "media", root / "missing", root / "mnt"}, root / "home");
    const std::vector<fs::path> expected = {
        root / "media" / "USB-A" / "Salvari_Date", root / "media" / "USB-B" / "Salvari_Date",
        root / "mnt" / "disc" / "Salvari_Date", root / "home" / "Salvari_Date"};
    EXPECT_EQ(candidates, expected);
    EXPECT_FALSE(fs::exists(root / "home")) << "listing creates nothing";
    EXPECT_FALSE(fs::exists(root / "media" / "USB-A" / "Salvari_Date"));
}

TEST(AdminOperations, TheSessionLooksOnlyWhereTheDesktopMountsVolumesThenHome) {
    TempFolder home;
    // The process id makes this a user name no desktop has mounted volumes for, which leaves the
    // folder under HOME as the only candidate.
    const ScopedEnv user("USER", "nobody-with-volumes-" + std::to_string(::getpid()));
    const ScopedEnv homeVar("HOME", home.path().string());
    const std::vector<fs::path> expected = {home / "Salvari_Date"};
    EXPECT_EQ(AutoSaveFolderCandidates(), expected) << "nothing under /mnt";
}

TEST(AdminOperations, AutoSaveFolderIsTheFirstCandidateThatCanBeMade) {
    TempFolder root;
    const fs::path made = root / "USB" / "Salvari_Date";
    // The first candidate cannot be created and is passed over, the second is created and
    // returned, and the third is never tried.
    EXPECT_EQ(FindAutoSaveFolder({Unreachable(root), made, root / "home" / "Salvari_Date"}),
              made.string());
    EXPECT_TRUE(fs::is_directory(made));
    EXPECT_FALSE(fs::exists(root / "home")) << "the search stops at the first folder made";
    // No usable candidate gives an empty string rather than an error, and so does an empty list.
    EXPECT_EQ(FindAutoSaveFolder({Unreachable(root)}), "");
    EXPECT_EQ(FindAutoSaveFolder({}), "");
}

// One load of the settings: what CALESALVARI holds before, whether the only candidate folder can
// be created, and what must be shown and stored afterwards.
struct AutoSaveCase {
    const char* name;
    const char* stored; // nullptr: no CALESALVARI
    bool candidateWorks;
    const char* expectedShown; // "*" for the candidate's folder
    const char* expectedStored;
};

TEST(AdminOperations, LoadLooksForAnAutoSaveFolderOnlyWhenNoneIsSet) {
    // Only a missing or empty value starts the search. When it finds nothing, "-" is shown but the
    // stored value stays empty, so a later load searches again; a stored "-" is the user's choice
    // and ends the matter.
    const AutoSaveCase cases[] = {
        {"none set, default found", nullptr, true, "*", "*"},
        {"empty, default found", "", true, "*", "*"},
        {"none set, none found", nullptr, false, "-", ""},
        {"switched off stays off", "-", true, "-", "-"},
        {"a folder is kept", "/srv/salvari", true, "/srv/salvari", "/srv/salvari"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestWorkspace t;
        TempFolder volumes;
        const fs::path candidate =
            c.candidateWorks ? volumes / "USB" / "Salvari_Date" : Unreachable(volumes);
        // Without this write the key is absent altogether, which is a different case from the
        // empty value in the second row.
        if (c.stored != nullptr)
            WriteMachineSetting(t.ws(), "CALESALVARI", c.stored);
        const AdminSettings s = LoadSettings(t.ws(), {candidate});
        const std::string expectedShown =
            std::string(c.expectedShown) == "*" ? candidate.string() : c.expectedShown;
        const std::string expectedStored =
            std::string(c.expectedStored) == "*" ? candidate.string() : c.expectedStored;
        EXPECT_EQ(s.autoSaveFolder, expectedShown);
        EXPECT_EQ(ReadMachineSetting(t.ws(), "CALESALVARI"), expectedStored);
        // The candidate may exist only where it was chosen: with "-" or another folder stored,
        // loading must not create it even though it could.
        EXPECT_EQ(fs::exists(candidate), expectedShown == candidate.string());
    }
}

struct CountyCase {
    const char* stored;
    int county;
};

TEST(AdminOperations, LoadTakesTheCountyPositionAndFallsBackToTheFirst) {
    // Positions run from 0 to 41, so 41 is kept and 42 becomes 0. A fraction is cut off (12.5
    // gives 12), and a negative number, an empty value, words or a number too large for 32 bits
    // all end at 0.
    const CountyCase cases[] = {
        {"12", 12}, {"12.5", 12}, {"41", 41}, {"0", 0},          {"42", 0},
        {"-1", 0},  {"-0.5", 0},  {"", 0},    {"nu e numar", 0}, {"99999999999", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        TestWorkspace t;
        WriteDataSetting(t.ws(), "CONST", "JUDET", c.stored);
        // With no candidates given, the load has no auto-save folder to create.
        EXPECT_EQ(LoadSettings(t.ws(), {}).county, c.county);
    }
}

TEST(AdminOperations, LoadReadsUnitLocalityServerAndPdf) {
    TestWorkspace t;
    Workspace& ws = t.ws();
    // Nothing has been written yet, so these are the defaults: no server, no unit name and
    // receipts not as PDF.
    AdminSettings s = LoadSettings(ws, {});
    EXPECT_EQ(s.serverFolder, "-");
    EXPECT_EQ(s.unitName, "");
    EXPECT_FALSE(s.receiptsAsPdf);

    WriteLocalSetting(ws, "CONST", "SERVER", "/srv/date");
    // The two escapes are the UTF-8 bytes of a capital S with cedilla. The "I" may follow directly
    // because it is not a hexadecimal digit.
    WriteDataSetting(ws, "CONST", "UNITATE", " PRIMARIA \xC5\x9EIRIA ");
    WriteDataSetting(ws, "CONST", "LOCALIT", "SIRIA");
    // Only the exact "DA" switches PDF receipts on; small letters or a trailing blank count as no.
    for (const auto& [stored, pdf] : {std::pair{"DA", true}, std::pair{"da", false},
                                      std::pair{"NU", false}, std::pair{"DA ", false}}) {
        SCOPED_TRACE(stored);
        WriteDataSetting(ws, "CONST", "CHITPDF", stored);
        s = LoadSettings(ws, {});
        EXPECT_EQ(s.receiptsAsPdf, pdf);
    }
    // s holds the last load of the loop; the server, unit and locality were written before it, so
    // that load has seen them.
    EXPECT_EQ(s.serverFolder, "/srv/date");
    EXPECT_EQ(s.unitName, " PRIMARIA \xC5\x9EIRIA ") << "shown as stored";
    EXPECT_EQ(s.locality, "SIRIA");
}

TEST(AdminOperations, SaveWritesCountersOnlyWhenTheirNumberWasChanged) {
    TestWorkspace t;
    Workspace& ws = t.ws();
    SetCounterText(ws, "CHITNR", "5");
    SetCounterText(ws, "NCNR", "8");
    // The numbers as the user saw them. SaveAdministration compares the form with these and not
    // with what is stored by then, which is how it tells a number the user changed from one that
    // moved on by itself.
    const DocumentNumbering shown = ReadDocumentNumbering(ws);
    EXPECT_EQ(shown.receiptNumber, "5");
    EXPECT_EQ(shown.noteNumber, "8");
    SetCounterText(ws, "CHITNR", "6"); // another workstation wrote a receipt meanwhile

    AdminForm form;
    form.unitName = "  PRIMARIA  \"COMUNEI\"  SIRIA ";
    form.locality = " SIRIA  ";
    form.county = 1;
    form.receiptsAsPdf = true;
    // Series, receipt number, note number. The receipt number equals the 5 that was shown, so the
    // 6 stored meanwhile survives; "0012" differs from the 8 shown and is written with its zeros.
    form.numbering = {" AR ", "5", "0012"};
    AdminSettings admin;
    SaveAdministration(ws, form, shown, admin);

    EXPECT_EQ(ReadDataSetting(ws, "INDEX", "CHITNR"), "6") << "unchanged: not written";
    EXPECT_EQ(ReadDataSetting(ws, "INDEX", "NCNR"), "0012") << "changed: stored as typed";
    // The unit name loses its quotes, its outer blanks and the doubled ones inside, while the
    // series further down keeps its blanks.
    EXPECT_EQ(ReadDataSetting(ws, "CONST", "UNITATE"), "PRIMARIA COMUNEI SIRIA");
    EXPECT_EQ(ReadDataSetting(ws, "CONST", "LOCALIT"), "SIRIA");
    EXPECT_EQ(ReadDataSetting(ws, "CONST", "JUDET"), "1");
    EXPECT_EQ(ReadDataNumber(ws, "CONST", "JUDET"), 10000);
    EXPECT_EQ(ReadDataSetting(ws, "CONST", "CHITSERIA"), " AR ");
    EXPECT_EQ(ReadDataSetting(ws, "CONST", "CHITPDF"), "DA");
    // The settings in memory must carry the cleaned values too, not the text of the form.
    EXPECT_EQ(admin.unitName, "PRIMARIA COMUNEI SIRIA");
    EXPECT_EQ(admin.locality, "SIRIA");
    EXPECT_EQ(admin.county, 1);
    EXPECT_TRUE(admin.receiptsAsPdf);

    form.receiptsAsPdf = false;
    form.county = 41;
    SaveAdministration(ws, form, ReadDocumentNumbering(ws), admin);
    EXPECT_EQ(ReadDataSetting(ws, "CONST", "CHITPDF"), "NU");
    // 41 is the last valid position, so it has to come back from a save and a load unchanged.
    EXPECT_EQ(LoadSettings(ws, {}).county, 41);
}

struct PasswordCase {
    const char* first;
    const char* second;
    PasswordCheck check;
};

TEST(AdminOperations, NewPasswordMustBeTypedTheSameTwice) {
    // The two entries are compared exactly, blanks and capitals included. Removal is asked about
    // only when both are empty; a single empty entry is a mismatch, so a skipped field cannot
    // remove the password.
    const PasswordCase cases[] = {
        {"abc", "abc", PasswordCheck::Change},   {" a b ", " a b ", PasswordCheck::Change},
        {"abc", "abd", PasswordCheck::Mismatch}, {"abc", "abc ", PasswordCheck::Mismatch},
        {"abc", "ABC", PasswordCheck::Mismatch}, {"", "x", PasswordCheck::Mismatch},
        {"", "", PasswordCheck::AskRemove},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.first) + "|" + c.second);
        EXPECT_EQ(CheckNewPassword(c.first, c.second), c.check);
    }
}

TEST(AdminOperations, PasswordIsStoredEncodedExactlyAsTyped) {
    TestWorkspace t;
    Workspace& ws = t.ws();
    // The last literal is split because "e" and "f" are hexadecimal digits: written together they
    // would become part of the \x9F escape.
    for (const char* typed : {" parola Mea ", "x",
                              "\xC5\x9F"
                              "ef"}) {
        SCOPED_TRACE(typed);
        StoreAdminPassword(ws, typed);
        EXPECT_EQ(ReadDataSetting(ws, "INIT", "WIN"), CodeazaSetting(typed));
        EXPECT_NE(ReadDataSetting(ws, "INIT", "WIN"), typed);
    }
    // On disk the value is the encoding of the code page 1250 bytes, blanks included.
    StoreAdminPassword(ws, " parola Mea ");
    // The raw file is read here because ReadDataSetting would not show which bytes were written.
    const std::string file = ReadFile(t.dataFolder() / "Brendok.set");
    // The 4 skips "WIN=", and the value then runs up to the line end.
    const std::size_t at = file.find("WIN=") + 4;
    EXPECT_EQ(file.substr(at, file.find("\r\n", at) - at), CodeazaStr(" parola Mea "));
    // An empty password is stored as an empty value, not as an encoding, and its key stays in the
    // file.
    StoreAdminPassword(ws, "");
    EXPECT_EQ(ReadDataSetting(ws, "INIT", "WIN"), "");
    EXPECT_NE(ReadFile(t.dataFolder() / "Brendok.set").find("WIN=\r\n"), std::string::npos);
}

TEST(AdminOperations, TrailingSlashesAreDropped) {
    // Both kinds of slash go, however many there are. A lone "/" stays, since dropping it would
    // turn the root folder into an empty path.
    const std::pair<const char*, const char*> cases[] = {
        {"/srv/date/", "/srv/date"},
        {"/srv/date", "/srv/date"},
        {"D:\\Date\\", "D:\\Date"},
        {"/srv//", "/srv"},
        {"/", "/"},
        {"", ""},
    };
    for (const auto& [in, out] : cases) {
        SCOPED_TRACE(in);
        EXPECT_EQ(WithoutTrailingSlash(in), out);
    }
}

// A data folder with every table, as another workstation's would be.
fs::path ServerFolder(TestWorkspace& server) {
    CreateTables(server.ws());
    return server.dataFolder();
}

// toupper is defined for unsigned char values and EOF only; without the inner cast, a byte beyond
// ASCII could arrive as a negative number.
std::string InCapitals(std::string s) {
    for (char& c : s)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

TEST(AdminOperations, ServerFolderMustHoldEveryTableAndNotBeOurs) {
    TestWorkspace t;
    TestWorkspace server;
    const fs::path complete = ServerFolder(server);
    // The table must still be found under other capitals, so this folder counts as complete.
    fs::rename(complete / "Abonat.dbf", complete / "ABONAT.DBF");
    TestWorkspace other;
    const fs::path incomplete = ServerFolder(other);
    // One missing table is enough to make the folder incomplete.
    fs::remove(incomplete / "Urmarire.dbf");

    const std::string local = t.paths().localDataFolder.string();
    // The folder in use is recognised in spite of other capitals or a trailing slash, so a
    // different spelling does not let the program connect to itself.
    EXPECT_EQ(CheckServerFolder(t.ws(), local), ServerFolderCheck::OwnDataFolder);
    EXPECT_EQ(CheckServerFolder(t.ws(), InCapitals(local)), ServerFolderCheck::OwnDataFolder);
    EXPECT_EQ(CheckServerFolder(t.ws(), local + "/"), ServerFolderCheck::OwnDataFolder);
    EXPECT_EQ(CheckServerFolder(t.ws(), incomplete.string()), ServerFolderCheck::Incomplete);
    EXPECT_EQ(CheckServerFolder(t.ws(), complete.string()), ServerFolderCheck::Complete);

    // Working on the server already: connecting to it again makes no sense either.
    WorkspacePaths onServer = t.paths();
    // Only dataFolder moves to the server; localDataFolder stays. That is why both folders are
    // refused below.
    onServer.dataFolder = complete;
    Workspace remote(onServer, t.clock(), "PC - ion");
    EXPECT_EQ(CheckServerFolder(remote, complete.string()), ServerFolderCheck::OwnDataFolder);
    EXPECT_EQ(CheckServerFolder(remote, local), ServerFolderCheck::OwnDataFolder);
}

TEST(AdminOperations, ConnectAndDisconnectWriteTheLocalSettings) {
    TestWorkspace t;
    AdminSettings admin;
    ConnectToServer(t.ws(), "/srv/date", admin);
    EXPECT_EQ(ReadLocalSetting(t.ws(), "CONST", "SERVER"), "/srv/date");
    EXPECT_EQ(admin.serverFolder, "/srv/date");
    DisconnectFromServer(t.ws(), admin);
    // Disconnecting empties the value but leaves the key in the file; an empty value is then shown
    // as "-".
    EXPECT_NE(ReadFile(t.paths().programFolder / "Local.set").find("SERVER=\r\n"),
              std::string::npos);
    EXPECT_EQ(admin.serverFolder, "-");
    EXPECT_EQ(LoadSettings(t.ws(), {}).serverFolder, "-");
}

TEST(AdminOperations, OnlyTheLocalDataFolderSavesAutomatically) {
    TestWorkspace t;
    EXPECT_TRUE(MaySaveAutomatically(t.ws()));
    TestWorkspace server;
    WorkspacePaths onServer = t.paths();
    // The local folder is the same as before; having the data elsewhere is what switches automatic
    // saving off.
    onServer.dataFolder = ServerFolder(server);
    Workspace remote(onServer, t.clock(), "PC - ion");
    EXPECT_FALSE(MaySaveAutomatically(remote));
}

TEST(AdminOperations, AutoSaveFolderMustBeWritable) {
    TestWorkspace t;
    TempFolder target;
    EXPECT_TRUE(CanWriteIn(target.path().string()));
    EXPECT_FALSE(fs::exists(target / "test.txt")) << "the test file is deleted";
    EXPECT_FALSE(CanWriteIn((target / "missing").string()));
    EXPECT_FALSE(CanWriteIn(Unreachable(target).string()));

    AdminSettings admin;
    SetAutoSaveFolder(t.ws(), target.path().string(), admin);
    EXPECT_EQ(ReadMachineSetting(t.ws(), "CALESALVARI"), target.path().string());
    EXPECT_EQ(admin.autoSaveFolder, target.path().string());
    SwitchOffAutoSave(t.ws(), admin);
    EXPECT_EQ(ReadMachineSetting(t.ws(), "CALESALVARI"), "-");
    EXPECT_EQ(admin.autoSaveFolder, "-");
    // This candidate lies in a folder that can be written to, so only the stored "-" keeps the
    // load from taking it.
    EXPECT_EQ(LoadSettings(t.ws(), {target / "x"}).autoSaveFolder, "-");
}

// What restoring leaves: the carried template, or no file while the program carries none.
void ExpectRestored(const fs::path& folder, const std::string& fileName) {
    for (const CarriedFile& f : DataFolderTemplates())
        if (f.fileName == fileName) {
            EXPECT_EQ(ReadFile(folder / fileName), std::string(f.bytes));
            return;
        }
    // Reached only when the program carries no template of this name; the search ignores capitals,
    // so a leftover under another spelling would be noticed.
    EXPECT_FALSE(FindFileNoCase(folder, fileName));
}

TEST(AdminOperations, TemplatesLiveInTheDataFolder) {
    TestWorkspace t;
    // An ASSERT, because the next line reads the first element and must not run on an empty list.
    ASSERT_EQ(AdminTemplates().size(), 3u);
    EXPECT_EQ(std::string(AdminTemplates()[0].fileName), "ModelChitanta.xlsx");
    EXPECT_EQ(TemplatePath(t.ws(), "SomTit.rtf"), t.dataFolder() / "SomTit.rtf");
    // An existing file wins with its own spelling, so a template renamed in capitals is opened
    // instead of a second one appearing beside it.
    WriteFile(t.dataFolder() / "MODELCHITANTA.XLSX", "edited");
    EXPECT_EQ(TemplatePath(t.ws(), "ModelChitanta.xlsx"), t.dataFolder() / "MODELCHITANTA.XLSX");

    // The receipt template is carried: restoring puts the program's copy in place of the edited
    // one.
    EXPECT_EQ(RestoreTemplate(t.ws(), "ModelChitanta.xlsx"), RestoreOutcome::Restored);
    // Where file names are case-sensitive, the old spelling would otherwise remain next to the
    // restored file.
    EXPECT_FALSE(fs::exists(t.dataFolder() / "MODELCHITANTA.XLSX"));
    ExpectRestored(t.dataFolder(), "ModelChitanta.xlsx");
}

TEST(AdminOperations, TemplateThatCannotBeDeletedIsLeftAlone) {
    if (::geteuid() == 0)
        GTEST_SKIP() << "root deletes files in read-only folders";
    TestWorkspace t;
    t.ws();
    WriteFile(t.dataFolder() / "SomTit.rtf", "edited");
    // On POSIX systems deleting a file needs write permission on its folder, not on the file, so
    // taking it from the folder makes the deletion fail.
    fs::permissions(t.dataFolder(), fs::perms::owner_write, fs::perm_options::remove);
    const RestoreOutcome outcome = RestoreTemplate(t.ws(), "SomTit.rtf");
    // Given back at once, so that the folder's contents can be deleted again.
    fs::permissions(t.dataFolder(), fs::perms::owner_write, fs::perm_options::add);
    EXPECT_EQ(outcome, RestoreOutcome::InUse);
    EXPECT_EQ(ReadFile(t.dataFolder() / "SomTit.rtf"), "edited");
}

} // namespace
} // namespace brendok
