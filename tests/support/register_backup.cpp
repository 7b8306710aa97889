// Running make_rg3.py.
#include "support/register_backup.h"

#include "support/child_process.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>
#include <stdexcept>

namespace brendok::test {

// Writes the description to a JSON file beside the archive, runs the Python tool on both paths and
// waits for it to end.
void MakeRegisterBackup(const std::filesystem::path& archive, const std::string& description) {
    const std::filesystem::path json =
        archive.parent_path() / (archive.filename().string() + ".json");
    WriteFile(json, description);
    ChildProcess tool({BRENDOK_PYTHON, std::string(BRENDOK_TEST_TOOLS_DIR) + "/make_rg3.py",
                       json.string(), archive.string()});
    const ProcessResult result = tool.wait();
    // Removed before the status is checked, so a failed run leaves no JSON behind.
    std::filesystem::remove(json);
    if (result.status != 0) {
        // ADD_FAILURE records the tool's output but does not stop the test; the throw does.
        ADD_FAILURE() << "make_rg3.py: " << result.out;
        throw std::runtime_error("make_rg3.py failed");
    }
}

} // namespace brendok::test
