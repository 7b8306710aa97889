/*
 * Joins time and text into one line, writes it with a single call and flushes it at once.
 */
#include "remote/server/service_log.h"

#include <QDateTime>
#include <cstdio>

namespace brendok::server {

void Log(const QString& line) {
    const QByteArray text =
        QDateTime::currentDateTime().toString(Qt::ISODateWithMs).toUtf8() + ' ' + line.toUtf8();
    std::fprintf(stderr, "%s\n", text.constData());
    std::fflush(stderr);
}

} // namespace brendok::server
