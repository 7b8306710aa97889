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
    const std::filesystem::path aside = AsideOf(target);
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
    if (!PlaceProgram(aside, target))
        return false;
    return launcher(target, arguments, programFolder);
}

} // namespace brendok
