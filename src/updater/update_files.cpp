#include "updater/update_files.h"

#include "engine/replace_file.h"
#include "text/ascii_case.h"
#include "text/trim.h"
#include "updater/update_version.h"

#include <fstream>
#include <system_error>

namespace brendok {

std::filesystem::path AsideOf(const std::filesystem::path& file) {
    std::filesystem::path aside = file;
    aside += ".new";
    return aside;
}

bool PlaceProgram(const std::filesystem::path& aside, const std::filesystem::path& target) {
    using std::filesystem::perms;
    std::error_code ec;
    std::filesystem::permissions(aside,
                                 perms::owner_all | perms::group_read | perms::group_exec |
                                     perms::others_read | perms::others_exec,
                                 ec);
    if (!ec)
        std::filesystem::rename(aside, target, ec);
    if (ec)
        std::filesystem::remove(aside, ec);
    return !ec;
}

std::filesystem::path StampFileOf(const std::filesystem::path& file) {
    std::filesystem::path stamp = file;
    stamp += ".sig";
    return stamp;
}

bool WriteUpdateStamp(const std::filesystem::path& file, const UpdateStamp& stamp) {
    try {
        ReplaceFileContents(StampFileOf(file), "SIG=" + stamp.signature +
                                                   "\nVER=" + FormatVersion(stamp.version) + "\n");
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

std::optional<UpdateStamp> ReadUpdateStamp(const std::filesystem::path& file) {
    std::ifstream in(StampFileOf(file), std::ios::binary);
    if (!in)
        return std::nullopt;
    UpdateStamp stamp;
    std::string raw;
    while (std::getline(in, raw)) {
        const std::string_view line = TrimBlanksAndControls(raw);
        if (line.size() > 4 && EqualsNoCase(line.substr(0, 4), "SIG="))
            stamp.signature = line.substr(4);
        else if (line.size() > 4 && EqualsNoCase(line.substr(0, 4), "VER="))
            stamp.version = ParseVersion(line.substr(4));
    }
    if (stamp.signature.empty())
        return std::nullopt;
    return stamp;
}

void RemoveUpdate(const std::filesystem::path& file) {
    std::error_code ec;
    std::filesystem::remove(file, ec);
    std::filesystem::remove(StampFileOf(file), ec);
}

} // namespace brendok
