// The reference update service (scripts/update-service.py) over HTTPS, fetched the way
// novatrix fetches: the list names the newest version, its notes, the file's address, size and
// signature, and the file it names verifies; nothing outside the publisher's folder is served.
#include "support/http_test_server.h"
#include "support/temp_folder.h"
#include "support/update_service_process.h"
#include "updater/update_manifest.h"
#include "updater/update_signature.h"
#include "utilities/http_download.h"

#include <QProcess>
#include <algorithm>
#include <gtest/gtest.h>
#include <sstream>

namespace brendok {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

test::UpdateOffer Offer() {
    test::UpdateOffer offer;
    offer.fileBytes = std::string(5000, 'x') + std::string("\0\r\n\x80", 4);
    offer.versions = {{"1.0050", {"//Chitante cu cod de bare", "//Raport nou"}},
                      {"1.0049", {"//Corecturi la penalitati"}},
                      {"1.0048", {"//Prima versiune"}}};
    return offer;
}

class UpdateService : public ::testing::Test {
protected:
    std::string fetch(const std::string& url) {
        const fs::path answer = root / ("answer" + std::to_string(++m_fetches));
        EXPECT_EQ(DownloadUrl(url, answer, {service.caFile(), std::chrono::seconds(30)}),
                  kDownloadDone)
            << url << "\n"
            << service.log();
        return test::ReadFile(answer);
    }
    std::string list(const std::string& query) {
        return fetch(service.base() + "/demo/UpList.php?" + query);
    }
    test::TempFolder root;
    fs::path key = test::MakePublisherKey(root.path());
    test::UpdateServiceProcess service{Offer(), key};

private:
    int m_fetches = 0;
};

TEST_F(UpdateService, TheListNamesASignedFileThatVerifies) {
    const std::string signature =
        test::ReadFile(service.publisherFolder() / "UpBrendok.sig").substr(0, 88);
    const std::vector<std::string> lines =
        Lines(list("pr=88&nj=Olt&lc=Testeni&ver=1.0049&obs=proba"));
    const std::vector<std::string> expected = {
        "[88]",
        "VER=1.0050",
        "//Chitante cu cod de bare",
        "//Raport nou",
        "FILE=" + service.base() + "/demo/files/UpBrendok",
        "SIZE=5", // 5004 bytes in 1024-byte blocks, rounded up
        "SIG=" + signature};
    ASSERT_EQ(lines.size(), expected.size() + 2);
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + 7), expected);
    const SignedManifest manifest = ReadManifestLines(lines[7] + "\n" + lines[8]);
    EXPECT_TRUE(lines[7].starts_with("MANIFEST="));
    EXPECT_TRUE(lines[8].starts_with("MANIFEST-SIG="));
    const auto vouched = VerifyManifest(manifest, PublicKeyOf(key));
    ASSERT_TRUE(vouched);
    EXPECT_EQ(vouched->product, "88");
    EXPECT_EQ(vouched->version, 10050);
    EXPECT_EQ(vouched->fileName, "UpBrendok");
    EXPECT_EQ(vouched->bytes, 5004);

    const fs::path downloaded = root / "UpBrendok";
    ASSERT_EQ(DownloadUrl(service.base() + "/demo/files/UpBrendok", downloaded,
                          {service.caFile(), std::chrono::seconds(30)}),
              kDownloadDone);
    EXPECT_EQ(test::ReadFile(downloaded), Offer().fileBytes);
    EXPECT_TRUE(VerifyUpdateSignature(downloaded, signature, PublicKeyOf(key)));
    EXPECT_EQ(DigestOfFile(downloaded)->sha256, vouched->sha256);
}

TEST_F(UpdateService, NotesReachBackToTheClientsVersion) {
    struct Case {
        const char* query;
        std::size_t notes;
    };
    const Case cases[] = {{"pr=88&ver=1.0050", 0},
                          {"pr=88&ver=1.0049", 2},
                          {"pr=88&ver=1.0047", 4},
                          {"pr=88", 4},
                          {"pr=88&ver=nou", 4}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.query);
        const std::vector<std::string> lines = Lines(list(c.query));
        ASSERT_GE(lines.size(), 2u);
        EXPECT_EQ(lines[1], "VER=1.0050");
        EXPECT_EQ(static_cast<std::size_t>(std::count_if(
                      lines.begin(), lines.end(),
                      [](const std::string& line) { return line.starts_with("//"); })),
                  c.notes);
    }
}

TEST_F(UpdateService, AnUnknownProductGetsNoOffer) {
    for (const char* query : {"pr=12&ver=1.0049", "pr=&ver=1.0049", "ver=1.0049", "pr=888"}) {
        SCOPED_TRACE(query);
        const std::string reply = list(query);
        EXPECT_EQ(reply.find("[88]"), std::string::npos) << reply;
        EXPECT_EQ(reply.find("FILE="), std::string::npos) << reply;
        EXPECT_EQ(reply.find("SIG="), std::string::npos) << reply;
        EXPECT_EQ(reply.find("MANIFEST"), std::string::npos) << reply;
    }
}

// The service's own TLS key sits beside the publisher's folder: a request must never reach it.
TEST_F(UpdateService, NothingOutsideThePublishersFolderIsServed) {
    const test::RawAnswer offered = service.get("/demo/files/UpBrendok");
    ASSERT_EQ(offered.status, 200) << service.log();
    EXPECT_EQ(offered.body, Offer().fileBytes);

    const char* escapes[] = {"/demo/files/../tls/key.pem",
                             "/demo/files/..%2Ftls%2Fkey.pem",
                             "/demo/files/%2E%2E%2Ftls%2Fkey.pem",
                             "/demo/files/..%5Ctls%5Ckey.pem",
                             "/demo/files/%2Fetc%2Fpasswd",
                             "/demo/files//etc/passwd",
                             "/demo/files/../../../../../../etc/passwd",
                             "/demo/files/..",
                             "/demo/files/",
                             "/demo/files/UpBrendok%00.sig",
                             "/demo/files/NuExista",
                             "/demo/../tls/key.pem",
                             "/tls/key.pem"};
    for (const char* target : escapes) {
        SCOPED_TRACE(target);
        const test::RawAnswer answer = service.get(target);
        EXPECT_EQ(answer.status, 404);
        EXPECT_EQ(answer.body.find("PRIVATE KEY"), std::string::npos);
        EXPECT_EQ(answer.body.find("root:"), std::string::npos);
    }
}

// The service will not offer a version that novatrix would have to throw away: an incomplete
// offer, or a manifest that does not describe the file and version offered (a new build copied
// in without signing it again).
TEST(UpdateServiceStart, AnIncompleteOfferIsRefused) {
    test::EnsureQtApplication();
    test::TempFolder keys;
    const fs::path key = test::MakePublisherKey(keys.path());
    const auto manifestOf = [&](const std::string& bytes, const std::string& product,
                                std::int64_t version) {
        test::WriteFile(keys / "UpBrendok", bytes);
        return ManifestLines(SignManifest(key, keys / "UpBrendok", product, version));
    };
    struct Case {
        const char* name;
        std::string offer;
        bool signature;
        const char* inMessage;
        std::string manifest = {};
    };
    const std::string offer = "PRODUS=88\nFISIER=UpBrendok\nVER=1.0050\n";
    const Case cases[] = {
        {"NoSignature", offer, false, "UpBrendok.sig", manifestOf("program", "88", 10050)},
        {"NoManifest", offer, true, "UpBrendok.manifest"},
        {"NotAManifest", offer, true, "not a signed manifest", "MANIFEST=bWFu\nMANIFEST-SIG=x\n"},
        {"ManifestOfOtherBytes", offer, true, "does not describe",
         manifestOf("the previous build", "88", 10050)},
        {"ManifestOfAnOlderVersion", offer, true, "does not describe",
         manifestOf("program", "88", 10049)},
        {"ManifestOfAnotherProduct", offer, true, "does not describe",
         manifestOf("program", "87", 10050)},
        {"NoVersion", "PRODUS=88\nFISIER=UpBrendok\n", true, "VER"},
        {"NoFile", "PRODUS=88\nFISIER=Altul\nVER=1.0050\n", true, "FISIER"},
        {"FileOutside", "PRODUS=88\nFISIER=../UpBrendok\nVER=1.0050\n", true, "FISIER"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempFolder folder;
        test::WriteFile(folder / "oferta.txt", c.offer);
        test::WriteFile(folder / "UpBrendok", "program");
        if (c.signature)
            test::WriteFile(folder / "UpBrendok.sig", std::string(86, 'A') + "==\n");
        if (!c.manifest.empty())
            test::WriteFile(folder / "UpBrendok.manifest", c.manifest);
        QProcess process;
        process.start(QStringLiteral(BRENDOK_PYTHON),
                      {QStringLiteral(BRENDOK_UPDATE_SERVICE), QStringLiteral("--folder"),
                       QString::fromStdString(folder.path().string()), QStringLiteral("--port"),
                       QStringLiteral("0"), QStringLiteral("--plain")});
        if (!process.waitForFinished(20000)) {
            process.kill();
            process.waitForFinished();
            ADD_FAILURE() << "the service started";
            continue;
        }
        EXPECT_NE(process.exitCode(), 0);
        const std::string message = process.readAllStandardError().toStdString();
        EXPECT_NE(message.find(c.inMessage), std::string::npos) << message;
        EXPECT_TRUE(process.readAllStandardOutput().isEmpty());
    }
}

} // namespace
} // namespace brendok
