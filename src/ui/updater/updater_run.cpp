#include "ui/updater/updater_run.h"

#include "ui/prompter.h"
#include "ui/updater/update_dialog.h"
#include "ui/updater/update_popup.h"
#include "ui/updater/update_tray.h"
#include "updater/update_check.h"
#include "updater/update_version.h"

#include <QAction>
#include <QLabel>
#include <QProgressBar>
#include <system_error>

namespace brendok::updater {

UpdaterRun::UpdaterRun(UpdaterSetup setup, UpdaterWindows windows)
    : m_setup(std::move(setup)), m_windows(windows) {
    connect(&m_windows.tray.startDelayTimer(), &QTimer::timeout, this,
            &UpdaterRun::afterStartDelay);
    connect(&m_windows.dialog.checkTimer(), &QTimer::timeout, this, &UpdaterRun::check);
    connect(&m_windows.popup.closeTimer(), &QTimer::timeout, this, &UpdaterRun::end);
    connect(m_windows.tray.stopAction(), &QAction::triggered, this, &UpdaterRun::closeFromMenu);
}

// The bar moves a place and the icon's tooltip counts with every block; a stop from the menu
// is seen between blocks.
BlockDownloadHooks UpdaterRun::progressHooks() {
    QProgressBar* bar = m_windows.popup.progressBar();
    BlockDownloadHooks hooks;
    hooks.started = [bar] { bar->setValue(0); };
    hooks.blockWritten = [this, bar](int blocks) {
        bar->setValue(bar->value() + 1);
        m_windows.tray.setTip(QStringLiteral("Am preluat %1Kb...").arg(blocks));
    };
    hooks.stopRequested = [this] { return m_stop; };
    hooks.finishing = [this] {
        m_windows.tray.setTip(QStringLiteral("Finalizare actualizare..."));
    };
    return hooks;
}

void UpdaterRun::afterStartDelay() {
    m_windows.tray.startDelayTimer().stop();
    const auto parameters = UpdateParametersFrom(m_setup.arguments);
    if (!parameters) {
        m_setup.quit();
        return;
    }
    m_parameters = *parameters;
    m_windows.dialog.checkTimer().start();
}

void UpdaterRun::check() {
    m_windows.dialog.checkTimer().stop();
    m_checkStarted = true;
    m_stop = false;
    m_windows.popup.statusLine()->setText(UpdateStatusText(kUpdateOffered));
    m_windows.popup.progressBar()->setValue(0);
    const BlockDownloadHooks hooks = progressHooks();
    const std::filesystem::path folder = m_setup.executable.parent_path();
    const UpdateOffer offer =
        FetchUpdateOffer(m_setup.host, m_parameters, folder, m_setup.options, hooks);
    if (m_closing)
        return;
    m_status = offer.status;
    showOffer(offer);
    if (m_status == kUpdateOffered && !downloadOffer(offer))
        return; // stays in the notification area until closed from its menu
    m_windows.popup.closeTimer().start();
}

void UpdaterRun::showOffer(const UpdateOffer& offer) {
    m_windows.dialog.installedVersion()->setText(
        QString::fromStdString(FormatVersion(ParseVersion(m_parameters.version))));
    if (offer.newestVersion)
        m_windows.dialog.offeredVersion()->setText(
            QString::fromStdString(FormatVersion(*offer.newestVersion)));
    m_windows.dialog.setNotes(offer.notes);
    QProgressBar* bar = m_windows.popup.progressBar();
    if (offer.sizeBlocks)
        bar->setMaximum(*offer.sizeBlocks);
    m_windows.popup.statusLine()->setText(UpdateStatusText(offer.status));
    bar->setValue(bar->maximum());
    // Every check runs at the program's start, unasked: a failed one (no internet, most often)
    // is not worth a pop-up over the clerk's work; the icon's tip says it.
    if (offer.status != kUpdateOffered && offer.status != kUpToDate) {
        m_windows.tray.setTip(QString::fromUtf8(UpdateStatusText(offer.status)));
        return;
    }
    m_windows.popup.showGrowing();
}

// Asks, and downloads when the user agrees; false when the download failed.
bool UpdaterRun::downloadOffer(const UpdateOffer& offer) {
    if (m_windows.dialog.exec() != QDialog::Accepted)
        return true;
    const std::filesystem::path target =
        UpdateTarget(offer, m_setup.executable.parent_path(), m_parameters.install);
    const BlockDownloadHooks hooks = progressHooks();
    const UpdateExpectation expected{m_parameters.product, ParseVersion(m_parameters.version),
                                     m_parameters.install};
    m_status = target.empty()
                   ? kConnectionError
                   : DownloadVerifiedUpdate(offer, expected, target, m_setup.publisherKey,
                                            m_setup.options, hooks);
    if (m_closing)
        return false;
    if (m_status != kUpdateOffered) {
        m_windows.prompter.ask(QStringLiteral("Actualizare program"),
                               {QString(), "Eroare la actualizare!"}, MessageButton::Ok,
                               MessageKind::Error);
        m_windows.popup.hide();
        return false;
    }
    m_windows.prompter.ask(QStringLiteral("Actualizare program"),
                           {"Redeschideti programul pentru a fi actualizat!"}, MessageButton::Ok,
                           MessageKind::Warning);
    return true;
}

void UpdaterRun::closeFromMenu() {
    if (!m_checkStarted)
        m_windows.dialog.checkTimer().stop();
    else
        m_stop = true;
    m_closing = true;
    m_windows.tray.setTip(QStringLiteral("Inchidere Actualizare."));
    // The updater's file stays; brendok writes it anew at its next start.
    m_setup.quit();
}

void UpdaterRun::end() {
    m_windows.popup.closeTimer().stop();
    m_windows.popup.hide();
    // The program may delete its own file while it runs here; nothing else needs to wait.
    std::error_code ec;
    std::filesystem::remove(m_setup.executable, ec);
    m_setup.quit();
}

} // namespace brendok::updater
