// Finding and clearing the working files of writers that died.
#include "engine/folder_leftovers.h"

#include "engine/change_record.h"
#include "engine/file_handle.h"
#include "engine/folder_lock.h"
#include "engine/folder_swap.h"
#include "engine/replace_file.h"
#include "engine/rollback_journal.h"
#include "engine/store_error.h"
#include "text/ascii_case.h"

namespace brendok {

namespace fs = std::filesystem;

namespace {

bool IsSettingsWorkingFile(std::string_view fileName) {
    return IsReplacementOf(fileName, kSharedSettingsFile);
}

// The list is complete before ClearDeadLeftovers removes anything, so its removals cannot disturb
// the iteration. A folder that cannot be opened gives an empty list.
std::vector<fs::path> WorkingFilesIn(const fs::path& folder) {
    std::vector<fs::path> found;
    std::error_code ec;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, ec)) {
        if (IsWorkingFile(entry.path().filename().string()))
            found.push_back(entry.path());
    }
    return found;
}

} // namespace

bool IsWorkingFile(std::string_view fileName) {
    return IsSwapWorkingFile(fileName) || IsSettingsWorkingFile(fileName);
}

bool HoldsWorkingFiles(const fs::path& folder) {
    return !WorkingFilesIn(folder).empty();
}

std::vector<std::string> ClearDeadLeftovers(const fs::path& folder) {
    const bool swapPending = SwapPending(folder);
    std::vector<std::string> cleared;
    for (const fs::path& file : WorkingFilesIn(folder)) {
        const std::string name = file.filename().string();
        // Only the swap's copies are kept while a swap is pending; a leftover settings file is
        // still removed.
        if (swapPending && IsSwapWorkingFile(name))
            continue;
        try {
            RemoveFile(file);
            cleared.push_back(name);
        } catch (const StoreError&) {
            // In nobody's way: a later opener tries again.
        }
    }
    // One flush after the loop covers the removals, and is skipped when there were none.
    if (!cleared.empty())
        SyncFolder(folder);
    return cleared;
}

bool IsEngineFile(const std::string& fileName) {
    for (const char* own : {kDataLockFile, kJournalFile, kChangeRecordFile, kSwapListFile}) {
        const std::string ownName = own;
        // Matches the own name itself, or that name followed by a dot and at least one more
        // character. For an own name of 11 characters, the longer form needs 13 or more, and its
        // first 12 are compared with the name plus the dot.
        if (EqualsNoCase(fileName, ownName) ||
            (fileName.size() > ownName.size() + 1 &&
             EqualsNoCase(std::string_view(fileName).substr(0, ownName.size() + 1), ownName + ".")))
            return true;
    }
    return IsWorkingFile(fileName);
}

} // namespace brendok
