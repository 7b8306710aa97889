#include "ui/document_viewer.h"

#include "documents/libreoffice.h"
#include "documents/rtf_replace.h"
#include "ui/progress_scope.h"
#include "ui/widget_text.h"

namespace brendok {

void ShowDocument(AppContext& ctx, const std::filesystem::path& workbook, bool asPdf) {
    if (asPdf) {
        const OfficeConversion pdf = ExportPdf(workbook, ctx.ws.paths().officeProfile);
        if (pdf.failure.empty()) {
            OpenDocumentFile(ctx.desktop, pdf.output);
            return;
        }
        ctx.prompter.ask("Listare",
                         {QString(), "Nu am putut face documentul PDF:", Q(pdf.failure),
                          "Documentul se deschide ca foaie de calcul."},
                         MessageButton::Ok, MessageKind::Warning);
    }
    OpenDocumentFile(ctx.desktop, workbook);
}

bool OpenDocumentFile(Desktop& desktop, const std::filesystem::path& file) {
    RtfDocument opener;
    opener.setRTFDest(file);
    // A path is passed as it is: the letters shown to the user (ș for ş) are not its letters.
    return opener.OpenDocument([&desktop](const std::filesystem::path& p) {
        return desktop.OpenDocument(QString::fromStdString(p.string()));
    });
}

} // namespace brendok
