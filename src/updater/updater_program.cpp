/*
 * Writes the updater program into the program folder and starts it, unless one already answers for
 * that folder. The local socket name from UpdaterInstanceKey is how a running updater is found, so
 * the updater has to listen under the same name.
 */
#include "updater/updater_program.h"

#include "updater/update_files.h"

#include <QCryptographicHash>
#include <QLocalSocket>
#include <fstream>
#include <system_error>
#include <unistd.h>

namespace brendok {

QString UpdaterInstanceKey(const std::filesystem::path& programFolder) {
    std::error_code ec;
    // Resolving links and dots gives one folder one key, however its path was written. If that
    // fails, the path is used as given.
    std::filesystem::path folder = std::filesystem::weakly_canonical(programFolder, ec);
    if (ec)
        folder = programFolder;
    const QByteArray digest = QCryptographicHash::hash(QByteArray::fromStdString(folder.string()),
                                                       QCryptographicHash::Sha256);
    return QStringLiteral("Actualizare-%1-%2")
        .arg(::getuid())
        .arg(QString::fromLatin1(digest.toHex().left(16)));
}

bool UpdaterIsRunning(const std::filesystem::path& programFolder) {
    QLocalSocket socket;
    socket.connectToServer(UpdaterInstanceKey(programFolder));
    // Waits at most half a second; no answer counts as not running.
    const bool answered = socket.waitForConnected(500);
    socket.abort();
    return answered;
}

bool WriteAndStartUpdater(const std::filesystem::path& programFolder, std::span<const char> program,
                          const std::vector<std::string>& arguments,
                          const ProgramLauncher& launcher) {
    if (program.empty() || UpdaterIsRunning(programFolder))
        return false;
    const std::filesystem::path target = programFolder / kUpdaterFileName;
    const std::filesystem::path aside = AsideOf(target);
    {
        // The inner block closes the stream before PlaceProgram takes the file. Flushing before
        // the test brings out write errors still held in the buffer, such as a full disk.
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
