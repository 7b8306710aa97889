// A service started for a test says where it listens on its first line, "PORT <n>".
#pragma once

#include <QByteArray>
#include <QDeadlineTimer>
#include <QProcess>
#include <algorithm>
#include <optional>

namespace brendok::test {

// Reads the started `process`'s first line of output; the port it names, or nothing when the
// process ended or `ms` passed first.
inline std::optional<quint16> ReadPortLine(QProcess& process, int ms) {
    QByteArray out;
    const QDeadlineTimer deadline(ms);
    while (!out.contains('\n') && !deadline.hasExpired() &&
           process.state() != QProcess::NotRunning) {
        process.waitForReadyRead(static_cast<int>(std::min<qint64>(deadline.remainingTime(), 200)));
        out += process.readAllStandardOutput();
    }
    const QByteArray line = out.left(out.indexOf('\n')).trimmed();
    if (!line.startsWith("PORT "))
        return std::nullopt;
    return static_cast<quint16>(line.mid(5).toUInt());
}

} // namespace brendok::test
