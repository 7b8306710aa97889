#include "ui/document_viewer.h"

#include "documents/libreoffice.h"
#include "ui/progress_scope.h"
#include "ui/widget_text.h"

namespace brendok {

void ShowDocument(AppContext& ctx, const std::filesystem::path& workbook, bool asPdf) {
    if (asPdf) {
        const OfficeConversion pdf = ExportPdf(workbook, ctx.ws.paths().tempFolder / "LibreOffice");
        if (pdf.failure.empty()) {
            ctx.desktop.OpenDocument(Q(pdf.output.string()));
            return;
        }
        ctx.prompter.Mesaj("Listare",
                           "\rNu am putut face documentul PDF:\r" + Q(pdf.failure) +
                               "\rDocumentul se deschide ca foaie de calcul.",
                           kOk, kWarning);
    }
    ctx.desktop.OpenDocument(Q(workbook.string()));
}

} // namespace brendok
