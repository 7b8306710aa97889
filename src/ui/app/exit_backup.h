// The backup taken when the program closes and the user asked for it: back over the archive
// the run works on, or into the automatic-save folder as today's yyyymmdd_<n>.bdk.
#pragma once

#include "ui/app_context.h"

#include <filesystem>

namespace brendok {

// `openedArchive`: the archive the run works on, or empty. Failures are told to the user.
void SaveOnExit(AppContext& ctx, const std::filesystem::path& openedArchive);

} // namespace brendok
