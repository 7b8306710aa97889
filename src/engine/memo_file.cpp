// Memo file reading. Every length read from the file is checked against the file's size.
#include "engine/memo_file.h"

#include "engine/dbf_header.h"
#include "engine/file_names.h"
#include "engine/store_error.h"

#include <cctype>
#include <fcntl.h>

namespace brendok {

namespace {

// The bytes 00 00 01 02 give 258. Each of the upper bytes is widened before its shift, so a high
// bit never reaches the sign of an int.
std::uint32_t BigEndian32(const unsigned char* p) {
    return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | p[3];
}

} // namespace

// The .fpt is looked for first, and the first file found decides: when it is too short or raises a
// StoreError, the answer is nullopt and the other extension is not tried.
std::optional<MemoFile> MemoFile::openFor(const std::filesystem::path& table) {
    try {
        for (const char* ext : {".fpt", ".dbt"}) {
            auto path = FindFileNoCase(table.parent_path(), table.stem().string() + ext);
            if (!path)
                continue;
            FileHandle file(*path, O_RDONLY);
            unsigned char head[32] = {};
            const auto size = static_cast<off_t>(file.status().st_size);
            if (file.readAt(head, sizeof head, 0) < 24)
                return std::nullopt;
            const bool foxPro = std::string(ext) == ".fpt";
            // FoxPro keeps the block size high byte first at 6, dBASE low byte first at 20: 02 00
            // is 512 in an .fpt, 00 02 is 512 in a .dbt.
            std::uint32_t blockSize = foxPro ? (std::uint32_t{head[6]} << 8 | head[7])
                                             : (std::uint32_t{head[20]} | head[21] << 8);
            if (blockSize == 0 || (!foxPro && head[16] == 0x03))
                blockSize = 512; // dBASE III memo files have fixed 512-byte blocks
            return MemoFile(std::move(file), foxPro, blockSize, size);
        }
    } catch (const StoreError&) {
    }
    return std::nullopt;
}

std::optional<std::string> MemoFile::read(std::uint32_t block) const {
    // Widened before multiplying, since a block number times its size can pass 32 bits. Block 3 of
    // 512 bytes starts at 1536.
    const off_t start = static_cast<off_t>(block) * m_blockSize;
    // Block 0 is the file's header, never a memo.
    if (block == 0 || start + 8 > m_size)
        return std::nullopt;
    unsigned char head[8];
    m_file.readAt(head, sizeof head, start);
    std::size_t length;
    const off_t dataStart = start + 8;
    if (m_foxPro) {
        // This length leaves out the eight header bytes, unlike the dBASE IV one below.
        length = BigEndian32(head + 4);
    } else if (head[0] == 0xFF && head[1] == 0xFF && head[2] == 0x08 && head[3] == 0x00) {
        length = LoadUint32(reinterpret_cast<const char*>(head + 4)); // dBASE IV: header counted
        // A stored 20 means 12 bytes of text; anything below 8 gives an empty memo instead of
        // wrapping round to a huge length.
        length = length >= 8 ? length - 8 : 0;
    } else {
        // Starts at the block itself, as the eight bytes just looked at are already text.
        return readUntilMarker(start);
    }
    // Checked before the string is made, so a damaged length cannot ask for gigabytes.
    if (dataStart + static_cast<off_t>(length) > m_size)
        return std::nullopt;
    std::string data(length, '\0');
    data.resize(m_file.readAt(data.data(), length, dataStart));
    return data;
}

std::optional<std::string> MemoFile::readUntilMarker(off_t start) const {
    // dBASE III memos carry no length: the text ends at a 0x1A byte.
    // Read in large pieces whatever the block size, which a damaged header may make tiny.
    constexpr std::size_t kPiece = 64 << 10;
    std::string data;
    std::string piece(kPiece, '\0');
    for (off_t at = start; at < m_size; at += static_cast<off_t>(kPiece)) {
        piece.resize(m_file.readAt(piece.data(), kPiece, at));
        const auto end = piece.find('\x1A');
        // With no marker in the piece, `end` is npos and the whole piece is added.
        data.append(piece, 0, end);
        if (end != std::string::npos || piece.size() < kPiece)
            break;
        piece.resize(kPiece);
    }
    return data;
}

std::optional<std::uint32_t> MemoBlockOf(const char* field, std::size_t length) {
    if (length == 4)
        return LoadUint32(field);
    std::uint32_t block = 0;
    bool any = false;
    for (std::size_t i = 0; i < length; ++i) {
        const char c = field[i];
        if (c == ' ')
            continue;
        // Tested before the multiplication: from 400000000 the next digit gives at most
        // 4000000009, which still fits 32 bits.
        if (c < '0' || c > '9' || block > 400000000)
            return std::nullopt;
        block = block * 10 + static_cast<std::uint32_t>(c - '0');
        any = true;
    }
    // A field of blanks alone has no memo.
    return any ? std::optional(block) : std::nullopt;
}

} // namespace brendok
