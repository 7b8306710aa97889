#include "updater/updater_program.h"

#include "updater/update_files.h"

#include <QLocalSocket>
#include <fstream>
#include <system_error>
#include <unistd.h>

namespace brendok {

QString UpdaterInstanceKey() {
    return QStringLiteral("Actualizare-") + QString::number(::getuid());
}

bool UpdaterIsRunning() {
    QLocalSocket socket;
    socket.connectToServer(UpdaterInstanceKey());
    const bool answered = socket.waitForConnected(500);
    socket.abort();
    return answered;
}

bool WriteAndStartUpdater(const std::filesystem::path& programFolder, std::span<const char> program,
                          const std::vector<std::string>& arguments,
                          const ProgramLauncher& launcher) {
    if (program.empty() || UpdaterIsRunning())
        return false;
    const std::filesystem::path target = programFolder / kUpdaterFileName;
    std::filesystem::path aside = target;
    aside += ".new";
    {
        std::ofstream out(aside, std::ios::binary | std::ios::trunc);
        out.write(program.data(), static_cast<std::streamsize>(program.size()));
        out.flush();
        if (!out) {
            std::error_code ec;
            std::filesystem::remove(aside, ec);
            return false;
        }
    }
    std::error_code ec;
    std::filesystem::permissions(aside,
                                 std::filesystem::perms::owner_all |
                                     std::filesystem::perms::group_read |
                                     std::filesystem::perms::group_exec,
                                 ec);
    if (!ec)
        std::filesystem::rename(aside, target, ec);
    if (ec) {
        std::filesystem::remove(aside, ec);
        return false;
    }
    return launcher(target, arguments, programFolder);
}

} // namespace brendok
