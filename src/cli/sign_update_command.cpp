// brendok-cli sign-update and publisher-key: the publisher's side of the update signatures.
// The signature goes beside the file as FILE.sig, where the update service takes it from.
#include "cli/commands.h"
#include "cli/options.h"
#include "updater/update_signature.h"

#include <filesystem>
#include <fstream>
#include <ostream>
#include <stdexcept>
#include <system_error>

namespace brendok::cli {
namespace {

namespace fs = std::filesystem;

// Written under another name and renamed: the service never reads half a signature, and a
// failure leaves an earlier .sig as it was.
void WriteSignatureFile(const fs::path& target, const std::string& signature) {
    const fs::path partial = target.string() + ".new";
    {
        std::ofstream out(partial, std::ios::binary | std::ios::trunc);
        out << signature << '\n';
        out.close();
        if (!out)
            throw std::runtime_error("cannot write " + partial.string());
    }
    std::error_code error;
    fs::rename(partial, target, error);
    if (error) {
        fs::remove(partial, error);
        throw std::runtime_error("cannot write " + target.string());
    }
}

} // namespace

int SignUpdateCommand(const Args& args, std::ostream& out, std::ostream& err) {
    const Options options(args, {});
    const Args& p = options.positional();
    if (!options.ok() || p.size() != 2) {
        err << "usage: brendok-cli sign-update KEY FILE\n";
        return 2;
    }
    try {
        const std::string signature = SignUpdateFile(p[0], p[1]);
        WriteSignatureFile(p[1] + ".sig", signature);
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
