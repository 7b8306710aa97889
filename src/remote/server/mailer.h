// The service's mail: confirmation codes and temporary passwords. Written as files into an
// outbox folder (for tests, or for a provider that hands them on itself), or sent through a
// plain SMTP relay on the provider's own host. Sending never waits: the relay is spoken to on
// the event loop, and a failure is only logged.
#pragma once

#include <QObject>
#include <QString>
#include <deque>
#include <memory>

class QTcpSocket;

namespace brendok::server {

struct MailMessage {
    QString to;
    QString subject;
    QString body;
};

class Mailer {
public:
    virtual ~Mailer() = default;
    virtual void send(const MailMessage& message) = 0;
};

// One file per message, "<yyyyMMdd-HHmmss-zzz>-<n>.eml": To, Subject, a blank line, the body.
// Written under a temporary name and renamed, so a reader never sees half a message.
class OutboxMailer : public Mailer {
public:
    explicit OutboxMailer(QString folder);
    void send(const MailMessage& message) override;

private:
    QString m_folder;
    int m_count = 0;
};

// EHLO, MAIL FROM, RCPT TO, DATA, QUIT, one message after the other.
class SmtpMailer : public QObject, public Mailer {
    Q_OBJECT
public:
    SmtpMailer(QString host, quint16 port, QString from, QObject* parent = nullptr);
    ~SmtpMailer() override;
    void send(const MailMessage& message) override;

private:
    void startNext();
    void onLine(const QByteArray& line);
    void command(const QByteArray& text);
    void finish(const QString& problem);
    QByteArray messageData() const;

    QString m_host;
    quint16 m_port;
    QString m_from;
    std::deque<MailMessage> m_queue;
    QTcpSocket* m_socket = nullptr; // child of this object while a message is under way
    QByteArray m_received;
    int m_step = 0;
};

} // namespace brendok::server
