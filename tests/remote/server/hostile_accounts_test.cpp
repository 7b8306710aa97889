// Accounts of the backup service under clients that mean them harm: a guesser locks out only
// himself, mail cannot be made to flood nor to void the temporary password the owner holds,
// one address makes few accounts, and hashing for guessers does not hold the others back.
// Other machines are other loopback addresses (127.0.0.2, ...).
#include "remote/request_file.h"
#include "service_fixture.h"

#include <QFile>
#include <filesystem>
#include <gtest/gtest.h>
#include <regex>

namespace brendok::test {
namespace {

namespace fs = std::filesystem;

using BackupServiceAccountsUnderAttack = BackupServiceTest;

const std::string kAna = "ana@test.ro";
const std::string kAnaPassword = "PAROLA-ANEI-7391";
const Lines kConfirmed = {"/CODCONF DA"};
const Lines kLocked = {"/MSG_DLG Prea multe incercari gresite. Incercati din nou mai tarziu."};
const Lines kResetSent = {"/MSG_DLG V-am trimis pe e-mail o parola temporara. Conectati-va cu "
                          "ea si schimbati parola."};
const Lines kTooManyAccounts = {
    "/MSG_DLG Prea multe conturi noi de la aceasta adresa. Incercati din nou peste o ora."};

std::size_t Count(const std::string& text, const std::string& what) {
    std::size_t count = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++count;
    return count;
}

TEST_F(BackupServiceAccountsUnderAttack, TheOwnerLogsInFromAnotherAddressWhileOneGuesses) {
    startService({QStringLiteral("--slow-after"), QStringLiteral("2"),
                  QStringLiteral("--first-delay-ms"), QStringLiteral("20"),
                  QStringLiteral("--max-delay-ms"), QStringLiteral("100"),
                  QStringLiteral("--lock-after"), QStringLiteral("5"),
                  QStringLiteral("--max-account-delay-ms"), QStringLiteral("60")});
    confirmedAccount(kAna, kAnaPassword);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(askFrom("127.0.0.3", kAna, "GHICIT-" + std::to_string(i), {"/INFO"}).lines,
                  Lines{"/PASS NO"});
    // The guesser is locked out, even should he find the password now.
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ(askFrom("127.0.0.3", kAna, "GHICIT-" + std::to_string(i), {"/INFO"}).lines,
                  kLocked);
    EXPECT_EQ(askFrom("127.0.0.3", kAna, kAnaPassword, {"/INFO"}).lines, kLocked);
    // The owner, from another address, gets in, held back at most the account's short cap.
    EXPECT_EQ(askFrom("127.0.0.2", kAna, kAnaPassword, {"/INFO"}).lines, kConfirmed);
    // Five failures on the account would earn 80 ms; the owner waits the account's cap.
    const std::string log = service().log();
    EXPECT_NE(log.find("127.0.0.3: answer held back 80 ms"), std::string::npos) << log;
    EXPECT_NE(log.find("127.0.0.2: answer held back 60 ms"), std::string::npos) << log;
    // Once in, the owner is not slowed any more, and his own address never was locked.
    EXPECT_EQ(ask(kAna, kAnaPassword, {"/INFO"}).lines, kConfirmed);
}

TEST_F(BackupServiceAccountsUnderAttack, AMailFloodSendsFewAndTheTemporaryPasswordsSentStayGood) {
    confirmedAccount(kAna, kAnaPassword);
    for (int i = 0; i < 30; ++i)
        EXPECT_EQ(ask(kAna, "UITATA", {"/EMAIL_PASS"}).lines, kResetSent);
    ASSERT_EQ(service().mails().size(), 2u); // the code, then one temporary password
    std::vector<std::string> temporary = {MailedCode(service().mails()[1])};
    // One a minute, the last three kept: the first still works after two more were sent.
    for (int minute = 1; minute <= 2; ++minute) {
        service().advanceClock(61);
        EXPECT_EQ(askFrom("127.0.0.2", kAna, "UITATA", {"/EMAIL_PASS"}).lines, kResetSent);
        ASSERT_EQ(service().mails().size(), 2u + static_cast<std::size_t>(minute));
        temporary.push_back(MailedCode(service().mails().back()));
    }
    for (const std::string& code : temporary)
        EXPECT_EQ(ask(kAna, code, {"/INFO"}).lines, kConfirmed) << code;
    service().advanceClock(61);
    ask(kAna, "UITATA", {"/EMAIL_PASS"});
    service().advanceClock(61);
    ask(kAna, "UITATA", {"/EMAIL_PASS"});
    ASSERT_EQ(service().mails().size(), 6u);
    const std::string newest = MailedCode(service().mails().back());
    EXPECT_EQ(ask(kAna, temporary[0], {"/INFO"}).lines, Lines{"/PASS NO"});
    EXPECT_EQ(ask(kAna, newest, {"/INFO"}).lines, kConfirmed);
    // Five an hour for the account, from whatever address.
    service().advanceClock(61);
    EXPECT_EQ(askFrom("127.0.0.4", kAna, "UITATA", {"/EMAIL_PASS"}).lines, kResetSent);
    EXPECT_EQ(service().mails().size(), 6u);
    // After the hour, another may go; the older ones have run out by then.
    service().advanceClock(3600);
    EXPECT_EQ(ask(kAna, newest, {"/INFO"}).lines, Lines{"/PASS NO"});
    ask(kAna, "UITATA", {"/EMAIL_PASS"});
    ASSERT_EQ(service().mails().size(), 7u);
    EXPECT_EQ(ask(kAna, MailedCode(service().mails().back()), {"/INFO"}).lines, kConfirmed);
    EXPECT_NE(service().log().find("netrimisa, prea multe cereri"), std::string::npos);
}

TEST_F(BackupServiceAccountsUnderAttack, OneAddressMakesFewAccountsAnHour) {
    for (int i = 0; i < 12; ++i) {
        const std::string email = "cont" + std::to_string(i) + "@test.ro";
        EXPECT_EQ(ask(email, "PAROLA", {"/INFO"}).lines,
                  i < 5 ? Lines{"/CODCONF NO"} : kTooManyAccounts)
            << i;
    }
    EXPECT_EQ(service().mails().size(), 5u);
    // Another address still may, and so may this one an hour later.
    EXPECT_EQ(askFrom("127.0.0.2", "ion@test.ro", "PAROLA", {"/INFO"}).lines, Lines{"/CODCONF NO"});
    service().advanceClock(3601);
    EXPECT_EQ(ask("cont11@test.ro", "PAROLA", {"/INFO"}).lines, Lines{"/CODCONF NO"});
    EXPECT_EQ(service().mails().size(), 7u);
}

// A request sent up to its Received, its answer left waiting: the service hashes meanwhile.
std::unique_ptr<WireTestClient> StartedRequest(const BackupServiceProcess& service,
                                               const QString& from, const std::string& password,
                                               const QByteArray& request) {
    auto client = std::make_unique<WireTestClient>(service.port(), service.caFile(), from);
    client->send(wire::HelloFrame({RemoteUser(kAna), RemoteRoom(password)}));
    const auto welcome = client->next();
    EXPECT_TRUE(welcome && welcome->kind == wire::FrameKind::Welcome);
    client->send(wire::OfferFrame(
        {static_cast<std::uint64_t>(request.size()), QStringLiteral("\"trimit\"")}));
    const auto accept = client->next();
    EXPECT_TRUE(accept && accept->kind == wire::FrameKind::Accept);
    client->send(wire::EncodeFrame(wire::FrameKind::Piece, request));
    const auto received = client->next();
    EXPECT_TRUE(received && received->kind == wire::FrameKind::Received);
    return client;
}

TEST_F(BackupServiceAccountsUnderAttack, AClientIsAnsweredWhileTheHashesOfOthersAreMade) {
    // A dear hash (some tenths of a second each here), and no delays nor locks to blur it.
    startService({QStringLiteral("--hash-cost"), QStringLiteral("15"),
                  QStringLiteral("--slow-after"), QStringLiteral("1000"),
                  QStringLiteral("--lock-after"), QStringLiteral("1000")});
    confirmedAccount(kAna, kAnaPassword);
    const fs::path requestFile = m_work / "info.cmd";
    ASSERT_TRUE(remote::WriteRequestFile(requestFile, {"/INFO"}, {}));
    const QByteArray request = QByteArray::fromStdString(ReadFile(requestFile));
    constexpr int kGuesses = 16;
    std::vector<std::unique_ptr<WireTestClient>> guesses;
    for (int i = 0; i < kGuesses; ++i)
        guesses.push_back(StartedRequest(service(), QStringLiteral("127.0.0.3"),
                                         "GHICIT-" + std::to_string(i), request));
    EXPECT_EQ(askFrom("127.0.0.2", kAna, kAnaPassword, {"/INFO"}).lines, kConfirmed);
    // Most guesses still wait for their hash when the owner has his answer.
    const std::size_t hashed = Count(service().log(), "wrong password for ana@test.ro");
    EXPECT_LE(hashed, static_cast<std::size_t>(kGuesses / 2)) << service().log();
    // Every guess is answered in the end.
    for (const auto& guess : guesses) {
        const auto offer = guess->next(60000);
        EXPECT_TRUE(offer && offer->kind == wire::FrameKind::Offer);
    }
}

} // namespace
} // namespace brendok::test
