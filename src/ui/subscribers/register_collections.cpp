// The register window's collections: recording a collection for the current subscriber and
// cancelling the most recent one.
#include "collections/collection_documents.h"
#include "documents/receipt.h"
#include "documents/spreadsheet_export.h"
#include "engine/store_error.h"
#include "store/calendar.h"
#include "store/user_message.h"
#include "ui/collections/collection_dialog.h"
#include "ui/document_viewer.h"
#include "ui/progress_scope.h"
#include "ui/show_errors.h"
#include "ui/subscribers/register_window.h"
#include "ui/widget_text.h"

#include <QLabel>
#include <QPushButton>
#include <QTableView>

namespace brendok {

void RegisterWindow::addCollection() {
    const Subscriber* s = currentSubscriber();
    if (s == nullptr)
        return;
    // The first row counts as the newest document, so this relies on the grid's order; with no
    // documents the dialog gets day 0.
    const RegisterDocument* newest = m_documentsModel->rowAt(0);
    const int latestDay = newest ? newest->day : 0;
    const QString header = Q(s->nume) + " C.N.P. " + Q(s->cnp);
    if (!m_collectionDialog->ShowCollectionDialog(header, m_totalL->text(), latestDay))
        return;
    const RecordId idab = s->idab;
    RecordedCollection recorded;
    // The input is kept as a copy, since it decides after the save whether a document is printed.
    const CollectionInput input = m_collectionDialog->input();
    const bool ok = RunShowingErrors(m_ctx.prompter, "Incasarea nu a fost inregistrata",
                                     [&] { recorded = RecordCollection(m_ctx.ws, idab, input); });
    // Refreshed after a failure too; only a recorded collection has a document id to select.
    refreshDebits();
    refreshDocuments(ok ? recorded.idchit : RecordId());
    // The payer leaves with a receipt or a card slip; transfers and write-offs are printed
    // on demand.
    if (ok && (input.kind == DocumentKind::Receipt || input.kind == DocumentKind::CardPayment))
        printDocument(recorded.idchit);
}

// A document printed from the grid is marked as a duplicate, unlike the one printed right after
// its collection is recorded.
void RegisterWindow::printReceipt() {
    if (const RegisterDocument* d = currentDocument())
        printDocument(d->id, true);
}

// Has its own error handling, apart from the recording: when printing fails after a collection,
// the collection stays recorded and can be printed again from the grid.
void RegisterWindow::printDocument(RecordId idchit, bool duplicate) {
    RunShowingErrors(m_ctx.prompter, "Documentul nu a fost listat", [&] {
        SpreadsheetExport engine(m_ctx.ws.paths().tempFolder);
        const auto workbook = FillReceipt(m_ctx.ws, engine, m_ctx.admin, idchit.value(), duplicate);
        ShowDocument(m_ctx, workbook, m_ctx.admin.receiptsAsPdf);
    });
}

void RegisterWindow::cancelCollection() {
    const RegisterDocument* current = currentDocument();
    if (current == nullptr || currentSubscriber() == nullptr)
        return;
    const RegisterDocument document = *current;
    // The most recent valid document: the first one not cancelled.
    const int valid =
        m_documentsModel->find([](const RegisterDocument& d) { return d.cancelled != "X"; });
    // With the rows cancelled, valid, valid, `valid` is 1 and only that second row may be
    // cancelled; choosing the third is refused. Collections are thus undone strictly from the
    // newest back.
    const RegisterDocument* mostRecent = m_documentsModel->rowAt(valid);
    if (mostRecent == nullptr || mostRecent->id != document.id) {
        m_ctx.prompter.ask("Anulare incasare", {QString(), Q(CancellationRefusal())},
                           MessageButton::Ok, MessageKind::Error);
        return;
    }
    const QString date = Q(DateText(document.day));
    if (m_ctx.prompter.ask("Anulare incasare/plata",
                           {QString(), QStringLiteral("Doriti sa anulati ") + Q(document.kind) +
                                           " nr." + Q(document.number) + " / " + date + " ?"},
                           kYesNo, MessageKind::Warning) != MessageAnswer::Yes)
        return;
    const bool cancelled = RunShowingErrors(m_ctx.prompter, "Anularea nu a fost facuta", [&] {
        // Lives inside the body, so the pop-up is gone before either the failure or the success
        // message appears.
        ProgressScope progress("Anulare " + Q(document.kind) + "...");
        progress.popup().SetTotal(3);
        progress.popup().BeginProgress();
        // The callback moves the bar on, out of the total of 3 set above. A NoSubscriber result is
        // no exception by itself, so it is turned into one: RunShowingErrors then reports it and
        // `cancelled` becomes false.
        if (CancelCollection(m_ctx.ws, document.id, [&] { progress.popup().StepProgress(); }) ==
            Cancellation::NoSubscriber)
            throw UserMessage(NoSubscriberRefusal());
    });
    // The same document is selected again, now with its stored state, and the debits are read
    // again alongside it.
    refreshDocuments(document.id);
    refreshDebits();
    if (cancelled)
        m_ctx.prompter.ask("Anulare incasare", {QString(), "Incasarea/plata a fost anulata!"},
                           MessageButton::Ok, MessageKind::Information);
}

// Cancelling is offered for any current document not yet cancelled; whether it is the most recent
// valid one is checked only in cancelCollection. Printing needs just a non-empty grid, and
// printReceipt ignores a click with no current row.
void RegisterWindow::updateDocumentButtons() {
    const RegisterDocument* d = currentDocument();
    m_anulChit->setEnabled(d != nullptr && d->cancelled != "X");
    m_listChit->setEnabled(m_documentsModel->rowCount() > 0);
}

} // namespace brendok
