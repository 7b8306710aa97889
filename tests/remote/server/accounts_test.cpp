// Accounts of the backup service: creation at the first login, the mailed confirmation code,
// wrong passwords, the temporary password by e-mail, and the slowing down of guessers.
#include "service_fixture.h"
#include "support/temp_folder.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace brendok::test {
namespace {

namespace fs = std::filesystem;

using BackupServiceAccounts = BackupServiceTest;

const std::string kAna = "ana@test.ro";
const std::string kAnaPassword = "PAROLA-ANEI-7391";

TEST_F(BackupServiceAccounts, FirstLoginCreatesTheAccountAndOnlyTheMailedCodeConfirmsIt) {
    ServiceReply first = ask(kAna, kAnaPassword, {"/INFO"});
    EXPECT_TRUE(first.outcome.welcomed && first.outcome.sent && first.outcome.answered);
    EXPECT_TRUE(first.outcome.closed);
    EXPECT_EQ(first.lines, Lines{"/CODCONF NO"});

    const std::vector<std::string> mails = service().mails();
    ASSERT_EQ(mails.size(), 1u);
    EXPECT_NE(mails[0].find("To: " + kAna), std::string::npos);
    EXPECT_NE(mails[0].find("Subject: Cod de verificare Ordanix"), std::string::npos);
    const std::string code = MailedCode(mails[0]);
    ASSERT_EQ(code.size(), 6u);

    // Unconfirmed, the account may do nothing else.
    EXPECT_EQ(ask(kAna, kAnaPassword, {"/GET_STOC"}).lines, Lines{"/CODCONF NO"});
    const std::string wrong = code == "000000" ? "000001" : "000000";
    EXPECT_EQ(ask(kAna, kAnaPassword, {"/CHECKCOD " + wrong, "/INFO"}).lines, Lines{"/CODCONF NO"});
    // The address is one account whatever its letter case.
    EXPECT_EQ(ask("ANA@Test.ro", kAnaPassword, {"/CHECKCOD " + code, "/INFO"}).lines,
              Lines{"/CODCONF DA"});
    EXPECT_EQ(ask(kAna, kAnaPassword, {"/INFO"}).lines, Lines{"/CODCONF DA"});
    EXPECT_EQ(service().mails().size(), 1u);
}

TEST_F(BackupServiceAccounts, AWrongPasswordIsAnsweredWithPassNoOnly) {
    confirmedAccount(kAna, kAnaPassword);
    for (const Lines& commands : {Lines{"/INFO"}, Lines{"/GET_STOC"}, Lines{"/SET_PASS ALTA"}}) {
        const ServiceReply reply = ask(kAna, "ALTA-PAROLA", commands);
        EXPECT_TRUE(reply.outcome.answered);
        EXPECT_EQ(reply.lines, Lines{"/PASS NO"});
        EXPECT_TRUE(reply.attachmentNames.empty());
    }
    EXPECT_EQ(ask(kAna, kAnaPassword, {"/INFO"}).lines, Lines{"/CODCONF DA"});
}

TEST_F(BackupServiceAccounts, ATemporaryPasswordByMailLogsInUntilThePasswordIsChanged) {
    confirmedAccount(kAna, kAnaPassword);
    const Lines resetSent = {"/MSG_DLG V-am trimis pe e-mail o parola temporara. Conectati-va cu "
                             "ea si schimbati parola."};
    EXPECT_EQ(ask(kAna, "UITATA", {"/EMAIL_PASS"}).lines, resetSent);
    ASSERT_EQ(service().mails().size(), 2u);
    const std::string mail = service().mails()[1];
    EXPECT_NE(mail.find("To: " + kAna), std::string::npos);
    EXPECT_NE(mail.find("Subject: Parola temporara Ordanix"), std::string::npos);
    const std::string temporary = MailedCode(mail);
    ASSERT_EQ(temporary.size(), 8u);

    // Both the old password and the temporary one log in, until the password is changed.
    EXPECT_EQ(ask(kAna, kAnaPassword, {"/INFO"}).lines, Lines{"/CODCONF DA"});
    EXPECT_EQ(ask(kAna, temporary, {"/INFO"}).lines, Lines{"/CODCONF DA"});
    const std::string changed = "NOUA-PAROLA-5520";
    EXPECT_EQ(ask(kAna, temporary, {"/SET_PASS " + changed}).lines,
              Lines{"/MSG_DLG Parola a fost schimbata."});
    EXPECT_EQ(ask(kAna, temporary, {"/INFO"}).lines, Lines{"/PASS NO"});
    EXPECT_EQ(ask(kAna, kAnaPassword, {"/INFO"}).lines, Lines{"/PASS NO"});
    EXPECT_EQ(ask(kAna, changed, {"/INFO"}).lines, Lines{"/CODCONF DA"});

    // An unknown address gets the same answer and no mail.
    EXPECT_EQ(ask("nimeni@test.ro", "ORICE", {"/EMAIL_PASS"}).lines, resetSent);
    EXPECT_EQ(service().mails().size(), 2u);

    // No password travels into the log or the database files, nor into mail, but for the
    // temporary one into the mail that brings it.
    std::string kept = service().log();
    for (const auto& entry : fs::directory_iterator(service().dataFolder())) {
        if (entry.is_regular_file())
            kept += ReadFile(entry.path());
    }
    std::string mailed;
    for (const std::string& m : service().mails())
        mailed += m;
    for (const std::string& secret : {kAnaPassword, changed, temporary})
        EXPECT_EQ(kept.find(secret), std::string::npos) << secret;
    for (const std::string& secret : {kAnaPassword, changed})
        EXPECT_EQ(mailed.find(secret), std::string::npos) << secret;
}

TEST_F(BackupServiceAccounts, RepeatedWrongPasswordsSlowTheAnswersThenLockTheAccount) {
    startService({QStringLiteral("--slow-after"), QStringLiteral("2"),
                  QStringLiteral("--first-delay-ms"), QStringLiteral("20"),
                  QStringLiteral("--lock-after"), QStringLiteral("5")});
    confirmedAccount(kAna, kAnaPassword);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(ask(kAna, "GHICIT-" + std::to_string(i), {"/INFO"}).lines, Lines{"/PASS NO"});
    const std::string log = service().log();
    EXPECT_NE(log.find("answer held back 20 ms"), std::string::npos) << log;
    EXPECT_NE(log.find("answer held back 40 ms"), std::string::npos) << log;

    // Locked: even the right password is told to come back later; the temporary password can
    // still be asked for.
    const Lines locked = {"/MSG_DLG Prea multe incercari gresite. Incercati din nou mai tarziu."};
    EXPECT_EQ(ask(kAna, kAnaPassword, {"/INFO"}).lines, locked);
    EXPECT_EQ(ask(kAna, kAnaPassword, {"/EMAIL_PASS"}).lines.size(), 1u);
    // Another account from the same address is slowed, not locked.
    EXPECT_EQ(ask("ion@test.ro", "PAROLA-LUI-ION", {"/INFO"}).lines, Lines{"/CODCONF NO"});
}

} // namespace
} // namespace brendok::test
