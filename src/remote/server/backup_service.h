// The service: a TLS listener whose every connection runs its own exchange, sharing the
// accounts, the mail and the login throttle.
#pragma once

#include "remote/server/account_store.h"
#include "remote/server/login_throttle.h"
#include "remote/server/mailer.h"
#include "remote/server/request_handler.h"
#include "remote/server/secret_pool.h"
#include "remote/server/service_settings.h"

#include <QObject>
#include <memory>

namespace brendok::server {

class TlsListener;

class BackupService : public QObject {
    Q_OBJECT
public:
    // Opens the data folder (clearing work left by a previous run); throws std::runtime_error
    // when it cannot.
    explicit BackupService(ServiceSettings settings, QObject* parent = nullptr);
    ~BackupService() override;

    // Loads the certificate and key and listens; the reason when it cannot, else empty.
    QString start();
    quint16 port() const;

private:
    QString workRoot() const;

    ServiceSettings m_settings;
    std::unique_ptr<AccountStore> m_accounts;
    std::unique_ptr<Mailer> m_mailer;
    LoginThrottle m_throttle;
    // Before the handler and the connections go: it waits for the hashes under way.
    std::unique_ptr<SecretPool> m_secrets;
    std::unique_ptr<RequestHandler> m_handler;
    TlsListener* m_server = nullptr; // child of this object
};

} // namespace brendok::server
