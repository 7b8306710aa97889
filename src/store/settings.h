// The eight ways the program reads and writes its settings. Each opens its file, reads or
// writes one value and closes it again, so a value written is seen at once by the next read,
// also from another workstation. Numbers are handled as value x kSettingsScale.
#pragma once

#include "engine/ini_file.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace brendok {

class Workspace;

std::string ReadDataSetting(const Workspace& ws, std::string_view section, std::string_view key);
void WriteDataSetting(const Workspace& ws, std::string_view section, std::string_view key,
                      std::string_view value);
std::int64_t ReadDataNumber(const Workspace& ws, std::string_view section, std::string_view key);
void WriteDataNumber(const Workspace& ws, std::string_view section, std::string_view key,
                     std::int64_t scaled);
std::string ReadLocalSetting(const Workspace& ws, std::string_view section, std::string_view key);
void WriteLocalSetting(const Workspace& ws, std::string_view section, std::string_view key,
                       std::string_view value);
// The machine settings file has one section, named after the product number.
std::string ReadMachineSetting(const Workspace& ws, std::string_view key);
void WriteMachineSetting(const Workspace& ws, std::string_view key, std::string_view value);

} // namespace brendok
