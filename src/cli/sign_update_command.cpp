// brendok-cli sign-update and publisher-key: the publisher's side of the update signatures.
// The signature goes beside the file as FILE.sig, where the update service takes it from.
#include "cli/commands.h"
#include "cli/options.h"
#include "engine/replace_file.h"
#include "updater/update_signature.h"

#include <exception>
#include <ostream>

namespace brendok::cli {

int SignUpdateCommand(const Args& args, std::ostream& out, std::ostream& err) {
    const Options options(args, {});
    const Args& p = options.positional();
    if (!options.ok() || p.size() != 2) {
        err << "usage: brendok-cli sign-update KEY FILE\n";
        return 2;
    }
    try {
        const std::string signature = SignUpdateFile(p[0], p[1]);
        // Replaced whole: the service never reads half a signature, and a failure leaves an
        // earlier .sig as it was.
        ReplaceFileContents(p[1] + ".sig", signature + "\n");
        out << signature << '\n';
        return 0;
    } catch (const std::exception& e) {
        err << "brendok-cli: " << e.what() << '\n';
        return 1;
    }
}

int PublisherKeyCommand(const Args& args, std::ostream& out, std::ostream& err) {
    const Options options(args, {});
    const Args& p = options.positional();
    if (!options.ok() || p.size() != 1) {
        err << "usage: brendok-cli publisher-key KEY\n";
        return 2;
    }
    try {
        out << PublicKeyOf(p[0]) << '\n';
        return 0;
    } catch (const std::exception& e) {
        err << "brendok-cli: " << e.what() << '\n';
        return 1;
    }
}

} // namespace brendok::cli
