// Why the data folder could not be locked or read. The text says it in English, for whoever looks
// after the computer; the reason, the lock file and the detail let the layers above tell the clerk
// in the clerk's own words.
#pragma once

#include "engine/store_error.h"

#include <filesystem>
#include <string>

namespace brendok {

class DataFolderError : public StoreError {
public:
    enum class Reason {
        CannotOpen,    // the lock file could not be opened (detail: the system's text)
        CannotCreate,  // there is none and this user may not make one (detail: the system's text)
        ReadOnly,      // this user may only read it, so may not write (detail: the system's text)
        CannotLock,    // the lock call itself failed (detail: the system's text)
        GaveUpWaiting, // another workstation held it longer than the wait allowed (detail: who)
        UnfinishedChange, // a workstation stopped in the middle of a write and this one may not
                          // put the tables back (the path is the folder's)
        FolderInTheWay,   // a folder stands where a restored file is to go (the path is its)
        OddFileInTheWay,  // something that is no regular file stands there
    };

    DataFolderError(Reason reason, std::filesystem::path path, std::string detail,
                    StoreErrorKind kind);

    Reason reason() const noexcept { return m_reason; }
    // The lock file, or the folder for UnfinishedChange.
    const std::filesystem::path& path() const noexcept { return m_path; }
    const std::string& detail() const noexcept { return m_detail; }

private:
    Reason m_reason;
    std::filesystem::path m_path;
    std::string m_detail;
};

} // namespace brendok
