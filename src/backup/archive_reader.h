// Reading a backup archive: unpacking its members into a folder, or checking that every member
// inflates to its stated size under a name that may be written, without writing anything; both
// apply the same name rule (CheckMemberName), so an archive that checks whole unpacks whole. An
// archive comes from outside (another computer, another program, a damaged disk), so nothing it
// says is trusted: names are written only as bare names inside the target folder, a member never
// grows past its stated size, and a member that does not fit on the disk is not begun.
#pragma once

#include "backup/archive_writer.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace brendok {

struct ArchiveMemberReport {
    std::string name;        // as written (bare); see MemberName when it could not be used
    std::string nameProblem; // why the name cannot be used (CheckMemberName); empty when it can
    std::int64_t size = 0;   // as stated
    bool whole = false;      // inflated to exactly its size under a usable name (and written, when
                             // extracting)
};

struct ArchiveReport {
    bool complete = false; // every member read (and written) whole
    std::vector<ArchiveMemberReport> members;
    std::string problem; // the first fault, in words for the user; empty when complete
};

// Unpacks every member of `archive` into the existing `folder`. A member that fails is
// removed again; reading goes on with the next member when the failed one's stream ended, and
// stops otherwise. Progress counts bytes of the archive.
ArchiveReport ExtractArchive(const std::filesystem::path& archive,
                             const std::filesystem::path& folder,
                             const ByteProgress& progress = {});

// Reads the whole archive as ExtractArchive does, writing nothing.
ArchiveReport VerifyArchive(const std::filesystem::path& archive,
                            const ByteProgress& progress = {});

} // namespace brendok
