// Fetching URLs from a real HTTP server on 127.0.0.1: what reaches the server, what lands in
// the file, and the three results.
#include "support/http_test_server.h"
#include "support/temp_folder.h"
#include "utilities/http_download.h"
#include "utilities/suggestion.h"

#include <gtest/gtest.h>

namespace brendok {
namespace {

using test::HttpTestServer;
using test::ReadFile;

class HttpDownload : public ::testing::Test {
protected:
    HttpDownload() { test::EnsureQtApplication(); }
    test::TempFolder folder;
};

TEST_F(HttpDownload, TheBodyIsWrittenAsItCameWithWhateverStatus) {
    std::string body;
    for (int i = 0; i < 5000; ++i)
        body.push_back(static_cast<char>(i % 256)); // several pieces, zero bytes among them
    for (int status : {200, 404, 500}) {
        SCOPED_TRACE(status);
        HttpTestServer server;
        server.answer(status, body);
        const auto file = folder / "answer.bin";
        EXPECT_EQ(DownloadUrl(server.base() + "/demo/adr.txt?x=1", file), kDownloadDone);
        EXPECT_EQ(ReadFile(file), body);
        ASSERT_EQ(server.requests().size(), 1u);
        const test::ReceivedRequest& request = server.requests().front();
        EXPECT_EQ(request.line, "GET /demo/adr.txt?x=1 HTTP/1.1");
        EXPECT_TRUE(request.hasHeader("User-Agent: Sugestii"));
        EXPECT_TRUE(request.hasHeader("Cache-Control: no-cache"));
    }
}

TEST_F(HttpDownload, AnEmptyBodyGivesAnEmptyFile) {
    HttpTestServer server;
    server.answer(200, "");
    test::WriteFile(folder / "old.txt", "what an earlier run left");
    EXPECT_EQ(DownloadUrl(server.base() + "/", folder / "old.txt"), kDownloadDone);
    EXPECT_EQ(ReadFile(folder / "old.txt"), "");
}

TEST_F(HttpDownload, AFileThatCannotBeCreatedGivesOneAfterTheServerWasAsked) {
    HttpTestServer server;
    server.answer(200, "SUCCES");
    EXPECT_EQ(DownloadUrl(server.base() + "/a", folder / "missing" / "answer.txt"),
              kDownloadFileFailed);
    EXPECT_EQ(server.requests().size(), 1u);
}

TEST_F(HttpDownload, NoAnswerGivesTwoAndNoFile) {
    HttpTestServer mute;
    mute.stayMute();
    DownloadOptions quick;
    quick.timeout = std::chrono::milliseconds(300);
    struct Case {
        const char* name;
        std::string url;
        DownloadOptions options;
    };
    const Case cases[] = {
        {"RefusedPort", test::RefusingBase() + "/sugestii.php?nume=x", {}},
        {"ServerSilentPastTheTimeOut", mute.base() + "/sugestii.php", quick},
        {"NotAUrl", "servicii ordanix", {}},
        {"NotHttp", "ftp://127.0.0.1/adr.txt", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto file = folder / "answer.txt";
        EXPECT_EQ(DownloadUrl(c.url, file, c.options), kDownloadUrlFailed);
        EXPECT_FALSE(std::filesystem::exists(file));
    }
    EXPECT_EQ(mute.requests().size(), 1u);
}

TEST_F(HttpDownload, WhatAUrlCannotCarryRawTravelsEncodedInsideTheQuery) {
    HttpTestServer server;
    server.answer(200, "");
    EXPECT_EQ(DownloadUrl(server.base() + "/s?a=1#2&b=x\r\ny&c=%0D%0A&d=%2F%40%7B", folder / "f"),
              kDownloadDone);
    ASSERT_EQ(server.requests().size(), 1u);
    EXPECT_EQ(server.requests().front().line,
              "GET /s?a=1%232&b=x%0D%0Ay&c=%0D%0A&d=%2F%40%7B HTTP/1.1");
}

TEST_F(HttpDownload, SuccessIsTheWordSuccesInCapitalsAnywhereInTheBody) {
    struct Case {
        const char* name;
        int status;
        const char* body;
        bool success;
    };
    const Case cases[] = {
        {"Alone", 200, "SUCCES", true},
        {"InsideAPage", 200, "<html><body>Mesaj primit: SUCCES.</body></html>", true},
        {"LowerCase", 200, "succes", false},
        {"Broken", 200, "SUCCE S", false},
        {"Empty", 200, "", false},
        {"StatusNotLookedAt", 500, "<h1>Eroare</h1>SUCCES", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HttpTestServer server;
        server.answer(c.status, c.body);
        EXPECT_EQ(UrlReportsSuccess(server.base() + "/sugestii.php?x=1", folder.path()), c.success);
        EXPECT_FALSE(std::filesystem::exists(folder / "Rez0.txt")) << "the answer is deleted";
    }
    EXPECT_FALSE(UrlReportsSuccess(test::RefusingBase() + "/sugestii.php", folder.path()));
}

TEST_F(HttpDownload, TheServiceReceivesTheSuggestionAsBuilt) {
    HttpTestServer server;
    server.answer(200, "SUCCES");
    const Suggestion s{{"Ion Pop", "AGAPIA / NEAMT", "0722222777", "ion.pop@mail.ro"},
                       "Merge {bine}"};
    EXPECT_TRUE(UrlReportsSuccess(SuggestionUrl(server.base(), s), folder.path()));
    ASSERT_EQ(server.requests().size(), 1u);
    EXPECT_EQ(server.requests().front().line,
              "GET /sugestii.php?nume=Ion+Pop&comuna=AGAPIA+%2F+NEAMT&telefon_fax=0722222777"
              "&mail=ion.pop%40mail.ro&produs=Ordanix:+Merge+%7Bbine%7D%0D%0A HTTP/1.1");
}

TEST_F(HttpDownload, HttpsTrustsTheSystemAndTheConfiguredCaOnly) {
    const test::TestCertificate cert = test::MakeTestCertificate(folder.path());
    HttpTestServer server(&cert.server);
    server.answer(200, "SUCCES");
    const std::string url = server.base() + "/sugestii.php?x=1";
    EXPECT_EQ(DownloadUrl(url, folder / "a.txt"), kDownloadUrlFailed)
        << "a certificate no CA vouches for is refused";
    DownloadOptions trusting;
    trusting.extraCaFile = cert.certFile;
    EXPECT_EQ(DownloadUrl(url, folder / "b.txt", trusting), kDownloadDone);
    EXPECT_EQ(ReadFile(folder / "b.txt"), "SUCCES");
}

} // namespace
} // namespace brendok
