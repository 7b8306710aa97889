// Folders of the user running the program outside the program folder: one for working files
// when the folder beside the program or the data cannot be written (an auditor with read-only
// rights), one for what is worth keeping between runs without being data (LibreOffice's
// profile).
#pragma once

#include <filesystem>

namespace brendok {

// $TMPDIR/ordanix-<uid>, else /tmp/ordanix-<uid>: made with rights for its owner only, and used
// only when it is a real folder (no link) of this user that no one else may enter, so that no
// other account can plant or read working files there. Empty when neither place gives one.
std::filesystem::path PerUserTempFolder();

// $XDG_CACHE_HOME/Ordanix, else ~/.cache/Ordanix, when this user may write it or make it (it
// is not made here); otherwise PerUserTempFolder(). Empty when none can be had.
std::filesystem::path PerUserCacheFolder();

} // namespace brendok
