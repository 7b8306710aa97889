// The service's log: one line per event on standard error, with the time. What it says is
// chosen by the callers, who never pass a password, a room or a code.
#pragma once

#include <QString>

namespace brendok::server {

void Log(const QString& line);

} // namespace brendok::server
