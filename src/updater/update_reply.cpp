/*
 * Turns the update service's text reply into an UpdateOffer. Lines are skipped until the product's
 * section opens; those after it go one by one to ReadSectionLine, which fills the offer and tells
 * the loop whether to go on. Versions have to come newest first, because the first one not above
 * the running version ends the reading. The offer ends as kUpdateOffered only when a newer VER and
 * a link were both read.
 */
#include "updater/update_reply.h"

#include "text/ascii_case.h"
#include "text/trim.h"
#include "updater/update_version.h"

#include <charconv>
#include <fstream>
#include <iterator>
#include <sstream>

namespace brendok {
namespace {

// The value after "KEY=" when `line` starts with it in any letter case.
std::optional<std::string_view> ValueOf(std::string_view line, std::string_view key) {
    // The size test comes first so that line[key.size()] is in range. The '=' must follow the key
    // at once, which keeps "MANIFEST-SIG=" from matching the key MANIFEST: its ninth character is
    // '-'.
    if (line.size() <= key.size() || line[key.size()] != '=' ||
        !EqualsNoCase(line.substr(0, key.size()), key))
        return std::nullopt;
    return line.substr(key.size() + 1);
}

int SizeBlocks(std::string_view text) {
    text = TrimBlanksAndControls(text);
    int blocks = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), blocks);
    // The number must fill the whole text: "4887" gives 4887, while "4887 KB", an empty value or a
    // number too large for int gives kUnknownSizeBlocks.
    if (error != std::errc() || end != text.data() + text.size() || text.empty())
        return kUnknownSizeBlocks;
    return blocks;
}

// One line of the section; false when the reading stops here.
bool ReadSectionLine(std::string_view line, std::int64_t current, UpdateOffer& offer) {
    if (const auto v = ValueOf(line, "VER")) {
        // With 10049 running, "VER=1.0050" sets the status and reading goes on; a following
        // "VER=1.0049" stops it, and newestVersion stays 10050.
        const std::int64_t version = ParseVersion(TrimBlanksAndControls(*v));
        if (!offer.newestVersion)
            offer.newestVersion = version;
        if (version <= current)
            return false;
        offer.status = kUpdateOffered;
    } else if (line.starts_with("//")) {
        offer.notes.emplace_back(TrimBlanksAndControls(line.substr(2)));
    } else if (const auto link = ValueOf(line, "FILE")) {
        offer.link = TrimBlanksAndControls(*link);
    } else if (const auto size = ValueOf(line, "SIZE")) {
        offer.sizeBlocks = SizeBlocks(*size);
    } else if (const auto signature = ValueOf(line, "SIG")) {
        offer.signature = TrimBlanksAndControls(*signature);
    } else if (const auto manifest = ValueOf(line, "MANIFEST")) {
        offer.manifest.text = TrimBlanksAndControls(*manifest);
    } else if (const auto manifestSignature = ValueOf(line, "MANIFEST-SIG")) {
        offer.manifest.signature = TrimBlanksAndControls(*manifestSignature);
    } else if (line.starts_with("[")) {
        return false;
    }
    return true;
}

} // namespace

const char* UpdateStatusText(int status) {
    switch (status) {
    case kUpdateOffered:
        return "Actualizare program...";
    case kUpToDate:
        return "Aveti deja ultima versiune a programului.";
    case kConnectionError:
        return "Eroare de conectare.";
    case kFileWriteError:
        return "Eroare scriere fisier.";
    default:
        return "Oprire fortata.";
    }
}

UpdateOffer ReadUpdateReply(const std::string& reply, const std::string& product,
                            std::int64_t currentVersion) {
    UpdateOffer offer;
    std::istringstream in(reply);
    std::string raw;
    const std::string section = "[" + product + "]";
    bool inSection = false;
    while (std::getline(in, raw)) {
        const std::string_view line = TrimBlanksAndControls(raw);
        if (!inSection) {
            // The closing bracket is part of the match, so product "8" does not open the section
            // "[88]".
            inSection = line.starts_with(section);
            continue;
        }
        if (!ReadSectionLine(line, currentVersion, offer))
            break;
    }
    // A newer version without a link leaves nothing to download, so it counts as no update.
    if (offer.link.empty())
        offer.status = kUpToDate;
    return offer;
}

UpdateOffer ReadUpdateReplyFile(const std::filesystem::path& file, const std::string& product,
                                std::int64_t currentVersion) {
    std::ifstream in(file, std::ios::binary);
    // A file that cannot be opened reads as empty text, which ends as kUpToDate.
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return ReadUpdateReply(text, product, currentVersion);
}

} // namespace brendok
