// The backup service under clients that mean it harm: whatever they do, it goes on serving the
// others.
#include "remote/request_file.h"
#include "service_fixture.h"

#include <QThread>
#include <arpa/inet.h>
#include <filesystem>
#include <fstream>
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

// A client that has said its hello and been welcomed.
std::unique_ptr<WireTestClient> Welcomed(const BackupServiceProcess& service, const QString& from,
                                         const std::string& email, const std::string& password) {
    auto client = std::make_unique<WireTestClient>(service.port(), service.caFile(), from);
    client->send(wire::HelloFrame({RemoteUser(email), RemoteRoom(password)}));
    const auto welcome = client->next();
    EXPECT_TRUE(welcome && welcome->kind == wire::FrameKind::Welcome);
    return client;
}

TEST_F(BackupServiceUnderAttack, APeerTricklingItsRequestIsCut) {
    // Each piece comes well inside the idle time, but the stream moves 2 bytes a second.
    startService({QStringLiteral("--idle-timeout"), QStringLiteral("3"),
                  QStringLiteral("--min-rate"), QStringLiteral("100"),
                  QStringLiteral("--rate-grace"), QStringLiteral("2")});
    const auto client = Welcomed(service(), QString(), "ana@test.ro", "PAROLA-ANA");
    client->send(wire::OfferFrame({1000, QStringLiteral("\"trimit\"")}));
    auto frame = client->next();
    ASSERT_TRUE(frame && frame->kind == wire::FrameKind::Accept);
    int pieces = 0;
    while (frame && pieces < 40) {
        QThread::msleep(500);
        client->send(wire::EncodeFrame(wire::FrameKind::Piece, "x"));
        ++pieces;
        frame = client->next(2000);
        if (frame) {
            ASSERT_EQ(frame->kind, wire::FrameKind::More);
        }
    }
    EXPECT_TRUE(client->waitClosed(2000));
    EXPECT_LT(pieces, 10);
    EXPECT_NE(service().log().find("transfer prea lent"), std::string::npos) << service().log();
    // Others are served as ever.
    EXPECT_EQ(ask("ion@test.ro", "PAROLA-ION", {"/INFO"}).lines, Lines{"/CODCONF NO"});
}

TEST_F(BackupServiceUnderAttack, OneAddressHoldsSixteenConnectionsAndAnotherStillGetsIn) {
    std::vector<std::unique_ptr<WireTestClient>> held;
    for (int i = 0; i < 16; ++i) {
        held.push_back(std::make_unique<WireTestClient>(service().port(), service().caFile()));
        ASSERT_TRUE(held.back()->connected()) << i;
    }
    WireTestClient seventeenth(service().port(), service().caFile());
    EXPECT_FALSE(seventeenth.connected());
    EXPECT_NE(service().log().find("adresa are deja 16 conexiuni deschise"), std::string::npos);
    const ServiceReply other = AskService(service(), m_work.path(), "ion@test.ro", "PAROLA-ION",
                                          {"/INFO"}, {}, QStringLiteral("127.0.0.2"));
    EXPECT_EQ(other.lines, Lines{"/CODCONF NO"});
    // A place given back is a place to take again.
    held.front()->close();
    held.erase(held.begin());
    bool again = false;
    for (int attempt = 0; attempt < 20 && !again; ++attempt) {
        again = WireTestClient(service().port(), service().caFile()).connected();
        if (!again)
            QThread::msleep(100);
    }
    EXPECT_TRUE(again);
}

TEST_F(BackupServiceUnderAttack, APeerAskingForPiecesItDoesNotTakeIsCut) {
    confirmedAccount("ana@test.ro", "PAROLA-ANA");
    ASSERT_EQ(
        ask("ana@test.ro", "PAROLA-ANA", {"/PUT_FILE mare"}, {archive("mare/Srv", 8 << 20)}).lines,
        Lines{"/MSG_DLG Salvarea a fost stocata pe server."});
    const std::string id = StoredArchives(service().dataFolder()).front().stem().string();
    const auto client = Welcomed(service(), QString(), "ana@test.ro", "PAROLA-ANA");
    const fs::path requestFile = m_work / "get.cmd";
    ASSERT_TRUE(remote::WriteRequestFile(requestFile, {"/GET_FILE " + id}, {}));
    const QByteArray request = QByteArray::fromStdString(ReadFile(requestFile));
    client->send(wire::OfferFrame(
        {static_cast<std::uint64_t>(request.size()), QStringLiteral("\"trimit\"")}));
    ASSERT_EQ(client->next()->kind, wire::FrameKind::Accept);
    client->send(wire::EncodeFrame(wire::FrameKind::Piece, request));
    ASSERT_EQ(client->next()->kind, wire::FrameKind::Received);
    ASSERT_EQ(client->next()->kind, wire::FrameKind::Offer);
    // Every piece of the answer asked for at once, none read: the answer would pile up in the
    // service once the system's buffers are full.
    QByteArray asks = wire::EncodeFrame(wire::FrameKind::Accept);
    for (int i = 0; i < (8 << 20) / wire::kMaxPiece + 1; ++i)
        asks += wire::EncodeFrame(wire::FrameKind::More);
    client->send(asks);
    QThread::msleep(2000);
    EXPECT_NE(service().log().find("cere bucati fara sa le citeasca"), std::string::npos)
        << service().log();
}

// The most memory the service has held, from /proc/<pid>/status, in KiB.
long PeakKiB(qint64 pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stol(line.substr(6));
    }
    return -1;
}

// Sends `request` whole, as one piece; whether the service received it.
bool SendRequest(WireTestClient& client, const QByteArray& request) {
    client.send(wire::OfferFrame(
        {static_cast<std::uint64_t>(request.size()), QStringLiteral("\"trimit\"")}));
    const auto accept = client.next();
    if (!accept || accept->kind != wire::FrameKind::Accept)
        return false;
    client.send(wire::EncodeFrame(wire::FrameKind::Piece, request));
    const auto received = client.next();
    return received && received->kind == wire::FrameKind::Received;
}

QByteArray RequestBytes(const fs::path& file, const Lines& lines) {
    EXPECT_TRUE(remote::WriteRequestFile(file, lines, {}));
    return QByteArray::fromStdString(ReadFile(file));
}

// Connections from many addresses at once, at the usual hash cost: a few per address with a
// wrong password (hashed), a few with a head past its room, a few stopped halfway through their
// request, one gone while its upload's password is checked, the rest idle after the hello. The
// service's peak memory stays bounded by the hashes it makes at once, not by the clients.
TEST_F(BackupServiceUnderAttack, MemoryStaysBoundedUnderManyHostileClients) {
    startService({QStringLiteral("--hash-cost"), QStringLiteral("14"),
                  QStringLiteral("--slow-after"), QStringLiteral("1000"),
                  QStringLiteral("--lock-after"), QStringLiteral("1000")});
    confirmedAccount("ana@test.ro", "PAROLA-ANA");
    const QByteArray guess = RequestBytes(m_work / "ghicit.cmd", {"/INFO"});
    const QByteArray bigHead =
        RequestBytes(m_work / "mare.cmd", Lines(60, "/INFO " + std::string(1000, 'x')));
    std::vector<std::unique_ptr<WireTestClient>> guesses;
    std::vector<std::unique_ptr<WireTestClient>> others;
    for (int address = 1; address <= 15; ++address) {
        const QString from = QStringLiteral("127.0.1.%1").arg(address);
        for (int i = 0; i < 16; ++i) {
            auto client = Welcomed(service(), from, "ana@test.ro", "GHICIT");
            if (i < 3) {
                EXPECT_TRUE(SendRequest(*client, guess));
                guesses.push_back(std::move(client));
                continue;
            }
            if (i < 6) {
                EXPECT_TRUE(SendRequest(*client, bigHead));
            } else if (i < 9) {
                client->send(wire::OfferFrame({60000, QStringLiteral("\"x\"")}));
                if (const auto accept = client->next(); accept)
                    client->send(wire::EncodeFrame(wire::FrameKind::Piece, bigHead.left(30000)));
            } else if (i == 9) {
                // An upload whose password is still being checked when its peer goes.
                client->send(wire::OfferFrame({1 << 20, QStringLiteral("\"x\"")}));
                client->close();
            }
            others.push_back(std::move(client));
        }
    }
    EXPECT_EQ(ask("ana@test.ro", "PAROLA-ANA", {"/INFO"}).lines, Lines{"/CODCONF DA"});
    for (const auto& client : guesses) {
        const auto offer = client->next(120000);
        EXPECT_TRUE(offer && offer->kind == wire::FrameKind::Offer);
    }
    const long peak = PeakKiB(service().pid());
    std::printf("backup service peak memory (VmHWM), %zu hostile connections, %zu hashed: %ld "
                "KiB\n",
                guesses.size() + others.size(), guesses.size(), peak);
    ASSERT_GT(peak, 0);
    EXPECT_LT(peak, 160 * 1024);
}

} // namespace
} // namespace brendok::test
