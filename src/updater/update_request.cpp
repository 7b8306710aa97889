/*
 * Carries the update question across two processes: UpdaterArguments writes it as a positional
 * command line, UpdateParametersFrom reads it back, and UpdateListUrl turns it into the service's
 * query. The first two must keep the same order of arguments.
 */
#include "updater/update_request.h"

#include "store/version.h"
#include "text/trim.h"

#include <QByteArray>

namespace brendok {
namespace {

constexpr const char* kPackageMark = "deb";

// Keeps a value from breaking the query: "Satu Mare" becomes "Satu%20Mare", and an '&' becomes
// "%26" instead of starting another parameter.
std::string Encoded(const std::string& value) {
    return QByteArray::fromStdString(value).toPercentEncoding().toStdString();
}

} // namespace

std::optional<UpdateParameters> UpdateParametersFrom(const std::vector<std::string>& arguments) {
    if (arguments.size() < 5)
        return std::nullopt;
    UpdateParameters p{arguments[0], arguments[1], arguments[2], arguments[3], arguments[4]};
    // Any other sixth argument is ignored and the install stays Portable, the default of the
    // struct.
    if (arguments.size() > 5 && arguments[5] == kPackageMark)
        p.install = InstallKind::Package;
    return p;
}

std::vector<std::string> UpdaterArguments(int county, const std::string& locality,
                                          InstallKind install) {
    std::string place(TrimBlanksAndControls(locality));
    // A blank locality gets a word of its own, so the fourth argument is never empty.
    if (place.empty())
        place = "nespecificata";
    std::vector<std::string> arguments{kProductNumber, kProgramVersionText, std::to_string(county),
                                       place, "-"};
    if (install == InstallKind::Package)
        arguments.emplace_back(kPackageMark);
    return arguments;
}

std::string UpdateListUrl(const std::string& host, const UpdateParameters& p) {
    std::string url = host + "/demo/UpList.php?pr=" + Encoded(p.product) +
                      "&nj=" + Encoded(p.county) + "&lc=" + Encoded(p.locality) +
                      "&ver=" + Encoded(p.version) + "&obs=" + Encoded(p.remark);
    if (p.install == InstallKind::Package)
        url += std::string("&inst=") + kPackageMark;
    return url;
}

} // namespace brendok
