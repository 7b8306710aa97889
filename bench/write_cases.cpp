// Cases (e) to (g): writes, each on its own copy of the data so the cached set stays pristine.
// Both engines keep the same indexes up to date while writing: SQLite has them in the file, our
// engine builds them on first use, so they are warmed before timing.
#include "cases.h"
#include "engine/dbf_header.h"
#include "engine/file_handle.h"
#include "engine_ops.h"
#include "queries.h"

#include <fcntl.h>
#include <fstream>
#include <optional>

namespace brendok::bench {

namespace fs = std::filesystem;

namespace {

// The rows written in one pass. The case ids "e_append_10000" and "f_update_1000_sold" spell these
// numbers out, so they have to change together.
constexpr int kAppendRows = 10'000;
constexpr int kUpdateRows = 1'000;

// Runs one lookup by IDDEB and one by IDAB, the same on both engines. It must be called before the
// timing loop, or the first pass would also pay for building the indexes.
template <class Db> void WarmIndexes(Db& db) {
    for (const char* sql :
         {"SELECT IDDEB FROM Debite WHERE IDDEB = ?", "SELECT IDAB FROM Debite WHERE IDAB = ?"}) {
        auto stmt = db.prepare(sql);
        stmt.bind(1, 1);
        ReadAll(stmt);
    }
}

// The rows are generated ahead of the loop, so the timed part is binding, inserting and the
// transaction with its commit. The table is not reset between passes and grows by 10,000 rows each
// time.
template <class Db> void Append(benchmark::State& state, Db& db) {
    WarmIndexes(db);
    auto insert = db.prepare(InsertDebitSql());
    std::vector<std::vector<SqlValue>> rows;
    for (int i = 0; i < kAppendRows; ++i)
        rows.push_back(DebitRow(kDebits + 1 + i));
    // Counts on across passes because the prepared rows repeat their ids: the first pass writes
    // kDebits + 1 to kDebits + 10,000 and the second starts at kDebits + 10,001. It is bound after
    // the row's own values, so it replaces the id among them.
    std::int64_t next = kDebits + 1;
    for (auto _ : state) {
        db.exec("BEGIN");
        for (const auto& row : rows) {
            for (std::size_t i = 0; i < row.size(); ++i)
                insert.bind(static_cast<int>(i) + 1, row[i]);
            insert.bind(1, next++); // each pass appends new debits
            insert.run();
        }
        db.exec("COMMIT");
    }
}

template <class Db> void Update(benchmark::State& state, Db& db) {
    WarmIndexes(db);
    auto update = db.prepare(kUpdateSold);
    // Both engines start from the same arguments, so they are asked to update the same debits.
    IdSequence ids(kDebits, 0xF00D);
    std::int64_t changed = 0;
    for (auto _ : state) {
        db.exec("BEGIN");
        for (int i = 0; i < kUpdateRows; ++i) {
            // Even turns write 0 and odd turns 12.5, so each pass has 500 of either.
            update.bind(1, i % 2 ? 12.5 : 0.0);
            update.bind(2, ids.next());
            changed += update.run();
        }
        db.exec("COMMIT");
    }
    // kAvgIterations divides the sum by the number of passes: 5,000 changed rows over 5 passes are
    // reported as 1,000.
    state.counters["rows"] =
        benchmark::Counter(static_cast<double>(changed), benchmark::Counter::kAvgIterations);
}

// A copy of Debite.dbf with every tenth record marked deleted.
fs::path MakePackInput(const ScaleData& data, const WorkFolder& work) {
    const fs::path source = data.dbfFolder / "Debite.dbf";
    std::string bytes(fs::file_size(source), '\0');
    std::ifstream(source, std::ios::binary)
        .read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    const DbfHeader header = ParseDbfHeader(bytes);
    // The first byte of a DBF record is its deletion flag, and '*' marks it deleted. With a header
    // of 200 bytes and records of 50, record 3 has its flag at 200 + 3 * 50 = 350. Marked records
    // stay in the header's count until the table is packed.
    for (std::size_t r = 3; r < header.recordCount; r += 10)
        bytes[header.headerLength + r * header.recordLength] = '*';
    const fs::path input = work.path() / "Debite-deleted.dbf";
    // The stream is a temporary that closes at the end of this statement, so the file is complete
    // before its path is handed out.
    std::ofstream(input, std::ios::binary)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return input;
}

void Pack(benchmark::State& state, const ScaleData& data) {
    WorkFolder work(data, "pack");
    const fs::path input = MakePackInput(data, work);
    const fs::path folder = work.path() / "dbf";
    fs::create_directories(folder);
    const fs::path table = folder / "Debite.dbf";
    // An optional lets each pass open and close the database while the timer is paused.
    std::optional<Database> db;
    for (auto _ : state) {
        state.PauseTiming();
        // Packing drops the deleted records, so without a new copy the second pass would have
        // nothing left to remove.
        fs::copy_file(input, table, fs::copy_options::overwrite_existing);
        db.emplace(folder);
        // The program packs a table it has open and read; reading it is not part of packing.
        db->prepare("SELECT COUNT(*) FROM Debite").run();
        state.ResumeTiming();
        db->pack("Debite");
        state.PauseTiming();
        // Closed before the next pass overwrites the table file beneath it.
        db.reset();
        // The library expects a running timer when a pass ends, and the next pass begins by
        // pausing it.
        state.ResumeTiming();
    }
    const DbfHeader header = [&] {
        // 4096 bytes hold a plain DBF header of up to 126 fields: 32 + 126 * 32 + 1 = 4065. The
        // count read is that of the last pass, after packing.
        std::string head(4096, '\0');
        std::ifstream(table, std::ios::binary)
            .read(head.data(), static_cast<std::streamsize>(head.size()));
        return ParseDbfHeader(head);
    }();
    state.counters["rows"] = header.recordCount;
}

void CopyReference(benchmark::State& state, const ScaleData& data) {
    WorkFolder work(data, "copy");
    // Made the same way as Pack's input, so the ratio compares work on identical bytes.
    const fs::path input = MakePackInput(data, work);
    const fs::path target = work.path() / "Debite-copy.dbf";
    for (auto _ : state) {
        state.PauseTiming();
        // copy_file without options fails when the target exists. On the first pass there is
        // nothing to remove, which is no error.
        fs::remove(target);
        state.ResumeTiming();
        fs::copy_file(input, target);
    }
}

// Pack writes its result to disk before replacing the file; a copy that does the same.
void CopyAndSync(benchmark::State& state, const ScaleData& data) {
    WorkFolder work(data, "copy-sync");
    const fs::path input = MakePackInput(data, work);
    const fs::path target = work.path() / "Debite-copy.dbf";
    for (auto _ : state) {
        state.PauseTiming();
        fs::remove(target);
        state.ResumeTiming();
        fs::copy_file(input, target);
        // Opening the copy again for the sync falls inside the timed part.
        FileHandle(target, O_RDWR).syncData();
    }
}

// Registers `body` once per engine, each on fresh copies of the data.
template <class Body>
void RegisterWritePair(Fixture& fixture, const std::string& id, int iterations, Body body) {
    // The names come from the CaseSpec because PrintSummary looks the runs up by the same dbfName
    // and baselineName.
    const CaseSpec& spec = CaseById(id);
    benchmark::RegisterBenchmark(spec.dbfName().c_str(),
                                 [&fixture, body, id](benchmark::State& state) {
                                     Guarded(state, [&] {
                                         WorkFolder work(fixture.data(), id + "-dbf");
                                         Database db(CopyDbfData(fixture.data(), work));
                                         body(state, db);
                                     });
                                 })
        ->Iterations(iterations)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark(spec.baselineName().c_str(),
                                 [&fixture, body, id](benchmark::State& state) {
                                     Guarded(state, [&] {
                                         WorkFolder work(fixture.data(), id + "-native");
                                         NativeDb db(CopyNativeData(fixture.data(), work));
                                         body(state, db);
                                     });
                                 })
        ->Iterations(iterations)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
}

} // namespace

void RegisterWriteCases(Fixture& fixture) {
    RegisterWritePair(fixture, "e_append_10000", 5,
                      [](benchmark::State& s, auto& db) { Append(s, db); });
    RegisterWritePair(fixture, "f_update_1000_sold", 5,
                      [](benchmark::State& s, auto& db) { Update(s, db); });

    const CaseSpec& pack = CaseById("g_pack_10pct_deleted");
    // The pack bodies take the data and prepare their own input, so they are not handed an open
    // database as in RegisterWritePair.
    const auto registerPack = [&fixture](const std::string& name, auto body) {
        benchmark::RegisterBenchmark(name.c_str(),
                                     [&fixture, body](benchmark::State& state) {
                                         Guarded(state, [&] { body(state, fixture.data()); });
                                     })
            ->Iterations(5)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
    };
    registerPack(pack.dbfName(), Pack);
    registerPack(pack.baselineName(), CopyReference);
    // A second yardstick beside the plain copy, under a name of its own.
    registerPack(pack.id + "/copy_fdatasync", CopyAndSync);
}

} // namespace brendok::bench
