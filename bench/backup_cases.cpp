// Backups of the scale data (1,000,000 debits: a 150 MB Debite.dbf): our deflate on two threads
// and on one, against zlib's own level 9 stream of the same bytes; unpacking the archive
// against zlib's own inflate; and the whole save and restore of the data folder.
#include "backup/archive_reader.h"
#include "backup/archive_writer.h"
#include "backup/data_folder_backup.h"
#include "cases.h"
#include "engine_ops.h"
#include "workspaces.h"

#include <chrono>
#include <cstdio>
#include <memory>
#include <stdexcept>
#include <vector>
#include <zlib.h>

namespace brendok::bench {

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

// Size of both buffers in the zlib functions. One mebibyte fits zlib's uInt counters, so the casts
// to uInt lose nothing.
constexpr std::size_t kChunk = std::size_t{1} << 20;

// Lets unique_ptr close the file on each way out, exceptions included. unique_ptr calls its
// deleter for a non-null pointer only, so fclose never gets the null of a failed fopen.
struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

File OpenFile(const fs::path& path, const char* mode) {
    File f(std::fopen(path.c_str(), mode));
    if (!f)
        throw std::runtime_error("cannot open " + path.string());
    return f;
}

// zlib's own single stream at level 9, file to file in 1 MiB pieces.
void ZlibDeflate(const fs::path& from, const fs::path& to) {
    const File in = OpenFile(from, "rb");
    const File out = OpenFile(to, "wb");
    z_stream z{};
    // Window bits of 15 write the zlib header and trailer, which the plain inflateInit in
    // ZlibInflate expects; a negative value would give a raw stream that it rejects.
    deflateInit2(&z, 9, Z_DEFLATED, 15, 8, Z_DEFAULT_STRATEGY);
    std::vector<unsigned char> input(kChunk), output(kChunk);
    int flush = Z_NO_FLUSH;
    do {
        z.avail_in = static_cast<uInt>(std::fread(input.data(), 1, input.size(), in.get()));
        z.next_in = input.data();
        // feof turns true only once a read has hit the end. A file of exactly 2 MiB therefore
        // takes a third read, which returns 0 bytes, and that empty piece carries Z_FINISH.
        flush = std::feof(in.get()) ? Z_FINISH : Z_NO_FLUSH;
        // A full output buffer may mean that deflate holds more, so it is called again with an
        // empty one. Once room is left over, the input is used up and the next fread may overwrite
        // it.
        do {
            z.next_out = output.data();
            z.avail_out = static_cast<uInt>(output.size());
            deflate(&z, flush);
            std::fwrite(output.data(), 1, output.size() - z.avail_out, out.get());
        } while (z.avail_out == 0);
    } while (flush != Z_FINISH);
    deflateEnd(&z);
}

// Unpacks a single zlib stream, such as the one ZlibDeflate writes. The stream itself tells where
// it ends, so the loop runs until Z_STREAM_END rather than until the end of the file.
void ZlibInflate(const fs::path& from, const fs::path& to) {
    const File in = OpenFile(from, "rb");
    const File out = OpenFile(to, "wb");
    z_stream z{};
    inflateInit(&z);
    std::vector<unsigned char> input(kChunk), output(kChunk);
    int rc = Z_OK;
    while (rc != Z_STREAM_END) {
        z.avail_in = static_cast<uInt>(std::fread(input.data(), 1, input.size(), in.get()));
        // No more input while the stream has not ended means a truncated file; without this check
        // the loop would go on asking for bytes that never come.
        if (z.avail_in == 0)
            throw std::runtime_error("zlib stream cut short");
        z.next_in = input.data();
        do {
            z.next_out = output.data();
            z.avail_out = static_cast<uInt>(output.size());
            rc = inflate(&z, Z_NO_FLUSH);
            if (rc != Z_OK && rc != Z_STREAM_END)
                throw std::runtime_error("zlib inflate failed");
            std::fwrite(output.data(), 1, output.size() - z.avail_out, out.get());
        } while (z.avail_out == 0 && rc != Z_STREAM_END);
    }
    inflateEnd(&z);
}

// Wall time of one call in milliseconds. An exception from the body passes through, so a failed
// step leaves no figure behind.
template <class Body> double Timed(Body body) {
    const auto start = Clock::now();
    body();
    return MillisecondsSince(start);
}

// One entry per round in each vector, in milliseconds; Backups reduces them to medians.
struct Figures {
    std::vector<double> zlib9, deflate1, deflate2, inflate, extract, save, restore;
};

// Runs each variant once, so that a slow spell of the machine touches them all. The order matters:
// inflating needs zlib9.z, extracting needs two.bdk and restoring needs data.bdk, each written
// earlier in the same round.
void OneRound(const WorkspacePaths& paths, const fs::path& scratch, Figures& f) {
    const fs::path debite = paths.dataFolder / "Debite.dbf";
    f.zlib9.push_back(Timed([&] { ZlibDeflate(debite, scratch / "zlib9.z"); }));
    f.deflate1.push_back(Timed([&] { WriteArchiveFile({debite}, scratch / "one.bdk", {}, {1}); }));
    f.deflate2.push_back(Timed([&] { WriteArchiveFile({debite}, scratch / "two.bdk", {}, {2}); }));
    f.inflate.push_back(Timed([&] { ZlibInflate(scratch / "zlib9.z", scratch / "zlib.out"); }));
    // Emptied outside the timed part, so that each extraction starts with a fresh folder and the
    // deletion does not count.
    fs::remove_all(scratch / "out");
    fs::create_directory(scratch / "out");
    f.extract.push_back(Timed([&] {
        if (!ExtractArchive(scratch / "two.bdk", scratch / "out").complete)
            throw std::runtime_error("our archive did not unpack");
    }));
    f.save.push_back(Timed([&] {
        if (SaveArchive(paths, scratch / "data.bdk") != SaveResult::Saved)
            throw std::runtime_error("nothing saved");
    }));
    // Restores into the same paths from which the next round reads Debite.dbf again, so a failure
    // has to stop the case here.
    f.restore.push_back(Timed([&] {
        if (RestoreArchive(paths, scratch / "data.bdk").result != RestoreResult::Restored)
            throw std::runtime_error("restore failed");
    }));
}

// Works on a private copy of two tables, so saving and restoring never touch the shared scale
// data. The benchmark's own time covers a whole round with all its variants; the figures to
// compare are the counters.
void Backups(benchmark::State& state, const ScaleData& data) {
    WorkFolder work(data, "backup");
    const WorkspacePaths paths = PathsIn(work.path(), work.path() / "Program" / "Data");
    for (const char* table : {"Abonat.dbf", "Debite.dbf"})
        fs::copy_file(data.dbfFolder / table, paths.dataFolder / table);
    const fs::path scratch = work.path() / "scratch";
    fs::create_directories(scratch);
    Figures f;
    for (auto _ : state)
        OneRound(paths, scratch, f);
    state.counters["zlib9_ms"] = Median(f.zlib9);
    state.counters["deflate1_ms"] = Median(f.deflate1);
    state.counters["deflate2_ms"] = Median(f.deflate2);
    state.counters["inflate_ms"] = Median(f.inflate);
    state.counters["extract_ms"] = Median(f.extract);
    state.counters["save_ms"] = Median(f.save);
    state.counters["restore_ms"] = Median(f.restore);
    // Sizes are in decimal megabytes, 1e6 bytes each. They are read after the loop from the files
    // of the last round, while the work folder still exists.
    state.counters["debite_mb"] =
        static_cast<double>(fs::file_size(paths.dataFolder / "Debite.dbf")) / 1e6;
    state.counters["zlib9_mb"] = static_cast<double>(fs::file_size(scratch / "zlib9.z")) / 1e6;
    state.counters["archive_mb"] = static_cast<double>(fs::file_size(scratch / "two.bdk")) / 1e6;
}

} // namespace

// Several rows of Pairs() share this id, and the first is enough, since only the name is taken
// from it. The fixture is captured by reference and must outlive the run; its data is asked for
// only when the case runs.
void RegisterBackupCases(Fixture& fixture) {
    benchmark::RegisterBenchmark(
        PairById("w_backup").id.c_str(),
        [&fixture](benchmark::State& s) { Guarded(s, [&] { Backups(s, fixture.data()); }); })
        ->Iterations(3)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
}

} // namespace brendok::bench
