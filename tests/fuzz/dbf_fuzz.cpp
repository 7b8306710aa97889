// libFuzzer target for the dBASE reader. Each input is a .dbf file: it is opened as a table,
// every field of every record is decoded, every indexable column is indexed and probed, and the
// file is scanned, queried and ordered through SQL. A file that is not a table may only be refused
// with StoreError; any other way out (a sanitizer report, another exception, an abort) is a fault.
#include "engine/column_index.h"
#include "engine/database.h"
#include "engine/dbf_table.h"
#include "engine/field_codec.h"
#include "engine/store_error.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace brendok;

[[noreturn]] void Broken(const char* what) {
    std::fprintf(stderr, "invariant broken: %s\n", what);
    std::abort();
}

void WriteBytes(const fs::path& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out)
        Broken("cannot write the input file");
}

// One folder per process, reused by every input. The table needs a real name because its memo
// file is looked up beside it, which a /proc/self/fd path does not allow.
class Scratch {
public:
    Scratch() {
        std::string pattern = (fs::temp_directory_path() / "brendok-fuzz-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr)
            Broken("cannot create a temporary folder");
        m_folder = pattern;
    }
    ~Scratch() {
        std::error_code ec;
        fs::remove_all(m_folder, ec);
    }
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;

    // Writes the input as the table and, so that memo fields reach the memo reader without a
    // second input, as its memo file too: .fpt for a FoxPro version byte, .dbt otherwise.
    fs::path put(std::string_view bytes) const {
        DbfHeader header;
        header.version = bytes.empty() ? 0 : static_cast<std::uint8_t>(bytes[0]);
        const bool foxPro = header.isFoxPro();
        std::error_code ec;
        fs::remove(m_folder / (foxPro ? "t.dbt" : "t.fpt"), ec);
        WriteBytes(m_folder / (foxPro ? "t.fpt" : "t.dbt"), bytes);
        const fs::path table = m_folder / "t.dbf";
        WriteBytes(table, bytes);
        return table;
    }

private:
    fs::path m_folder;
};

FieldInput InputOf(const FieldValue& v) {
    switch (v.kind) {
    case FieldValue::Integer:
        return v.integer;
    case FieldValue::Real:
        return v.real;
    case FieldValue::Text:
        return std::string_view(v.text);
    default:
        return std::monostate{};
    }
}

void ReadTable(const fs::path& file) {
    DbfTable table(file, {"CP1250", true});
    const auto& fields = table.fields();
    const CodePage& cp = table.codePage();
    FieldValue value;
    std::string memo;
    double number = 0;
    for (std::uint32_t r = 0; r < table.size(); ++r) {
        const char* record = table.record(r);
        for (const DbfField& f : fields) {
            if (f.type == 'M') {
                table.readMemo(f, record, memo);
                continue;
            }
            DecodeField(f, record, cp, value);
            if (IsNumericField(f))
                DecodeNumber(f, record, number);
        }
    }
    std::vector<std::uint32_t> hits;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (!IsIndexable(fields[i]))
            continue;
        const ColumnIndex& index = table.index(static_cast<int>(i));
        if (index.entries() > table.size())
            Broken("an index holds more entries than the table has records");
        // Probes with the first record's value, as an equality query would.
        if (table.size() == 0)
            continue;
        DecodeField(fields[i], table.record(0), cp, value);
        const ProbeKey probe = KeyForValue(fields[i], InputOf(value), cp);
        if (probe.kind != ProbeKey::Key)
            continue;
        hits.clear();
        index.find(probe.key, hits);
        for (std::uint32_t r : hits)
            if (r >= table.size())
                Broken("an index lookup gave a record past the end");
    }
}

void DrainRows(Statement& s) {
    while (s.step())
        for (int i = 0; i < s.columnCount(); ++i)
            s.value(i);
}

void QueryTable(const fs::path& file) {
    Database db;
    db.attach("t", file, {"CP1250", true});
    Statement all = db.prepare("SELECT * FROM t");
    std::optional<SqlValue> first;
    while (all.step()) {
        if (!first)
            first = all.value(0);
        for (int i = 1; i < all.columnCount(); ++i)
            all.value(i);
    }
    const std::string column = QuoteSqlIdentifier(all.columnName(0));
    for (const char* op : {" = ?", " >= ?"}) {
        Statement s = db.prepare("SELECT * FROM t WHERE " + column + op);
        s.bind(1, first.value_or(SqlValue("0")));
        DrainRows(s);
    }
    // The Romanian order over whatever text the file decodes to.
    Statement ordered = db.prepare("SELECT * FROM t ORDER BY " + column + " COLLATE RO");
    DrainRows(ordered);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const Scratch scratch;
    const fs::path file = scratch.put({reinterpret_cast<const char*>(data), size});
    try {
        ReadTable(file);
    } catch (const StoreError&) {
    }
    try {
        QueryTable(file);
    } catch (const StoreError&) {
    }
    return 0;
}
