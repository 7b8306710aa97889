// The publisher's signatures: a file signed with a key made by openssl verifies under its
// public key, openssl itself accepts our signatures, and every way a file or signature can be
// wrong gives false. Servicii.set may name another publisher's key.
#include "support/child_process.h"
#include "support/temp_folder.h"
#include "support/update_service_process.h"
#include "updater/update_signature.h"

#include <QByteArray>
#include <gtest/gtest.h>
#include <stdexcept>

namespace brendok {
namespace {

namespace fs = std::filesystem;

// Bytes of every value, zeros and line ends among them, as a program file has.
std::string ProgramBytes(std::size_t size) {
    std::string bytes(size, '\0');
    unsigned state = 12345;
    for (char& c : bytes) {
        state = state * 1103515245 + 12345;
        c = static_cast<char>(state >> 16);
    }
    return bytes;
}

std::string Decoded(const std::string& base64) {
    return QByteArray::fromBase64(QByteArray::fromStdString(base64)).toStdString();
}

class UpdateSignature : public ::testing::Test {
protected:
    void SetUp() override {
        test::WriteFile(file, ProgramBytes(300 * 1024 + 7));
        signature = SignUpdateFile(key, file);
        publicKey = PublicKeyOf(key);
    }
    test::TempFolder root;
    fs::path key = test::MakePublisherKey(root.path());
    fs::path file = root / "UpBrendok";
    std::string signature;
    std::string publicKey;
};

TEST_F(UpdateSignature, ASignedFileVerifiesUnderItsPublicKey) {
    EXPECT_EQ(Decoded(signature).size(), 64u);
    EXPECT_EQ(Decoded(publicKey).size(), 32u);
    EXPECT_TRUE(VerifyUpdateSignature(file, signature, publicKey));
    EXPECT_TRUE(VerifyUpdateSignature(file, " " + signature + "\r\n", publicKey + "\n"))
        << "the blanks and line end a reply line carries are not part of the signature";
}

// Another Ed25519 implementation agrees: openssl reads the same public key out of the PEM
// file, and accepts our signature of the file.
TEST_F(UpdateSignature, OpensslAcceptsTheSignatureAndTheKey) {
    const fs::path publicPem = root / "public.pem";
    const fs::path signatureFile = root / "sig.bin";
    ASSERT_EQ(test::ChildProcess({"/usr/bin/openssl", "pkey", "-in", key.string(), "-pubout",
                                  "-out", publicPem.string()})
                  .wait()
                  .status,
              0);
    test::WriteFile(signatureFile, Decoded(signature));
    const test::ProcessResult verified =
        test::ChildProcess({"/usr/bin/openssl", "pkeyutl", "-verify", "-pubin", "-inkey",
                            publicPem.string(), "-rawin", "-in", file.string(), "-sigfile",
                            signatureFile.string()})
            .wait();
    EXPECT_EQ(verified.status, 0) << verified.out;

    const fs::path publicDer = root / "public.der";
    ASSERT_EQ(test::ChildProcess({"/usr/bin/openssl", "pkey", "-in", key.string(), "-pubout",
                                  "-outform", "DER", "-out", publicDer.string()})
                  .wait()
                  .status,
              0);
    const std::string der = test::ReadFile(publicDer);
    ASSERT_GE(der.size(), 32u);
    EXPECT_EQ(Decoded(publicKey), der.substr(der.size() - 32)) << "the raw key ends the DER";
}

TEST_F(UpdateSignature, AnythingWrongGivesFalse) {
    const std::string bytes = test::ReadFile(file);
    std::string flipped = bytes;
    flipped[flipped.size() / 2] = static_cast<char>(flipped[flipped.size() / 2] ^ 0x01);
    test::WriteFile(root / "flipped", flipped);
    test::WriteFile(root / "truncated", bytes.substr(0, bytes.size() - 1));
    test::WriteFile(root / "longer", bytes + '\0');
    const fs::path otherKey = test::MakePublisherKey(root.path(), "other.pem");
    const std::string shortKey =
        QByteArray::fromStdString(Decoded(publicKey).substr(0, 31)).toBase64().toStdString();
    const std::string shortSignature =
        QByteArray::fromStdString(Decoded(signature).substr(0, 63)).toBase64().toStdString();

    struct Case {
        const char* name;
        fs::path file;
        std::string signature;
        std::string publicKey;
    };
    const Case cases[] = {
        {"OneFlippedBit", root / "flipped", signature, publicKey},
        {"TruncatedFile", root / "truncated", signature, publicKey},
        {"ByteAdded", root / "longer", signature, publicKey},
        {"SignedByAnotherKey", file, SignUpdateFile(otherKey, file), publicKey},
        {"AnotherPublicKey", file, signature, PublicKeyOf(otherKey)},
        {"GarbageSignature", file, "not base64 at all!", publicKey},
        {"SignatureWithAStrayCharacter", file, signature.substr(0, 10) + "*" + signature.substr(10),
         publicKey},
        {"EmptySignature", file, "", publicKey},
        {"ShortSignature", file, shortSignature, publicKey},
        {"ShortKey", file, signature, shortKey},
        {"EmptyKey", file, signature, ""},
        {"GarbageKey", file, signature, "%%%%"},
        {"MissingFile", root / "none", signature, publicKey},
        {"FolderForFile", root.path(), signature, publicKey},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(VerifyUpdateSignature(c.file, c.signature, c.publicKey));
    }
}

TEST_F(UpdateSignature, SigningRefusesWhatIsNotAnEd25519Key) {
    const fs::path ecKey = root / "ec.pem";
    ASSERT_EQ(test::ChildProcess({"/usr/bin/openssl", "genpkey", "-algorithm", "EC", "-pkeyopt",
                                  "ec_paramgen_curve:P-256", "-out", ecKey.string()})
                  .wait()
                  .status,
              0);
    test::WriteFile(root / "garbage.pem", "-----BEGIN PRIVATE KEY-----\nAAAA\n");
    struct Case {
        const char* name;
        fs::path key;
        fs::path file;
        std::string inMessage;
    };
    const Case cases[] = {
        {"MissingKey", root / "none.pem", file, "none.pem"},
        {"NotAKey", root / "garbage.pem", file, "garbage.pem"},
        {"EcKey", ecKey, file, "not an Ed25519"},
        {"MissingFile", key, root / "none", "cannot read"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            SignUpdateFile(c.key, c.file);
            ADD_FAILURE() << "signed";
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(c.inMessage), std::string::npos) << e.what();
        }
        if (c.file == file) {
            EXPECT_THROW(PublicKeyOf(c.key), std::runtime_error);
        }
    }
}

TEST_F(UpdateSignature, ServiciiSetMayNameAnotherPublisher) {
    test::TempFolder program;
    EXPECT_EQ(PublisherKey(program.path()), BuiltInPublisherKey()) << "no Servicii.set";
    EXPECT_EQ(Decoded(BuiltInPublisherKey()).size(), 32u);
    EXPECT_FALSE(VerifyUpdateSignature(file, signature, PublisherKey(program.path())));

    test::WriteFile(program / "Servicii.set", "[SERVICII]\r\nCHEIE=  \r\n");
    EXPECT_EQ(PublisherKey(program.path()), BuiltInPublisherKey()) << "a blank CHEIE";

    test::WriteFile(program / "Servicii.set",
                    "[SERVICII]\r\nCA=ca.pem\r\nCHEIE= " + publicKey + " \r\n");
    EXPECT_EQ(PublisherKey(program.path()), publicKey);
    EXPECT_TRUE(VerifyUpdateSignature(file, signature, PublisherKey(program.path())));
}

} // namespace
} // namespace brendok
