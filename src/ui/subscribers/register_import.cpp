// The register window's offer to fill an empty register from an agricultural-register backup:
// the questions, the pop-up while it unpacks and imports, and what it tells the clerk.
#include "platform/delete_folder.h"
#include "subscribers/agricultural_import.h"
#include "ui/date_dialog.h"
#include "ui/progress_scope.h"
#include "ui/show_errors.h"
#include "ui/subscribers/register_window.h"

#include <memory>

namespace brendok {

namespace {

UnpackedBackup Unpack(const Workspace& ws, const QString& archive) {
    ProgressScope progress;
    const PassProgress hooks = progress.hooks();
    return UnpackRegisterBackup(ws, std::filesystem::path(archive.toStdString()), &hooks);
}

// Tells why an unpacked backup cannot be imported; false when it can.
bool RefusedBackup(Prompter& prompter, UnpackOutcome outcome) {
    switch (outcome) {
    case UnpackOutcome::Unpacked:
        return false;
    case UnpackOutcome::ArchiveUnreadable:
        prompter.ask("Dezarhivare date R.A.", {QString(), "Salvarea nu poate fi deschisa!"},
                     MessageButton::Ok, MessageKind::Error);
        return true;
    case UnpackOutcome::NotAgriculturalBackup:
        prompter.ask("Verificare salvare R.A.",
                     {QString(), "Salvarea nu contine datele din Reg.Agricol!"}, MessageButton::Ok,
                     MessageKind::Error);
        return true;
    }
    return true;
}

void TellImportResult(Prompter& prompter, const ImportResult& result) {
    switch (result.outcome) {
    case ImportOutcome::Imported:
        prompter.ask("Preluare date Reg.Agricol",
                     {QString(), "Abonatii au fost adaugati cu succes!"}, MessageButton::Ok,
                     MessageKind::Information);
        break;
    case ImportOutcome::NoHouseholds:
        prompter.ask(
            "Preluare date Reg.Agr.",
            {QString(), QString("Nu exista gospodarii pe Tip 1 in anul %1 !").arg(result.year)},
            MessageButton::Ok, MessageKind::Error);
        break;
    case ImportOutcome::RegisterNotEmpty:
        // Another workstation filled the register meanwhile: the window shows its subscribers.
        break;
    }
}

} // namespace

void RegisterWindow::ImportAgriculturalRegister() {
    Prompter& prompter = m_ctx.prompter;
    if (prompter.ask("Preluare date din Reg.Agr.",
                     {QString(), "Doriti preluarea datelor dintr-o salvare din Registrul Agricol?"},
                     kYesNo, MessageKind::Confirmation) != MessageAnswer::Yes)
        return;
    const QString archive = m_ctx.desktop.ChooseFileToOpen(
        this, {"Alegeti o salvare din Reg.Agricol", "Salvare Reg.Agricol (*.rg3)", "rg3"});
    if (archive.isEmpty())
        return;

    const UnpackedBackup unpacked = Unpack(m_ctx.ws, archive);
    // The unpacked backup holds every household's personal codes: it goes when the import
    // ends, whichever way.
    const FolderRemovedAtEnd removed(unpacked.folder);
    if (RefusedBackup(prompter, unpacked.outcome))
        return;

    // The run's date dialog when there is one, so it proposes the date chosen last.
    std::unique_ptr<DateDialog> ownDialog;
    if (!m_ctx.reportDialogs)
        ownDialog = std::make_unique<DateDialog>(m_ctx.ws.clock(), this);
    DateDialog& dates = ownDialog ? *ownDialog : m_ctx.dateDialog();
    if (!dates.ChooseDate("Preluare date R.A."))
        return;

    ImportResult result;
    const bool done =
        RunShowingErrors(prompter, "Datele din Registrul Agricol nu au fost preluate", [&] {
            ProgressScope progress;
            const PassProgress hooks = progress.hooks();
            result = ImportRegisterHouseholds(m_ctx.ws, unpacked.folder, dates.chosenDay(), &hooks);
        });
    if (done)
        TellImportResult(prompter, result);
}

} // namespace brendok
