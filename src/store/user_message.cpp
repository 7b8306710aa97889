// The clerk's words for the failures that have them.
#include "store/user_message.h"

#include "engine/data_folder_error.h"
#include "engine/folder_swap.h"

namespace brendok {
namespace {

// Turns an exception into the text a clerk sees. UserText sends data folder faults through
// FolderText, which picks a Romanian sentence by the fault's reason and fills in the file and
// detail; other errors keep their own text. IsForTheClerk tells callers beforehand whether the
// text is meant for the clerk.
std::string FolderText(const DataFolderError& e) {
    const std::string prefix = "Nu pot bloca folderul de date: ";
    const std::string file = e.path().string();
    switch (e.reason()) {
    case DataFolderError::Reason::CannotOpen:
    case DataFolderError::Reason::CannotLock:
        return prefix + file + ": " + e.detail();
    case DataFolderError::Reason::CannotCreate:
        return prefix + file + " lipseste si nu poate fi creat (" + e.detail() +
               "); o statie care poate scrie in folder il creeaza la prima deschidere";
    case DataFolderError::Reason::ReadOnly:
        return prefix + file + " poate fi doar citit de acest utilizator (" + e.detail() +
               "); de aici datele pot fi citite, dar nu schimbate";
    case DataFolderError::Reason::GaveUpWaiting:
        return prefix + "il foloseste " + e.detail() + "; am renuntat la asteptare.";
    case DataFolderError::Reason::FolderInTheWay:
    case DataFolderError::Reason::OddFileInTheWay:
        // The two obstacles share one wording function; the flag is true for a folder in the way
        // and false for an odd file.
        return SwapObstacleText({e.path(), e.reason() == DataFolderError::Reason::FolderInTheWay});
    case DataFolderError::Reason::UnfinishedChange:
        return "Nu pot citi folderul de date " + file +
               ": o statie s-a oprit in mijlocul unei scrieri si tabelele trebuie aduse la "
               "starea dinainte; deschideti folderul de pe o statie care poate scrie in el.";
    }
    // Reached if the reason matches none of the cases, so the clerk still gets the error's own
    // text.
    return e.what();
}

} // namespace

bool IsForTheClerk(const std::exception& e) {
    // ForTheClerk does not derive from std::exception, so the cast goes sideways through the
    // object's real type. It works on pointers and gives null, not an exception, when the mark is
    // absent.
    return dynamic_cast<const ForTheClerk*>(&e) || dynamic_cast<const DataFolderError*>(&e);
}

std::string UserText(const std::exception& e) {
    if (const auto* lock = dynamic_cast<const DataFolderError*>(&e))
        return FolderText(*lock);
    return e.what();
}

} // namespace brendok
