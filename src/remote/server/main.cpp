// brendok-backup-server: the remote-backup service the program's remote-backup window talks
// to, run by a town hall or its provider. See the README's "Remote backup service".
#include "remote/server/backup_service.h"
#include "remote/server/service_log.h"
#include "remote/server/service_settings.h"

#include <QCoreApplication>
#include <csignal>
#include <cstdio>
#include <exception>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("brendok-backup-server"));
    const brendok::server::ParsedSettings parsed =
        brendok::server::ParseServiceSettings(QCoreApplication::arguments());
    if (!parsed.settings) {
        std::fprintf(stderr, "%s\n", parsed.error.toLocal8Bit().constData());
        return 2;
    }
    // A client that goes away while we write must not end the service.
    std::signal(SIGPIPE, SIG_IGN);
    try {
        brendok::server::BackupService service(*parsed.settings);
        const QString problem = service.start();
        if (!problem.isEmpty()) {
            brendok::server::Log(problem);
            return 1;
        }
        // Whoever started us on any free port learns which one from this line.
        std::printf("PORT %u\n", static_cast<unsigned>(service.port()));
        std::fflush(stdout);
        return QCoreApplication::exec();
    } catch (const std::exception& error) {
        brendok::server::Log(QString::fromUtf8(error.what()));
        return 1;
    }
}
