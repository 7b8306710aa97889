/*
 * Runs the Python archive script with the given arguments as a child process and waits for its
 * result.
 */
#include "support/archive_tool.h"

namespace brendok::test {

ProcessResult RunArchiveTool(const std::vector<std::string>& args) {
    std::vector<std::string> argv{BRENDOK_PYTHON,
                                  std::string(BRENDOK_TEST_TOOLS_DIR) + "/bdk_archive.py"};
    argv.insert(argv.end(), args.begin(), args.end());
    return ChildProcess(argv).wait();
}

} // namespace brendok::test
