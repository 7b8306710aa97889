// brendok: one instance per user; a second launch brings the first forward and ends.
#include "app/file_association.h"
#include "platform/machine_names.h"
#include "store/workspace.h"
#include "ui/app/application.h"
#include "ui/app/startup_sequence.h"
#include "ui/desktop_services.h"
#include "ui/dialog_prompter.h"
#include "ui/folder_wait_popup.h"
#include "ui/qt_romanian.h"
#include "ui/single_instance.h"
#include "updater/hand_over.h"

#include <QLocale>
#include <QStandardPaths>
#include <QWidget>
#include <span>
#include <unistd.h>

namespace brendok {
std::span<const char> EmbeddedUpdater(); // built with the program
} // namespace brendok

namespace {

void BringForward() {
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (!w->isVisible() || w->windowType() != Qt::Window)
            continue;
        if (w->isMinimized())
            w->showNormal();
        w->raise();
        w->activateWindow();
    }
}

// A downloaded new version, started by the old one to take its place: it does that, starts the
// program in its new place and ends.
int TakeOldProgramsPlace(brendok::Prompter& prompter) {
    const QStringList arguments = QCoreApplication::arguments();
    const std::filesystem::path self = QCoreApplication::applicationFilePath().toStdString();
    if (arguments.size() < 2 ||
        !brendok::TakeOldProgramsPlace(self, arguments[1].toStdString(), brendok::StartDetached)) {
        prompter.ask(QStringLiteral("Actualizare program"), {QString(), "Eroare la actualizare!"},
                     brendok::MessageButton::Ok, brendok::MessageKind::Error);
        return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    brendok::BrendokApplication app(argc, argv);
    // Numbers with "." and our own date texts, whatever the desktop's locale says; Qt's own
    // captions in Romanian, and the calendars' month names through their own locale.
    QLocale::setDefault(QLocale::c());
    brendok::InstallQtRomanianTexts(&app);
    brendok::DialogPrompter prompter;
    // Before the single-instance guard: the old program may not have ended quite yet.
    if (brendok::IsNewProgram(QCoreApplication::applicationFilePath().toStdString()))
        return TakeOldProgramsPlace(prompter);
    brendok::SingleInstance instance(QStringLiteral("Ordanix-") + QString::number(::getuid()));
    if (instance.anotherIsRunning())
        return 0;
    instance.onActivate(BringForward);

    app.setErrorReporter(&prompter);
    brendok::FolderWaitPopup folderWait;
    const brendok::FolderWaitsShown waitsShown(folderWait);
    const brendok::FolderNoticesShown noticesShown(prompter);
    brendok::DesktopServices desktop;
    brendok::SystemClock clock;
    brendok::ProgramEnvironment env;
    env.executable = QCoreApplication::applicationFilePath().toStdString();
    env.perUserFolder =
        QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation).toStdString();
    env.machineFolder = brendok::MachineSettingsFolder();
    env.dataHome = brendok::UserDataHome();
    env.firstArgument = QCoreApplication::arguments().value(1).toStdString();
    env.historyUser = brendok::HistoryUser();
    env.prompter = &prompter;
    env.desktop = &desktop;
    env.clock = &clock;
    env.updaterProgram = brendok::EmbeddedUpdater();
    return brendok::RunProgram(env);
}
