// A workspace over a temporary program folder (with Data, and a machine settings folder of
// its own) and a fixed clock, for tests of operations.
#pragma once

#include "store/calendar.h"
#include "store/clock.h"
#include "store/workspace.h"
#include "support/temp_folder.h"

#include <memory>

namespace brendok::test {

class TestWorkspace {
public:
    // Creates the folders; tables are not created (call CreateTables or write fixtures first,
    // then open()).
    explicit TestWorkspace(int today = DayNumber(2024, 3, 15));

    const WorkspacePaths& paths() const { return m_paths; }
    const std::filesystem::path& dataFolder() const { return m_paths.dataFolder; }
    FixedClock& clock() { return m_clock; }

    // The workspace, opened on first use over what the data folder holds then.
    Workspace& ws();
    // Opens the workspace again, as a new start of the program would.
    Workspace& reopen();

private:
    TempFolder m_root;
    WorkspacePaths m_paths;
    FixedClock m_clock;
    std::unique_ptr<Workspace> m_ws;
};

} // namespace brendok::test
