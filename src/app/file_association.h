// Backup archives (*.bdk) open with this program when double-clicked: a shared-mime-info type
// and a .desktop entry in the user's XDG data folder. Failures are ignored: the program works
// without the association.
#pragma once

#include <filesystem>

namespace brendok {

inline constexpr const char* kBackupMimeType = "application/x-ordanix-backup";

// Writes the MIME type and the desktop entry under `dataHome` (normally $XDG_DATA_HOME or
// ~/.local/share) unless they already say the same; `executable` is the program to start.
// Returns true when something was written.
bool RegisterBackupType(const std::filesystem::path& dataHome,
                        const std::filesystem::path& executable);

// $XDG_DATA_HOME, or ~/.local/share.
std::filesystem::path UserDataHome();

} // namespace brendok
