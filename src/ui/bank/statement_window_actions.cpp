// The review window's two actions on the whole statement: recording the credits that have a
// subscriber, and the paper of those that have none.
#include "bank/unmatched_credits_paper.h"
#include "documents/spreadsheet_export.h"
#include "ui/bank/statement_window.h"
#include "ui/document_viewer.h"
#include "ui/progress_scope.h"
#include "ui/show_errors.h"
#include "ui/widget_text.h"

#include <QCoreApplication>

namespace brendok {

void StatementWindow::recordCredits() {
    const RecordTotal total = TotalToRecord(m_lines);
    if (!m_file || total.count == 0)
        return;
    const QString question = QString("Inregistrati %1 incasari prin virament bancar, total %2 lei?")
                                 .arg(total.count)
                                 .arg(Q(total.sum.fixed2()));
    if (m_ctx.prompter.ask("Extras bancar", {question}, kYesNo, MessageKind::Confirmation) !=
        MessageAnswer::Yes)
        return;
    std::vector<ImportedCredit> planned;
    for (const ReviewLine& line : m_lines)
        planned.push_back(line.credit);
    std::vector<ImportedCredit> recorded;
    if (RunShowingErrors(m_ctx.prompter, "Incasarile nu au fost inregistrate", [&] {
            ProgressScope progress;
            const PassProgress steps = progress.hooks();
            recorded = RecordImport(m_ctx.ws, planned, ClerkChoices(m_lines), &steps);
        }))
        RunShowingErrors(m_ctx.prompter, "Conturile platitorilor nu au fost retinute",
                         [&] { confirmIbans(recorded); });
    // What is in the tables now: the credits just recorded show as recorded before.
    plan();
}

// A payer's IBAN is remembered for the subscriber the clerk gave the credit to through the
// picker (a new one, or the one proposed, which confirms it), once the collection is recorded:
// the next statement then finds that subscriber by the IBAN alone. Proposals the clerk merely
// let through are not confirmations.
void StatementWindow::confirmIbans(const std::vector<ImportedCredit>& recorded) {
    for (const ReviewLine& line : m_lines) {
        if (!line.picked || line.credit.entry.payerIban.empty() || line.index >= recorded.size() ||
            recorded[line.index].outcome != CreditOutcome::Recorded)
            continue;
        if (line.credit.match.rule == MatchRule::ConfirmedIban &&
            line.credit.match.subscriber == line.chosen)
            continue;
        ConfirmIban(m_ctx.ws, line.credit.entry.payerIban, line.chosen);
    }
}

void StatementWindow::exportUnmatched() {
    std::vector<StatementEntry> credits;
    for (const ReviewLine& line : m_lines)
        if (line.unmatched())
            credits.push_back(line.credit.entry);
    if (!m_file || credits.empty())
        return;
    RunShowingErrors(m_ctx.prompter, "Lista incasarilor nepotrivite nu a fost facuta", [&] {
        SpreadsheetExport engine(m_ctx.ws.paths().tempFolder);
        engine.setBreather([] { QCoreApplication::processEvents(); });
        const auto workbook =
            PrintUnmatchedCredits(m_ctx.ws, engine, m_ctx.admin.unitName, m_file->path, credits);
        ShowDocument(m_ctx, workbook, false);
    });
}

} // namespace brendok
