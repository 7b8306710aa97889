// The English text of a lock failure.
#include "engine/data_folder_error.h"

namespace brendok {
namespace {

// Builds the message of a DataFolderError from its reason, path and detail, and hands it to
// StoreError, while the three parts stay readable on their own. What the path and the detail mean
// depends on the reason.
std::string EnglishText(DataFolderError::Reason reason, const std::filesystem::path& path,
                        const std::string& detail) {
    const std::string prefix = "cannot lock the data folder: ";
    switch (reason) {
    case DataFolderError::Reason::CannotOpen:
    case DataFolderError::Reason::CannotLock:
        return prefix + path.string() + ": " + detail;
    case DataFolderError::Reason::CannotCreate:
        return prefix + path.string() + " is missing and cannot be created (" + detail +
               "); a workstation that may write in the folder creates it when it first opens it";
    case DataFolderError::Reason::ReadOnly:
        return prefix + path.string() + " may only be read by this user (" + detail +
               "); the data can be read from here, not changed";
    case DataFolderError::Reason::GaveUpWaiting:
        // The path is left out of this text and can still be had from path().
        return prefix + "held by " + detail + "; gave up waiting";
    case DataFolderError::Reason::FolderInTheWay:
        return "cannot replace " + path.string() + ": it is a folder, not a file";
    case DataFolderError::Reason::OddFileInTheWay:
        return "cannot replace " + path.string() + ": it is not a regular file";
    case DataFolderError::Reason::UnfinishedChange:
        return "cannot read the data folder " + path.string() +
               ": a workstation stopped in the middle of a write and the tables must be put back "
               "as they were; open the folder from a workstation that may write in it";
    }
    // Every enumerator returns above; this serves a value outside the enumeration.
    return prefix + path.string();
}

} // namespace

// The base is built before the members, so EnglishText reads path and detail before they are moved
// from.
DataFolderError::DataFolderError(Reason reason, std::filesystem::path path, std::string detail,
                                 StoreErrorKind kind)
    : StoreError(EnglishText(reason, path, detail), kind), m_reason(reason),
      m_path(std::move(path)), m_detail(std::move(detail)) {}

} // namespace brendok
