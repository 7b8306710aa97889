// What the administration window decides and writes: the unit's settings, the document
// numbering, the administrator's password, the network data folder, the auto-save folder and
// the document templates. The window asks the questions; these read and write the settings.
#pragma once

#include "store/admin_settings.h"

#include <filesystem>
#include <string>
#include <vector>

namespace brendok {

class Workspace;

// ---- Start-up ----

// Where an auto-save folder is looked for when none is set: "Salvari_Date" on every writable
// volume under `volumeRoots` (each subfolder of a root is a volume), then in `home`. Nothing
// is created here.
std::vector<std::filesystem::path>
AutoSaveFolderCandidatesUnder(const std::vector<std::filesystem::path>& volumeRoots,
                              const std::filesystem::path& home);
// The same for this session: the volumes under /media/$USER and /run/media/$USER, then $HOME.
std::vector<std::filesystem::path> AutoSaveFolderCandidates();
// The first candidate that exists once it has been created; empty when none does.
std::string FindAutoSaveFolder(const std::vector<std::filesystem::path>& candidates);

// Reads the values of the administration window from the three settings files. An auto-save
// folder found among `autoSaveCandidates` (when none is set) is written back as CALESALVARI.
AdminSettings LoadSettings(const Workspace& ws,
                           const std::vector<std::filesystem::path>& autoSaveCandidates);

// ---- The window's numbering and saving ----

struct DocumentNumbering {
    std::string receiptSeries; // [CONST] CHITSERIA
    std::string receiptNumber; // counter CHITNR
    std::string noteNumber;    // counter NCNR
};

DocumentNumbering ReadDocumentNumbering(const Workspace& ws);

// What the window holds when "Memoreaza" is pressed, as typed.
struct AdminForm {
    std::string unitName;
    std::string locality;
    int county = 0;
    bool receiptsAsPdf = false;
    DocumentNumbering numbering;
};

// Writes the form. A counter is written only when its number differs from `shown` (what the
// window showed at opening): another workstation may have moved it since. `admin` takes the
// values written.
void SaveAdministration(const Workspace& ws, const AdminForm& form, const DocumentNumbering& shown,
                        AdminSettings& admin);

// ---- Administrator's password ----

enum class PasswordCheck {
    Mismatch,  // the two fields differ
    Change,    // the same, not empty: store it
    AskRemove, // both empty: the administrator may mean to switch the password off
};

PasswordCheck CheckNewPassword(const std::string& first, const std::string& second);
// Stores the password, exactly as typed, encoded in [INIT] WIN; empty switches it off.
void StoreAdminPassword(const Workspace& ws, const std::string& password);

// ---- Folders ----

// The folder without trailing slashes or backslashes (a root keeps its only slash).
std::string WithoutTrailingSlash(std::string folder);
// The same folder: compared in capitals without trailing slashes, or the same folder on disk.
bool SameFolder(const std::filesystem::path& a, const std::filesystem::path& b);

enum class ServerFolderCheck {
    OwnDataFolder, // the data folder in use or the local one
    Incomplete,    // a table of the table list is missing
    Complete,
};

ServerFolderCheck CheckServerFolder(const Workspace& ws, const std::string& folder);
// Local.set SERVER; the program must start again to use it.
void ConnectToServer(const Workspace& ws, const std::string& folder, AdminSettings& admin);
void DisconnectFromServer(const Workspace& ws, AdminSettings& admin);

// Only the workstation that works on its local data folder saves automatically.
bool MaySaveAutomatically(const Workspace& ws);
// Creates and deletes `folder`/test.txt; false when the file cannot be created.
bool CanWriteIn(const std::string& folder);
void SetAutoSaveFolder(const Workspace& ws, const std::string& folder, AdminSettings& admin);
void SwitchOffAutoSave(const Workspace& ws, AdminSettings& admin);

// ---- Document templates ----

struct AdminTemplate {
    const char* menuTitle;
    const char* fileName;
};

// The templates the administration window lets users edit, in menu order.
const std::vector<AdminTemplate>& AdminTemplates();

// The template's file in the data folder (found without regard to letter case).
std::filesystem::path TemplatePath(const Workspace& ws, const std::string& fileName);

enum class RestoreOutcome { Restored, InUse, NotCarried };

// Deletes the template and writes the carried one in its place. InUse when the file is there
// and cannot be deleted; NotCarried when the program carries no such template (the file is
// left as it is). Nothing is written in either case.
RestoreOutcome RestoreTemplate(const Workspace& ws, const std::string& fileName);

} // namespace brendok
