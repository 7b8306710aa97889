// The backup service's mail through an SMTP relay: a small relay in the test process takes
// the confirmation code the way a provider's own relay would.
#include "service_fixture.h"
#include "support/http_test_server.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTcpServer>
#include <QTcpSocket>
#include <gtest/gtest.h>

namespace brendok::test {
namespace {

// Answers every command as a relay that accepts the message; records what it was told.
class FakeRelay {
public:
    // Qt sockets and their signals need an application object, so it is made sure of before
    // listening. No port is given, so the system picks a free one, which port() reports.
    FakeRelay() {
        EnsureQtApplication();
        if (!m_server.listen(QHostAddress::LocalHost))
            throw std::runtime_error("the fake relay cannot listen");
        // One signal may stand for several waiting connections, so the loop drains the queue.
        QObject::connect(&m_server, &QTcpServer::pendingConnectionAvailable, [this] {
            while (QTcpSocket* socket = m_server.nextPendingConnection())
                serve(socket);
        });
    }
    quint16 port() const { return m_server.serverPort(); }
    // Turns the event loop until a message has come whole, or the wait runs out.
    bool waitForMessage(int timeoutMs = 10000) {
        const QDeadlineTimer deadline(timeoutMs);
        // The relay lives in the test's own thread and answers only while events are processed
        // here. The wait ends at QUIT, not at the end of the message, so the list of commands is
        // complete when it returns true.
        while (!m_done && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
        return m_done;
    }
    std::vector<std::string> commands;
    std::string data;

private:
    // In SMTP the server speaks first, so the greeting goes out before any line is read. A line
    // that has arrived only in part stays in the socket's buffer until its newline comes.
    void serve(QTcpSocket* socket) {
        socket->write("220 relay ready\r\n");
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
            while (socket->canReadLine())
                take(socket, socket->readLine().toStdString());
        });
    }
    void take(QTcpSocket* socket, std::string line) {
        // After DATA a line is message text, not a command, until a lone dot. The text keeps its
        // line ends, which is why the test can look for whole header lines ending in "\r\n".
        if (m_inData) {
            if (line == ".\r\n") {
                m_inData = false;
                socket->write("250 queued\r\n");
            } else {
                data += line;
            }
            return;
        }
        // "DATA\r\n" becomes "DATA". For a bare line end nothing is found, and npos + 1 wraps to
        // 0, so the whole line is erased.
        line.erase(line.find_last_not_of("\r\n") + 1);
        commands.push_back(line);
        if (line.rfind("EHLO", 0) == 0) {
            // A dash after the code says that more lines follow; the space in the second line
            // marks the last one.
            socket->write("250-relay\r\n250 SIZE 1000000\r\n");
        } else if (line == "DATA") {
            m_inData = true;
            socket->write("354 go on\r\n");
        } else if (line == "QUIT") {
            socket->write("221 bye\r\n");
            socket->disconnectFromHost();
            m_done = true;
        } else {
            socket->write("250 ok\r\n");
        }
    }

    QTcpServer m_server;
    bool m_inData = false;
    bool m_done = false;
};

using BackupServiceMail = BackupServiceTest;

TEST_F(BackupServiceMail, TheConfirmationCodeGoesThroughTheRelay) {
    FakeRelay relay;
    // The relay must already be listening, because its port goes into the service's options. The
    // outbox is turned off since the settings refuse it together with --smtp.
    startService({QStringLiteral("--smtp"), QStringLiteral("127.0.0.1:%1").arg(relay.port()),
                  QStringLiteral("--mail-from"), QStringLiteral("copii@primarie.ro")},
                 false);
    EXPECT_EQ(ask("ana@test.ro", "PAROLA-ANA", {"/INFO"}).lines, Lines{"/CODCONF NO"});
    ASSERT_TRUE(relay.waitForMessage());

    // A fatal check, because the lines below index up to commands[4].
    ASSERT_EQ(relay.commands.size(), 5u);
    EXPECT_EQ(relay.commands[0].rfind("EHLO ", 0), 0u);
    EXPECT_EQ(relay.commands[1], "MAIL FROM:<copii@primarie.ro>");
    EXPECT_EQ(relay.commands[2], "RCPT TO:<ana@test.ro>");
    EXPECT_EQ(relay.commands[3], "DATA");
    EXPECT_EQ(relay.commands[4], "QUIT");
    EXPECT_NE(relay.data.find("To: ana@test.ro\r\n"), std::string::npos);
    EXPECT_NE(relay.data.find("Subject: Cod de verificare Ordanix\r\n"), std::string::npos);
    const std::string code = MailedCode(relay.data);
    ASSERT_EQ(code.size(), 6u);
    // Sending the code back proves that the mailed code is the one the service stored: the same
    // /INFO now answers DA.
    EXPECT_EQ(ask("ana@test.ro", "PAROLA-ANA", {"/CHECKCOD " + code, "/INFO"}).lines,
              Lines{"/CODCONF DA"});
}

} // namespace
} // namespace brendok::test
