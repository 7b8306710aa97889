// Running LibreOffice's conversions through QProcess: arguments as a list (no shell), a private
// profile, a time limit that stops LibreOffice with every process it started.
#include "documents/libreoffice.h"

#include "documents/office_profile.h"
#include "text/ascii_case.h"

#include <QProcess>
#include <QString>
#include <QStringList>
#include <system_error>

#ifdef Q_OS_UNIX
#include <csignal>
#include <unistd.h>
#endif

namespace brendok {
namespace {

// Each sentence doubles as the error signal: the functions below return it as a std::string and an
// empty string means success, so none of these may be empty.
const char kNotInstalled[] = "LibreOffice nu este instalat pe acest calculator.";
const char kProfileFailed[] = "Nu se poate pregati dosarul de lucru pentru LibreOffice.";
const char kBusy[] = "LibreOffice este ocupat cu o alta conversie; incercati din nou.";
const char kNotStarted[] = "LibreOffice nu a putut fi pornit.";
const char kTimedOut[] = "LibreOffice nu a terminat conversia in timpul permis.";
const char kExitedWithError[] = "LibreOffice s-a oprit cu o eroare.";
const char kCannotLoad[] = "LibreOffice nu a putut deschide fisierul.";
const char kNoOutput[] = "LibreOffice nu a scris fisierul rezultat.";
const char kOutputIsInput[] = "LibreOffice ar scrie rezultatul peste fisierul de intrare.";

// What LibreOffice prints, exiting 0, when no filter can read the input.
const char kLoadErrorText[] = "source file could not be loaded";

// Network shares keep modification times to 2 seconds.
constexpr auto kTimestampSlack = std::chrono::seconds(2);

// Goes through UTF-16, the form QString holds, so no narrow encoding has to be assumed for names
// with letters outside ASCII.
QString ToQString(const std::filesystem::path& path) {
    return QString::fromStdU16String(path.u16string());
}

// "pdf:calc_pdf_Export" gives "pdf"; without a colon find() returns npos and the whole text is the
// extension.
std::string ExtensionOf(const std::string& targetFilter) {
    return targetFilter.substr(0, targetFilter.find(':'));
}

QStringList ConversionArguments(const std::filesystem::path& input, const std::string& targetFilter,
                                const std::filesystem::path& outFolder,
                                const std::filesystem::path& profileFolder) {
    // The input has to stay last: the insertion below counts on it, putting the extra option at
    // index 10 of 11 and moving the input to 11. Both paths are made absolute so that they do not
    // depend on the directory the child runs in.
    QStringList arguments = {
        "--headless",
        "--norestore",
        "--nologo",
        "--nolockcheck",
        "--nodefault",
        QString::fromStdString("-env:UserInstallation=" + OfficeProfileUrl(profileFolder)),
        "--convert-to",
        QString::fromStdString(targetFilter),
        "--outdir",
        ToQString(std::filesystem::absolute(outFolder)),
        ToQString(std::filesystem::absolute(input))};
    // Where Writer is installed too, a file that only claims to be a workbook would open as a
    // text document and come out as a PDF of its bytes: a workbook is read as nothing else.
    if (EqualsNoCase(input.extension().string(), ".xlsx"))
        arguments.insert(arguments.size() - 1, "--infilter=Calc MS Excel 2007 XML");
    return arguments;
}

// LibreOffice starts as a script that runs a launcher that runs the program: in a process
// group of their own, a time-out can stop all three.
void StartInOwnGroup(QProcess& process) {
#ifdef Q_OS_UNIX
    // Runs in the child between fork and exec, where only async-signal-safe calls are allowed. The
    // child becomes leader of a group numbered by its own pid, which is the number StopGroup
    // signals. It takes effect only if set before start().
    process.setChildProcessModifier([] { ::setpgid(0, 0); });
#else
    (void)process;
#endif
}

void StopGroup(QProcess& process) {
#ifdef Q_OS_UNIX
    // A negative pid addresses the whole group. The test matters because processId() is 0 when
    // nothing runs, and kill(0, ...) would hit this program's own group.
    if (process.processId() > 0)
        ::kill(-static_cast<pid_t>(process.processId()), SIGKILL);
#endif
    // Where there are no process groups this stops the started process alone. The wait, at most 10
    // seconds, lets QProcess collect the ended child.
    process.kill();
    process.waitForFinished(10000);
}

std::string RunOffice(const std::filesystem::path& program, const QStringList& arguments,
                      std::chrono::milliseconds timeout) {
    QProcess process;
    process.setProgram(ToQString(program));
    process.setArguments(arguments);
    // With both streams merged, the search for the load error below finds it whichever one it was
    // printed on.
    process.setProcessChannelMode(QProcess::MergedChannels);
    StartInOwnGroup(process);
    process.start();
    // Starting has its own limit of 30 seconds; the caller's timeout counts only from here on, in
    // milliseconds (120 s becomes 120000).
    if (!process.waitForStarted(30000))
        return kNotStarted;
    if (!process.waitForFinished(static_cast<int>(timeout.count()))) {
        StopGroup(process);
        return kTimedOut;
    }
    // The exit code means something only after a normal exit, so the status is tested first.
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return kExitedWithError;
    if (process.readAll().contains(kLoadErrorText))
        return kCannotLoad;
    return "";
}

// A missing file sets the error and counts as not written. With the slack, a run started at
// 12:00:01.5 accepts a file stamped 12:00:00, but also one really written up to two seconds
// before, which is why the caller deletes the old output first.
bool WrittenSince(const std::filesystem::path& file, std::filesystem::file_time_type start) {
    std::error_code error;
    const auto written = std::filesystem::last_write_time(file, error);
    return !error && std::filesystem::is_regular_file(file, error) &&
           written + kTimestampSlack >= start;
}

} // namespace

std::string RunLibreOfficeConversion(const std::filesystem::path& input,
                                     const std::string& targetFilter,
                                     const std::filesystem::path& outFolder,
                                     const std::filesystem::path& profileFolder,
                                     std::chrono::seconds timeout) {
    const auto program = FindLibreOffice();
    if (!program)
        return kNotInstalled;
    // Held until the function returns, so it covers both preparing the profile and the run. The
    // timeout applies to the wait and again to the run: with 120 s a call can take about 240 s.
    OfficeProfileLock lock(profileFolder, timeout);
    if (!lock.held())
        return kBusy;
    // Done only under the lock, because the profile's settings file is read, changed and written
    // back.
    try {
        PrepareOfficeProfile(profileFolder);
    } catch (const std::exception&) {
        return kProfileFailed;
    }
    std::error_code ignored;
    std::filesystem::create_directories(outFolder, ignored);
    return RunOffice(*program, ConversionArguments(input, targetFilter, outFolder, profileFolder),
                     timeout);
}

OfficeConversion ConvertWithLibreOffice(const std::filesystem::path& input,
                                        const std::string& targetFilter,
                                        const std::filesystem::path& outFolder,
                                        const std::filesystem::path& profileFolder,
                                        std::chrono::seconds timeout) {
    OfficeConversion result;
    // The extension is appended, not replaced, so a stem with a dot survives: "a.b.xls" becomes
    // "a.b.xlsx", not "a.xlsx".
    result.output = outFolder / input.stem();
    result.output += "." + ExtensionOf(targetFilter);
    std::error_code error;
    // Compares the files themselves, not how the paths are spelled, and is false when the output
    // does not exist yet. It must come before the removal, which would otherwise delete the input.
    if (std::filesystem::equivalent(input, result.output, error)) {
        result.failure = kOutputIsInput;
        return result;
    }
    // An old file of that name must not pass for the new one, nor outlive a failed run.
    std::filesystem::remove(result.output, error);
    // Read from the file clock so that it can be compared with last_write_time.
    const auto start = std::filesystem::file_time_type::clock::now();
    result.failure =
        RunLibreOfficeConversion(input, targetFilter, outFolder, profileFolder, timeout);
    // Looked at only after a run without failure, so an earlier, more exact reason is kept.
    if (result.ok() && !WrittenSince(result.output, start))
        result.failure = kNoOutput;
    return result;
}

OfficeConversion ExportPdf(const std::filesystem::path& workbook,
                           const std::filesystem::path& profileFolder) {
    // A bare name such as "a.xlsx" has an empty parent path; "." stands for the current folder
    // then.
    const std::filesystem::path folder =
        workbook.has_parent_path() ? workbook.parent_path() : std::filesystem::path(".");
    return ConvertWithLibreOffice(workbook, "pdf:calc_pdf_Export", folder, profileFolder);
}

OfficeConversion ExportLettersPdf(const std::filesystem::path& letters,
                                  const std::filesystem::path& profileFolder) {
    const std::filesystem::path folder =
        letters.has_parent_path() ? letters.parent_path() : std::filesystem::path(".");
    // The ten minutes also bound the wait for a busy profile, not just the run.
    return ConvertWithLibreOffice(letters, "pdf:writer_pdf_Export", folder, profileFolder,
                                  std::chrono::minutes(10));
}

// An input that already is the .xlsx of that name in outFolder is refused, not overwritten.
OfficeConversion ConvertToXlsx(const std::filesystem::path& xlsFile,
                               const std::filesystem::path& outFolder,
                               const std::filesystem::path& profileFolder) {
    return ConvertWithLibreOffice(xlsFile, "xlsx:Calc MS Excel 2007 XML", outFolder, profileFolder);
}

} // namespace brendok
