#include "engine/folder_swap.h"

#include "engine/change_record.h"
#include "engine/data_folder_error.h"
#include "engine/file_handle.h"
#include "engine/folder_lock.h"
#include "engine/folder_notice.h"
#include "engine/replace_file.h"
#include "engine/rollback_journal.h"
#include "engine/store_error.h"
#include "text/ascii_case.h"

#include <algorithm>
#include <fcntl.h>
#include <fstream>
#include <sstream>

namespace brendok {

namespace fs = std::filesystem;

namespace {

const std::string kCopyPrefix = std::string(kSwapListFile) + ".";
constexpr const char* kListEnd = "end";
constexpr std::string_view kAsideMark = "deoparte-";

fs::path CopyName(const fs::path& folder, std::size_t n) {
    return folder / (kCopyPrefix + std::to_string(n));
}

// Copies `from` to `to` and flushes it to disk.
void CopyFlushed(const fs::path& from, const fs::path& to) {
    FileHandle in(from, O_RDONLY);
    FileHandle out(to, O_WRONLY | O_CREAT | O_TRUNC, 0666);
    std::string buffer(std::size_t{1} << 20, '\0');
    off_t offset = 0;
    for (;;) {
        const std::size_t got = in.readAt(buffer.data(), buffer.size(), offset);
        if (got == 0)
            break;
        out.writeAt(buffer.data(), got, offset);
        offset += static_cast<off_t>(got);
    }
    out.syncData();
}

// Working copies of a swap that never reached its list.
void RemoveStrayCopies(const fs::path& folder) {
    std::vector<fs::path> copies;
    std::error_code ec;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, ec)) {
        if (IsSwapWorkingFile(entry.path().filename().string()))
            copies.push_back(entry.path());
    }
    for (const fs::path& copy : copies)
        RemoveFile(copy);
}

struct SwapList {
    std::vector<std::pair<std::size_t, std::string>> puts; // working copy number, name
    std::vector<std::string> removals;
};

std::string EncodeList(const SwapList& list) {
    std::string text;
    for (const std::string& name : list.removals)
        text += "del " + name + "\n";
    for (const auto& [n, name] : list.puts)
        text += "put " + std::to_string(n) + " " + name + "\n";
    return text + kListEnd + "\n";
}

// A list without its last line was never committed (it is written whole by a rename, so this
// only guards against other damage).
bool DecodeList(const fs::path& file, SwapList& list) {
    std::ifstream in(file, std::ios::binary);
    std::string line;
    bool ended = false;
    while (std::getline(in, line)) {
        if (line == kListEnd) {
            ended = true;
        } else if (line.rfind("del ", 0) == 0) {
            list.removals.push_back(line.substr(4));
        } else if (line.rfind("put ", 0) == 0) {
            std::istringstream fields(line.substr(4));
            std::size_t n = 0;
            fields >> n;
            std::string name;
            std::getline(fields >> std::ws, name);
            list.puts.emplace_back(n, name);
        }
    }
    return ended;
}

bool IsPlainName(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos;
}

// A list that can never be finished (a folder stands where a file is to go) is renamed out of
// the way, so the folder opens on the files it has instead of failing at every connection; its
// copies go, as the archive they came from still holds them. Nothing of it has been applied.
void SetListAside(const fs::path& folder, const std::string& problem) {
    const fs::path list = folder / kSwapListFile;
    std::error_code ec;
    fs::path aside;
    for (int n = 1;; ++n) {
        aside = list;
        aside += "." + std::string(kAsideMark) + std::to_string(n);
        if (!fs::exists(fs::symlink_status(aside, ec)))
            break;
    }
    RenameFile(list, aside);
    SyncFolder(folder);
    RemoveStrayCopies(folder);
    ReportFolderNotice("O inlocuire de fisiere din " + folder.string() +
                       " nu a putut fi terminata (" + problem + "); am pus-o deoparte ca " +
                       aside.filename().string() +
                       ". Datele raman cele de dinainte de restaurare.");
}

// Renames first: each one replaces its file whole, so no table is ever missing; then the files
// the new set does not hold go.
void Apply(const fs::path& folder, const SwapList& list) {
    std::error_code ec;
    for (const auto& [n, name] : list.puts) {
        if (IsPlainName(name) && fs::exists(CopyName(folder, n), ec))
            RenameFile(CopyName(folder, n), folder / name);
    }
    for (const std::string& name : list.removals) {
        if (IsPlainName(name) && fs::exists(folder / name, ec))
            RemoveFile(folder / name);
    }
    if (fs::exists(folder / kChangeRecordFile, ec))
        RemoveFile(folder / kChangeRecordFile);
    SyncFolder(folder);
    RemoveFile(folder / kSwapListFile);
    SyncFolder(folder);
}

} // namespace

bool IsSwapWorkingFile(std::string_view fileName) {
    if (fileName.size() <= kCopyPrefix.size() ||
        !EqualsNoCase(fileName.substr(0, kCopyPrefix.size()), kCopyPrefix))
        return false;
    // A list set aside stays for someone to read.
    const std::string_view rest = fileName.substr(kCopyPrefix.size());
    return rest.size() < kAsideMark.size() ||
           !EqualsNoCase(rest.substr(0, kAsideMark.size()), kAsideMark);
}

std::optional<SwapObstacle> FindSwapObstacle(const fs::path& folder,
                                             const std::vector<std::string>& names) {
    for (const std::string& name : names) {
        if (!IsPlainName(name))
            continue; // never touched by a swap
        std::error_code ec;
        const fs::file_status status = fs::symlink_status(folder / name, ec);
        if (!fs::exists(status) || fs::is_regular_file(status) || fs::is_symlink(status))
            continue;
        return SwapObstacle{folder / name, fs::is_directory(status)};
    }
    return std::nullopt;
}

std::string SwapObstacleText(const SwapObstacle& obstacle) {
    return "Nu pot inlocui " + obstacle.target.string() +
           (obstacle.isFolder ? ": este un dosar, nu un fisier." : ": nu este un fisier obisnuit.");
}

std::string SwapTargetProblem(const fs::path& folder, const std::vector<std::string>& names) {
    const std::optional<SwapObstacle> obstacle = FindSwapObstacle(folder, names);
    return obstacle ? SwapObstacleText(*obstacle) : std::string();
}

void SwapFolderFiles(const fs::path& folder, const std::vector<fs::path>& incoming,
                     const std::vector<std::string>& removed) {
    FolderLock lock(folder / kDataLockFile);
    WriterLock writer(lock);
    RemoveStrayCopies(folder);
    std::vector<std::string> targets = removed;
    for (const fs::path& file : incoming)
        targets.push_back(file.filename().string());
    if (const std::optional<SwapObstacle> obstacle = FindSwapObstacle(folder, targets))
        throw DataFolderError(obstacle->isFolder ? DataFolderError::Reason::FolderInTheWay
                                                 : DataFolderError::Reason::OddFileInTheWay,
                              obstacle->target, {}, StoreErrorKind::Other);
    SwapList list;
    for (const std::string& name : removed) {
        const bool replaced = std::any_of(incoming.begin(), incoming.end(), [&](const fs::path& p) {
            return p.filename().string() == name;
        });
        if (!replaced)
            list.removals.push_back(name);
    }
    try {
        for (std::size_t n = 0; n < incoming.size(); ++n) {
            CopyFlushed(incoming[n], CopyName(folder, n));
            list.puts.emplace_back(n, incoming[n].filename().string());
        }
        SyncFolder(folder);
    } catch (const StoreError&) {
        RemoveStrayCopies(folder);
        throw;
    }
    CommitLock commit(lock, CommitLock::Exclusive);
    try {
        ReplaceFileContents(folder / kSwapListFile, EncodeList(list));
    } catch (const StoreError&) {
        // Without the list on disk the copies belong to no change; with it, they are the change.
        if (!SwapPending(folder))
            RemoveStrayCopies(folder);
        throw;
    }
    Apply(folder, list);
    lock.countCommit(); // a journal kept from before the swap never touches the new files
}

bool SwapPending(const fs::path& folder) {
    std::error_code ec;
    return fs::exists(folder / kSwapListFile, ec);
}

bool FinishFolderSwap(const fs::path& folder) {
    if (!SwapPending(folder))
        return false;
    SwapList list;
    if (!DecodeList(folder / kSwapListFile, list)) {
        RemoveFile(folder / kSwapListFile);
        RemoveStrayCopies(folder);
        return true;
    }
    std::vector<std::string> targets = list.removals;
    for (const auto& [n, name] : list.puts)
        targets.push_back(name);
    // Only a list none of whose renames has been made is set aside, so the folder keeps one
    // whole state; any other failure is left for a later opener (perhaps a user who may write
    // the files) to finish.
    if (std::string problem = SwapTargetProblem(folder, targets); !problem.empty())
        SetListAside(folder, problem);
    else
        Apply(folder, list);
    return true;
}

} // namespace brendok
