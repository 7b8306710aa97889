/*
 * Writes the letters of the given acts into a new RTF file in the temporary folder and opens them,
 * as a PDF when asked. PrintCampaignLetters names and fills the file, then ShowLetters converts or
 * opens it. Both run inside RunShowingErrors, so a failure in either step is told under the
 * caller's heading.
 */
#include "ui/enforcement/campaign_prints.h"

#include "documents/libreoffice.h"
#include "enforcement/campaign_letters.h"
#include "engine/store_error.h"
#include "platform/work_files.h"
#include "store/user_message.h"
#include "ui/document_viewer.h"
#include "ui/progress_scope.h"
#include "ui/show_errors.h"
#include "ui/widget_text.h"

namespace brendok {
namespace {

// An empty failure text means the PDF was made. Otherwise the clerk is warned and control falls
// through to opening the RTF file.
void ShowLetters(AppContext& ctx, const std::filesystem::path& letters, bool asPdf) {
    if (asPdf) {
        const OfficeConversion pdf = ExportLettersPdf(letters, ctx.ws.paths().officeProfile);
        if (pdf.failure.empty()) {
            OpenDocumentFile(ctx.desktop, pdf.output);
            return;
        }
        ctx.prompter.ask("Listare",
                         {QString(), "Nu am putut face documentul PDF:", Q(pdf.failure),
                          "Scrisorile se deschid ca document RTF."},
                         MessageButton::Ok, MessageKind::Warning);
    }
    OpenDocumentFile(ctx.desktop, letters);
}

} // namespace

void PrintCampaignLetters(AppContext& ctx, const std::vector<ActRow>& acts, bool asPdf,
                          const QString& failure) {
    const std::filesystem::path& temp = ctx.ws.paths().tempFolder;
    RunShowingErrors(ctx.prompter, failure, [&] {
        const std::filesystem::path letters = TempFileName(temp, "Campanie", ".rtf");
        if (letters.empty())
            throw UserMessage("Nu pot crea un fisier nou in " + temp.string() + ".",
                              StoreErrorKind::NoAccess);
        // Lives until the lambda ends, so it also covers the PDF conversion in ShowLetters.
        ProgressScope progress;
        const PassProgress steps = progress.hooks();
        WriteCampaignLetters(ctx.ws, ctx.admin, acts, letters, &steps);
        ShowLetters(ctx, letters, asPdf);
    });
}

} // namespace brendok
