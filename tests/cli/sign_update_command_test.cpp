// brendok-cli sign-update and publisher-key as a publisher runs them before putting a version
// on the update service.
#include "support/run_cli.h"
#include "support/temp_folder.h"
#include "support/update_service_process.h"
#include "updater/update_manifest.h"
#include "updater/update_signature.h"

#include <gtest/gtest.h>

namespace brendok {
namespace {

namespace fs = std::filesystem;
using test::RunCli;

class SignUpdateCommand : public ::testing::Test {
protected:
    void SetUp() override {
        // The length is given because the text contains a zero byte, at which a plain conversion
        // would stop. It is 1 + 3 + 3 + 8 = 15 bytes, the size the manifest case expects. The
        // literal is split after \x7f because the E that follows is a hexadecimal digit and would
        // be read into the escape.
        test::WriteFile(file, std::string("\x7f"
                                          "ELF\0\1\2 program",
                                          15));
    }
    // Members are initialised in the order they are declared, so root must stay ahead of key and
    // file, which are built from its path.
    test::TempFolder root;
    fs::path key = test::MakePublisherKey(root.path());
    fs::path file = root / "UpBrendok";
};

TEST_F(SignUpdateCommand, WritesAVerifyingSignatureBesideTheFile) {
    const test::CliResult signedFile = RunCli({"sign-update", key.string(), file.string()});
    ASSERT_EQ(signedFile.status, 0) << signedFile.out;
    const std::string written = test::ReadFile(root / "UpBrendok.sig");
    // The command prints exactly what it stores, the final newline included.
    EXPECT_EQ(signedFile.out, written);
    ASSERT_EQ(written.back(), '\n');
    EXPECT_TRUE(VerifyUpdateSignature(file, written, PublicKeyOf(key)));

    const test::CliResult publicKey = RunCli({"publisher-key", key.string()});
    EXPECT_EQ(publicKey.status, 0) << publicKey.out;
    EXPECT_EQ(publicKey.out, PublicKeyOf(key) + "\n");

    // A new build of the file is signed over the old signature, and nothing else is left.
    test::WriteFile(file, "the next version");
    // The file has changed since the first signing, so a signature left from before would not
    // verify against it.
    ASSERT_EQ(RunCli({"sign-update", key.string(), file.string()}).status, 0);
    EXPECT_TRUE(
        VerifyUpdateSignature(file, test::ReadFile(root / "UpBrendok.sig"), PublicKeyOf(key)));
    // Counting the entries of the folder brings out any temporary file left behind by either
    // signing.
    int entries = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(root.path()))
        ++entries;
    EXPECT_EQ(entries, 3) << "the key, the file and its .sig";
}

// With the product and version, the signed manifest novatrix checks goes beside the file too.
TEST_F(SignUpdateCommand, WithProductAndVersionWritesTheSignedManifest) {
    const test::CliResult made =
        RunCli({"sign-update", key.string(), file.string(), "88", "1.005"});
    ASSERT_EQ(made.status, 0) << made.out;
    const SignedManifest manifest = ReadManifestLines(test::ReadFile(root / "UpBrendok.manifest"));
    const auto vouched = VerifyManifest(manifest, PublicKeyOf(key));
    // An assertion rather than an expectation, because the lines below dereference the result.
    ASSERT_TRUE(vouched);
    EXPECT_EQ(vouched->product, "88");
    // The version is held as a whole number, 10000 times the printed one: 1.005 becomes 10050.
    EXPECT_EQ(vouched->version, 10050);
    EXPECT_EQ(vouched->fileName, "UpBrendok");
    EXPECT_EQ(vouched->bytes, 15);
    EXPECT_EQ(vouched->sha256, DigestOfFile(file)->sha256);
    EXPECT_TRUE(
        VerifyUpdateSignature(file, test::ReadFile(root / "UpBrendok.sig"), PublicKeyOf(key)));
}

TEST_F(SignUpdateCommand, FailuresExitWithOneAndWriteNothing) {
    // A missing key and a missing input file both end with 1. The message must name the key path,
    // so that the user can tell which argument was at fault.
    const test::CliResult noKey =
        RunCli({"sign-update", (root / "none.pem").string(), file.string()});
    EXPECT_EQ(noKey.status, 1) << noKey.out;
    EXPECT_NE(noKey.out.find("brendok-cli: "), std::string::npos) << noKey.out;
    EXPECT_NE(noKey.out.find("none.pem"), std::string::npos) << noKey.out;
    const test::CliResult noFile = RunCli({"sign-update", key.string(), (root / "none").string()});
    EXPECT_EQ(noFile.status, 1) << noFile.out;
    EXPECT_FALSE(fs::exists(root / "UpBrendok.sig"));
    EXPECT_FALSE(fs::exists(root / "none.sig"));
    // A file that exists but holds no key is a failure of the work, not of the usage, hence 1 and
    // not 2.
    EXPECT_EQ(RunCli({"publisher-key", file.string()}).status, 1);
}

// Wrong usage covers a missing argument, a product without its version, a version that is not a
// number, an unknown option and a surplus argument. The last two lines make sure that nothing was
// written before the arguments were rejected.
TEST_F(SignUpdateCommand, WrongUsageExitsWithTwo) {
    EXPECT_EQ(RunCli({"sign-update", key.string()}).status, 2);
    EXPECT_EQ(RunCli({"sign-update", key.string(), file.string(), "more"}).status, 2);
    EXPECT_EQ(RunCli({"sign-update", key.string(), file.string(), "88", "nou"}).status, 2);
    EXPECT_EQ(RunCli({"sign-update", key.string(), file.string(), "--force"}).status, 2);
    EXPECT_EQ(RunCli({"publisher-key"}).status, 2);
    EXPECT_EQ(RunCli({"publisher-key", key.string(), file.string()}).status, 2);
    EXPECT_FALSE(fs::exists(root / "UpBrendok.sig"));
    EXPECT_FALSE(fs::exists(root / "UpBrendok.manifest"));
}

} // namespace
} // namespace brendok
