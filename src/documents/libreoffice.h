// LibreOffice run headless for conversions: a workbook to PDF (the printed paper), an old .xls
// template to .xlsx, and any conversion its command line offers. Every run loads the workbook
// with all formulas recomputed, so what comes out shows current totals.
#pragma once

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>

namespace brendok {

// The LibreOffice program to run. The environment variable BRENDOK_SOFFICE, when set, decides
// alone: the file it names, or none when it is empty or names no file or an empty one (so
// tests can do without LibreOffice). Otherwise "soffice" or "libreoffice" on PATH, then
// /usr/lib/libreoffice/program/soffice, then /opt/libreoffice*/program/soffice, newest first.
std::optional<std::filesystem::path> FindLibreOffice();

struct OfficeConversion {
    std::filesystem::path output; // the file written; set also on failure, to where it was due
    std::string failure;          // empty on success, else a sentence for the user saying why

    bool ok() const { return failure.empty(); }
};

// Runs `soffice --headless ... --convert-to <targetFilter> --outdir <outFolder> <input>` in the
// private profile profileFolder (prepared and locked for the run, see office_profile.h).
// targetFilter is what --convert-to takes: an extension, optionally ":<filter name>[:options]".
// The output is outFolder/<input's stem>.<extension>; a file of that name from before is
// removed first. Fails when LibreOffice is missing, the profile stays busy or the run outlasts
// `timeout` (LibreOffice and everything it started are then stopped), when it exits with an
// error, cannot load the input, or writes no new file.
OfficeConversion ConvertWithLibreOffice(const std::filesystem::path& input,
                                        const std::string& targetFilter,
                                        const std::filesystem::path& outFolder,
                                        const std::filesystem::path& profileFolder,
                                        std::chrono::seconds timeout = std::chrono::seconds(120));

// The run alone, for conversions that name their files otherwise (every sheet to CSV writes
// <stem>-<sheet name>.csv): the failure as above, except that it looks for no output file.
std::string RunLibreOfficeConversion(const std::filesystem::path& input,
                                     const std::string& targetFilter,
                                     const std::filesystem::path& outFolder,
                                     const std::filesystem::path& profileFolder,
                                     std::chrono::seconds timeout = std::chrono::seconds(120));

// The workbook as PDF beside it: same folder, same name, extension .pdf.
OfficeConversion ExportPdf(const std::filesystem::path& workbook,
                           const std::filesystem::path& profileFolder);

// A letter document (RTF) as PDF beside it, by Writer's filter. A campaign's letters run to
// thousands of pages (2,000 take LibreOffice over half a minute): they get ten minutes.
OfficeConversion ExportLettersPdf(const std::filesystem::path& letters,
                                  const std::filesystem::path& profileFolder);

// An old .xls workbook as .xlsx in outFolder, for the template engine, which reads only .xlsx.
OfficeConversion ConvertToXlsx(const std::filesystem::path& xlsFile,
                               const std::filesystem::path& outFolder,
                               const std::filesystem::path& profileFolder);

} // namespace brendok
