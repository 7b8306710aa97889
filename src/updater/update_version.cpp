/*
 * Converts versions between text and whole numbers scaled by kSettingsScale; parsing is left to
 * the settings reader.
 */
#include "updater/update_version.h"

#include "engine/ini_file.h"

#include <cstdio>
#include <cstdlib>

namespace brendok {

std::int64_t ParseVersion(std::string_view text) {
    return ParseSettingsNumber(text);
}

std::string FormatVersion(std::int64_t version) {
    // The sign is written apart: -5 gives "-0.0005", where the quotient 0 would lose it.
    const std::int64_t magnitude = std::llabs(version);
    char text[32];
    std::snprintf(text, sizeof text, "%s%lld.%04lld", version < 0 ? "-" : "",
                  static_cast<long long>(magnitude / kSettingsScale),
                  static_cast<long long>(magnitude % kSettingsScale));
    return text;
}

} // namespace brendok
