// Restoring the data folder from an archive, telling the user how it went.
#pragma once

#include "ui/app_context.h"

#include <filesystem>

namespace brendok {

// Restores `archive` under the progress pop-up and shows the outcome; true when the data were
// replaced (the user was told to start the program again).
bool RestoreShowingOutcome(AppContext& ctx, const std::filesystem::path& archive);

} // namespace brendok
