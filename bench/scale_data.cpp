// Writing the scale data. The dBASE files are created empty by the engine and then filled by
// appending encoded records with plain buffered writes: the same bytes a million INSERTs through
// Database would write, in about half the time. The SQLite copy is fed the
// values decoded back from the dBASE records, so both sides hold exactly the same data (the
// comma-below letters, for one, come back in their CP1250 cedilla forms).
#include "scale_data.h"

#include "engine/dbf_table.h"
#include "engine/field_codec.h"
#include "native_db.h"
#include "text/code_page.h"

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <ostream>
#include <stdexcept>
#include <string>

namespace brendok::bench {

namespace fs = std::filesystem;

namespace {

// Bump when the generated rows change, so stale caches are rebuilt.
constexpr const char* kDataVersion = "scale-data 1";
// Generate() deletes this file first and writes it last, so a run that was cut short leaves no
// marker behind.
constexpr const char* kMarkerName = "complete";
// 8,388,608 bytes of queued records trigger a write.
constexpr std::size_t kBufferBytes = 8 << 20;

// Expects one add() per row and then a single finish(). Records still in the buffer, the end
// marker and the header's record count reach the file only through finish().
class DbfWriter {
public:
    // The engine creates the file and its header is read back, so field positions and record
    // length come from the header itself and not from a second calculation.
    DbfWriter(const fs::path& file, const std::vector<ColumnSpec>& columns) : m_path(file) {
        DbfTable::Create(file, columns);
        // A dBASE header gives its own length in 16 bits, so this is enough for any header. A
        // shorter file just ends the read early, and gcount() tells how much arrived.
        std::string head(65536, '\0');
        {
            std::ifstream in(file, std::ios::binary);
            in.read(head.data(), static_cast<std::streamsize>(head.size()));
            head.resize(static_cast<std::size_t>(in.gcount()));
        }
        m_header = ParseDbfHeader(head);
        // The first byte of a dBASE record is its deletion flag, and a space there marks a live
        // record.
        m_record.assign(m_header.recordLength, ' ');
        // Opening with both in and out keeps the existing contents; out alone would truncate the
        // file and lose the header.
        m_out.open(file, std::ios::in | std::ios::out | std::ios::binary);
        // Records start right after the header, over whatever the creation left there.
        m_out.seekp(m_header.headerLength);
    }

    const std::vector<DbfField>& fields() const { return m_header.fields; }

    // Encodes a row and queues it; returns the record bytes, valid until the next add().
    const char* add(const std::vector<SqlValue>& row) {
        // The record buffer is not blanked between rows, so a row needs a value for each field, or
        // the previous row's bytes stay in place. It must not have more values than there are
        // fields.
        for (std::size_t i = 0; i < row.size(); ++i)
            EncodeField(m_header.fields[i], InputOf(row[i]), m_cp, m_record.data());
        m_buffer += m_record;
        if (m_buffer.size() >= kBufferBytes)
            drain();
        ++m_count;
        return m_record.data();
    }

    // Writes the end marker and the record count.
    void finish() {
        // The marker follows the last record, and the queue must be written out before the
        // position moves back to the header.
        m_buffer.push_back(kEndOfFile);
        drain();
        char count[4];
        // Lowest byte first, as the format wants: 1,000,000 is 0xF4240 and gives 40 42 0F 00.
        for (int i = 0; i < 4; ++i)
            count[i] = static_cast<char>((m_count >> (8 * i)) & 0xFF);
        m_out.seekp(kHeaderCountOffset);
        m_out.write(count, 4);
        m_out.close();
        // A stream keeps its error state, so this one check after the final flush also catches a
        // failed open or an earlier failed write.
        if (!m_out)
            throw std::runtime_error(m_path.string() + ": writing failed");
    }

private:
    // A string becomes a view into the row's own value, so the row must live until its fields are
    // encoded; the other kinds are passed on unchanged.
    static FieldInput InputOf(const SqlValue& v) {
        return std::visit(
            [](const auto& x) -> FieldInput {
                using T = std::decay_t<decltype(x)>;
                if constexpr (std::is_same_v<T, std::string>)
                    return std::string_view(x);
                else
                    return x;
            },
            v.value());
    }
    void drain() {
        m_out.write(m_buffer.data(), static_cast<std::streamsize>(m_buffer.size()));
        m_buffer.clear();
    }

    fs::path m_path;
    DbfHeader m_header;
    const CodePage& m_cp = CodePage::windows1250();
    std::string m_record;
    std::string m_buffer;
    std::fstream m_out;
    std::uint32_t m_count = 0;
};

// Inserts decoded dBASE records into a SQLite table of the same columns.
class NativeSink {
public:
    // Keeps a reference to `fields`, which belongs to the DbfWriter in WriteTable; the writer must
    // therefore outlive the sink.
    NativeSink(NativeDb& db, const std::string& table, const std::vector<DbfField>& fields)
        : m_fields(fields), m_insert(Prepare(db, table, fields)) {}

    void add(const char* record) {
        for (std::size_t i = 0; i < m_fields.size(); ++i) {
            DecodeField(m_fields[i], record, m_cp, m_value);
            // SQLite numbers its parameters from 1.
            const int at = static_cast<int>(i) + 1;
            switch (m_value.kind) {
            case FieldValue::Integer:
                m_insert.bind(at, m_value.integer);
                break;
            case FieldValue::Real:
                m_insert.bind(at, m_value.real);
                break;
            case FieldValue::Text:
                m_insert.bind(at, std::string_view(m_value.text));
                break;
            // Any other kind of value is stored as NULL.
            default:
                m_insert.bind(at, nullptr);
                break;
            }
        }
        m_insert.run();
    }

private:
    static NativeStatement Prepare(NativeDb& db, const std::string& table,
                                   const std::vector<DbfField>& fields) {
        std::string create = "CREATE TABLE " + table + " (";
        std::string insert = "INSERT INTO " + table + " VALUES (";
        for (std::size_t i = 0; i < fields.size(); ++i) {
            create += (i ? ", " : "") + fields[i].name + " " + SqlTypeOf(fields[i]);
            insert += i ? ", ?" : "?";
        }
        // The table must exist before the INSERT is prepared, since SQLite looks it up at that
        // point.
        db.exec(create + ")");
        return db.prepare(insert + ")");
    }

    const std::vector<DbfField>& m_fields;
    const CodePage& m_cp = CodePage::windows1250();
    FieldValue m_value;
    NativeStatement m_insert;
};

// Must agree with what DbfWriter leaves on disk. A Debite record is 149 bytes of fields plus the
// deletion flag, so a million take 150,000,000 bytes; to these come the header prefix, 13
// descriptors of 32 bytes, the header's closing byte and the end marker.
std::uintmax_t ExpectedDbfSize(const std::vector<ColumnSpec>& columns, std::uint32_t rows) {
    std::uintmax_t recordLength = 1;
    for (const ColumnSpec& c : columns)
        recordLength += static_cast<std::uintmax_t>(c.width);
    return kHeaderPrefixLength + 32 * columns.size() + 1 + recordLength * rows + 1;
}

// Holds the row counts as well as the version, so changing either makes an existing cache count as
// incomplete.
std::string MarkerText() {
    return std::string(kDataVersion) + " abonat=" + std::to_string(kSubscribers) +
           " debite=" + std::to_string(kDebits) + "\n";
}

// A missing marker reads as empty text and fails the comparison. A missing dBASE file makes
// file_size() return its largest value, which matches no expected size, so neither case throws.
bool IsComplete(const ScaleData& d) {
    std::ifstream in(d.root / kMarkerName);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::error_code ec;
    return text == MarkerText() && fs::exists(d.nativeFile, ec) &&
           fs::file_size(d.dbfFolder / "Abonat.dbf", ec) ==
               ExpectedDbfSize(AbonatColumns(), kSubscribers) &&
           fs::file_size(d.dbfFolder / "Debite.dbf", ec) ==
               ExpectedDbfSize(DebiteColumns(), kDebits);
}

using Clock = std::chrono::steady_clock;

// Time spent building rows and dBASE files, and inserting into SQLite.
struct GenerationTimes {
    // The braces start the sums at zero; a duration left without them would hold an indeterminate
    // value.
    Clock::duration dbf{};
    Clock::duration native{};
};

// Writes rows 1 to `rows` to both sides. Each clock reading closes one span and opens the next, so
// `dbf` also takes in building the row and, in the first span, creating both tables.
template <class RowFn>
void WriteTable(const fs::path& folder, NativeDb& native, const std::string& name,
                const std::vector<ColumnSpec>& columns, std::int64_t rows, RowFn row,
                GenerationTimes& times) {
    auto t0 = Clock::now();
    DbfWriter writer(folder / (name + ".dbf"), columns);
    NativeSink sink(native, name, writer.fields());
    for (std::int64_t id = 1; id <= rows; ++id) {
        const char* record = writer.add(row(id));
        const auto t1 = Clock::now();
        sink.add(record);
        const auto t2 = Clock::now();
        times.dbf += t1 - t0;
        times.native += t2 - t1;
        t0 = t2;
    }
    writer.finish();
    times.dbf += Clock::now() - t0;
}

GenerationTimes Generate(const ScaleData& d) {
    GenerationTimes times;
    // The marker goes before the data, so an interruption from here on makes the next run generate
    // again. Removing something that does not exist is no error.
    fs::remove(d.root / kMarkerName);
    fs::remove_all(d.dbfFolder);
    fs::remove(d.nativeFile);
    fs::create_directories(d.dbfFolder);
    {
        NativeDb native(d.nativeFile, true);
        // With no journal and no syncing a crash could ruin the file, but the marker would then be
        // missing and the file rebuilt. Both settings must come before BEGIN, as SQLite does not
        // change them inside a transaction.
        native.exec("PRAGMA journal_mode = OFF");
        native.exec("PRAGMA synchronous = OFF");
        native.exec("BEGIN");
        WriteTable(d.dbfFolder, native, "Abonat", AbonatColumns(), kSubscribers, SubscriberRow,
                   times);
        WriteTable(d.dbfFolder, native, "Debite", DebiteColumns(), kDebits, DebitRow, times);
        const auto t0 = Clock::now();
        native.exec("COMMIT");
        // The dbf engine indexes these columns on first use; the native side gets them up front.
        native.exec("CREATE INDEX Debite_IDDEB ON Debite(IDDEB)");
        native.exec("CREATE INDEX Debite_IDAB ON Debite(IDAB)");
        native.exec("CREATE INDEX Abonat_IDAB ON Abonat(IDAB)");
        times.native += Clock::now() - t0;
    }
    // Written once the block above has closed the database; the temporary stream closes at the end
    // of the statement.
    std::ofstream(d.root / kMarkerName) << MarkerText();
    return times;
}

} // namespace

fs::path DefaultScratchFolder() {
    const char* env = std::getenv("BRENDOK_BENCH_DIR");
    // A variable that is set but empty counts as unset.
    return env && *env ? fs::path(env) : fs::temp_directory_path() / "brendok-bench";
}

ScaleData EnsureScaleData(const fs::path& root, std::ostream& log) {
    ScaleData d{root, root / "dbf", root / "native.sqlite", root / "work"};
    fs::create_directories(root);
    if (IsComplete(d)) {
        log << "Scale data: reusing " << root.string() << "\n";
        return d;
    }
    // The flush shows the message before the long generation starts.
    log << "Scale data: generating " << kSubscribers << " subscribers and " << kDebits
        << " debits in " << root.string() << " ..." << std::flush;
    const GenerationTimes times = Generate(d);
    using Seconds = std::chrono::duration<double>;
    log << " done: dBASE files (rows built, encoded, written) " << Seconds(times.dbf).count()
        << " s, SQLite copy " << Seconds(times.native).count() << " s\n";
    return d;
}

} // namespace brendok::bench
