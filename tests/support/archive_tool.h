// The independent archive reader and writer (tests/tools/bdk_archive.py, over Python's zlib),
// run as a separate process.
#pragma once

#include "support/child_process.h"

#include <string>
#include <vector>

namespace brendok::test {

// bdk_archive.py with `args` ("write ARCHIVE NAME=FILE..." or "read ARCHIVE FOLDER").
ProcessResult RunArchiveTool(const std::vector<std::string>& args);

} // namespace brendok::test
