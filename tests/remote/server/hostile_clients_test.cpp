// The backup service under clients that mean it harm: whatever they do, it goes on serving the
// others.
#include "service_fixture.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

namespace brendok::test {
namespace {

using BackupServiceUnderAttack = BackupServiceTest;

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

} // namespace
} // namespace brendok::test
