/*
 * Reads the service addresses from the settings file, starting from the defaults in ServiceHosts
 * and replacing a URL only where the file gives a usable one.
 */
#include "utilities/service_hosts.h"

#include "engine/ini_file.h"
#include "store/workspace.h"
#include "text/trim.h"

namespace brendok {
namespace {

// A blank value keeps the default; a trailing "/" is dropped so that paths join cleanly.
void ReadUrl(const IniFile& file, const char* key, std::string& url) {
    std::string value(TrimBlanks(file.read(kServiceHostsSection, key)));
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
    const std::string ca(TrimBlanks(file.read(kServiceHostsSection, "CA")));
    // An absolute CA path stays as it is, because "/" on paths drops the left side when the right
    // one is absolute.
    if (!ca.empty())
        hosts.caFile = programFolder / std::filesystem::path(ca);
    hosts.publisherKey = TrimBlanks(file.read(kServiceHostsSection, "CHEIE"));
    return hosts;
}

ServiceHosts ReadServiceHosts(const Workspace& ws) {
    return ReadServiceHosts(ws.paths().programFolder);
}

} // namespace brendok
