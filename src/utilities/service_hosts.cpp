#include "utilities/service_hosts.h"

#include "engine/ini_file.h"
#include "store/workspace.h"

namespace brendok {
namespace {

std::string Trimmed(std::string text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return {};
    const auto last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

// A blank value keeps the default; a trailing "/" is dropped so that paths join cleanly.
void ReadUrl(const IniFile& file, const char* key, std::string& url) {
    std::string value = Trimmed(file.read(kServiceHostsSection, key));
    while (!value.empty() && value.back() == '/')
        value.pop_back();
    if (!value.empty())
        url = std::move(value);
}

} // namespace

ServiceHosts ReadServiceHosts(const std::filesystem::path& programFolder) {
    const IniFile file(FileInFolder(programFolder, kServiceHostsFile));
    ServiceHosts hosts;
    ReadUrl(file, "SUGESTII", hosts.suggestions);
    ReadUrl(file, "ADRESE", hosts.addresses);
    ReadUrl(file, "ACTUALIZARI", hosts.updates);
    const std::string ca = Trimmed(file.read(kServiceHostsSection, "CA"));
    if (!ca.empty())
        hosts.caFile = programFolder / std::filesystem::path(ca);
    hosts.publisherKey = Trimmed(file.read(kServiceHostsSection, "CHEIE"));
    return hosts;
}

ServiceHosts ReadServiceHosts(const Workspace& ws) {
    return ReadServiceHosts(ws.paths().programFolder);
}

} // namespace brendok
