/*
 * Carries a downloaded update from the program folder to a running new version, in two processes.
 * The running program calls FindPendingUpdate, which checks the file against its signed stamp, and
 * passes the result to HandOver, which starts the file or gives it to the package installer. A
 * started new program knows itself by its file name (IsNewProgram) and, with the old program's
 * path received as its argument, calls TakeOldProgramsPlace. Processes are started through the
 * launcher the caller passes in.
 */
#include "updater/hand_over.h"

#include "store/version.h"
#include "updater/update_files.h"
#include "updater/update_manifest.h"

#include <QProcess>
#include <QStringList>
#include <fcntl.h>
#include <system_error>
#include <unistd.h>

namespace brendok {
namespace {

// Whole and not in use: the updater writes a file under its final name only while it downloads.
bool OpensForReadingAndWriting(const std::filesystem::path& file) {
    // O_NOFOLLOW makes the open fail when the name is a symbolic link, and O_CLOEXEC keeps the
    // descriptor out of programs started meanwhile. Linux also refuses to open a running
    // executable for writing, so such a file counts as in use.
    const int fd = ::open(file.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}

// The manifest vouches for this file: ours, the kind the install takes, its size and digest.
bool IsFileOfManifest(const std::filesystem::path& file, const UpdateManifest& manifest,
                      InstallKind install) {
    // The name compared is the signed one in the manifest, not the name on disk. Both sides are
    // yes or no and must agree: a signed "x.deb" in a portable install gives true against false
    // and is refused.
    if (manifest.product != kProductNumber ||
        IsPackageFileName(manifest.fileName) != (install == InstallKind::Package))
        return false;
    const std::optional<FileDigest> digest = DigestOfFile(file);
    return digest && digest->bytes == manifest.bytes && digest->sha256 == manifest.sha256;
}

} // namespace

bool StartDetached(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                   const std::filesystem::path& workingFolder) {
    QStringList list;
    for (const std::string& argument : arguments)
        list << QString::fromStdString(argument);
    return QProcess::startDetached(QString::fromStdString(program.string()), list,
                                   QString::fromStdString(workingFolder.string()));
}

PendingUpdate FindPendingUpdate(const std::filesystem::path& programFolder, InstallKind install,
                                std::int64_t currentVersion, const std::string& publisherKey) {
    const std::filesystem::path file =
        programFolder /
        (install == InstallKind::Package ? kNewPackageFileName : kNewProgramFileName);
    std::error_code ec;
    // With the error code, a missing folder or file reads as no update instead of throwing.
    // Nothing is deleted on this path.
    if (!std::filesystem::is_regular_file(file, ec) || !OpensForReadingAndWriting(file))
        return {};
    const auto stamp = ReadUpdateStamp(file);
    // A missing stamp and a signature that fails both leave the manifest empty, so either one gets
    // the file deleted and reported as Refused.
    const std::optional<UpdateManifest> manifest =
        stamp ? VerifyManifest(*stamp, publisherKey) : std::nullopt;
    if (!manifest || !IsFileOfManifest(file, *manifest, install)) {
        RemoveUpdate(file);
        return {PendingUpdate::State::Refused, file};
    }
    // Compared only after the signature and digest held, so the version is the signed one. An
    // equal version counts as installed: 5 against a running 5 is removed, 6 goes on to Ready.
    if (manifest->version <= currentVersion) {
        RemoveUpdate(file); // installed already
        return {};
    }
    return {PendingUpdate::State::Ready, file};
}

bool HandOver(const PendingUpdate& update, InstallKind install,
              const std::filesystem::path& runningProgram, const ProgramLauncher& launcher) {
    if (update.state != PendingUpdate::State::Ready)
        return false;
    const std::filesystem::path folder = update.file.parent_path();
    if (install == InstallKind::Package)
        return launcher("xdg-open", {update.file.string()}, folder);
    std::error_code ec;
    // The download was created as a plain data file, so its owner needs the execute right before
    // it can be started.
    std::filesystem::permissions(update.file, std::filesystem::perms::owner_exec,
                                 std::filesystem::perm_options::add, ec);
    return launcher(update.file, {runningProgram.string()}, folder);
}

bool IsNewProgram(const std::filesystem::path& executable) {
    return executable.filename() == kNewProgramFileName;
}

bool TakeOldProgramsPlace(const std::filesystem::path& executable,
                          const std::filesystem::path& oldProgram,
                          const ProgramLauncher& launcher) {
    // The copy lies in the old program's own folder, so the later rename stays within one file
    // system. A copy left over from an earlier attempt is overwritten.
    const std::filesystem::path aside = AsideOf(oldProgram);
    std::error_code ec;
    std::filesystem::copy_file(executable, aside, std::filesystem::copy_options::overwrite_existing,
                               ec);
    if (ec || !PlaceProgram(aside, oldProgram)) {
        std::filesystem::remove(aside, ec);
        return false;
    }
    // A running program may delete its own file here; its stamp goes with it.
    RemoveUpdate(executable);
    launcher(oldProgram, {}, oldProgram.parent_path());
    return true;
}

} // namespace brendok
