/*
 * Sends request files to a scripted service on this machine and checks the answer file, the error
 * text and what is left on disk. An exchange first fetches the service's address over HTTP, then
 * connects, logs in, sends the request in pieces and receives the answer, and the fixture stands
 * in for both servers. Tests change the script or the settings before they build the exchange. The
 * request file is gone after a send, whether it worked or not.
 */
#include "remote/request_exchange.h"
#include "support/http_test_server.h"
#include "support/scripted_wire_server.h"
#include "support/temp_folder.h"

#include <QTimer>
#include <gtest/gtest.h>

namespace brendok::remote {
namespace {
using namespace std::chrono_literals;
using test::ServiceScript;
namespace fs = std::filesystem;

// The text is trimmed and only its first line counts. Without a port 1235 is used, and a port of 0
// or above 65535 makes the whole address invalid.
TEST(ServerAddress, OnlyTextsOf7To20CharactersCount) {
    struct Case {
        std::string text;
        bool found;
        std::string host;
        quint16 port;
    };
    for (const Case& c :
         {Case{"  backup.ordanix.ro \r\n", true, "backup.ordanix.ro", 1235},
          Case{"1.2.3.4", true, "1.2.3.4", 1235}, Case{"1.2.34", false, "", 0}, // 6 characters
          Case{"backup-1.ordanix.ro.x", false, "", 0},                          // 21 characters
          Case{"127.0.0.1:4433", true, "127.0.0.1", 4433}, Case{"127.0.0.1:0", false, "", 0},
          Case{"127.0.0.1:99999", false, "", 0},
          Case{"10.0.0.1\r\nsecond", true, "10.0.0.1", 1235}}) {
        const auto address = ParseServerAddress(c.text);
        ASSERT_EQ(address.has_value(), c.found) << c.text;
        if (address) {
            EXPECT_EQ(address->host.toStdString(), c.host) << c.text;
            EXPECT_EQ(address->port, c.port) << c.text;
        }
    }
}

TEST(ServerAddress, UserNameAndRoom) {
    // In the last field a quote becomes a blank, runs of blanks shrink to one and the ends are
    // trimmed, which gives "ALBA IULIA/ ALBA".
    const RemoteAccount account{"ana@primarie.ro", "PAROLA", "  ALBA  IULIA/\"ALBA\""};
    EXPECT_EQ(RemoteUserName(account), "088ana@primarie.ro");
    const QString room = RemoteRoom(account);
    // The password is padded to 40 characters and the rest to 100, so the parts can be cut apart
    // by position.
    EXPECT_EQ(room.size(), 140);
    EXPECT_EQ(room.left(40), QString("PAROLA").leftJustified(40));
    EXPECT_EQ(room.mid(40).trimmed(), "ALBA IULIA/ ALBA");
    const RemoteAccount long_{"a@b.ro", std::string(40, 'P'), std::string(150, 'L')};
    // Padding is only a minimum: 150 characters are kept whole, and 40 + 150 = 190.
    EXPECT_EQ(RemoteRoom(long_).size(), 190);
}

class Exchange : public ::testing::Test {
protected:
    // The order matters: the certificate needs its folder, the service needs the certificate, and
    // the address answer needs the port the service got. The extra CA file is what makes the
    // exchange accept the test certificate.
    Exchange() {
        test::EnsureQtApplication();
        fs::create_directories(temp / "cert");
        cert = test::MakeTestCertificate(temp / "cert");
        service = std::make_unique<test::ScriptedWireServer>(cert.server);
        addresses.answer(200, "127.0.0.1:" + std::to_string(service->port()));
        settings.tempFolder = temp.path();
        settings.addressesUrl = addresses.base();
        settings.download.extraCaFile = cert.certFile;
        settings.wait = 3s;
        settings.maxPing = 3s;
    }

    // The same name is used for each request, so a test that sends several writes the file anew
    // before each send.
    fs::path requestOf(const std::string& bytes) {
        test::WriteFile(temp / "Comanda0cmd", bytes);
        return temp / "Comanda0cmd";
    }

    test::TempFolder temp;
    test::TestCertificate cert;
    std::unique_ptr<test::ScriptedWireServer> service;
    test::HttpTestServer addresses;
    ExchangeSettings settings;
};

TEST_F(Exchange, RequestAndAnswerTravelWholeInPieces) {
    std::string request = "/PUT_FILE nota\r\n#ATTACH Srv : 200000\r\n/END\r\n";
    // Multiplying by 7 runs through all 256 byte values before repeating, so zero bytes and line
    // ends occur in the body, and a lost or misplaced piece would show.
    for (int i = 0; request.size() < 200'060; ++i)
        request += static_cast<char>(i * 7);
    QByteArray answer;
    for (int i = 0; i < 150'001; ++i)
        answer += static_cast<char>(i * 13);
    service->answerWith(answer);

    RequestExchange exchange(settings);
    exchange.setAccount({"ana@primarie.ro", "PAROLA", "ALBA/ALBA"});
    std::vector<QString> stages;
    exchange.setProgress(
        {[&](const QString& text, qint64) { stages.push_back(text); }, [](qint64) {}});
    // The limit equals the answer's size exactly, which is still allowed.
    const auto file = exchange.send(requestOf(request), 150'001);
    ASSERT_TRUE(file) << exchange.errorText().toStdString();
    EXPECT_EQ(test::ReadFile(*file), answer.toStdString());
    EXPECT_EQ(service->request.toStdString(), request);
    // 200,060 bytes in pieces of at most 65,535 need four: three full ones make 196,605 and 3,455
    // bytes remain.
    EXPECT_GE(service->pieces, 4);
    EXPECT_EQ(service->largestPiece, 65535);
    EXPECT_EQ(service->userName, "088ana@primarie.ro");
    EXPECT_EQ(service->room.size(), 140);
    EXPECT_FALSE(fs::exists(temp / "Comanda0cmd"));
    EXPECT_EQ(stages, (std::vector<QString>{"Verific conexiunea...", "Conectare Server...",
                                            "Transmit comanda...", "Astept raspuns...",
                                            "Primesc raspunsul..."}));
}

TEST_F(Exchange, NoAddressMeansNoInternet) {
    // One body is a character too short and the other a character too long, so neither is an
    // address and the service is not contacted.
    for (const std::string& body : {std::string("1.2.34"), std::string(21, '1')}) {
        addresses.answer(200, body);
        RequestExchange exchange(settings);
        EXPECT_FALSE(exchange.send(requestOf("/INFO\r\n/END\r\n")));
        EXPECT_EQ(exchange.errorText(), kNoInternet) << body;
        EXPECT_EQ(service->connections, 0);
    }
    // An address server that refuses the connection gives the same error as a useless answer.
    settings.addressesUrl = test::RefusingBase();
    RequestExchange exchange(settings);
    EXPECT_FALSE(exchange.send(requestOf("/INFO\r\n/END\r\n")));
    EXPECT_EQ(exchange.errorText(), kNoInternet);
}

TEST_F(Exchange, RefusedLoginOrUntrustedServiceDoesNotAnswer) {
    service->script(ServiceScript::RefuseLogin);
    RequestExchange refused(settings);
    EXPECT_FALSE(refused.send(requestOf("/INFO\r\n/END\r\n")));
    EXPECT_EQ(refused.errorText(), kServerSilent);

    service->script(ServiceScript::Answer);
    // Cleared so that the check below sees only what the second exchange sent.
    service->userName.clear();
    settings.download.extraCaFile.clear(); // the test certificate is then nobody's
    RequestExchange untrusted(settings);
    EXPECT_FALSE(untrusted.send(requestOf("/INFO\r\n/END\r\n")));
    EXPECT_EQ(untrusted.errorText(), kServerSilent);
    EXPECT_TRUE(service->userName.isEmpty()); // the password never left
}

TEST_F(Exchange, ALoginThatNeverComesStopsEveryRequestUntilTheNextLogin) {
    service->script(ServiceScript::SilentAfterHello);
    // A short wait keeps the test quick, as the silence has to run out in full.
    settings.wait = 300ms;
    RequestExchange exchange(settings);
    EXPECT_FALSE(exchange.send(requestOf("/INFO\r\n/END\r\n")));
    EXPECT_EQ(exchange.errorText(), kWaitTooLong);
    EXPECT_TRUE(exchange.stopped());

    service->script(ServiceScript::Answer);
    service->answerWith("/END\r\n");
    // The service would answer now, but the stop remembered from the first send ends this one
    // before it connects. The connection count stays at 1, and the request file is removed all the
    // same.
    EXPECT_FALSE(exchange.send(requestOf("/INFO\r\n/END\r\n")));
    EXPECT_EQ(exchange.errorText(), kWaitTooLong);
    EXPECT_EQ(service->connections, 1);
    EXPECT_FALSE(fs::exists(temp / "Comanda0cmd"));

    exchange.clearStop();
    EXPECT_TRUE(exchange.send(requestOf("/INFO\r\n/END\r\n")));
}

TEST_F(Exchange, BrokenAnswersLeaveNoFiles) {
    struct Case {
        ServiceScript script;
        const char* error;
    };
    service->answerWith(QByteArray(100'000, 'a'));
    settings.wait = 300ms;
    // Silence after the request is reported as a forced stop, while silence during the login above
    // is a wait that was too long.
    for (const Case& c : {Case{ServiceScript::SilentAfterRequest, kForcedStop},
                          Case{ServiceScript::CloseMidAnswer, kTransferFailed},
                          Case{ServiceScript::OverlongAnswer, kTransferFailed}}) {
        service->script(c.script);
        RequestExchange exchange(settings);
        EXPECT_FALSE(exchange.send(requestOf("/GET_STOC\r\n/END\r\n"), kListAnswerBytes));
        EXPECT_EQ(exchange.errorText(), c.error) << static_cast<int>(c.script);
        // Only the certificate folder may remain, so both the request and any partly received
        // answer must be gone.
        for (const auto& entry : fs::directory_iterator(temp.path()))
            EXPECT_EQ(entry.path().filename(), "cert") << static_cast<int>(c.script);
    }
}

// A service offering more than the request can bring is refused before a byte is written: a
// command's answer is a few lines, a list a megabyte, an archive a gigabyte at most.
TEST_F(Exchange, AnAnswerLargerThanAskedIsRefusedUnwritten) {
    EXPECT_EQ(LargestAnswerFor({"/INFO"}), kCommandAnswerBytes);
    // The command word decides, not its value, and several short commands together keep the small
    // limit.
    EXPECT_EQ(LargestAnswerFor({"/CHECKCOD 123456", "/INFO"}), kCommandAnswerBytes);
    EXPECT_EQ(LargestAnswerFor({"/GET_STOC"}), kListAnswerBytes);
    EXPECT_EQ(LargestAnswerFor({"/GET_FILE 7"}), kArchiveAnswerBytes);

    // One byte above the limit that applies when send() is given none.
    service->answerWith(QByteArray(kCommandAnswerBytes + 1, 'a'));
    RequestExchange exchange(settings);
    EXPECT_FALSE(exchange.send(requestOf("/INFO\r\n/END\r\n")));
    EXPECT_EQ(exchange.errorText(), kAnswerTooLarge);
    for (const auto& entry : fs::directory_iterator(temp.path()))
        EXPECT_EQ(entry.path().filename(), "cert");

    // The same exchange and the same bytes succeed once a larger limit is passed, so a refused
    // answer does not stop later requests.
    const auto file = exchange.send(requestOf("/GET_STOC\r\n/END\r\n"), kListAnswerBytes);
    ASSERT_TRUE(file) << exchange.errorText().toStdString();
    EXPECT_EQ(fs::file_size(*file), kCommandAnswerBytes + 1);
}

TEST_F(Exchange, StoppingEndsTheWaitAtOnce) {
    service->script(ServiceScript::SilentAfterRequest);
    // Both limits lie far above the 30 seconds checked below, so only stop() can end the wait in
    // time.
    settings.wait = 60s;
    settings.maxPing = 60s;
    RequestExchange exchange(settings);
    exchange.setProgress({[&](const QString& text, qint64) {
                              // The timer is started from the progress call and fires while send()
                              // is still waiting, which works only because send() lets Qt events
                              // run meanwhile.
                              if (text == "Astept raspuns...")
                                  QTimer::singleShot(50ms, &exchange, [&] { exchange.stop(); });
                          },
                          [](qint64) {}});
    const auto started = std::chrono::steady_clock::now();
    EXPECT_FALSE(exchange.send(requestOf("/INFO\r\n/END\r\n")));
    EXPECT_LT(std::chrono::steady_clock::now() - started, 30s);
    EXPECT_EQ(exchange.errorText(), kForcedStop);
}

} // namespace
} // namespace brendok::remote
