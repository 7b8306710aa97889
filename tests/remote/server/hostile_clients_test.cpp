// The backup service under clients that mean it harm: whatever they do, it goes on serving the
// others.
#include "service_fixture.h"

#include <arpa/inet.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

namespace brendok::test {
namespace {

namespace fs = std::filesystem;

using BackupServiceUnderAttack = BackupServiceTest;

const Lines kOneFileOnly = {"/MSG_DLG Cerere refuzata: un singur fisier pe cerere."};

// The archives the service keeps, as files/<account>/<id>.bdk.
std::vector<fs::path> StoredArchives(const fs::path& dataFolder) {
    std::vector<fs::path> archives;
    for (const auto& entry : fs::recursive_directory_iterator(dataFolder / "files")) {
        if (entry.is_regular_file())
            archives.push_back(entry.path());
    }
    return archives;
}

Lines Repeated(const std::string& command, int times) {
    return Lines(static_cast<std::size_t>(times), command);
}

// Connects to the service and resets the connection at once, before any TLS; whether the
// connection was made within a couple of seconds.
bool ConnectAndReset(quint16 port) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0)
        return false;
    timeval wait{2, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &wait, sizeof wait);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const bool made =
        ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    const linger reset{1, 0};
    ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
    ::close(fd);
    return made;
}

TEST_F(BackupServiceUnderAttack, ConnectionsResetBeforeTheirHandshakeDoNotStopTheService) {
    const quint16 port = service().port();
    int made = 0;
    for (int i = 0; i < 300 && ConnectAndReset(port); ++i)
        ++made;
    EXPECT_EQ(made, 300);
    const ServiceReply reply = ask("ana@test.ro", "PAROLA-ANA", {"/INFO"});
    EXPECT_TRUE(reply.outcome.welcomed);
    EXPECT_EQ(reply.lines, Lines{"/CODCONF NO"});
}

TEST_F(BackupServiceUnderAttack, ARequestMovesOneFileAtMost) {
    confirmedAccount("ana@test.ro", "PAROLA-ANA");
    ASSERT_EQ(
        ask("ana@test.ro", "PAROLA-ANA", {"/PUT_FILE prima"}, {archive("a/Srv", 20000)}).lines,
        Lines{"/MSG_DLG Salvarea a fost stocata pe server."});
    ASSERT_EQ(StoredArchives(service().dataFolder()).size(), 1u);
    const std::string id = StoredArchives(service().dataFolder()).front().stem().string();
    struct Case {
        const char* what;
        Lines commands;
        bool attach;
    };
    const Case cases[] = {
        {"one archive asked 50 times", Repeated("/GET_FILE " + id, 50), false},
        {"one archive stored 50 times", Repeated("/PUT_FILE iar", 50), true},
        {"the list and an archive", {"/GET_STOC", "/GET_FILE " + id}, false},
    };
    for (const Case& c : cases) {
        const ServiceReply reply = ask("ana@test.ro", "PAROLA-ANA", c.commands,
                                       c.attach ? std::vector<fs::path>{archive("b/Srv", 20000)}
                                                : std::vector<fs::path>{});
        EXPECT_TRUE(reply.outcome.answered) << c.what;
        EXPECT_EQ(reply.lines, kOneFileOnly) << c.what;
        EXPECT_TRUE(reply.attachmentNames.empty()) << c.what;
        EXPECT_EQ(StoredArchives(service().dataFolder()).size(), 1u) << c.what;
    }
    // Asked one at a time, the archive comes out.
    EXPECT_EQ(ask("ana@test.ro", "PAROLA-ANA", {"/GET_FILE " + id}).attachmentNames, Lines{id});
}

TEST_F(BackupServiceUnderAttack, AHeadBeyondItsRoomAsksNothing) {
    const Lines heads[] = {
        {"/INFO " + std::string(60 << 10, 'x')},
        Repeated("/INFO", 2000),
    };
    for (const Lines& head : heads) {
        const ServiceReply reply = ask("ana@test.ro", "PAROLA-ANA", head);
        EXPECT_TRUE(reply.outcome.answered) << head.size();
        EXPECT_TRUE(reply.lines.empty()) << head.size();
    }
    // Not even an account was made, nor a code mailed.
    EXPECT_TRUE(service().mails().empty());
    EXPECT_EQ(ask("ana@test.ro", "PAROLA-ANA", {"/INFO"}).lines, Lines{"/CODCONF NO"});
}

TEST_F(BackupServiceUnderAttack, OnlyAConfirmedAccountSendsMoreThanALogin) {
    confirmedAccount("ana@test.ro", "PAROLA-ANA");
    struct Case {
        const char* what;
        std::string email, password;
    };
    const Case cases[] = {
        {"an address without an account", "ion@test.ro", "PAROLA-ION"},
        {"a wrong password", "ana@test.ro", "PAROLA-GRESITA"},
    };
    for (const Case& c : cases) {
        const ServiceReply reply =
            ask(c.email, c.password, {"/PUT_FILE mare"}, {archive("mare/Srv", 200000)});
        EXPECT_TRUE(reply.outcome.declined) << c.what;
        EXPECT_TRUE(StoredArchives(service().dataFolder()).empty()) << c.what;
    }
    EXPECT_EQ(service().mails().size(), 1u); // only Ana's code: no account was made
    EXPECT_EQ(
        ask("ana@test.ro", "PAROLA-ANA", {"/PUT_FILE mare"}, {archive("mare/Srv", 200000)}).lines,
        Lines{"/MSG_DLG Salvarea a fost stocata pe server."});
}

} // namespace
} // namespace brendok::test
