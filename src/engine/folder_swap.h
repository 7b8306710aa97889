// Replacing a set of a data folder's files at once (a restore puts a whole earlier state in
// place). The new files are first copied into the folder under working names and flushed;
// then a list of what is to be renamed and removed is written whole (the commit point); then
// the renames and removals are made and the list is removed. A crash before the list leaves
// the old files, after it the next connection to the folder finishes the change. Everything
// happens under the folder's writer and commit locks, and the change record is dropped, so
// that every workstation reads every table again.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace brendok {

inline constexpr const char* kSwapListFile = "Brendok.swp";

// Whether `fileName` is a working file of a swap (a copy on its way in, or the list's own new
// version), in any letter case.
bool IsSwapWorkingFile(std::string_view fileName);

// What stands where a swap would put a file in place of, or remove, one of `names` in
// `folder`: a folder or another thing that is no file.
struct SwapObstacle {
    std::filesystem::path target;
    bool isFolder = false;
};
std::optional<SwapObstacle> FindSwapObstacle(const std::filesystem::path& folder,
                                             const std::vector<std::string>& names);

// The obstacle as the clerk reads it, in the folder's notices and a restore's report.
std::string SwapObstacleText(const SwapObstacle& obstacle);

// SwapObstacleText of the first obstacle; empty when there is none.
std::string SwapTargetProblem(const std::filesystem::path& folder,
                              const std::vector<std::string>& names);

// Puts the files `incoming` (outside the folder) into `folder` under their own names and
// removes the files named `removed`, as one change. Throws StoreError; unless the list was
// already on disk, the folder is then as it was. A target that cannot be replaced refuses the
// change before anything is written.
void SwapFolderFiles(const std::filesystem::path& folder,
                     const std::vector<std::filesystem::path>& incoming,
                     const std::vector<std::string>& removed);

// Whether a swap list waits in `folder`.
bool SwapPending(const std::filesystem::path& folder);

// Finishes a swap whose list is on disk; the caller holds the writer and commit locks.
// Returns whether there was one. A list that can never be finished (SwapTargetProblem) is
// renamed aside ("Brendok.swp.deoparte-<n>") before any of it is applied and reported through
// ReportFolderNotice, so the folder goes on with the files it holds.
bool FinishFolderSwap(const std::filesystem::path& folder);

} // namespace brendok
