// Where LibreOffice is: the choice of the environment, then PATH, then the usual install places.
#include "documents/libreoffice.h"

#include <QStandardPaths>
#include <QString>
#include <algorithm>
#include <cstdlib>
#include <system_error>
#include <vector>

namespace brendok {
namespace {

std::optional<std::filesystem::path> UsableFile(const std::filesystem::path& path) {
    std::error_code error;
    // The overloads with an error code report a file that cannot be examined instead of throwing.
    // The last test catches a failed file_size, whose result is not 0.
    if (path.empty() || !std::filesystem::is_regular_file(path, error) ||
        std::filesystem::file_size(path, error) == 0 || error)
        return std::nullopt;
    return path;
}

// "libreoffice24.2" → {24, 2}: folder names compared as versions, so 24.2 comes after 7.6.
std::vector<int> VersionOf(const std::string& folderName) {
    // The name must begin with "libreoffice", as OptInstallations makes sure.
    std::vector<int> parts;
    const std::string digits = folderName.substr(std::string("libreoffice").size());
    // Each round takes the number up to the next dot. A bare "libreoffice" gives no parts and so
    // sorts behind every numbered folder.
    for (std::size_t at = 0; at < digits.size();) {
        std::size_t end = digits.find('.', at);
        parts.push_back(std::atoi(digits.substr(at, end - at).c_str()));
        at = end == std::string::npos ? digits.size() : end + 1;
    }
    return parts;
}

std::vector<std::filesystem::path> OptInstallations() {
    std::vector<std::string> folders;
    std::error_code error;
    // When /opt cannot be opened, the error code leaves the loop with nothing to visit.
    for (const auto& entry : std::filesystem::directory_iterator("/opt", error)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("libreoffice", 0) == 0)
            folders.push_back(name);
    }
    // Newest first, as FindLibreOffice takes the first usable program. Compared as text, "7.6"
    // would come before "24.2".
    std::sort(folders.begin(), folders.end(), [](const std::string& a, const std::string& b) {
        return VersionOf(a) > VersionOf(b);
    });
    std::vector<std::filesystem::path> programs;
    for (const std::string& folder : folders)
        programs.push_back(std::filesystem::path("/opt") / folder / "program" / "soffice");
    return programs;
}

} // namespace

std::optional<std::filesystem::path> FindLibreOffice() {
    // Once the variable is set, its answer is final: an unusable or empty path gives nothing, and
    // the search does not go on to other installations.
    if (const char* chosen = std::getenv("BRENDOK_SOFFICE"))
        return UsableFile(chosen);
    for (const char* name : {"soffice", "libreoffice"}) {
        const QString found = QStandardPaths::findExecutable(name);
        if (!found.isEmpty())
            return std::filesystem::path(found.toStdU16String());
    }
    // The fixed place is tried before the folders in /opt.
    std::vector<std::filesystem::path> places{"/usr/lib/libreoffice/program/soffice"};
    for (const auto& program : OptInstallations())
        places.push_back(program);
    for (const auto& place : places)
        if (auto usable = UsableFile(place))
            return usable;
    return std::nullopt;
}

} // namespace brendok
