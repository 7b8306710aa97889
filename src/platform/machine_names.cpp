/*
 * Asks the system for the host and account names and joins them into one label; a failed lookup
 * gives an empty or substitute text, not an error.
 */
#include "platform/machine_names.h"

#include <cstdlib>
#include <pwd.h>
#include <unistd.h>
#include <vector>

namespace brendok {

std::string ComputerName() {
    // Zeroed and one byte longer than the size passed on, so a name cut short by gethostname still
    // ends in a null.
    char buf[256] = {};
    if (::gethostname(buf, sizeof buf - 1) != 0)
        return {};
    std::string name(buf);
    if (name.size() > 16)
        name.resize(16);
    return name;
}

std::string UserName() {
    long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buf(size > 0 ? static_cast<std::size_t>(size) : 16384);
    passwd entry{};
    passwd* found = nullptr;
    if (::getpwuid_r(::geteuid(), &entry, buf.data(), buf.size(), &found) == 0 && found &&
        found->pw_name && *found->pw_name)
        return found->pw_name;
    if (const char* user = std::getenv("USER"); user && *user)
        return user;
    return "Unknown";
}

std::string HistoryUser() {
    return ComputerName() + " - " + UserName();
}

} // namespace brendok
