// The error every part of the table engine throws: a message that names the file or statement
// and the fault, and the kind of fault, so that a caller can tell the user what to do about it
// without reading the message.
#pragma once

#include <cerrno>
#include <stdexcept>
#include <string>
#include <system_error>

namespace brendok {

// What the user can do something about. The message stays the detail; the kind is what a
// window turns into advice, so it is set where the fault is first known.
enum class StoreErrorKind {
    Other,     // a statement, a value or a rule of the engine: nothing the user can mend
    Damaged,   // a table file whose header disagrees with what the file holds
    NotATable, // a file that cannot be read as a dBASE table at all
    Busy,      // the data folder's lock, or a file another program holds
    DiskFull,  // no space left on the disk (or the user's quota is used up)
    NoAccess,  // a file or folder that may not be opened or written
};

class StoreError : public std::runtime_error {
public:
    explicit StoreError(const std::string& what, StoreErrorKind kind = StoreErrorKind::Other)
        : std::runtime_error(what), m_kind(kind) {}

    StoreErrorKind kind() const noexcept { return m_kind; }

private:
    StoreErrorKind m_kind;
};

// The kind a failed system call's errno stands for.
inline StoreErrorKind StoreErrorKindOfErrno(int error) {
    switch (error) {
    case ENOSPC:
    case EDQUOT:
        return StoreErrorKind::DiskFull;
    case EACCES:
    case EPERM:
    case EROFS:
        return StoreErrorKind::NoAccess;
    case EAGAIN:
    case EBUSY:
    case ETXTBSY:
    case EDEADLK:
    case ENOLCK:
        return StoreErrorKind::Busy;
    default:
        return StoreErrorKind::Other;
    }
}

// The kind of any error: a StoreError's own, an operating-system error's from its code (the
// standard library's file functions throw those), Other for the rest.
inline StoreErrorKind StoreErrorKindOf(const std::exception& e) {
    if (const auto* store = dynamic_cast<const StoreError*>(&e))
        return store->kind();
    if (const auto* system = dynamic_cast<const std::system_error*>(&e)) {
        const std::error_code& code = system->code();
        if (code.category() == std::generic_category() || code.category() == std::system_category())
            return StoreErrorKindOfErrno(code.value());
    }
    return StoreErrorKind::Other;
}

} // namespace brendok
