// The updater's files in the program folder, named with the platform's suffix, and the stamp
// a verified download carries beside it.
#pragma once

#include "updater/update_manifest.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace brendok {

#ifdef _WIN32
inline constexpr const char* kUpdaterFileName = "Novatrix.exe";
inline constexpr const char* kNewProgramFileName = "UpBrendok.exe";
#else
inline constexpr const char* kUpdaterFileName = "Novatrix";
inline constexpr const char* kNewProgramFileName = "UpBrendok";
#endif
// A packaged install is updated by a newer package of the same name.
inline constexpr const char* kNewPackageFileName = "UpBrendok.deb";

// "<file>.new": where a file is written before it is renamed into place, so a crash never
// leaves half of it under its name.
std::filesystem::path AsideOf(const std::filesystem::path& file);

// Renames the program written at `aside` to `target`, readable and executable by everyone and
// writable by its owner. False, with `aside` deleted, when it cannot be.
bool PlaceProgram(const std::filesystem::path& aside, const std::filesystem::path& target);

// "<file>.sig": the stamp of a checked download, its signed manifest (ManifestLines), which
// the program checks once more against the file before it hands over.
std::filesystem::path StampFileOf(const std::filesystem::path& file);

// Writes the stamp (written aside, then renamed into place). False when it cannot be written.
bool WriteUpdateStamp(const std::filesystem::path& file, const SignedManifest& manifest);

// The stamp beside `file`; nothing when there is none or it lacks the manifest or its
// signature.
std::optional<SignedManifest> ReadUpdateStamp(const std::filesystem::path& file);

// Deletes `file` and its stamp, quietly.
void RemoveUpdate(const std::filesystem::path& file);

} // namespace brendok
