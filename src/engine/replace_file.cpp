/*
 * Builds a file's new contents in a working file beside it and swaps them in with a rename. The
 * constructor creates the working file, append gathers bytes and sends them out at a growing
 * offset, and replaceTarget flushes, closes and renames, in that order. Until m_done is set the
 * destructor deletes the working file, so an exception before the rename leaves the target alone.
 * IsReplacementOf recognises the names built here from the same mark and digit count.
 */
#include "engine/replace_file.h"

#include "engine/store_error.h"
#include "text/ascii_case.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <fcntl.h>
#include <random>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace brendok {

namespace {

constexpr std::string_view kTempMark = ".tmp";
constexpr std::size_t kSuffixDigits = 16;
// Pieces gather up to this size before they are written; larger pieces skip the gathering.
constexpr std::size_t kWriteBufferBytes = 4 << 20;
constexpr std::size_t kDirectWriteBytes = 64 << 10;

std::string RandomSuffix() {
    thread_local std::mt19937_64 random{std::random_device{}()};
    char text[kSuffixDigits + 1];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(random()));
    return text;
}

bool IsHexDigits(std::string_view text) {
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; });
}

} // namespace

bool IsReplacementOf(std::string_view fileName, std::string_view target) {
    // For the target "a.dbf" the prefix is 5 + 4 = 9, so only names of 25 characters go on; the
    // length test comes first and keeps the substr calls in range.
    const std::size_t prefix = target.size() + kTempMark.size();
    return fileName.size() == prefix + kSuffixDigits &&
           EqualsNoCase(fileName.substr(0, target.size()), target) &&
           EqualsNoCase(fileName.substr(target.size(), kTempMark.size()), kTempMark) &&
           IsHexDigits(fileName.substr(prefix));
}

FileReplacement::FileReplacement(const std::filesystem::path& target) : m_target(target) {
    // A fresh name beside the file, so the rename stays within one file system.
    for (int attempt = 0; !m_file.isOpen(); ++attempt) {
        m_temp = target;
        m_temp += std::string(kTempMark) + RandomSuffix();
        try {
            m_file = FileHandle(m_temp, O_WRONLY | O_CREAT | O_EXCL, 0666);
        } catch (const StoreError&) {
            // Attempts count from 0, so the eighth failure reaches the caller. O_EXCL refuses a
            // name already taken, and each round draws a new suffix.
            if (attempt == 7)
                throw;
        }
    }
    struct stat old {};
    if (::stat(target.c_str(), &old) == 0)
        ::fchmod(m_file.fd(), old.st_mode & 07777);
}

FileReplacement::~FileReplacement() {
    if (!m_done) {
        m_file = FileHandle();
        ::unlink(m_temp.c_str());
    }
}

void FileReplacement::append(const char* data, std::size_t size) {
    if (m_buffer.size() + size > kWriteBufferBytes)
        drain();
    if (size >= kDirectWriteBytes) {
        // Bytes still gathered come before this piece in the file; writing them first also moves
        // m_written to where it belongs.
        drain();
        m_file.writeAt(data, size, m_written);
        m_written += static_cast<off_t>(size);
        return;
    }
    m_buffer.append(data, size);
}

void FileReplacement::replaceTarget() {
    drain();
    // Flushed before the rename, or a power cut could leave the target's name on a file with
    // missing bytes.
    m_file.syncData();
    m_file = FileHandle();
    RenameFile(m_temp, m_target);
    // Set before the folder is flushed: the working name is gone by now, even if that flush
    // throws.
    m_done = true;
    SyncFolder(m_target.has_parent_path() ? m_target.parent_path() : std::filesystem::path("."));
}

void FileReplacement::drain() {
    m_file.writeAt(m_buffer.data(), m_buffer.size(), m_written);
    m_written += static_cast<off_t>(m_buffer.size());
    m_buffer.clear();
}

void ReplaceFileContents(const std::filesystem::path& path, std::string_view bytes) {
    FileReplacement out(path);
    out.append(bytes.data(), bytes.size());
    out.replaceTarget();
}

} // namespace brendok
