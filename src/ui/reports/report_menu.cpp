/*
 * Each function here turns one report request into a workbook on screen. Where a report needs a
 * period or a year, that is settled first, and a cancelled choice ends the call before anything is
 * made. The function then hands MakeAndShow a callback that builds the report; MakeAndShow
 * supplies the spreadsheet engine and the progress hooks, opens the result and turns an exception
 * into a message, so a callback neither shows nor catches anything.
 */
#include "ui/reports/report_menu.h"

#include "documents/spreadsheet_export.h"
#include "enforcement/acts.h"
#include "reports/report_papers.h"
#include "ui/document_viewer.h"
#include "ui/period_dialog.h"
#include "ui/progress_scope.h"
#include "ui/show_errors.h"
#include "ui/widget_text.h"
#include "ui/year_dialog.h"

#include <QCoreApplication>

namespace brendok {
namespace {

// Runs `make` with the progress pop-up up and the window breathing, then opens what it made;
// a failure is shown as `failed`.
void MakeAndShow(AppContext& ctx, const QString& failed,
                 const std::function<std::optional<std::filesystem::path>(
                     SpreadsheetExport&, const PassProgress&)>& make) {
    // The engine and the pop-up live inside the body, so an exception destroys both before
    // RunShowingErrors presents its message. ShowDocument runs in here too: a workbook that was
    // made but cannot be opened is also reported as `failed`.
    RunShowingErrors(ctx.prompter, failed, [&] {
        SpreadsheetExport engine(ctx.ws.paths().tempFolder);
        ProgressScope progress;
        engine.setBreather([] { QCoreApplication::processEvents(); });
        const PassProgress steps = progress.hooks();
        // An empty result opens nothing and raises no error; a caller that wants to explain it
        // must notice it in its own callback, as ShowActSummary does.
        if (const auto workbook = make(engine, steps))
            ShowDocument(ctx, *workbook, false);
    });
}

} // namespace

void ShowSubscriberList(AppContext& ctx) {
    MakeAndShow(ctx, "Lista abonatilor nu a fost listata",
                [&](SpreadsheetExport& engine, const PassProgress&) {
                    return PrintSubscriberList(ctx.ws, engine);
                });
}

void ShowCollectionsBordereau(AppContext& ctx) {
    PeriodDialog& period = ctx.periodDialog();
    if (!period.ChoosePeriod("Borderou Incasari"))
        return;
    MakeAndShow(ctx, "Borderoul incasarilor nu a fost listat",
                [&](SpreadsheetExport& engine, const PassProgress&) {
                    return PrintCollectionsBordereau(ctx.ws, engine, ctx.admin.unitName,
                                                     period.startDay(), period.endDay());
                });
}

void ShowBalance(AppContext& ctx) {
    MakeAndShow(ctx, "Bilantul nu a fost listat",
                [&](SpreadsheetExport& engine, const PassProgress& steps) {
                    // The one report here that passes the progress hooks on; the other callbacks
                    // leave that parameter unused.
                    return PrintBalance(ctx.ws, engine, ctx.admin.unitName, &steps);
                });
}

void ShowActSummary(AppContext& ctx, bool notices) {
    const QString title = notices ? "Centralizator Instiintari" : "Centralizator Somatii/Titluri";
    PeriodDialog& period = ctx.periodDialog();
    if (!period.ChoosePeriod(title))
        return;
    // Set only when the report was made and came back empty. After an exception it stays false, so
    // the user reads the failure alone and not "no acts" as well.
    bool none = false;
    MakeAndShow(ctx, "Centralizatorul nu a fost listat",
                [&](SpreadsheetExport& engine, const PassProgress&) {
                    auto summary = PrintActSummary(
                        ctx.ws, engine, ctx.admin.unitName, notices ? kNoticeAct : kSummonsAct,
                        title.toStdString(), period.startDay(), period.endDay());
                    none = !summary;
                    return summary;
                });
    // Asked after MakeAndShow has returned, when the progress pop-up is already gone.
    if (none)
        ctx.prompter.ask(title, {QString(), Q(NoActsInPeriod())}, MessageButton::Ok,
                         MessageKind::Error);
}

void ShowCollectionsByYear(AppContext& ctx) {
    YearDialog& dialog = ctx.yearDialog();
    std::vector<int> years;
    if (!RunShowingErrors(ctx.prompter, "Anii incasarilor nu au putut fi cititi",
                          [&] { years = PaidDebitYears(ctx.ws); }))
        return;
    // The newest year is offered first, and chosen.
    dialog.setYears(years);
    // With no years to offer, the dialog still opens but nothing is selected beforehand.
    if (!years.empty())
        dialog.selectYear(years.front());
    if (!dialog.ChooseYear("Centralizator incasari"))
        return;
    MakeAndShow(ctx, "Centralizatorul incasarilor nu a fost listat",
                [&](SpreadsheetExport& engine, const PassProgress&) {
                    return PrintCollectionsByYear(ctx.ws, engine, ctx.admin.unitName,
                                                  dialog.chosenYear());
                });
}

} // namespace brendok
