/*
 * Sends plain text mail in two ways: OutboxMailer writes each message to a folder as a file,
 * SmtpMailer hands it to a relay. SmtpMailer sends one message at a time. The front of m_queue is
 * the one under way, m_socket is set only while it is, and m_step says which reply comes next.
 * Each dialogue ends in finish(), which drops the message, sent or not, and starts the next.
 */
#include "remote/server/mailer.h"

#include "remote/server/service_log.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QHostInfo>
#include <QTcpSocket>
#include <QTimer>

namespace brendok::server {
namespace {

constexpr int kSmtpTimeoutMs = 30000;

QByteArray MessageText(const QString& from, const MailMessage& message) {
    QByteArray text;
    if (!from.isEmpty())
        text += "From: " + from.toUtf8() + "\r\n";
    text += "To: " + message.to.toUtf8() + "\r\n";
    text += "Subject: " + message.subject.toUtf8() + "\r\n";
    text += "Date: " + QDateTime::currentDateTime().toString(Qt::RFC2822Date).toUtf8() + "\r\n";
    text += "MIME-Version: 1.0\r\nContent-Type: text/plain; charset=utf-8\r\n\r\n";
    QString body = message.body;
    // Existing CRLF pairs become LF first; otherwise the second replacement would turn "\r\n" into
    // "\r\r\n".
    body.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    body.replace(u'\n', QStringLiteral("\r\n"));
    text += body.toUtf8();
    // messageData relies on this ending: its closing dot must stand on a line of its own.
    if (!text.endsWith("\r\n"))
        text += "\r\n";
    return text;
}

} // namespace

OutboxMailer::OutboxMailer(QString folder) : m_folder(std::move(folder)) {
    QDir().mkpath(m_folder);
}

void OutboxMailer::send(const MailMessage& message) {
    const QString name =
        QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss-zzz")) +
        QStringLiteral("-%1.eml").arg(++m_count);
    const QString target = QDir(m_folder).filePath(name);
    // Written under a .part name and renamed when complete, so whoever picks up .eml files never
    // meets half a message. The counter in the name keeps apart messages written in the same
    // millisecond.
    QFile file(target + QStringLiteral(".part"));
    const QByteArray text = MessageText(QString(), message);
    // write() may only fill QFile's buffer; flush() brings out a full disk before the file gets
    // its final name.
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size() || !file.flush()) {
        Log(QStringLiteral("mail to %1 could not be written to the outbox").arg(message.to));
        file.remove();
        return;
    }
    file.close();
    if (!file.rename(target)) {
        Log(QStringLiteral("mail to %1 could not be put in the outbox").arg(message.to));
        file.remove();
        return;
    }
    Log(QStringLiteral("mail to %1 written: %2").arg(message.to, name));
}

SmtpMailer::SmtpMailer(QString host, quint16 port, QString from, QObject* parent)
    : QObject(parent), m_host(std::move(host)), m_port(port), m_from(std::move(from)) {}

SmtpMailer::~SmtpMailer() = default;

void SmtpMailer::send(const MailMessage& message) {
    m_queue.push_back(message);
    // If a dialogue is under way, finish() will get to this message.
    if (m_socket == nullptr)
        startNext();
}

void SmtpMailer::startNext() {
    if (m_queue.empty())
        return;
    m_socket = new QTcpSocket(this);
    m_received.clear();
    m_step = 0;
    // Each callback compares its own socket with m_socket, so a late signal from a finished
    // dialogue cannot touch the next one.
    QTcpSocket* socket = m_socket;
    connect(socket, &QTcpSocket::readyRead, this, [this, socket] {
        if (socket != m_socket)
            return;
        m_received += socket->readAll();
        qsizetype end;
        // The socket is compared again for every line, because onLine may finish this dialogue and
        // start another, which clears m_received. Bytes without a line end stay there for the next
        // read.
        while (m_socket == socket && (end = m_received.indexOf("\r\n")) >= 0) {
            const QByteArray line = m_received.left(end);
            m_received.remove(0, end + 2);
            onLine(line);
        }
    });
    connect(socket, &QTcpSocket::errorOccurred, this, [this, socket] {
        if (socket == m_socket)
            finish(QStringLiteral("relay: ") + socket->errorString());
    });
    // One limit for the whole dialogue, not for each reply. With the socket as context, the timer
    // goes when the socket does.
    QTimer::singleShot(kSmtpTimeoutMs, socket, [this, socket] {
        if (socket == m_socket)
            finish(QStringLiteral("the relay did not answer in time"));
    });
    socket->connectToHost(m_host, m_port);
}

void SmtpMailer::command(const QByteArray& text) {
    m_socket->write(text + "\r\n");
}

// The dialogue, one reply line at a time; continuation lines ("250-...") wait for the last.
void SmtpMailer::onLine(const QByteArray& line) {
    if (line.size() >= 4 && line[3] == '-')
        return;
    // A line that does not start with a number gives 0, which matches no expected code and ends
    // the dialogue.
    const int code = line.left(3).toInt();
    const MailMessage& message = m_queue.front();
    // Indexed by m_step: the greeting, then the replies to EHLO, MAIL FROM, RCPT TO, DATA, the
    // message itself and QUIT. RCPT TO may also be answered 251, where the relay accepts the
    // recipient and forwards the mail.
    static const int kExpected[] = {220, 250, 250, 250, 354, 250, 221};
    const bool recipientOk = m_step == 3 && code == 251;
    if (code != kExpected[m_step] && !recipientOk) {
        finish(QStringLiteral("relay answered: ") + QString::fromUtf8(line.left(200)));
        return;
    }
    // The switch acts on the old step while m_step moves on to the reply its command will bring.
    // Step 6 goes to default and finishes, so the index never leaves the table.
    switch (m_step++) {
    case 0:
        command("EHLO " + QHostInfo::localHostName().toUtf8());
        break;
    case 1:
        command("MAIL FROM:<" + m_from.toUtf8() + ">");
        break;
    case 2:
        command("RCPT TO:<" + message.to.toUtf8() + ">");
        break;
    case 3:
        command("DATA");
        break;
    case 4:
        m_socket->write(messageData());
        break;
    case 5:
        Log(QStringLiteral("mail to %1 handed to the relay").arg(message.to));
        command("QUIT");
        break;
    default:
        finish(QString());
        break;
    }
}

// The message with its lines dot-stuffed, and the lone dot that ends it.
QByteArray SmtpMailer::messageData() const {
    QByteArray text = MessageText(m_from, m_queue.front());
    // A body line ".x" goes out as "..x" and the receiver takes the extra dot off; a lone "." in
    // the text would otherwise end the message early.
    text.replace("\r\n.", "\r\n..");
    if (text.startsWith('.'))
        text.prepend('.');
    return text + ".\r\n";
}

void SmtpMailer::finish(const QString& problem) {
    // Logged before the message leaves the queue, since the recipient is read from its front.
    if (!problem.isEmpty())
        Log(QStringLiteral("mail to %1 not sent: %2").arg(m_queue.front().to, problem));
    m_queue.pop_front();
    QTcpSocket* socket = m_socket;
    // Cleared and disconnected before abort(), whose signals would otherwise come back into this
    // object. deleteLater is needed because this often runs inside one of the socket's own
    // signals.
    m_socket = nullptr;
    socket->disconnect(this);
    socket->abort();
    socket->deleteLater();
    startNext();
}

} // namespace brendok::server
