// The administration window's settings work.
#include "app/admin_operations.h"

#include "app/password_code.h"
#include "app/startup.h"
#include "engine/database.h"
#include "platform/machine_names.h"
#include "store/carried_files.h"
#include "store/counters.h"
#include "store/settings.h"
#include "store/workspace.h"
#include "text/clean_text.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <system_error>
#include <unistd.h>

namespace brendok {

namespace fs = std::filesystem;

namespace {

constexpr const char* kAutoSaveFolderName = "Salvari_Date";
constexpr const char* kAutoSaveKey = "CALESALVARI";
// Stored under CALESALVARI, the dash is a real value and not an empty one. LoadSettings searches
// for a folder only when the setting is empty, so automatic saving once switched off stays off at
// later starts.
constexpr const char* kOff = "-";

// Only ASCII letters change. The bytes of multi-byte UTF-8 characters fall outside a to z and pass
// through untouched.
std::string InCapitals(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) {
        return static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    });
    return text;
}

// An unset variable gives an empty string, because a std::string must not be built from the null
// pointer getenv returns.
std::string Env(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

} // namespace

// ---- Start-up ----

std::vector<fs::path> AutoSaveFolderCandidatesUnder(const std::vector<fs::path>& volumeRoots,
                                                    const fs::path& home) {
    std::vector<fs::path> candidates;
    for (const fs::path& root : volumeRoots) {
        std::error_code ec;
        std::vector<fs::path> volumes;
        // With an error code, a root that does not exist gives an end iterator instead of an
        // exception, so it adds nothing and the next root is tried.
        for (const auto& entry : fs::directory_iterator(root, ec))
            if (entry.is_directory(ec) && ::access(entry.path().c_str(), W_OK) == 0)
                volumes.push_back(entry.path());
        // Directory order is arbitrary; a fixed order picks the same volume every start.
        std::sort(volumes.begin(), volumes.end());
        for (const fs::path& volume : volumes)
            candidates.push_back(volume / kAutoSaveFolderName);
    }
    // Home comes last, so a volume wins over it: volumes B and A under one root give
    // A/Salvari_Date, B/Salvari_Date, then home/Salvari_Date. An empty home would yield a path
    // relative to the working directory and is left out.
    if (!home.empty())
        candidates.push_back(home / kAutoSaveFolderName);
    return candidates;
}

std::vector<fs::path> AutoSaveFolderCandidates() {
    // Only where the desktop mounts removable volumes for this user: /mnt holds what the
    // administrator mounted (shares, system disks), no place to create folders in.
    std::vector<fs::path> roots;
    // An empty name would leave /media itself as the root, and the users' folders in it would be
    // taken for volumes.
    const std::string user = Env("USER").empty() ? UserName() : Env("USER");
    roots.push_back(fs::path("/media") / user);
    roots.push_back(fs::path("/run/media") / user);
    return AutoSaveFolderCandidatesUnder(roots, Env("HOME"));
}

std::string FindAutoSaveFolder(const std::vector<fs::path>& candidates) {
    for (const fs::path& folder : candidates) {
        std::error_code ec;
        // The result of the creation is not the test, since it is also false for a folder that
        // already exists. Asking afterwards accepts new and old folders alike, and passes over a
        // candidate that could not be created.
        fs::create_directories(folder, ec);
        if (fs::is_directory(folder, ec))
            return folder.string();
    }
    return {};
}

AdminSettings LoadSettings(const Workspace& ws, const std::vector<fs::path>& autoSaveCandidates) {
    AdminSettings s;
    s.autoSaveFolder = ReadMachineSetting(ws, kAutoSaveKey);
    if (s.autoSaveFolder.empty()) {
        // A folder found here is written back, so the next start uses it without searching. When
        // none is found, the dash goes only into the returned settings and the file keeps its
        // empty value, so the next start searches again.
        s.autoSaveFolder = FindAutoSaveFolder(autoSaveCandidates);
        if (s.autoSaveFolder.empty())
            s.autoSaveFolder = kOff;
        else
            WriteMachineSetting(ws, kAutoSaveKey, s.autoSaveFolder);
    }
    s.serverFolder = ReadLocalSetting(ws, "CONST", "SERVER");
    if (s.serverFolder.empty())
        s.serverFolder = kOff;
    s.locality = ReadDataSetting(ws, "CONST", "LOCALIT");
    s.unitName = ReadDataSetting(ws, "CONST", "UNITATE");
    // The index is stored multiplied by kSettingsScale, as SaveAdministration writes it. The range
    // is checked on the 64-bit value, before narrowing, so a huge number cannot wrap round to a
    // valid index; one out of range becomes 0.
    const std::int64_t county = ReadDataNumber(ws, "CONST", "JUDET") / kSettingsScale;
    s.county = county >= 0 && county < static_cast<std::int64_t>(Counties().size())
                   ? static_cast<int>(county)
                   : 0;
    s.receiptsAsPdf = ReadDataSetting(ws, "CONST", "CHITPDF") == "DA";
    return s;
}

// ---- The window's numbering and saving ----

DocumentNumbering ReadDocumentNumbering(const Workspace& ws) {
    // Take this when the window opens and pass it unchanged to SaveAdministration as `shown`,
    // which compares the typed numbers with it.
    return {ReadDataSetting(ws, "CONST", "CHITSERIA"), PeekCounterText(ws, "CHITNR"),
            PeekCounterText(ws, "NCNR")};
}

void SaveAdministration(const Workspace& ws, const AdminForm& form, const DocumentNumbering& shown,
                        AdminSettings& admin) {
    const int county =
        form.county >= 0 && form.county < static_cast<int>(Counties().size()) ? form.county : 0;
    // The cleaned texts go into `admin` first and are written from there, so memory and file hold
    // the same value even where cleaning changed what was typed.
    admin.locality = CleanText(form.locality);
    admin.unitName = CleanText(form.unitName);
    admin.county = county;
    admin.receiptsAsPdf = form.receiptsAsPdf;
    WriteDataSetting(ws, "CONST", "LOCALIT", admin.locality);
    WriteDataNumber(ws, "CONST", "JUDET", std::int64_t{county} * kSettingsScale);
    WriteDataSetting(ws, "CONST", "UNITATE", admin.unitName);
    WriteDataSetting(ws, "CONST", "CHITSERIA", form.numbering.receiptSeries);
    // If the window showed 120 and the user left it, a counter moved to 125 elsewhere stays at
    // 125; writing 120 back would hand out the same numbers again. The series above has no such
    // test and is written at each save.
    if (form.numbering.receiptNumber != shown.receiptNumber)
        SetCounterText(ws, "CHITNR", form.numbering.receiptNumber);
    if (form.numbering.noteNumber != shown.noteNumber)
        SetCounterText(ws, "NCNR", form.numbering.noteNumber);
    WriteDataSetting(ws, "CONST", "CHITPDF", form.receiptsAsPdf ? "DA" : "NU");
}

// ---- Administrator's password ----

PasswordCheck CheckNewPassword(const std::string& first, const std::string& second) {
    // Testing for a difference first means that, below, an empty first field proves the second is
    // empty too.
    if (first != second)
        return PasswordCheck::Mismatch;
    return first.empty() ? PasswordCheck::AskRemove : PasswordCheck::Change;
}

void StoreAdminPassword(const Workspace& ws, const std::string& password) {
    // An empty password is stored as empty text without going through the encoding, so that it
    // reads back as no password.
    WriteDataSetting(ws, "INIT", "WIN", password.empty() ? "" : CodeazaSetting(password));
}

// ---- Folders ----

std::string WithoutTrailingSlash(std::string folder) {
    // The size test keeps the single slash of a root and also protects back() from an empty
    // string. "/srv/date//" becomes "/srv/date".
    while (folder.size() > 1 && (folder.back() == '/' || folder.back() == '\\'))
        folder.pop_back();
    return folder;
}

bool SameFolder(const fs::path& a, const fs::path& b) {
    if (InCapitals(WithoutTrailingSlash(a.string())) ==
        InCapitals(WithoutTrailingSlash(b.string())))
        return true;
    // Reached when the spellings differ, as with a symbolic link to the same folder. With an error
    // code, a folder that cannot be looked up counts as different instead of throwing.
    std::error_code ec;
    return fs::equivalent(a, b, ec);
}

ServerFolderCheck CheckServerFolder(const Workspace& ws, const std::string& folder) {
    // Both folders are compared because they differ on a workstation connected to a server. This
    // comes before the table check, which the program's own folder could pass as well.
    if (SameFolder(folder, ws.paths().dataFolder) || SameFolder(folder, ws.paths().localDataFolder))
        return ServerFolderCheck::OwnDataFolder;
    return HoldsEveryTable(folder) ? ServerFolderCheck::Complete : ServerFolderCheck::Incomplete;
}

void ConnectToServer(const Workspace& ws, const std::string& folder, AdminSettings& admin) {
    WriteLocalSetting(ws, "CONST", "SERVER", folder);
    admin.serverFolder = folder;
}

void DisconnectFromServer(const Workspace& ws, AdminSettings& admin) {
    // The file gets empty text while `admin` gets the dash, the same pair LoadSettings produces
    // when it reads an empty SERVER.
    WriteLocalSetting(ws, "CONST", "SERVER", "");
    admin.serverFolder = kOff;
}

bool MaySaveAutomatically(const Workspace& ws) {
    return SameFolder(ws.paths().dataFolder, ws.paths().localDataFolder);
}

bool CanWriteIn(const std::string& folder) {
    const fs::path test = fs::path(folder) / "test.txt";
    {
        // The inner block closes the file before it is deleted. Opening it alone decides the
        // answer; a failed deletion is ignored.
        std::ofstream out(test, std::ios::binary | std::ios::trunc);
        if (!out)
            return false;
    }
    std::error_code ec;
    fs::remove(test, ec);
    return true;
}

void SetAutoSaveFolder(const Workspace& ws, const std::string& folder, AdminSettings& admin) {
    WriteMachineSetting(ws, kAutoSaveKey, folder);
    admin.autoSaveFolder = folder;
}

void SwitchOffAutoSave(const Workspace& ws, AdminSettings& admin) {
    WriteMachineSetting(ws, kAutoSaveKey, kOff);
    admin.autoSaveFolder = kOff;
}

// ---- Document templates ----

const std::vector<AdminTemplate>& AdminTemplates() {
    static const std::vector<AdminTemplate> templates = {
        {"Model Chitanta", "ModelChitanta.xlsx"},
        {"Model Instiintare de plata", "Instiintare.rtf"},
        {"Model Somatie/Titlu executoriu", "SomTit.rtf"},
    };
    return templates;
}

fs::path TemplatePath(const Workspace& ws, const std::string& fileName) {
    return FileInFolder(ws.paths().dataFolder, fileName);
}

RestoreOutcome RestoreTemplate(const Workspace& ws, const std::string& fileName) {
    // Without a carried copy to put back, deleting the user's template would only lose it.
    const auto& carried = DataFolderTemplates();
    // The name must match the carried one exactly, letter case included, although the file on disk
    // is then found without regard to case.
    if (std::none_of(carried.begin(), carried.end(),
                     [&](const CarriedFile& f) { return f.fileName == fileName; }))
        return RestoreOutcome::NotCarried;
    if (const auto existing = FindFileNoCase(ws.paths().dataFolder, fileName)) {
        std::error_code ec;
        // A file that vanished in the meantime sets no error, so the restore carries on.
        fs::remove(*existing, ec);
        if (ec)
            return RestoreOutcome::InUse;
    }
    // This fills in only what is absent, which is why the old file had to go first. Other
    // templates missing from the folder may be written by the same call.
    WriteMissingTemplates(ws.paths().dataFolder);
    return RestoreOutcome::Restored;
}

} // namespace brendok
