// Handing a produced workbook to the administrator: copied where asked, or first made into a
// PDF by LibreOffice; the days a command's options name.
#pragma once

#include "cli/options.h"

#include <filesystem>
#include <iosfwd>
#include <string>

namespace brendok {
class Workspace;
}

namespace brendok::cli {

// Copies the saved workbook, or the PDF made of it, to `out`, and prints `out`'s path.
// Throws std::runtime_error saying why no PDF came.
void Deliver(const Workspace& ws, const std::filesystem::path& workbook, bool pdf,
             const std::filesystem::path& out, std::ostream& output);

// The day number of the YYYY-MM-DD option `name`; throws std::invalid_argument naming it when
// it is missing or no date.
int DayOption(const Options& options, const std::string& name);

} // namespace brendok::cli
