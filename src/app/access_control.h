// Who may do what in the main window. The administrator's password ([INIT] WIN, kept encoded)
// guards the administration window; pressing "Administrare" with an empty password still
// lets the user work, without the right to change the unit's settings.
#pragma once

#include "store/admin_settings.h"

#include <string>

namespace brendok {

class Workspace;

class AccessControl {
public:
    enum class Start {
        OpenAdministration, // the administrator is already in
        NoPassword,         // none stored: both are unlocked now, the user is warned
        AskPassword,        // a password is stored: ask it, then call checkPassword
    };
    enum class Verdict {
        ReadOnly, // nothing typed: working buttons only
        Wrong,
        Right,
    };

    // The first step of a press of "Administrare". Reads the stored password afresh, since
    // another workstation may have changed it.
    Start pressAdministration(const Workspace& ws);
    // Compares the encoded typed text (UTF-8) with the stored value, byte for byte.
    Verdict checkPassword(const std::string& typed);

    bool administratorUnlocked() const { return m_administrator; }
    bool workingUnlocked() const { return m_working; }

private:
    bool m_administrator = false;
    bool m_working = false;
    std::string m_stored;
};

// What the main window asks before it closes.
enum class ClosingQuestion {
    None,          // nothing unlocked yet: close at once
    KeepChanges,   // a backup archive is open: keep the changes made in it?
    AutomaticSave, // local data with an auto-save folder: copy today's data?
    CloseProgram,  // plain "close the program?"
};

// The automatic copy is offered only when `exitBackupAvailable`: a "yes" must not promise a
// copy the program cannot make.
ClosingQuestion ChooseClosingQuestion(const Workspace& ws, const AdminSettings& admin,
                                      bool workingUnlocked, bool backupArchiveOpen,
                                      bool exitBackupAvailable);

// True when the unit's name is empty or only blanks.
bool UnitNameMissing(const AdminSettings& admin);

} // namespace brendok
