/*
 * Adds one shift, in seconds, to both the monotonic reading and the wall clock, so the two move
 * together.
 */
#include "remote/server/service_clock.h"

#include <QDateTime>
#include <QFile>

namespace brendok::server {
namespace {

std::int64_t ShiftSeconds() {
    static const QString file = qEnvironmentVariable("BRENDOK_BACKUP_SERVER_CLOCK");
    if (file.isEmpty())
        return 0;
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly))
        return 0;
    // Text that is not a number converts to 0, so the time is then not shifted.
    return in.read(32).trimmed().toLongLong();
}

} // namespace

ServiceClock::time_point SteadyNow() {
    return ServiceClock::now() + std::chrono::seconds(ShiftSeconds());
}

std::int64_t EpochSeconds() {
    return QDateTime::currentSecsSinceEpoch() + ShiftSeconds();
}

} // namespace brendok::server
