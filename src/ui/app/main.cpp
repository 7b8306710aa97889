// brendok: one instance per user; a second launch brings the first forward and ends.
#include "app/file_association.h"
#include "platform/machine_names.h"
#include "store/workspace.h"
#include "ui/app/application.h"
#include "ui/single_instance.h"
#include "ui/app/startup_sequence.h"
#include "ui/desktop_services.h"
#include "ui/dialog_prompter.h"
#include "ui/qt_romanian.h"

#include <QLocale>
#include <QStandardPaths>
#include <QWidget>
#include <unistd.h>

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

} // namespace

int main(int argc, char** argv) {
    brendok::BrendokApplication app(argc, argv);
    // Numbers with "." and our own date texts, whatever the desktop's locale says; Qt's own
    // captions in Romanian, and the calendars' month names through their own locale.
    QLocale::setDefault(QLocale::c());
    brendok::InstallQtRomanianTexts(&app);
    brendok::SingleInstance instance(QStringLiteral("Ordanix-") + QString::number(::getuid()));
    if (instance.anotherIsRunning())
        return 0;
    instance.onActivate(BringForward);

    brendok::DialogPrompter prompter;
    app.setErrorReporter(&prompter);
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
    return brendok::RunProgram(env);
}
