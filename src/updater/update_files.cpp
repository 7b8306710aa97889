/*
 * Names, places, stamps and removes the update files in the program folder. The name of an aside
 * copy or a stamp is derived from the file it belongs to, so the writer, the reader and the
 * remover find it without passing a second path. The updater writes a stamp after a download, and
 * the program reads it back before handing over.
 */
#include "updater/update_files.h"

#include "engine/replace_file.h"

#include <fstream>
#include <system_error>

namespace brendok {

std::filesystem::path AsideOf(const std::filesystem::path& file) {
    std::filesystem::path aside = file;
    // += appends to the name itself, adding no folder separator and keeping the suffix:
    // "UpBrendok.deb" becomes "UpBrendok.deb.new".
    aside += ".new";
    return aside;
}

bool PlaceProgram(const std::filesystem::path& aside, const std::filesystem::path& target) {
    using std::filesystem::perms;
    std::error_code ec;
    // Set before the rename, so the program is executable from the moment it appears under its
    // final name.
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

bool WriteUpdateStamp(const std::filesystem::path& file, const SignedManifest& manifest) {
    try {
        ReplaceFileContents(StampFileOf(file), ManifestLines(manifest));
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

std::optional<SignedManifest> ReadUpdateStamp(const std::filesystem::path& file) {
    std::ifstream in(StampFileOf(file), std::ios::binary);
    if (!in)
        return std::nullopt;
    // A stamp is two short lines; more than this is no stamp of ours.
    std::string text(4096, '\0');
    // A stamp shorter than the buffer ends the read early, which is normal here; gcount() tells
    // how many bytes came, and the text is cut to that. Bytes after the first 4096 are not read.
    in.read(text.data(), static_cast<std::streamsize>(text.size()));
    text.resize(static_cast<std::size_t>(in.gcount()));
    const SignedManifest manifest = ReadManifestLines(text);
    if (manifest.text.empty() || manifest.signature.empty())
        return std::nullopt;
    return manifest;
}

void RemoveUpdate(const std::filesystem::path& file) {
    // A file that is not there is no error for remove(), and the stamp is removed whatever became
    // of the file.
    std::error_code ec;
    std::filesystem::remove(file, ec);
    std::filesystem::remove(StampFileOf(file), ec);
}

} // namespace brendok
