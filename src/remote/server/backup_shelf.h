// Where the stored archives lie: files/<account id>/<IDSTOC>.bdk in the data folder, names made
// of numbers only, never of anything a client sent.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>

namespace brendok::server {

class BackupShelf {
public:
    explicit BackupShelf(std::filesystem::path dataFolder) : m_files(dataFolder / "files") {}

    std::filesystem::path file(std::int64_t account, std::int64_t id) const;
    // Moves a received archive (in the same file system) to its place; false when it cannot.
    bool place(const std::filesystem::path& from, std::int64_t account, std::int64_t id) const;
    void remove(std::int64_t account, std::int64_t id) const;
    // Removes the archives whose record is missing (`listed` says), as a stop between placing
    // an archive and recording it leaves; also anything not named as ours.
    void sweep(const std::function<bool(std::int64_t account, std::int64_t id)>& listed) const;

private:
    std::filesystem::path m_files;
};

} // namespace brendok::server
