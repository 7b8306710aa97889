// What brendok tells the updater when it starts it, and the question the updater asks the
// update service with it.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace brendok {

// How the running program was installed, which decides what kind of file an update is: the
// program itself beside a portable install, or a Debian package for a packaged one.
enum class InstallKind { Portable, Package };

struct UpdateParameters {
    std::string product;  // "88": the query's pr, and the name of the reply's section
    std::string version;  // "1.0049"
    std::string county;   // position of the unit's county
    std::string locality; // "nespecificata" when the unit has none
    std::string remark;   // always "-"
    InstallKind install = InstallKind::Portable;
};

// The updater's command line, without the program name; with fewer than five arguments there
// is nothing to ask and the result is empty. A sixth argument "deb" marks a packaged install.
std::optional<UpdateParameters> UpdateParametersFrom(const std::vector<std::string>& arguments);

// The arguments brendok starts the updater with.
std::vector<std::string> UpdaterArguments(int county, const std::string& locality,
                                          InstallKind install);

// "<host>/demo/UpList.php?pr=..&nj=..&lc=..&ver=..&obs=.." with every value percent-encoded;
// a packaged install adds "&inst=deb" so the service offers its package.
std::string UpdateListUrl(const std::string& host, const UpdateParameters& parameters);

} // namespace brendok
