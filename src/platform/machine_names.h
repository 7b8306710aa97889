// Who is working where: the names that history records carry to tell workstations and
// accounts apart.
#pragma once

#include <string>

namespace brendok {

// The host name, at most 16 characters.
std::string ComputerName();
// The login name of the user running the program; "Unknown" when there is none.
std::string UserName();
// "<computer> - <user>", as history records name who made a change.
std::string HistoryUser();

} // namespace brendok
