// The manifest's text: one spelling only, so a signed manifest can be read one way only.
#include "support/temp_folder.h"
#include "updater/publisher_key.h"
#include "updater/update_manifest.h"

#include <QByteArray>
#include <gtest/gtest.h>

namespace brendok {
namespace {

// A SHA-256 digest is 32 bytes, so 64 hexadecimal digits. A letter is used because
// DigestInCapitals needs a digit whose case can change.
const std::string kDigest(64, 'a');

UpdateManifest Sample() {
    return {"88", 10050, "UpBrendok", 5004, kDigest};
}

// The text is compared byte for byte as well as read back, because the signature covers the text:
// a writer and a reader that changed together would still agree with each other but not with
// manifests already signed.
TEST(UpdateManifest, ItsTextReadsBackAsWritten) {
    const std::string text = ManifestText(Sample());
    EXPECT_EQ(text, "ORDANIX-UPDATE-MANIFEST 1\nPRODUCT=88\nVERSION=1.0050\nFILE=UpBrendok\n"
                    "BYTES=5004\nSHA256=" +
                        kDigest + "\n");
    const auto read = ParseManifest(text);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->product, "88");
    EXPECT_EQ(read->version, 10050);
    EXPECT_EQ(read->fileName, "UpBrendok");
    EXPECT_EQ(read->bytes, 5004);
    EXPECT_EQ(read->sha256, kDigest);
}

TEST(UpdateManifest, AnyOtherSpellingIsNoManifest) {
    const std::string good = ManifestText(Sample());
    // Changes the first occurrence in a copy of the good text, so each case differs from a valid
    // manifest in one respect. `from` must occur in it: otherwise find gives npos and replace
    // throws std::out_of_range.
    const auto replaced = [&](const std::string& from, const std::string& to) {
        std::string text = good;
        text.replace(text.find(from), from.size(), to);
        return text;
    };
    // Several cases keep the meaning and change only the spelling: "1.005" is the same version to
    // ParseVersion as "1.0050", and "+5004" the same number as "5004". They are refused all the
    // same. Zero is refused as a version, being also what ParseVersion gives for text it cannot
    // read.
    const struct {
        const char* name;
        std::string text;
    } cases[] = {
        {"NoHeader", good.substr(good.find('\n') + 1)},
        {"AnotherFormat", replaced("MANIFEST 1", "MANIFEST 2")},
        {"WindowsLineEnds", replaced("\nPRODUCT", "\r\nPRODUCT")},
        {"LastLineUnended", good.substr(0, good.size() - 1)},
        {"ALineMore", good + "EXTRA=1\n"},
        {"KeyInSmallLetters", replaced("VERSION=", "version=")},
        {"LinesSwapped", replaced("PRODUCT=88\nVERSION=1.0050", "VERSION=1.0050\nPRODUCT=88")},
        {"VersionNotInFourDecimals", replaced("1.0050", "1.005")},
        {"VersionZero", replaced("1.0050", "0.0000")},
        {"ProductNotANumber", replaced("PRODUCT=88", "PRODUCT=8x")},
        {"NameWithAFolder", replaced("FILE=UpBrendok", "FILE=../UpBrendok")},
        {"NameWithABlank", replaced("FILE=UpBrendok", "FILE=Up Brendok")},
        {"NegativeSize", replaced("BYTES=5004", "BYTES=-5004")},
        {"SizeWithASign", replaced("BYTES=5004", "BYTES=+5004")},
        {"DigestInCapitals", replaced(kDigest, std::string(64, 'A'))},
        {"DigestShort", replaced(kDigest, std::string(63, 'a'))},
        {"Empty", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(ParseManifest(c.text));
    }
}

// Goes from a file on disk to a verified manifest, so the name, the size and the digest are those
// that signing took from the file itself.
TEST(UpdateManifest, SignedByThePublisherAndOfTheFile) {
    test::TempFolder root;
    const test::PublisherKeyPair key = test::MakePublisherKeyPair(root.path());
    test::WriteFile(root / "UpBrendok", "abc");
    const SignedManifest manifest = SignManifest(key.privateKey, root / "UpBrendok", "88", 10050);
    const auto verified = VerifyManifest(manifest, key.publicKey);
    ASSERT_TRUE(verified);
    EXPECT_EQ(verified->fileName, "UpBrendok");
    EXPECT_EQ(verified->bytes, 3);
    // The published SHA-256 test value for "abc", which checks the digest against something other
    // than the program's own hashing.
    EXPECT_EQ(verified->sha256, "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    // The lines around the manifest are read loosely, unlike the manifest itself: a blank before
    // the key or after the equals sign, small letters, a carriage return and a missing last line
    // end are all accepted, and the values come out bare.
    const SignedManifest read =
        ReadManifestLines(" manifest=" + manifest.text + "\r\nMANIFEST-SIG= " + manifest.signature);
    EXPECT_EQ(read.text, manifest.text);
    EXPECT_EQ(read.signature, manifest.signature);
    // A signature of the file alone stands for no manifest.
    EXPECT_FALSE(VerifyManifest({manifest.text, SignUpdateFile(key.privateKey, root / "UpBrendok")},
                                key.publicKey));
}

} // namespace
} // namespace brendok
