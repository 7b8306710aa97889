// The backup service on the wire: logins it refuses, requests it declines, and connections it
// closes for frames out of turn, each without leaving a request or a backup behind.
#include "remote/wire_frame.h"
#include "service_fixture.h"

#include <QThread>
#include <filesystem>
#include <gtest/gtest.h>

namespace brendok::test {
namespace {

namespace fs = std::filesystem;
using wire::FrameKind;

using BackupServiceWire = BackupServiceTest;

// The service's work folder empties once it has seen a connection go; a bounded wait.
bool WorkFolderEmpties(const fs::path& dataFolder) {
    // At most 100 looks 50 ms apart, about five seconds. The folder is looked at before each
    // sleep, so one already empty costs no wait. It must exist, since is_empty throws for a
    // missing path.
    for (int i = 0; i < 100; ++i) {
        if (fs::is_empty(dataFolder / "tmp"))
            return true;
        QThread::msleep(50);
    }
    return false;
}

TEST_F(BackupServiceWire, AHelloThatIsNotOfOurClientIsRefused) {
    struct Case {
        const char* what;
        QByteArray frame;
    };
    // A well-formed room, so that the rows using it can be refused only for their user name.
    const QString room = RemoteRoom("PAROLA");
    const Case cases[] = {
        {"no product code", wire::HelloFrame({QStringLiteral("ana@test.ro"), room})},
        {"another product", wire::HelloFrame({QStringLiteral("077ana@test.ro"), room})},
        {"not an address", wire::HelloFrame({QStringLiteral("088ana-test.ro"), room})},
        {"no password", wire::HelloFrame({RemoteUser("ana@test.ro"), RemoteRoom("")})},
        {"room too short", wire::HelloFrame({RemoteUser("ana@test.ro"), QStringLiteral("P")})},
        {"not a hello", wire::OfferFrame({10, QStringLiteral("x")})},
        {"a hello of another version", wire::EncodeFrame(FrameKind::Hello, QByteArray(5, '\2'))},
    };
    for (const Case& c : cases) {
        // A refusal ends the connection, so each case opens its own. The service is the same for
        // all of them and has to survive every earlier refusal.
        WireTestClient client(service().port(), service().caFile());
        ASSERT_TRUE(client.connected());
        client.send(c.frame);
        const std::optional<wire::Frame> answer = client.next();
        // Fatal, because the answer is dereferenced next; a connection closed without a Refused
        // frame fails here.
        ASSERT_TRUE(answer) << c.what;
        EXPECT_EQ(answer->kind, FrameKind::Refused) << c.what;
        EXPECT_TRUE(client.waitClosed()) << c.what;
    }
    // A new account is mailed a code, so an empty outbox shows that no refused hello made one.
    EXPECT_TRUE(service().mails().empty());
}

TEST_F(BackupServiceWire, ARequestLargerThanTheLimitIsDeclined) {
    // The service is started by hand before its first use, because confirmedAccount() would
    // otherwise start one with the default limit.
    startService({QStringLiteral("--max-request"), QStringLiteral("4000")});
    confirmedAccount("ana@test.ro", "PAROLA-ANA");
    const ServiceReply reply =
        ask("ana@test.ro", "PAROLA-ANA", {"/PUT_FILE mare"}, {archive("big/Srv", 5000)});
    // The login itself succeeds; it is the offer that is turned down. The attachment has 5000
    // bytes against a limit of 4000, and `sent` stays false because the client is stopped before
    // its request has gone over.
    EXPECT_TRUE(reply.outcome.welcomed);
    EXPECT_TRUE(reply.outcome.declined);
    EXPECT_FALSE(reply.outcome.sent);
    EXPECT_TRUE(reply.outcome.closed);
    EXPECT_TRUE(fs::is_empty(service().dataFolder() / "files"));
}

// A client that logs in, offers a request (unless `offered` is 0) and then does something out
// of turn.
struct Misstep {
    const char* what;
    // The size announced in the offer, which need not match what the frames then carry.
    std::uint64_t offered;
    std::vector<QByteArray> frames; // sent after the Accept, without waiting
};

TEST_F(BackupServiceWire, AFrameOutOfTurnClosesTheConnectionAndDropsTheRequest) {
    // The 1000 bytes are chosen against the offers below: too many for 500, exactly the whole of
    // 1000, and well inside 5000.
    const QByteArray piece = wire::EncodeFrame(FrameKind::Piece, QByteArray(1000, 'x'));
    QByteArray unknownKind = wire::EncodeFrame(FrameKind::More);
    // The first byte of a frame is its kind. Only that byte changes, so the length stays valid and
    // the kind is the sole fault.
    unknownKind[0] = char(99);
    const Misstep missteps[] = {
        {"a piece before any offer", 0, {piece}},
        {"more bytes than offered", 500, {piece}},
        {"a piece after the whole request", 1000, {piece, piece}},
        {"a frame of no known kind", 5000, {unknownKind}},
        {"an empty piece", 5000, {wire::EncodeFrame(FrameKind::Piece)}},
        {"a control frame inside the stream", 5000, {wire::EncodeFrame(FrameKind::Welcome)}},
        {"a second offer", 5000, {wire::OfferFrame({10, QStringLiteral("x")})}},
    };
    for (const Misstep& m : missteps) {
        WireTestClient client(service().port(), service().caFile());
        // This account was never made, yet the login is welcomed: an account comes only from a
        // handled request, which the check on mails at the end relies on.
        client.send(wire::HelloFrame({RemoteUser("ana@test.ro"), RemoteRoom("PAROLA-ANA")}));
        ASSERT_EQ(client.next()->kind, FrameKind::Welcome) << m.what;
        if (m.offered > 0) {
            client.send(wire::OfferFrame({m.offered, QStringLiteral("\"trimit\"")}));
            ASSERT_EQ(client.next()->kind, FrameKind::Accept) << m.what;
        }
        for (const QByteArray& frame : m.frames)
            client.send(frame);
        // The service closes; what it said before it saw the misstep may come first.
        bool answeredOutOfTurn = false;
        // The loop reads until no frame is left. With 1000 offered, for example, the first piece
        // completes the request, so Received may come before the second piece is noticed. Any kind
        // outside these three sets the flag, and later frames cannot clear it.
        while (std::optional<wire::Frame> frame = client.next()) {
            const bool expected = frame->kind == FrameKind::More ||
                                  frame->kind == FrameKind::Received ||
                                  frame->kind == FrameKind::Offer;
            answeredOutOfTurn = answeredOutOfTurn || !expected;
        }
        EXPECT_FALSE(answeredOutOfTurn) << m.what;
        EXPECT_TRUE(client.waitClosed()) << m.what;
    }
    EXPECT_TRUE(WorkFolderEmpties(service().dataFolder()));
    EXPECT_TRUE(service().mails().empty()); // no request was handled, so no account made
}

TEST_F(BackupServiceWire, ARequestCutShortLeavesNoBackupAndNoFile) {
    // A confirmed account rules out the other reason for finding no backup, that the account may
    // not store one yet.
    confirmedAccount("ana@test.ro", "PAROLA-ANA");
    {
        WireTestClient client(service().port(), service().caFile());
        client.send(wire::HelloFrame({RemoteUser("ana@test.ro"), RemoteRoom("PAROLA-ANA")}));
        ASSERT_EQ(client.next()->kind, FrameKind::Welcome);
        client.send(wire::OfferFrame({300000, QStringLiteral("\"trimit\"")}));
        ASSERT_EQ(client.next()->kind, FrameKind::Accept);
        // One full piece of the 300000 bytes offered, so the request is well short of its end.
        client.send(wire::EncodeFrame(FrameKind::Piece, QByteArray(wire::kMaxPiece, 'x')));
        // Waiting for More makes sure the service has taken the piece in before the connection
        // drops; otherwise there might be nothing to clean up.
        ASSERT_EQ(client.next()->kind, FrameKind::More);
        client.close();
    }
    // This wait comes first because the service notices the close in its own time; looking into
    // "files" earlier could pass before it had reacted.
    EXPECT_TRUE(WorkFolderEmpties(service().dataFolder()));
    EXPECT_TRUE(fs::is_empty(service().dataFolder() / "files"));
    // The service goes on serving others.
    const ServiceReply list = ask("ana@test.ro", "PAROLA-ANA", {"/GET_STOC"});
    EXPECT_EQ(list.attachmentNames, Lines{"Stoc.dbf"});
}

TEST_F(BackupServiceWire, AnIdleConnectionIsClosed) {
    startService({QStringLiteral("--idle-timeout"), QStringLiteral("1")});
    WireTestClient client(service().port(), service().caFile());
    ASSERT_TRUE(client.connected());
    client.send(wire::HelloFrame({RemoteUser("ana@test.ro"), RemoteRoom("PAROLA-ANA")}));
    ASSERT_EQ(client.next()->kind, FrameKind::Welcome);
    // The limit is one second, but up to 20 seconds are allowed so that a slow machine does not
    // fail the test.
    EXPECT_TRUE(client.waitClosed(20000));
}

} // namespace
} // namespace brendok::test
