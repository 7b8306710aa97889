// Settings reads and writes over the workspace's three files.
#include "store/settings.h"

#include "store/version.h"
#include "store/workspace.h"

namespace brendok {

// Routes each setting to one of the three files the workspace holds: data, local or machine
// settings. The text functions pass section and key straight on, and the number functions are
// built on the data pair, converting between text and scaled integers. No value is kept here
// between calls.
std::string ReadDataSetting(const Workspace& ws, std::string_view section, std::string_view key) {
    return ws.dataSettings().read(section, key);
}

void WriteDataSetting(const Workspace& ws, std::string_view section, std::string_view key,
                      std::string_view value) {
    ws.dataSettings().write(section, key, value);
}

// The result is scaled: a stored 12 comes back as 12 * kSettingsScale, so a caller wanting whole
// units divides, as WeeklyPack does.
std::int64_t ReadDataNumber(const Workspace& ws, std::string_view section, std::string_view key) {
    return ParseSettingsNumber(ReadDataSetting(ws, section, key));
}

void WriteDataNumber(const Workspace& ws, std::string_view section, std::string_view key,
                     std::int64_t scaled) {
    WriteDataSetting(ws, section, key, FormatSettingsNumber(scaled));
}

std::string ReadLocalSetting(const Workspace& ws, std::string_view section, std::string_view key) {
    return ws.localSettings().read(section, key);
}

void WriteLocalSetting(const Workspace& ws, std::string_view section, std::string_view key,
                       std::string_view value) {
    ws.localSettings().write(section, key, value);
}

std::string ReadMachineSetting(const Workspace& ws, std::string_view key) {
    return ws.machineSettings().read(kProductNumber, key);
}

void WriteMachineSetting(const Workspace& ws, std::string_view key, std::string_view value) {
    // The per-user configuration folder may not exist yet on a new account.
    std::filesystem::create_directories(ws.paths().machineFolder);
    ws.machineSettings().write(kProductNumber, key, value);
}

} // namespace brendok
