// novatrix: the updater that brendok writes next to itself and starts at every start. It sits
// in the notification area, asks the update service whether a newer version exists, and
// fetches it when the user agrees. One runs per user; a second brings the first forward.
#include "ui/dialog_prompter.h"
#include "ui/program_icon.h"
#include "ui/single_instance.h"
#include "ui/updater/update_dialog.h"
#include "ui/updater/update_popup.h"
#include "ui/updater/update_tray.h"
#include "ui/updater/updater_run.h"
#include "updater/update_signature.h"
#include "updater/updater_program.h"
#include "utilities/service_hosts.h"

#include <QApplication>
#include <QLocale>
#include <QToolTip>

namespace {

void BringForward(QWidget& popup) {
    if (!popup.isVisible())
        return;
    if (popup.isMinimized())
        popup.showNormal();
    popup.raise();
    popup.activateWindow();
}

// Hints stay 5 seconds on a white background, as in the program.
void StyleHints(QApplication& app) {
    QPalette hints = QToolTip::palette();
    hints.setColor(QPalette::ToolTipBase, Qt::white);
    QToolTip::setPalette(hints);
    app.setStyleSheet(QStringLiteral("QToolTip { background: white; }"));
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Actualizare"));
    QApplication::setApplicationDisplayName(QStringLiteral("Actualizare"));
    QApplication::setWindowIcon(brendok::ProgramIcon());
    // The notification area keeps the updater alive with no window shown.
    QApplication::setQuitOnLastWindowClosed(false);
    QLocale::setDefault(QLocale::c());
    StyleHints(app);

    const std::filesystem::path self = QCoreApplication::applicationFilePath().toStdString();
    const std::filesystem::path folder = self.parent_path();
    brendok::SingleInstance instance(brendok::UpdaterInstanceKey(folder));
    if (instance.anotherIsRunning())
        return 0;

    brendok::updater::UpdaterTray tray;
    brendok::updater::UpdatePopup popup;
    brendok::updater::UpdateDialog dialog;
    brendok::DialogPrompter prompter;
    prompter.setRichText(true);
    instance.onActivate([&popup] { BringForward(popup); });

    const brendok::ServiceHosts hosts = brendok::ReadServiceHosts(folder);
    brendok::updater::UpdaterSetup setup;
    setup.executable = self;
    for (const QString& argument : QCoreApplication::arguments().mid(1))
        setup.arguments.push_back(argument.toStdString());
    setup.host = hosts.updates;
    setup.options = brendok::DownloadOptionsFor(hosts);
    setup.publisherKey = brendok::PublisherKey(folder);
    setup.quit = [] { QCoreApplication::exit(0); };
    brendok::updater::UpdaterRun run(std::move(setup), {tray, popup, dialog, prompter});
    return app.exec();
}
