// Working on a backup archive given on the command line (a double click on a .bdk file): its
// data are unpacked into a working folder SAV-... of the program folder, private to this
// process, and used in place of the data folder for the run; on closing they may be saved back
// over the archive; the working folder is deleted when the run ends.
#pragma once

#include "platform/private_work_folder.h"
#include "store/workspace.h"

#include <QString>
#include <filesystem>
#include <optional>
#include <string>

namespace brendok {

class Prompter;

class OpenedArchive {
public:
    // The archive a command-line argument names: an existing file with the extension bdk.
    static std::optional<std::filesystem::path> Named(const std::string& argument);
    // Whether the argument names an existing file (of any kind): such a start registers no
    // file association.
    static bool NamesFile(const std::string& argument);

    // Makes the working folder and unpacks the archive into its Data folder behind the
    // progress pop-up. Nothing (after telling the user why) when no working folder can be made,
    // the archive does not unpack whole (saving such a copy back would lose data) or lacks one
    // of the tables.
    static std::optional<OpenedArchive> Open(const std::filesystem::path& archive,
                                             const std::filesystem::path& programFolder,
                                             Prompter& prompter);

    OpenedArchive(OpenedArchive&& other) noexcept = default;
    OpenedArchive& operator=(OpenedArchive&& other) noexcept = default;
    OpenedArchive(const OpenedArchive&) = delete;
    OpenedArchive& operator=(const OpenedArchive&) = delete;

    const std::filesystem::path& archive() const { return m_archive; }
    // The run's data folder becomes the working folder's Data; the program folder becomes the
    // working folder, so the run's own files live and die with it.
    void applyTo(WorkspacePaths& paths) const;
    // "Lucru in salvarea: <ARCHIVE.BDK>."
    QString workModeText() const;

private:
    OpenedArchive(std::filesystem::path archive, PrivateWorkFolder saveFolder);

    std::filesystem::path m_archive;
    PrivateWorkFolder m_saveFolder;
};

} // namespace brendok
