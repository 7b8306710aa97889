/*
 * Copies a finished file to where the user asked, converting it to PDF first if need be, and reads
 * the dates that commands require. Both functions report failure by throwing, which
 * RunOnDataFolder turns into a message.
 */
#include "cli/delivery.h"

#include "documents/libreoffice.h"
#include "store/calendar.h"
#include "store/workspace.h"

#include <ostream>
#include <stdexcept>

namespace brendok::cli {

void Deliver(const Workspace& ws, const std::filesystem::path& workbook, bool pdf,
             const std::filesystem::path& out, std::ostream& output) {
    std::filesystem::path result = workbook;
    if (pdf) {
        const OfficeConversion conversion = ExportPdf(workbook, ws.paths().officeProfile);
        if (!conversion.failure.empty())
            throw std::runtime_error(conversion.failure);
        result = conversion.output;
    }
    // Replaces an existing file, so a command can be repeated with the same --out. The path is
    // printed only after the copy has succeeded.
    std::filesystem::copy_file(result, out, std::filesystem::copy_options::overwrite_existing);
    output << out.string() << '\n';
}

int DayOption(const Options& options, const std::string& name) {
    const auto text = options.value(name);
    const int day = text ? DayNumberFromIso(*text) : 0;
    // One test covers both a missing option and a text that is no date.
    if (day == 0)
        throw std::invalid_argument(name + " needs a date (YYYY-MM-DD)");
    return day;
}

} // namespace brendok::cli
