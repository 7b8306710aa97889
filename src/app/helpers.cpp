/*
 * Checks and cleans typed text, finds free names for temporary files and folders, and names the
 * computer and user for history records. The text functions work byte by byte on copies, so their
 * input stays unchanged and non-ASCII UTF-8 passes through the cleaning intact. Failures come back
 * as an empty result or false, so callers must test a returned path before using it. The functions
 * share no state and can be called in any order.
 */
#include "app/helpers.h"

#include "backup/delete_folder.h"

#include <cstdlib>
#include <pwd.h>
#include <string_view>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace brendok {
namespace {

namespace fs = std::filesystem;

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

bool IsEmailChar(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || IsDigit(c) || c == '-' || c == '.' ||
           c == '_';
}

std::string Trim(const std::string& text) {
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos)
        return {};
    const std::size_t last = text.find_last_not_of(' ');
    return text.substr(first, last - first + 1);
}

// The link itself is examined, so a dangling symbolic link counts as existing. So does a path
// whose state cannot be read, which keeps a doubtful name from being taken as free.
bool Exists(const fs::path& path) {
    std::error_code ec;
    return fs::symlink_status(path, ec).type() != fs::file_type::not_found;
}

} // namespace

bool IsValidPhone(const std::string& text) {
    std::string digits;
    for (char c : text) {
        if (IsDigit(c))
            digits += c;
    }
    // The length is tested first, so an empty text never reaches digits[0]. "0722 123 456" leaves
    // ten digits and passes; "+40 722 123 456" leaves eleven and fails.
    if (digits.size() != 10 || digits[0] != '0')
        return false;
    return digits[1] == '7' || digits[1] == '3' || digits[1] == '2' || digits[1] == '1';
}

bool IsValidEmail(const std::string& text) {
    const std::size_t at = text.find('@');
    if (at == std::string::npos)
        return false;
    // With p the 1-based position of "@": p >= 4 and p <= L - 5.
    const std::size_t p = at + 1;
    if (p < 4 || p + 5 > text.size())
        return false;
    const std::string_view before(text.data(), at);
    const std::string_view after(text.data() + p, text.size() - p);
    for (char c : before) {
        if (!IsEmailChar(c))
            return false;
    }
    for (char c : after) {
        if (!IsEmailChar(c))
            return false;
    }
    const std::size_t dot = after.find('.');
    if (dot == std::string_view::npos)
        return false;
    const std::size_t ending = after.size() - dot - 1;
    return ending == 2 || ending == 3;
}

std::string CleanText(const std::string& text) {
    std::string out;
    const std::string trimmed = Trim(text);
    out.reserve(trimmed.size());
    for (char c : trimmed) {
        // The quote becomes a blank before the test for doubled blanks, so a quote beside a blank
        // leaves one blank, not two.
        if (c == '"')
            c = ' ';
        if (c == ' ' && !out.empty() && out.back() == ' ')
            continue;
        out += c;
    }
    return out;
}

std::string ReplaceAll(const std::string& text, const std::string& find,
                       const std::string& replacement) {
    if (find.empty())
        return text;
    std::string out = text;
    if (replacement.find(find) != std::string::npos) {
        // Repeating would never end: one pass, never looking inside what was put in.
        for (std::size_t at = out.find(find); at != std::string::npos;
             at = out.find(find, at + replacement.size()))
            out.replace(at, find.size(), replacement);
        return out;
    }
    // Nothing before the last hit held `find`, so a new one can start at most find.size() - 1
    // characters before it, where the replacement joins the text ahead of it.
    for (std::size_t at = out.find(find); at != std::string::npos;) {
        out.replace(at, find.size(), replacement);
        // Removing "ab" from "aabb" hits at 1 and leaves "ab". Stepping back one character finds
        // the newly joined pair at 0, which a search from 1 would miss.
        const std::size_t back = find.size() - 1;
        at = out.find(find, at > back ? at - back : 0);
    }
    return out;
}

fs::path TempFileName(const fs::path& tempFolder, const std::string& prefix,
                      const std::string& suffix) {
    std::error_code ec;
    fs::create_directories(tempFolder, ec);
    for (int n = 0; n < 1000; ++n) {
        fs::path candidate = tempFolder / (prefix + std::to_string(n) + suffix);
        if (!Exists(candidate))
            return candidate;
        // A leftover from an earlier run: reuse the name when it can be cleared.
        if (fs::remove(candidate, ec) && !Exists(candidate))
            return candidate;
    }
    return {};
}

fs::path MakeWorkFolder(const fs::path& baseFolder, const std::string& name) {
    std::error_code ec;
    fs::create_directories(baseFolder, ec);
    for (int n = 0; n < 50; ++n) {
        fs::path candidate = baseFolder / (name + std::to_string(n));
        if (Exists(candidate) && !DeleteFolder(candidate))
            continue;
        // False when the folder already exists, so the path returned is one this call created. If
        // an old folder cannot be wiped, the next number is tried.
        if (fs::create_directory(candidate, ec))
            return candidate;
    }
    return {};
}

std::string JoinFilters(const std::string& text) {
    std::string out = Trim(text);
    // The replacement is seven characters long, so at + 6 is its opening bracket, and the search
    // resumes there. In "(a)(b)" the hit is at 2 and the search goes on from 8.
    for (std::size_t at = out.find(")("); at != std::string::npos; at = out.find(")(", at + 6))
        out.replace(at, 2, ") AND (");
    return out;
}

std::string ComputerName() {
    // The buffer starts zeroed and its last byte is withheld from gethostname, so the name is
    // terminated even if it was cut.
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
    // sysconf may answer -1 when there is no fixed limit; a fixed size is used then.
    std::vector<char> buf(size > 0 ? static_cast<std::size_t>(size) : 16384);
    passwd entry{};
    passwd* found = nullptr;
    // getpwuid_r also returns 0 when the user has no entry, and only the null `found` shows it.
    // The name points into `buf` and is copied into the returned string before the buffer goes.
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
