// The service's time for everything that counts over minutes or hours: the login throttle, the
// quotas of mail and new accounts, the lifetime of temporary passwords. It is the system's
// clock, unless BRENDOK_BACKUP_SERVER_CLOCK names a file: then the whole number of seconds
// written there is added to it, read afresh each time. Only tests set it, to let an hour pass
// in a moment; a service run by a provider never has it.
#pragma once

#include <chrono>
#include <cstdint>

namespace brendok::server {

using ServiceClock = std::chrono::steady_clock;

ServiceClock::time_point SteadyNow();
// Seconds since the epoch, moved as SteadyNow is.
std::int64_t EpochSeconds();

} // namespace brendok::server
