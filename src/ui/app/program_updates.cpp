#include "ui/app/program_updates.h"

#include "store/admin_settings.h"
#include "store/version.h"
#include "ui/prompter.h"
#include "updater/update_signature.h"
#include "updater/updater_program.h"

#include <system_error>

namespace brendok {
namespace {

const ProgramLauncher& LauncherOf(const UpdateEnvironment& env) {
    static const ProgramLauncher system = StartDetached;
    return env.launcher ? env.launcher : system;
}

} // namespace

InstallKind InstallKindOf(const std::filesystem::path& executableFolder,
                          const std::filesystem::path& programFolder) {
    std::error_code ec;
    return std::filesystem::equivalent(executableFolder, programFolder, ec) ? InstallKind::Portable
                                                                            : InstallKind::Package;
}

bool HandOverToNewVersion(const UpdateEnvironment& env, Prompter& prompter) {
    const PendingUpdate update = FindPendingUpdate(env.programFolder, env.install, kProgramVersion,
                                                   PublisherKey(env.programFolder));
    if (update.state == PendingUpdate::State::Refused) {
        prompter.ask(QStringLiteral("Actualizare program"), {QString(), "Eroare la actualizare!"},
                     MessageButton::Ok, MessageKind::Error);
        return false;
    }
    const bool started = HandOver(update, env.install, env.executable, LauncherOf(env));
    // A package goes to the desktop's installer, which apt lets replace a running program; the
    // run goes on, so a desktop without an installer never keeps the program from starting.
    return started && env.install == InstallKind::Portable;
}

void StartUpdater(const UpdateEnvironment& env, const std::filesystem::path& programFolder,
                  const AdminSettings& admin) {
    // The run goes on without an updater when it cannot be written or started.
    WriteAndStartUpdater(programFolder, env.updaterProgram,
                         UpdaterArguments(admin.county, admin.locality, env.install),
                         LauncherOf(env));
}

} // namespace brendok
