// Test workspaces.
#include "support/test_workspace.h"

namespace brendok::test {

// Creates the folders at once but the workspace only at the first ws(), so fixtures can be written
// in between; the clock starts at 10:30.
TestWorkspace::TestWorkspace(int today)
    : m_paths(WorkspacePaths::Standard(m_root / "Program", m_root / "Config")),
      m_clock(LocalTime{today, 10 * 3600 + 30 * 60}) {
    std::filesystem::create_directories(m_paths.dataFolder);
    std::filesystem::create_directories(m_paths.machineFolder);
}

Workspace& TestWorkspace::ws() {
    if (!m_ws)
        m_ws = std::make_unique<Workspace>(m_paths, m_clock, "PC-CASA - ion");
    return *m_ws;
}

Workspace& TestWorkspace::reopen() {
    // The old workspace is destroyed before the new one opens, so references from earlier ws()
    // calls become invalid.
    m_ws.reset();
    return ws();
}

} // namespace brendok::test
