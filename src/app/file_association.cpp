// The .bdk association through XDG files.
#include "app/file_association.h"

#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <spawn.h>
#include <sstream>
#include <sys/wait.h>

// Handed to posix_spawnp so that the tools run with this program's environment.
extern char** environ;

namespace brendok {

namespace {

std::string ReadAll(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Writes `text` unless the file already holds it; true when it wrote.
bool WriteIfDifferent(const std::filesystem::path& file, const std::string& text) {
    // A missing or unreadable file reads as empty text, which differs from the non-empty texts
    // passed here, so it leads to a write.
    if (ReadAll(file) == text)
        return false;
    std::error_code ec;
    std::filesystem::create_directories(file.parent_path(), ec);
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << text;
    return static_cast<bool>(out);
}

// Runs a desktop database tool with its arguments (no shell), ignoring any failure.
void RunQuietly(const char* tool, const std::string& argument) {
    // The argument array takes pointers to modifiable characters, so the tool name and argument
    // are copied into local strings that outlive the call.
    std::string name = tool;
    std::string arg = argument;
    char* argv[] = {name.data(), arg.data(), nullptr};
    posix_spawn_file_actions_t quiet;
    ::posix_spawn_file_actions_init(&quiet);
    ::posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
    ::posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    // The tool is looked up in PATH. A non-zero result, as when it is not installed, means there
    // is no child to wait for.
    if (::posix_spawnp(&pid, tool, &quiet, nullptr, argv, environ) == 0) {
        // Waiting keeps the child from staying behind as a zombie, and start-up pauses until the
        // tool ends. Its exit status is not looked at.
        int status = 0;
        ::waitpid(pid, &status, 0);
    }
    ::posix_spawn_file_actions_destroy(&quiet);
}

// Desktop entries quote arguments with double quotes and backslashes.
std::string DesktopQuote(const std::string& path) {
    // The path /opt/a$b comes out as "/opt/a\$b", with the quotes included.
    std::string out = "\"";
    for (char c : path) {
        if (c == '"' || c == '`' || c == '$' || c == '\\')
            out += '\\';
        out += c;
    }
    return out + "\"";
}

} // namespace

std::filesystem::path UserDataHome() {
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    // A variable that is set but empty counts as unset, as the XDG rules ask.
    if (dataHome != nullptr && *dataHome != '\0')
        return dataHome;
    const char* home = std::getenv("HOME");
    return std::filesystem::path(home != nullptr ? home : ".") / ".local" / "share";
}

bool RegisterBackupType(const std::filesystem::path& dataHome,
                        const std::filesystem::path& executable) {
    const std::string mime = std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                                         "<mime-info xmlns=\"http://www.freedesktop.org/standards/"
                                         "shared-mime-info\">\n  <mime-type type=\"") +
                             kBackupMimeType +
                             "\">\n    <comment>Salvare Ordanix</comment>\n"
                             "    <glob pattern=\"*.bdk\"/>\n  </mime-type>\n</mime-info>\n";
    // The %f, which the desktop replaces with the clicked file, stays outside the quoted program
    // path. The MIME type must be the one declared in the XML above, since it alone links *.bdk
    // files to this entry.
    const std::string entry = "[Desktop Entry]\nType=Application\nName=Ordanix\n"
                              "Exec=" +
                              DesktopQuote(executable.string()) +
                              " %f\nMimeType=" + kBackupMimeType + ";\nNoDisplay=true\n";
    // Each result has its own variable because joining the two calls with || would skip the second
    // file whenever the first was written. Each database is rebuilt only if its own file changed,
    // and after the write, since the tool reads that folder.
    const bool wroteMime =
        WriteIfDifferent(dataHome / "mime" / "packages" / "ordanix-bdk.xml", mime);
    const bool wroteEntry =
        WriteIfDifferent(dataHome / "applications" / "ordanix-brendok.desktop", entry);
    if (wroteMime)
        RunQuietly("update-mime-database", (dataHome / "mime").string());
    if (wroteEntry)
        RunQuietly("update-desktop-database", (dataHome / "applications").string());
    return wroteMime || wroteEntry;
}

} // namespace brendok
