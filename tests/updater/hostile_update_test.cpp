// A hostile or careless update service: every way its reply and file can differ from what the
// publisher signed in the manifest is refused, most of them before anything is fetched, and
// the folder keeps neither file nor stamp. The publisher's own offer still goes through.
#include "support/http_test_server.h"
#include "support/port_line.h"
#include "support/temp_folder.h"
#include "updater/publisher_key.h"
#include "updater/update_check.h"
#include "updater/update_files.h"

#include <QByteArray>
#include <QProcess>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <iostream>
#include <thread>

namespace brendok {
namespace {

namespace fs = std::filesystem;

std::string ProgramBytes(std::size_t size, unsigned seed) {
    std::string bytes(size, '\0');
    for (char& c : bytes) {
        seed = seed * 1103515245 + 12345;
        c = static_cast<char>(seed >> 16);
    }
    return bytes;
}

std::string Base64(const std::string& bytes) {
    return QByteArray::fromStdString(bytes).toBase64().toStdString();
}

std::string Decoded(const std::string& base64) {
    return QByteArray::fromBase64(QByteArray::fromStdString(base64)).toStdString();
}

// What the service sends for one case: the reply's pieces and the body of the file's link.
struct Served {
    std::string version = "1.0050"; // VER=
    std::string linkName = "UpBrendok";
    std::string size = "3"; // SIZE=: 3000 bytes fill three blocks
    SignedManifest manifest;
    std::string body;
    // The version the manifest is checked against. The reply is always read as by 1.0049, so
    // that a version not newer than the running one meets the manifest's check alone (the
    // reply's own reading stops at such a version before its link).
    std::int64_t running = 10049;
};

// Public: the cases' twists publish through it.
class HostileUpdate : public ::testing::Test {
public:
    // Downloads run Qt's event loop, which needs the application object even in a test run
    // alone.
    HostileUpdate() {
        test::EnsureQtApplication();
        fs::create_directories(publisher);
    }

    // The publisher's file `name` with `bytes`, signed as `version` of `product`.
    SignedManifest publish(const std::string& name, const std::string& bytes,
                           std::int64_t version = 10050, const std::string& product = "88",
                           const fs::path& privateKey = {}) {
        test::WriteFile(publisher / name, bytes);
        return SignManifest(privateKey.empty() ? key.privateKey : privateKey, publisher / name,
                            product, version);
    }

    Served untouched() {
        Served s;
        s.manifest = publish("UpBrendok", program);
        s.body = program;
        return s;
    }

    // Asks, and downloads what is offered whatever the reply's status (as a hostile service
    // would wish); the download's status and whether the file's link was requested.
    std::pair<int, bool> fetch(const Served& s) {
        test::HttpTestServer server;
        server.answerFor("/demo/UpList.php", 200,
                         "[88]\nVER=" + s.version + "\n//nou\nFILE=" + server.base() +
                             "/demo/files/" + s.linkName + "\nSIZE=" + s.size + "\nSIG=c2lnbg==\n" +
                             ManifestLines(s.manifest));
        server.answerFor("/demo/files/", 200, s.body);
        const UpdateParameters parameters{"88", "1.0049", "5", "Bals", "-"};
        const UpdateOffer offer =
            FetchUpdateOffer(server.base(), parameters, folder, DownloadOptions{}, {});
        const fs::path target = UpdateTarget(offer, folder, InstallKind::Portable);
        EXPECT_EQ(target, folder / "UpBrendok");
        const int status = DownloadVerifiedUpdate(offer, {"88", s.running, InstallKind::Portable},
                                                  target, key.publicKey, DownloadOptions{}, {});
        bool fileRequested = false;
        for (const auto& request : server.requests())
            fileRequested = fileRequested || request.line.starts_with("GET /demo/files/");
        return {status, fileRequested};
    }

    test::TempFolder temp;
    test::PublisherKeyPair key = test::MakePublisherKeyPair(temp.path());
    fs::path publisher = temp.path() / "publisher";
    fs::path folder = temp.path() / "program";
    std::string program = ProgramBytes(3000, 1);
};

TEST_F(HostileUpdate, ThePublishersOfferIsKeptWithItsManifest) {
    fs::create_directories(folder);
    const Served s = untouched();
    const auto [status, fileRequested] = fetch(s);
    EXPECT_EQ(status, kUpdateOffered);
    EXPECT_TRUE(fileRequested);
    EXPECT_EQ(test::ReadFile(folder / "UpBrendok"), program);
    const auto stamp = ReadUpdateStamp(folder / "UpBrendok");
    ASSERT_TRUE(stamp);
    EXPECT_EQ(stamp->text, s.manifest.text);
    EXPECT_EQ(stamp->signature, s.manifest.signature);
}

struct HostileCase {
    const char* name;
    std::function<void(HostileUpdate&, Served&)> twist;
    bool fileRequested; // refused only once the bytes are seen
};

TEST_F(HostileUpdate, WhatTheManifestDoesNotVouchForIsRefused) {
    const std::string evil = ProgramBytes(3000, 2);
    const HostileCase cases[] = {
        {"NoManifest", [](HostileUpdate&, Served& s) { s.manifest = {}; }, false},
        {"ManifestWithoutSignature", [](HostileUpdate&, Served& s) { s.manifest.signature = ""; },
         false},
        {"SignedByAnotherKey",
         [](HostileUpdate& t, Served& s) {
             const fs::path stranger = test::MakePublisherKey(t.temp.path(), "stranger.pem");
             s.manifest = t.publish("UpBrendok", t.program, 10050, "88", stranger);
         },
         false},
        // The manifest says the evil file's digest; its signature is the publisher's old one.
        {"TamperedManifest",
         [&evil](HostileUpdate& t, Served& s) {
             const std::string original = Decoded(s.manifest.text);
             const std::string theirs = Decoded(t.publish("evil", evil).text);
             const auto digestOf = [](const std::string& text) {
                 return text.substr(text.find("SHA256="));
             };
             std::string tampered = original;
             tampered.replace(tampered.find("SHA256="), std::string::npos, digestOf(theirs));
             s.manifest.text = Base64(tampered);
             s.body = evil;
         },
         false},
        {"ManifestForAnotherFileName",
         [](HostileUpdate& t, Served& s) { s.manifest = t.publish("UpBrendokVechi", t.program); },
         false},
        {"APackageOfferedAsTheProgram",
         [](HostileUpdate& t, Served& s) {
             s.manifest = t.publish("ordanix_1.0050_amd64.deb", t.program);
             s.linkName = "ordanix_1.0050_amd64.deb";
         },
         false},
        {"AnotherProduct",
         [](HostileUpdate& t, Served& s) {
             s.manifest = t.publish("UpBrendok", t.program, 10050, "87");
         },
         false},
        // The downgrade: an old version, signed in its day, offered as the newest of all.
        {"OldSignedFileOfferedAsNewer",
         [](HostileUpdate& t, Served& s) {
             s.manifest = t.publish("UpBrendok", t.program, 10048);
             s.version = "9.9999";
         },
         false},
        {"SameVersionAsTheRunningOne", [](HostileUpdate&, Served& s) { s.running = 10050; }, false},
        {"OlderThanTheRunningOne", [](HostileUpdate&, Served& s) { s.running = 10060; }, false},
        {"SizeLineDisagrees", [](HostileUpdate&, Served& s) { s.size = "4"; }, false},
        {"BodyShorter", [](HostileUpdate&, Served& s) { s.body.pop_back(); }, true},
        {"BodyLonger", [](HostileUpdate&, Served& s) { s.body += 'x'; }, true},
        {"DigestMismatch",
         [](HostileUpdate&, Served& s) { s.body[1500] = static_cast<char>(s.body[1500] ^ 1); },
         true},
    };
    for (const HostileCase& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(folder);
        fs::create_directories(folder);
        // A stamp left from before must not vouch for anything either.
        test::WriteFile(StampFileOf(folder / "UpBrendok"),
                        ManifestLines(publish("UpBrendok", program)));
        Served s = untouched();
        c.twist(*this, s);
        const auto [status, fileRequested] = fetch(s);
        EXPECT_EQ(status, kConnectionError);
        EXPECT_EQ(fileRequested, c.fileRequested);
        EXPECT_FALSE(fs::exists(folder / "UpBrendok"));
        EXPECT_FALSE(fs::exists(StampFileOf(folder / "UpBrendok")));
    }
}

// A kibibyte count from /proc/self/status ("VmHWM:", "VmRSS:").
std::int64_t StatusKib(const std::string& field) {
    const std::string status = test::ReadFile("/proc/self/status");
    const std::size_t at = status.find(field);
    return at == std::string::npos ? -1 : std::atoll(status.c_str() + at + field.size());
}

// A service that answers SIZE=4 with a signed manifest of 4000 bytes, and then sends 64 MiB:
// the download stops at the manifest's size, and the updater never holds more than a little of
// the body, whether the length was announced (refused before reading) or not (cut off at the
// first byte too many).
TEST_F(HostileUpdate, ABodyFarLongerThanSignedIsCutOffAndNeverHeld) {
    constexpr std::int64_t kServedBytes = 64 << 20;
    fs::create_directories(folder);
    const SignedManifest manifest = publish("UpBrendok", ProgramBytes(4000, 3));
    test::WriteFile(temp / "reply.txt",
                    "[88]\nVER=1.0050\nFILE={BASE}/demo/files/UpBrendok\nSIZE=4\n" +
                        ManifestLines(manifest));
    for (const bool announced : {true, false}) {
        SCOPED_TRACE(announced ? "length announced" : "length not announced");
        QStringList arguments{QStringLiteral(BRENDOK_TEST_TOOLS_DIR "/hostile_update_service.py"),
                              QStringLiteral("--reply"),
                              QString::fromStdString((temp / "reply.txt").string()),
                              QStringLiteral("--body-bytes"), QString::number(kServedBytes)};
        if (!announced)
            arguments << QStringLiteral("--no-length");
        QProcess service;
        service.setStandardErrorFile(QString::fromStdString((temp / "service.log").string()));
        service.start(QStringLiteral(BRENDOK_PYTHON), arguments);
        const auto port = test::ReadPortLine(service, 20000);
        ASSERT_TRUE(port);
        const std::string base = "http://127.0.0.1:" + std::to_string(*port);

        // The high-water mark starts again from what the process holds now.
        std::ofstream("/proc/self/clear_refs") << "5";
        const std::int64_t before = StatusKib("VmRSS:");
        const UpdateOffer offer = FetchUpdateOffer(base, {"88", "1.0049", "5", "Bals", "-"}, folder,
                                                   DownloadOptions{}, {});
        ASSERT_EQ(offer.status, kUpdateOffered);
        EXPECT_EQ(DownloadVerifiedUpdate(offer, {"88", 10049, InstallKind::Portable},
                                         folder / "UpBrendok", key.publicKey, DownloadOptions{},
                                         {}),
                  kConnectionError);
        const std::int64_t peak = StatusKib("VmHWM:");
        EXPECT_FALSE(fs::exists(folder / "UpBrendok"));
        EXPECT_FALSE(fs::exists(StampFileOf(folder / "UpBrendok")));
        ASSERT_GT(before, 0);
        EXPECT_LT(peak - before, 16 * 1024) << "KiB above the resident size before the download";
        std::cout << "[          ] peak " << peak - before << " KiB above " << before
                  << " KiB resident\n";

        std::string log;
        for (int i = 0; i < 100 && log.find("SENT") == std::string::npos; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            log = test::ReadFile(temp / "service.log");
        }
        ASSERT_NE(log.find("SENT "), std::string::npos) << "the service was still sending";
        const std::int64_t sent = std::atoll(log.c_str() + log.find("SENT ") + 5);
        EXPECT_LT(sent, kServedBytes / 4) << "bytes the service got rid of before it was cut off";
        std::cout << "[          ] the service sent " << sent << " of " << kServedBytes
                  << " bytes\n";
        service.kill();
        service.waitForFinished(5000);
        fs::remove(temp / "service.log");
    }
}

} // namespace
} // namespace brendok
