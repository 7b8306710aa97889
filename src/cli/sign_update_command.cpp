// brendok-cli sign-update and publisher-key: the publisher's side of the update signatures.
// The file's signature goes beside it as FILE.sig and its signed manifest as FILE.manifest,
// where the update service takes them from.
#include "cli/commands.h"
#include "cli/options.h"
#include "engine/replace_file.h"
#include "updater/update_manifest.h"
#include "updater/update_signature.h"
#include "updater/update_version.h"

#include <exception>
#include <optional>
#include <ostream>

namespace brendok::cli {

int SignUpdateCommand(const Args& args, std::ostream& out, std::ostream& err) {
    const Options options(args, {});
    const Args& p = options.positional();
    if (!options.ok() || (p.size() != 2 && p.size() != 4) ||
        (p.size() == 4 && ParseVersion(p[3]) <= 0)) {
        err << "usage: brendok-cli sign-update KEY FILE [PRODUCT VERSION]\n";
        return 2;
    }
    try {
        // Both are made before either is written, so a failure leaves the old pair as it was.
        const std::optional<SignedManifest> manifest =
            p.size() == 4 ? std::optional(SignManifest(p[0], p[1], p[2], ParseVersion(p[3])))
                          : std::nullopt;
        const std::string signature = SignUpdateFile(p[0], p[1]);
        if (manifest)
            ReplaceFileContents(p[1] + ".manifest", ManifestLines(*manifest));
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
