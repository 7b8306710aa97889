// What the commands that work on a data folder share: the workspace over FOLDER (the program
// folder is its parent, the working files in a folder of the run's own), the clock of --today,
// and one way of reporting failures.
#pragma once

#include "cli/options.h"
#include "store/workspace.h"

#include <functional>
#include <iosfwd>
#include <string>

namespace brendok::cli {

enum class MissingFolder { Refuse, Create };

// Runs `body` on a workspace over `folder` at the day of --today (or today). Returns 0, or 1
// after writing "brendok-cli: <message>" to `err` when anything fails.
int RunOnDataFolder(const std::string& folder, const Options& options, MissingFolder missing,
                    std::ostream& err, const std::function<void(Workspace&, const Clock&)>& body);

} // namespace brendok::cli
