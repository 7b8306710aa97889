/*
 * Runs the update check and the verified download against a local HTTP server, judging each by the
 * status returned and by what is left on disk. Most download tests skip the list request: the
 * fixture's signedOffer writes a file, signs it and fills in the offer that a reply would have
 * given. The last test goes the whole way, from the reply through UpdateTarget to the stored file.
 * The fixture holds the temporary folder, the key pair and the server, and its folder must exist
 * before the keys are made in it.
 */
#include "support/http_test_server.h"
#include "support/temp_folder.h"
#include "updater/publisher_key.h"
#include "updater/update_check.h"
#include "updater/update_files.h"

#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <set>

namespace brendok {
namespace {

// The stream is a temporary, so it is flushed and closed when the statement ends and the next line
// can read or sign the file. The parent folder must exist already, and a failed open goes
// unreported.
void Write(const std::filesystem::path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary) << bytes;
}

class UpdateCheckTest : public ::testing::Test {
protected:
    // Members are built in the order they are declared, so `temp` must stay above `key`, or path()
    // would be called on a folder not yet made.
    UpdateCheckTest() : key(test::MakePublisherKeyPair(temp.path())) {}

    // The result is dereferenced unchecked, which holds as long as these five values are accepted;
    // a list of only four is refused.
    UpdateParameters parameters() const {
        return *UpdateParametersFrom({"88", "1.0049", "5", "Bals", "-"});
    }

    // What the publisher signs: the new program's bytes, and the manifest naming them as
    // `name` of product 88, version 1.0050.
    UpdateOffer signedOffer(const std::string& published, const std::string& name = "UpBrendok") {
        // The file has to be on disk before either signing call, since both take its path. The
        // same name goes into the link and the manifest, so the two agree unless a test changes
        // one of them. No block count is set.
        const auto file = publisher / name;
        std::filesystem::create_directories(publisher);
        Write(file, published);
        UpdateOffer offer;
        offer.status = kUpdateOffered;
        // Versions are whole numbers of ten-thousandths: 1.0050 is 1 * 10000 + 50 = 10050, one
        // step above the 10049 in kRunning.
        offer.newestVersion = 10050;
        offer.link = server.base() + "/demo/files/" + name;
        offer.signature = SignUpdateFile(key.privateKey, file);
        offer.manifest = SignManifest(key.privateKey, file, "88", 10050);
        return offer;
    }

    static constexpr UpdateExpectation kRunning{"88", 10049, InstallKind::Portable};

    test::TempFolder temp;
    test::PublisherKeyPair key;
    test::HttpTestServer server;
    // This is the temporary folder itself, so it also holds the private key and the publisher's
    // subfolder. A test that lists a whole folder needs one of its own.
    std::filesystem::path folder = temp.path();
    std::filesystem::path publisher = temp.path() / "publisher";
};

TEST_F(UpdateCheckTest, TheReplyIsReadFromInfoTxtWhichIsThenDeleted) {
    server.answer(200, "[88]\nVER=1.0050\n//faster lists\nFILE=https://h/demo/UpBrendok\n");
    const UpdateOffer offer =
        FetchUpdateOffer(server.base(), parameters(), folder, DownloadOptions{}, {});
    EXPECT_EQ(offer.status, kUpdateOffered);
    EXPECT_EQ(offer.notes, std::vector<std::string>{"faster lists"});
    EXPECT_FALSE(std::filesystem::exists(folder / "info.txt"));
    // An assertion that stops the test, because the next check indexes the first request. It also
    // shows that asking for the offer does not fetch the link.
    ASSERT_EQ(server.requests().size(), 1u);
    EXPECT_EQ(server.requests()[0].line,
              "GET /demo/UpList.php?pr=88&nj=5&lc=Bals&ver=1.0049&obs=- HTTP/1.1");
}

// The body holds a readable section with a newer version and a link, so reading it in spite of the
// 500 would give an offer instead of an error.
TEST_F(UpdateCheckTest, AnErrorPageIsAConnectionError) {
    server.answer(500, "<!DOCTYPE html>\n[88]\nVER=9\nFILE=https://h/demo/UpBrendok\n");
    EXPECT_EQ(FetchUpdateOffer(server.base(), parameters(), folder, DownloadOptions{}, {}).status,
              kConnectionError);
    EXPECT_FALSE(std::filesystem::exists(folder / "info.txt"));
}

// The list of versions is a few kilobytes: a reply of megabytes is refused, not kept.
TEST_F(UpdateCheckTest, AListThatGoesOnIsRefused) {
    // The slashes make one line of 2097152 characters that would read as a note. With no link
    // after it, an accepted reply would come out as kUpToDate, so kConnectionError tells a refusal
    // from a reading.
    server.answer(200, "[88]\nVER=1.0050\n" + std::string(2 * 1024 * 1024, '/') + "\n");
    EXPECT_EQ(FetchUpdateOffer(server.base(), parameters(), folder, DownloadOptions{}, {}).status,
              kConnectionError);
    EXPECT_FALSE(std::filesystem::exists(folder / "info.txt"));
}

TEST_F(UpdateCheckTest, ASignedFileIsKeptWithItsStamp) {
    const std::string program(3000, 'p');
    const UpdateOffer offer = signedOffer(program);
    server.answer(200, program);
    const auto target = folder / "UpBrendok";
    EXPECT_EQ(DownloadVerifiedUpdate(offer, kRunning, target, key.publicKey, DownloadOptions{}, {}),
              kUpdateOffered);
    ASSERT_TRUE(std::filesystem::exists(target));
    const auto stamp = ReadUpdateStamp(target);
    ASSERT_TRUE(stamp);
    EXPECT_EQ(stamp->text, offer.manifest.text);
    EXPECT_EQ(stamp->signature, offer.manifest.signature);
    // The stamp read back from disk verifies with the public key alone, without the offer it came
    // from.
    const auto manifest = VerifyManifest(*stamp, key.publicKey);
    ASSERT_TRUE(manifest);
    EXPECT_EQ(manifest->version, 10050);
}

// Whatever the service sends that the publisher did not sign goes, stamp and all.
TEST_F(UpdateCheckTest, AFileThePublisherDidNotSignIsDeleted) {
    const std::string program(3000, 'p');
    struct Served {
        const char* what;
        std::string body;
        bool otherKey;
    };
    // The other key needs its own file name, as the fixture's publisher.pem lies in the same
    // folder.
    const test::PublisherKeyPair stranger = test::MakePublisherKeyPair(folder, "stranger.pem");
    // Each case fails for a different reason. The tampered body is 2999 + 1 = 3000 bytes, so its
    // length is right and only its digest differs. The truncated one stops at 2048 of 3000. The
    // last has the very bytes that were signed, and only the key is wrong.
    for (const Served& served : {Served{"tampered", std::string(2999, 'p') + "q", false},
                                 Served{"truncated", std::string(2048, 'p'), false},
                                 Served{"signed by another key", program, true}}) {
        // Built afresh in every round, which also puts the file in place for the stranger to sign.
        UpdateOffer offer = signedOffer(program);
        if (served.otherKey)
            offer.manifest =
                SignManifest(stranger.privateKey, publisher / "UpBrendok", "88", 10050);
        server.answer(200, served.body);
        const auto target = folder / "UpBrendok";
        // Planted before the download, so that its absence afterwards proves a deletion and not
        // merely that no stamp was written.
        Write(StampFileOf(target), "SIG=old\nVER=1.0050\n");
        EXPECT_EQ(
            DownloadVerifiedUpdate(offer, kRunning, target, key.publicKey, DownloadOptions{}, {}),
            kConnectionError)
            << served.what;
        EXPECT_FALSE(std::filesystem::exists(target)) << served.what;
        EXPECT_FALSE(std::filesystem::exists(StampFileOf(target))) << served.what;
    }
}

// The target depends on the kind of install and not on the link's own name, but a link without a
// usable name still gives an empty path, which callers must check for.
TEST_F(UpdateCheckTest, TheDownloadTakesTheNameTheHandOverLooksFor) {
    UpdateOffer offer;
    offer.link = "https://h/demo/files/ordanix_1.0050_amd64.deb";
    EXPECT_EQ(UpdateTarget(offer, folder, InstallKind::Package), folder / "UpBrendok.deb");
    EXPECT_EQ(UpdateTarget(offer, folder, InstallKind::Portable), folder / "UpBrendok");
    offer.link = "https://h/demo/..";
    EXPECT_TRUE(UpdateTarget(offer, folder, InstallKind::Portable).empty());
}

// The reply says where to fetch from, never where to write: whatever its link ends in, even for
// a file the publisher did sign under that name, the download is UpBrendok and the program
// folder's own files stay as they were.
TEST_F(UpdateCheckTest, TheLinkNeverNamesAFileOfTheProgramFolder) {
    const std::string published(3000, 'p');
    const auto program = folder / "Program";
    std::filesystem::create_directories(program);
    const std::map<std::string, std::string> own = {{"brendok", "the running program"},
                                                    {"Local.set", "[LOCAL]\nNUME=Birou\n"},
                                                    {"Servicii.set", "[SERVICII]\nCHEIE=k\n"}};
    for (const auto& [name, bytes] : own)
        Write(program / name, bytes);
    server.answer(200, published);
    for (const char* name : {"Local.set", "Servicii.set", "brendok", "../x", "UpBrendok"}) {
        SCOPED_TRACE(name);
        const std::string link = server.base() + "/demo/files/" + name;
        const bool plainName = std::string(name) != "../x";
        // For "../x" signedOffer would write to publisher/../x, which is the very `folder / "x"`
        // that must not exist at the end of the round. The manifest is therefore left empty.
        const SignedManifest manifest =
            plainName ? signedOffer(published, name).manifest : SignedManifest{};
        server.answerFor("/demo/UpList.php", 200,
                         "[88]\nVER=1.0050\nFILE=" + link + "\nSIZE=3\n" + ManifestLines(manifest));
        const UpdateOffer offer =
            FetchUpdateOffer(server.base(), parameters(), program, DownloadOptions{}, {});
        ASSERT_EQ(offer.status, kUpdateOffered);
        ASSERT_EQ(offer.link, link);
        const auto target = UpdateTarget(offer, program, InstallKind::Portable);
        // "../x" names no plain file: the updater fetches nothing (it reports a connection
        // error), which leaves the folder as it was too.
        const bool fetched = plainName;
        EXPECT_EQ(target.empty(), !fetched);
        if (fetched) {
            // The manifest names the link's file, for example Local.set, while the target is
            // UpBrendok. Success here shows that the signed name is not held against the target's.
            EXPECT_EQ(DownloadVerifiedUpdate(offer, kRunning, target, key.publicKey,
                                             DownloadOptions{}, {}),
                      kUpdateOffered);
            EXPECT_EQ(test::ReadFile(program / "UpBrendok"), published);
        }
        for (const auto& [ownName, bytes] : own)
            EXPECT_EQ(test::ReadFile(program / ownName), bytes) << ownName;
        // The whole listing is compared, so a stray file under an unforeseen name, or an info.txt
        // left behind, fails the test too.
        std::set<std::string> present;
        for (const auto& entry : std::filesystem::directory_iterator(program))
            present.insert(entry.path().filename().string());
        std::set<std::string> expected = {"brendok", "Local.set", "Servicii.set"};
        if (fetched)
            expected.insert({"UpBrendok", "UpBrendok.sig"});
        EXPECT_EQ(present, expected);
        EXPECT_FALSE(std::filesystem::exists(folder / "x"));
        // The "../x" round expects just the three own files, yet it follows a round that stored
        // UpBrendok and its stamp.
        RemoveUpdate(program / "UpBrendok");
    }
}

} // namespace
} // namespace brendok
