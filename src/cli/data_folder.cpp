// Workspaces for brendok-cli commands.
#include "cli/data_folder.h"

#include "app/run_folders.h"
#include "platform/machine_names.h"
#include "store/user_message.h"

#include <ostream>
#include <stdexcept>

namespace brendok::cli {

int RunOnDataFolder(const std::string& folderArg, const Options& options, MissingFolder missing,
                    std::ostream& err, const std::function<void(Workspace&, const Clock&)>& body) {
    try {
        // The program folder is taken from the parent of this path, so it must be absolute and
        // free of "..": "../data" typed in /a/b becomes /a/data, whose parent is /a.
        const std::filesystem::path folder =
            std::filesystem::absolute(folderArg).lexically_normal();
        if (missing == MissingFolder::Create)
            std::filesystem::create_directories(folder);
        if (!std::filesystem::is_directory(folder))
            throw std::runtime_error(folder.string() + ": not a folder");
        WorkspacePaths paths =
            WorkspacePaths::Standard(folder.parent_path(), MachineSettingsFolder());
        // Standard is given only the parent, so the folder actually named is set here.
        paths.dataFolder = folder;
        // The work folder and the clock are declared before the workspace, so they are destroyed
        // after it.
        const RunWorkFolder work(paths);
        const auto clock = MakeClock(options);
        Workspace ws(paths, *clock, HistoryUser());
        body(ws, *clock);
        // Reached only when the body returns normally; repairs are reported without changing the
        // status of 0.
        for (const std::string& repair : ws.repairs())
            err << "brendok-cli: repaired " << repair << '\n';
        return 0;
    } catch (const std::exception& e) {
        err << "brendok-cli: " << UserText(e) << '\n';
        return 1;
    }
}

} // namespace brendok::cli
