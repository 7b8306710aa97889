// Unlocking the main window and choosing the closing question.
#include "app/access_control.h"

#include "app/password_code.h"
#include "store/settings.h"
#include "store/workspace.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace brendok {

// Must run before checkPassword, which compares against the m_stored read here. The setting is
// read again on each press until the administrator is unlocked.
AccessControl::Start AccessControl::pressAdministration(const Workspace& ws) {
    if (m_administrator)
        return Start::OpenAdministration;
    m_stored = ReadDataSetting(ws, "INIT", "WIN");
    if (m_stored.empty()) {
        m_administrator = true;
        m_working = true;
        return Start::NoPassword;
    }
    return Start::AskPassword;
}

// An empty entry unlocks working but leaves m_administrator as it was; a wrong one changes neither
// flag.
AccessControl::Verdict AccessControl::checkPassword(const std::string& typed) {
    if (typed.empty()) {
        m_working = true;
        return Verdict::ReadOnly;
    }
    // Blanks count: the stored value is compared exactly as it was written.
    if (CodeazaSetting(typed) != m_stored)
        return Verdict::Wrong;
    m_administrator = true;
    m_working = true;
    return Verdict::Right;
}

namespace {

bool SameFolder(const std::filesystem::path& a, const std::filesystem::path& b) {
    std::error_code ec;
    if (std::filesystem::equivalent(a, b, ec))
        return true;
    // equivalent() also gives false when a folder can't be reached, so the spelling decides then:
    // "data/./x" matches "data/x".
    return a.lexically_normal() == b.lexically_normal();
}

} // namespace

ClosingQuestion ChooseClosingQuestion(const Workspace& ws, const AdminSettings& admin,
                                      bool workingUnlocked, bool backupArchiveOpen,
                                      bool exitBackupAvailable) {
    if (!workingUnlocked)
        return ClosingQuestion::None;
    if (backupArchiveOpen)
        return ClosingQuestion::KeepChanges;
    // "-" means switched off; it must not find a folder of that name in the current one.
    const bool autoSaveOn = !admin.autoSaveFolder.empty() && admin.autoSaveFolder != "-";
    std::error_code ec;
    // The disk is touched last, after the plain flags. With the error code, a folder that can't be
    // examined counts as absent and the plain closing question is asked.
    if (exitBackupAvailable && autoSaveOn &&
        SameFolder(ws.paths().dataFolder, ws.paths().localDataFolder) &&
        std::filesystem::is_directory(admin.autoSaveFolder, ec))
        return ClosingQuestion::AutomaticSave;
    return ClosingQuestion::CloseProgram;
}

// An empty name counts as missing too. Without the cast, a UTF-8 byte such as 0xC8 would be -56
// where char is signed, and pass for a blank.
bool UnitNameMissing(const AdminSettings& admin) {
    return std::all_of(admin.unitName.begin(), admin.unitName.end(),
                       [](char c) { return static_cast<unsigned char>(c) <= ' '; });
}

} // namespace brendok
