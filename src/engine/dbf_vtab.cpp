// The "dbf" virtual-table module: planning (which constraints the scan checks, which column
// index answers an equality), scanning the memory image of a table, writing through
// DbfTable, and the transaction hooks.
#include "engine/dbf_vtab.h"

#include "engine/dbf_table.h"
#include "engine/shared_folder.h"
#include "engine/sql_identifier.h"
#include "engine/store_error.h"
#include "engine/vtab_filter.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <memory>
#include <optional>
#include <sqlite3.h>
#include <sstream>

namespace brendok {

namespace {

// Connect allocates this and SQLite hands it back to every hook as its base pointer. It owns the
// table; the registry keeps only a bare pointer to it, so the registry entry has to go before the
// table does.
struct DbfVtab : sqlite3_vtab {
    std::unique_ptr<DbfTable> table;
    std::string name;
    TableRegistry* registry = nullptr;
    // Raised in Open and lowered in Close. The image is refreshed for reading only while this is
    // zero, because an open cursor holds record numbers that a re-read could make point at other
    // rows.
    int openCursors = 0;
    std::string record; // the row being written, kept to spare an allocation per row
    // The plan last parsed by Filter: a statement run again and again brings the same one.
    std::string planText;
    // Field index and operator for each pushed constraint, in argv order; a field of -1 stands for
    // the rowid.
    std::vector<std::pair<int, int>> plan;
};

// One scan. It walks either `candidates` by `position` or the whole table by `current`; in both
// cases `current` is the record that Column and Rowid report.
struct DbfCursor : sqlite3_vtab_cursor {
    std::vector<ScanFilter> filters;
    std::vector<std::uint32_t> candidates; // from an index; unused for a full scan
    bool useCandidates = false;
    std::size_t position = 0;  // in candidates
    std::uint32_t current = 0; // record number
    std::uint32_t end = 0;     // records present when the scan began
    bool eof = true;
    std::optional<FilterChecker> checker;
    // Reused for each column read, so its text buffer need not be allocated anew for every value.
    FieldValue scratch;
};

DbfVtab& VtabOf(sqlite3_vtab* v) {
    return *static_cast<DbfVtab*>(v);
}
DbfCursor& CursorOf(sqlite3_vtab_cursor* c) {
    return *static_cast<DbfCursor*>(c);
}
DbfTable& TableOf(sqlite3_vtab_cursor* c) {
    return *VtabOf(c->pVtab).table;
}

// Takes in what other connections committed, through the folder when there is one. A table
// whose records cannot be trusted answers no statement at all rather than a wrong one.
void Refresh(DbfVtab& vtab) {
    if (vtab.registry->shared)
        vtab.registry->shared->refresh(*vtab.table);
    else
        vtab.table->refresh();
    // Checked after the refresh, since re-reading the file can change the verdict.
    if (!vtab.table->damage().empty())
        throw StoreError(vtab.table->path().string() + ": " + vtab.table->damage(),
                         StoreErrorKind::Damaged);
}

// SQLite frees zErrMsg with sqlite3_free, so the text must come from its own allocator and the
// former message is released first. Going through "%s" keeps a percent sign in a path or message
// from being read as a format.
int Fail(sqlite3_vtab* vtab, const char* message) {
    sqlite3_free(vtab->zErrMsg);
    vtab->zErrMsg = sqlite3_mprintf("%s", message);
    return SQLITE_ERROR;
}

// Call this only from inside a catch block: std::current_exception() is empty elsewhere. A
// StoreError is kept whole so that it can be thrown again with its type; other exceptions leave
// only their text and kind.
void Remember(TableRegistry& registry, const std::exception& e) {
    std::exception_ptr original;
    if (dynamic_cast<const StoreError*>(&e))
        original = std::current_exception();
    registry.lastFailure = TableRegistry::Failure{e.what(), StoreErrorKindOf(e), original};
}

// Runs `body`, turning an exception into an SQLite error on `vtab`.
template <class Body> int Guarded(sqlite3_vtab* vtab, Body body) {
    // SQLite is C code, and an exception must not travel through its frames. std::bad_alloc is
    // caught ahead of its base class so that running out of memory is reported without allocating
    // a message.
    try {
        return body();
    } catch (const std::bad_alloc&) {
        return SQLITE_NOMEM;
    } catch (const std::exception& e) {
        Remember(*VtabOf(vtab).registry, e);
        return Fail(vtab, e.what());
    }
}

// SQLite passes module arguments as raw text, with their blanks and quotes. This trims the ends,
// removes one pair of matching quotes and halves doubled quotes inside: 'it''s' becomes it's. Text
// without quotes is only trimmed.
std::string Unquote(std::string s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back())))
        s.pop_back();
    std::size_t start = 0;
    while (start < s.size() && std::isspace(static_cast<unsigned char>(s[start])))
        ++start;
    s.erase(0, start);
    if (s.size() >= 2 && (s.front() == '\'' || s.front() == '"') && s.back() == s.front()) {
        const char q = s.front();
        std::string out;
        for (std::size_t i = 1; i + 1 < s.size(); ++i) {
            out.push_back(s[i]);
            if (s[i] == q && s[i + 1] == q)
                ++i;
        }
        return out;
    }
    return s;
}

// "NAME CHAR(60)", "NAME DECIMAL(10,2)", "NAME DATE"; nullopt when `arg` is not a column.
std::optional<ColumnSpec> ParseColumn(const std::string& arg) {
    // Two words are needed before anything counts as a column, so a single word gives nullopt. Two
    // words whose type is unknown throw instead, which makes a mistyped column fail the CREATE
    // statement.
    std::istringstream in(arg);
    ColumnSpec c;
    std::string type;
    if (!(in >> c.name >> type))
        return std::nullopt;
    // The rest of the line is joined on and all blanks are dropped, so "DECIMAL(10, 2)" is read
    // first as "DECIMAL(10," and then completed to "DECIMAL(10,2)".
    std::string rest;
    std::getline(in, rest);
    type += rest;
    type.erase(std::remove_if(type.begin(), type.end(),
                              [](char ch) { return std::isspace(static_cast<unsigned char>(ch)); }),
               type.end());
    for (char& ch : type)
        ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    int w = 0;
    int d = 0;
    char close = 0;
    if (type == "DATE") {
        c.type = 'D';
        // dBASE stores a date as eight characters, YYYYMMDD.
        c.width = 8;
    } else if (std::sscanf(type.c_str(), "CHAR(%d%c", &w, &close) == 2 && close == ')') {
        c.type = 'C';
        c.width = w;
    } else if (std::sscanf(type.c_str(), "DECIMAL(%d,%d%c", &w, &d, &close) == 3 && close == ')') {
        c.type = 'N';
        c.width = w;
        c.decimals = d;
    } else {
        throw StoreError("unknown column type in '" + arg + "'");
    }
    return c;
}

// SQLite ignores the table name in this statement and takes only the columns. They are declared in
// field order, so a column number from SQLite can be used directly as an index into fields().
std::string DeclareStatement(const DbfTable& table) {
    std::string sql = "CREATE TABLE x(";
    const auto& fields = table.fields();
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i > 0)
            sql += ", ";
        sql += QuoteSqlIdentifier(fields[i].name) + " " + SqlTypeOf(fields[i]);
    }
    return sql + ")";
}

int Connect(sqlite3* db, void* aux, int argc, const char* const* argv, sqlite3_vtab** out,
            char** error) {
    try {
        // The first three arguments are the module, database and table names; the path is the
        // fourth. Because xCreate and xConnect are the same function, SQLite also accepts the bare
        // module name as a table, and such a use arrives with three arguments and ends here.
        if (argc < 4)
            throw StoreError("dbf tables need the path of their file");
        const std::string path = Unquote(argv[3]);
        TableOptions options;
        options.deferRecords = true; // a folder's tables are read when a statement needs them
        std::vector<ColumnSpec> columns;
        for (int i = 4; i < argc; ++i) {
            const std::string arg = Unquote(argv[i]);
            // rfind with position 0 is a prefix test, and "codepage=" is nine characters long.
            // Options are tried before columns and are matched in lower case only.
            if (arg.rfind("codepage=", 0) == 0)
                options.codePage = arg.substr(9);
            else if (arg == "readonly")
                options.readOnly = true;
            else if (auto column = ParseColumn(arg))
                columns.push_back(*column);
        }
        // Column definitions matter only when the file is missing. An existing file keeps its own
        // fields, whatever the statement lists.
        if (!columns.empty() && !std::filesystem::exists(path))
            DbfTable::Create(path, columns);
        auto vtab = std::make_unique<DbfVtab>();
        vtab->table = std::make_unique<DbfTable>(path, options);
        vtab->name = argv[2];
        vtab->registry = static_cast<TableRegistry*>(aux);
        if (vtab->registry->shared)
            vtab->table->setInSharedFolder(vtab->registry->shared->holds(*vtab->table));
        // The declaration needs the fields, which are available although the records are deferred:
        // the header is read when the table is opened.
        if (sqlite3_declare_vtab(db, DeclareStatement(*vtab->table).c_str()) != SQLITE_OK)
            throw StoreError(path + ": " + sqlite3_errmsg(db));
        // Entered last, after the steps that can throw, so a failed connect leaves no pointer to a
        // destroyed table in the registry. A table of the same name takes over the entry.
        vtab->registry->tables[vtab->name] = vtab->table.get();
        *out = vtab.release();
        return SQLITE_OK;
    } catch (const std::exception& e) {
        // No sqlite3_vtab exists yet to carry a message, so Guarded cannot be used here and the
        // text goes out through `error`.
        Remember(*static_cast<TableRegistry*>(aux), e);
        *error = sqlite3_mprintf("%s", e.what());
        return SQLITE_ERROR;
    }
}

int Disconnect(sqlite3_vtab* v) {
    // Takes ownership back from SQLite, so the table is destroyed on return, after the registry
    // entry below is gone.
    std::unique_ptr<DbfVtab> vtab(&VtabOf(v));
    // A DROP TABLE inside a transaction would forget the table's pending writes: they are
    // written now rather than lost.
    try {
        if (vtab->registry->shared)
            vtab->registry->shared->leave(*vtab->table, true);
        else
            vtab->table->commit();
    } catch (const std::exception&) {
    }
    auto it = vtab->registry->tables.find(vtab->name);
    // The name may by now belong to a table connected later; only an entry that still points to
    // this table is removed.
    if (it != vtab->registry->tables.end() && it->second == vtab->table.get())
        vtab->registry->tables.erase(it);
    return SQLITE_OK;
}

// Guessed share of rows that pass, used for values not known while planning, such as bound
// parameters.
double DefaultSelectivity(int op) {
    switch (op) {
    case SQLITE_INDEX_CONSTRAINT_EQ:
        return 0.1;
    case SQLITE_INDEX_CONSTRAINT_NE:
        return 0.5;
    default:
        return 0.3;
    }
}

// The share of live records that pass `filters`, from records spread evenly over the table.
double SampledSelectivity(DbfTable& table, const std::vector<ScanFilter>& filters) {
    constexpr std::uint32_t kSamples = 512;
    FilterChecker checker(table.fields(), table.codePage());
    std::uint32_t live = 0;
    std::uint32_t passed = 0;
    // With 51,200 records the step is 100 and 512 are read. Below 1,024 records the step is 1 and
    // the whole table is read, so a sample never exceeds 1,023 records.
    const std::uint32_t step = std::max<std::uint32_t>(1, table.size() / kSamples);
    for (std::uint32_t r = 0; r < table.size(); r += step) {
        const char* record = table.record(r);
        if (DbfTable::IsDeleted(record))
            continue;
        ++live;
        passed += checker.accepts(filters, record) ? 1 : 0;
    }
    // A sample without a hit counts as half a hit: 0 of 512 gives about 0.001 rather than zero,
    // since rare values can be missed. With no live record there is nothing to measure and no
    // reduction is assumed.
    return live == 0 ? 1.0 : std::max(double(passed), 0.5) / live;
}

// What BestIndex learns about one usable constraint.
struct Pushed {
    int column;
    int op;
    bool sampled; // its value was known and went into the sample
};

// Costs, in units of one record read in file order: reaching a record through an index costs
// 2, a lookup 2 more. Constraints with literal values are measured on a sample of the table;
// the others get fixed guesses.
int BestIndex(sqlite3_vtab* v, sqlite3_index_info* info) {
    return Guarded(v, [&] {
        DbfTable& table = *VtabOf(v).table;
        // Comes before the sampling and index lookups below, which need the records: a table just
        // connected has read only its header.
        if (VtabOf(v).openCursors == 0)
            Refresh(VtabOf(v));
        const auto& fields = table.fields();
        const double records = std::max<double>(1, table.size());
        std::string plan;
        std::vector<Pushed> pushed;
        std::vector<ScanFilter> sampleFilters;
        bool matchesNothing = false;
        int rowidArg = 0; // 1-based position of a rowid = ? constraint among the pushed ones
        for (int i = 0; i < info->nConstraint; ++i) {
            const auto& c = info->aConstraint[i];
            // Only the first rowid equality is taken. A further one is not pushed, and SQLite
            // checks it itself.
            if (c.usable && c.iColumn < 0 && c.op == SQLITE_INDEX_CONSTRAINT_EQ && rowidArg == 0) {
                // The rowid is the record number: the record is reached directly.
                info->aConstraintUsage[i].argvIndex = static_cast<int>(pushed.size()) + 1;
                // A record number is compared exactly, so SQLite need not test it again. The
                // column constraints below leave omit unset, and SQLite rechecks those on each row
                // returned.
                info->aConstraintUsage[i].omit = 1;
                plan += "-1:" + std::to_string(c.op) + ",";
                pushed.push_back({-1, c.op, false});
                rowidArg = static_cast<int>(pushed.size());
                continue;
            }
            if (!c.usable || c.iColumn < 0 || !IsFilterOperator(c.op))
                continue;
            const DbfField& field = fields[static_cast<std::size_t>(c.iColumn)];
            const bool text = field.type == 'C' || field.type == 'D';
            // The scan compares text bytewise. A constraint under another collation, such as
            // NOCASE, would lose rows if it were filtered here, so it is left to SQLite.
            if (text && std::string(sqlite3_vtab_collation(info, i)) != "BINARY")
                continue;
            info->aConstraintUsage[i].argvIndex = static_cast<int>(pushed.size()) + 1;
            // The text grows in step with argvIndex, which lets Filter pair each entry with its
            // argument. An equality (operator 2) on column 3 followed by one on the rowid gives
            // "3:2,-1:2,".
            plan += std::to_string(c.iColumn) + ":" + std::to_string(c.op) + ",";
            sqlite3_value* rhs = nullptr;
            const std::size_t before = sampleFilters.size();
            // SQLite supplies the right-hand value only when it is already known at planning time,
            // as for a literal. Whether the filter list grew tells if the constraint was measured
            // or needs a guess.
            if (sqlite3_vtab_rhs_value(info, i, &rhs) == SQLITE_OK && rhs != nullptr)
                matchesNothing |= !MakeFilter(field, c.iColumn, c.op, rhs, sampleFilters);
            pushed.push_back({c.iColumn, c.op, sampleFilters.size() > before});
        }
        double selectivity = matchesNothing ? 0 : SampledSelectivity(table, sampleFilters);
        if (sampleFilters.empty())
            selectivity = 1;
        int chosen = 0; // 1-based position among the pushed constraints
        double chosenRows = records;
        for (std::size_t k = 0; k < pushed.size(); ++k) {
            const Pushed& p = pushed[k];
            if (p.column < 0)
                continue;
            // Guesses multiply as if the constraints were independent: two unknown equalities on
            // 1,000 records leave 1,000 * 0.1 * 0.1 = 10 rows.
            if (!p.sampled)
                selectivity *= DefaultSelectivity(p.op);
            const DbfField& field = fields[static_cast<std::size_t>(p.column)];
            if (p.op != SQLITE_INDEX_CONSTRAINT_EQ || !IsIndexable(field))
                continue;
            // Builds the index if this is its first use, so planning a statement can already read
            // the whole column.
            const ColumnIndex& index = table.index(p.column);
            // Average records per key: 10,000 entries under 2,500 keys make 4. Both lower bounds
            // of 1 keep an empty index from dividing by zero or looking free.
            const double rows = std::max<double>(1, double(index.entries()) /
                                                        std::max<double>(1, index.distinctKeys()));
            // The index with the fewest records per key wins. The unique flag follows the current
            // winner, so it is cleared again when a better index has repeated keys.
            if (chosen == 0 || rows < chosenRows) {
                chosen = static_cast<int>(k) + 1;
                chosenRows = rows;
                if (index.distinctKeys() == index.entries())
                    info->idxFlags |= SQLITE_INDEX_SCAN_UNIQUE;
                else
                    info->idxFlags &= ~SQLITE_INDEX_SCAN_UNIQUE;
            }
        }
        // Zero means a full scan; otherwise this is the 1-based argv position of the value that
        // Filter looks up.
        info->idxNum = chosen;
        // SQLite releases this string with sqlite3_free because needToFreeIdxStr is set, so it
        // must come from SQLite's allocator.
        info->idxStr = sqlite3_mprintf("%s", plan.c_str());
        info->needToFreeIdxStr = 1;
        // A rowid equality beats any index chosen above, as it names at most one record.
        if (rowidArg > 0) {
            info->idxNum = rowidArg;
            info->idxFlags |= SQLITE_INDEX_SCAN_UNIQUE;
            info->estimatedCost = 1;
            info->estimatedRows = 1;
            return SQLITE_OK;
        }
        const double rows = std::max(1.0, records * selectivity);
        if (chosen > 0) {
            // With 4 records per key this is 2 + 4 * 2 = 10, against 10,000 for scanning a table
            // of that size. The full scan gets no discount for its filters, since it still reads
            // every record.
            info->estimatedCost = 2 + chosenRows * 2;
            info->estimatedRows = static_cast<sqlite3_int64>(std::min(rows, chosenRows));
        } else {
            info->estimatedCost = records;
            info->estimatedRows = static_cast<sqlite3_int64>(rows);
        }
        return SQLITE_OK;
    });
}

int Open(sqlite3_vtab* v, sqlite3_vtab_cursor** out) {
    return Guarded(v, [&] {
        DbfVtab& vtab = VtabOf(v);
        // Planning may lie far back, as a prepared statement can be run many times, so the image
        // is checked again when a scan opens. While another cursor is open it stays as it is.
        if (vtab.openCursors == 0)
            Refresh(vtab);
        auto cursor = std::make_unique<DbfCursor>();
        cursor->checker.emplace(vtab.table->fields(), vtab.table->codePage());
        // Counted only once nothing more can throw; a failed Open gets no Close, and a count left
        // too high would stop refreshes for good.
        ++vtab.openCursors;
        *out = cursor.release();
        return SQLITE_OK;
    });
}

int Close(sqlite3_vtab_cursor* c) {
    --VtabOf(c->pVtab).openCursors;
    delete &CursorOf(c);
    return SQLITE_OK;
}

// Moves to the next live record, from `current` on, that passes the filters.
void Settle(DbfCursor& cursor, DbfTable& table) {
    // Two bounds apply: records appended since the scan began stay out, so an INSERT that selects
    // from its own table ends, and a table that has become shorter is not read past its present
    // end.
    const std::uint32_t end = std::min(cursor.end, table.size());
    for (;;) {
        if (cursor.useCandidates) {
            if (cursor.position >= cursor.candidates.size())
                break;
            cursor.current = cursor.candidates[cursor.position];
            // An out-of-range candidate is skipped rather than ending the scan, so nothing here
            // depends on the candidates being sorted.
            if (cursor.current >= end) {
                ++cursor.position;
                continue;
            }
        } else if (cursor.current >= end) {
            break;
        }
        const char* record = table.record(cursor.current);
        // On a hit the position stays on the record for Column and Rowid; Next steps past it
        // before calling here again. Index and rowid candidates go through the same tests as a
        // full scan.
        if (!DbfTable::IsDeleted(record) && cursor.checker->accepts(cursor.filters, record)) {
            cursor.eof = false;
            return;
        }
        if (cursor.useCandidates)
            ++cursor.position;
        else
            ++cursor.current;
    }
    cursor.eof = true;
}

// Parses the plan written by BestIndex: "field:op," per pushed constraint, in argv order.
std::vector<std::pair<int, int>> ParsePlan(const char* plan) {
    std::vector<std::pair<int, int>> out;
    int field = 0;
    int op = 0;
    int used = 0;
    // %n stores how many characters were consumed and is not counted in sscanf's result, hence the
    // comparison with 2. "3:2,-1:2," yields (3, 2) and then (-1, 2).
    while (plan && std::sscanf(plan, "%d:%d,%n", &field, &op, &used) == 2 && used > 0) {
        out.emplace_back(field, op);
        plan += used;
    }
    return out;
}

FieldInput InputOf(sqlite3_value* v) {
    switch (sqlite3_value_type(v)) {
    case SQLITE_INTEGER:
        return static_cast<std::int64_t>(sqlite3_value_int64(v));
    case SQLITE_FLOAT:
        return sqlite3_value_double(v);
    case SQLITE_NULL:
        return std::monostate{};
    default: {
        // The text is fetched before its length, because the conversion to UTF-8 can change the
        // byte count. The view points into SQLite's memory and must not outlive the current call.
        // Blobs take this path too.
        const auto* t = reinterpret_cast<const char*>(sqlite3_value_text(v));
        return std::string_view(t ? t : "", static_cast<std::size_t>(sqlite3_value_bytes(v)));
    }
    }
}

// The record a rowid value names, when one of the first `records` has that number.
std::optional<std::uint32_t> RecordNumberOf(sqlite3_value* value, std::uint32_t records) {
    double number = 0;
    // The numeric type is asked for so that text such as '7' counts as a number. A double holds
    // every 32-bit record number exactly.
    switch (sqlite3_value_numeric_type(value)) {
    case SQLITE_INTEGER:
        number = static_cast<double>(sqlite3_value_int64(value));
        break;
    case SQLITE_FLOAT:
        number = sqlite3_value_double(value);
        break;
    default:
        return std::nullopt;
    }
    // 5.0 names record 5, while 5.5, -1 and a number equal to the record count name none. The
    // range test is written as a negation so that NaN fails it too.
    if (!(number >= 0 && number < records) || number != std::floor(number))
        return std::nullopt;
    return static_cast<std::uint32_t>(number);
}

int Filter(sqlite3_vtab_cursor* c, int idxNum, const char* idxStr, int argc, sqlite3_value** argv) {
    return Guarded(c->pVtab, [&] {
        DbfCursor& cursor = CursorOf(c);
        DbfTable& table = TableOf(c);
        DbfVtab& vtab = VtabOf(c->pVtab);
        const char* planText = idxStr ? idxStr : "";
        // The parsed plan is shared by all cursors of the table and is parsed again only when its
        // text differs, which helps a join that restarts the inner scan for each outer row.
        if (vtab.planText != planText) {
            vtab.plan = ParsePlan(planText);
            vtab.planText = planText;
        }
        const auto& plan = vtab.plan;
        cursor.filters.clear();
        cursor.candidates.clear();
        cursor.useCandidates = false;
        // SQLite may call Filter repeatedly on one cursor, so everything left from the last scan
        // is reset. With eof set first, each early return below is a finished, empty scan.
        cursor.eof = true;
        cursor.current = 0;
        cursor.position = 0;
        cursor.end = table.size();
        for (std::size_t i = 0; i < plan.size() && i < static_cast<std::size_t>(argc); ++i) {
            if (plan[i].first < 0)
                continue; // the rowid, below
            const auto& field = table.fields()[static_cast<std::size_t>(plan[i].first)];
            if (!MakeFilter(field, plan[i].first, plan[i].second, argv[i], cursor.filters))
                return SQLITE_OK; // matches nothing
        }
        const bool indexed =
            idxNum > 0 && idxNum <= argc && static_cast<std::size_t>(idxNum) <= plan.size();
        if (indexed && plan[static_cast<std::size_t>(idxNum - 1)].first < 0) {
            const std::optional<std::uint32_t> record =
                RecordNumberOf(argv[idxNum - 1], cursor.end);
            if (!record)
                return SQLITE_OK; // no record has that number
            // The record becomes the only candidate; Settle still drops it if it is deleted or
            // fails the other filters.
            cursor.candidates.push_back(*record);
            cursor.useCandidates = true;
        } else if (indexed) {
            const int fieldIndex = plan[static_cast<std::size_t>(idxNum - 1)].first;
            const DbfField& field = table.fields()[static_cast<std::size_t>(fieldIndex)];
            const ProbeKey probe = KeyForValue(field, InputOf(argv[idxNum - 1]), table.codePage());
            if (probe.kind == ProbeKey::MatchesNothing)
                return SQLITE_OK;
            // If the value gives neither a key nor a certain miss, useCandidates stays false and
            // the scan reads the whole table, relying on the filters alone.
            if (probe.kind == ProbeKey::Key) {
                table.index(fieldIndex).find(probe.key, cursor.candidates);
                cursor.useCandidates = true;
            }
        }
        Settle(cursor, table);
        return SQLITE_OK;
    });
}

int Next(sqlite3_vtab_cursor* c) {
    DbfCursor& cursor = CursorOf(c);
    if (cursor.useCandidates)
        ++cursor.position;
    else
        ++cursor.current;
    Settle(cursor, TableOf(c));
    return SQLITE_OK;
}

int Eof(sqlite3_vtab_cursor* c) {
    return CursorOf(c).eof ? 1 : 0;
}

void ResultOf(sqlite3_context* ctx, const FieldValue& v) {
    switch (v.kind) {
    case FieldValue::Null:
        sqlite3_result_null(ctx);
        break;
    case FieldValue::Integer:
        sqlite3_result_int64(ctx, v.integer);
        break;
    case FieldValue::Real:
        sqlite3_result_double(ctx, v.real);
        break;
    case FieldValue::Text:
        // SQLITE_TRANSIENT makes SQLite copy the bytes, which is required because the next column
        // read overwrites the scratch value they come from.
        sqlite3_result_text(ctx, v.text.data(), static_cast<int>(v.text.size()), SQLITE_TRANSIENT);
        break;
    case FieldValue::Blob:
        sqlite3_result_blob(ctx, v.text.data(), static_cast<int>(v.text.size()), SQLITE_TRANSIENT);
        break;
    }
}

int Column(sqlite3_vtab_cursor* c, sqlite3_context* ctx, int column) {
    // Returning without setting a result is what makes sqlite3_value_nochange() true for this
    // value in Update, so this has to come before any result is set.
    if (sqlite3_vtab_nochange(ctx))
        return SQLITE_OK; // an UPDATE that leaves this column as it is
    DbfCursor& cursor = CursorOf(c);
    DbfTable& table = TableOf(c);
    if (cursor.eof || cursor.current >= table.size()) {
        sqlite3_result_null(ctx);
        return SQLITE_OK;
    }
    const DbfField& field = table.fields()[static_cast<std::size_t>(column)];
    const char* record = table.record(cursor.current);
    // A memo's text lives outside the record and is fetched through the table; when readMemo
    // reports none, the column is NULL.
    if (field.type == 'M') {
        cursor.scratch.kind = table.readMemo(field, record, cursor.scratch.text) ? FieldValue::Text
                                                                                 : FieldValue::Null;
    } else {
        DecodeField(field, record, table.codePage(), cursor.scratch);
    }
    ResultOf(ctx, cursor.scratch);
    return SQLITE_OK;
}

// The rowid is the zero-based record number. Deleted records keep their place, so rowids hold
// until pack() removes those records and the later ones move up.
int Rowid(sqlite3_vtab_cursor* c, sqlite3_int64* rowid) {
    *rowid = CursorOf(c).current;
    return SQLITE_OK;
}

// Unlike RecordNumberOf, which treats an unknown number as no match, a write to a missing record
// is an error.
std::uint32_t RecordNumber(sqlite3_value* v, const DbfTable& table) {
    const sqlite3_int64 r = sqlite3_value_int64(v);
    if (r < 0 || r >= table.size())
        throw StoreError(table.path().string() + ": no record " + std::to_string(r));
    return static_cast<std::uint32_t>(r);
}

int Begin(sqlite3_vtab* v) {
    return Guarded(v, [&] {
        DbfVtab& vtab = VtabOf(v);
        if (vtab.registry->shared) {
            vtab.registry->shared->join(*vtab.table);
        } else {
            // The refresh must come first: the image may not be re-read during a write
            // transaction, and changes have to build on the file's present state.
            vtab.table->refresh();
            vtab.table->begin();
        }
        return SQLITE_OK;
    });
}

int Update(sqlite3_vtab* v, int argc, sqlite3_value** argv, sqlite3_int64* rowid) {
    return Guarded(v, [&] {
        DbfTable& table = *VtabOf(v).table;
        // A table created inside an open transaction joins it without xBegin.
        if (!table.inTransaction())
            Begin(v);
        // SQLite encodes three operations here. One argument is a DELETE of that rowid; otherwise
        // argv[0] is the old rowid, or NULL for an INSERT, argv[1] the new rowid, and the column
        // values start at argv[2].
        if (argc == 1) {
            table.markDeleted(RecordNumber(argv[0], table));
            return SQLITE_OK;
        }
        const bool insert = sqlite3_value_type(argv[0]) == SQLITE_NULL;
        std::string& record = VtabOf(v).record;
        if (insert) {
            if (sqlite3_value_type(argv[1]) != SQLITE_NULL)
                throw StoreError("the record number of a new row cannot be chosen");
            // An all-blank record is a live row with empty fields: its first byte is the deletion
            // mark, and only '*' there means deleted.
            record.assign(table.header().recordLength, ' ');
        } else {
            const std::uint32_t r = RecordNumber(argv[0], table);
            if (sqlite3_value_int64(argv[1]) != r)
                throw StoreError("the record number of a row cannot be changed");
            // Starting from the present bytes keeps the fields that the loop below skips.
            record.assign(table.record(r), table.header().recordLength);
        }
        const auto& fields = table.fields();
        for (std::size_t i = 0; i < fields.size() && static_cast<int>(i) + 2 < argc; ++i) {
            sqlite3_value* value = argv[i + 2];
            // Column left this value unset because the UPDATE does not assign it; encoding it
            // would blank the field.
            if (!insert && sqlite3_value_nochange(value))
                continue;
            const FieldInput input = InputOf(value);
            // A value set to what the field holds keeps its bytes as another program wrote
            // them (leading zeros, "+", wide decimals), rather than in our form.
            if (!insert && FieldHolds(fields[i], record.data(), input, table.codePage()))
                continue;
            EncodeField(fields[i], input, table.codePage(), record.data());
        }
        if (insert) {
            *rowid = table.append(record.data());
        } else {
            const std::uint32_t r = RecordNumber(argv[0], table);
            // An UPDATE that alters no byte is not passed on, so it adds nothing to the
            // transaction's changes.
            if (record.compare(0, record.size(), table.record(r), record.size()) != 0)
                table.overwrite(r, record.data());
        }
        return SQLITE_OK;
    });
}

template <auto Method> int LevelHook(sqlite3_vtab* v, int level) {
    // Turns a DbfTable member function that takes a savepoint level into a plain function with the
    // signature SQLite expects; one instance serves each of the three savepoint hooks.
    return Guarded(v, [&] {
        (VtabOf(v).table.get()->*Method)(level);
        return SQLITE_OK;
    });
}

// A table's part in a transaction goes through the folder, which holds the lock and writes
// every table of the commit under one journal.
int Sync(sqlite3_vtab* v) {
    // SQLite calls xSync on every table of the transaction before the first xCommit, and a failure
    // here still turns the commit into a rollback. The file writes therefore happen in this step.
    return Guarded(v, [&] {
        DbfVtab& vtab = VtabOf(v);
        if (vtab.registry->shared)
            vtab.registry->shared->commitFiles();
        else
            vtab.table->flush();
        return SQLITE_OK;
    });
}

template <bool Committed> int End(sqlite3_vtab* v) {
    // SQLite ignores the result of xCommit and xRollback, so an error here no longer stops the
    // transaction; a commit has to fail in Sync to be undone.
    return Guarded(v, [&] {
        DbfVtab& vtab = VtabOf(v);
        if (vtab.registry->shared)
            vtab.registry->shared->leave(*vtab.table, Committed);
        else if (Committed)
            vtab.table->commit();
        else
            vtab.table->rollback();
        return SQLITE_OK;
    });
}

int Rename(sqlite3_vtab* v, const char*) {
    // The registry finds tables by the name given at connect, which a rename would leave out of
    // date.
    return Fail(v, "dbf tables cannot be renamed");
}

sqlite3_module MakeModule() {
    sqlite3_module m{};
    // Version 2 is what makes SQLite look at the three savepoint hooks; with a lower number it
    // would not call them.
    m.iVersion = 2;
    m.xCreate = Connect; // an existing file is attached; a missing one is created
    m.xConnect = Connect;
    m.xBestIndex = BestIndex;
    m.xDisconnect = Disconnect;
    m.xDestroy = Disconnect; // DROP TABLE forgets the table and keeps its file
    m.xOpen = Open;
    m.xClose = Close;
    m.xFilter = Filter;
    m.xNext = Next;
    m.xEof = Eof;
    m.xColumn = Column;
    m.xRowid = Rowid;
    m.xUpdate = Update;
    m.xBegin = Begin;
    m.xSync = Sync;
    m.xCommit = End<true>;
    m.xRollback = End<false>;
    m.xRename = Rename;
    m.xSavepoint = LevelHook<&DbfTable::savepoint>;
    m.xRelease = LevelHook<&DbfTable::release>;
    m.xRollbackTo = LevelHook<&DbfTable::rollbackTo>;
    return m;
}

} // namespace

bool TableRegistry::Less::operator()(const std::string& a, const std::string& b) const {
    // SQLite table names ignore ASCII case, so "Orders" and "ORDERS" must be one key. The casts
    // are needed because tolower is undefined for negative char values.
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) <
               std::tolower(static_cast<unsigned char>(y));
    });
}

void RegisterDbfModule(sqlite3* db, TableRegistry& registry) {
    // SQLite keeps the pointer to this structure instead of copying it, so it is static. The
    // registry is likewise passed by address with no destructor: the caller owns it and must keep
    // it alive as long as the connection.
    static const sqlite3_module kModule = MakeModule();
    if (sqlite3_create_module_v2(db, "dbf", &kModule, &registry, nullptr) != SQLITE_OK)
        throw StoreError(std::string("cannot register the dbf module: ") + sqlite3_errmsg(db));
}

} // namespace brendok
