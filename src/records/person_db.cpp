// The person store: one SQLite file, table `igrachi`; and the reading of old
// Jet files through mdbtools.  Every statement binds its values.
// glib first: the mdbtools header pulls it in inside extern "C".
#include <glib.h>
#include <mdbtools.h>
#include <sqlite3.h>

#include <cstdlib>
#include <cstring>
#include <memory>

#include "core/textnum.h"
#include "records/records.h"

namespace {

constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS igrachi (id INTEGER PRIMARY KEY, OTBORI TEXT, IMENA TEXT, Den REAL, "
    "Mesec REAL, Godina REAL, Chas REAL, Minuta REAL, Zona REAL, shirina REAL, daljina REAL)";
constexpr const char* kQuery =
    "select rowid,OTBORI,IMENA,Den,Mesec,Godina,Chas,Minuta,Zona,shirina,daljina from igrachi Order by OTBORI, rowid";
constexpr const char* kInsert =
    "insert into igrachi (OTBORI,IMENA,Den,Mesec,Godina,Chas,Minuta,Zona,shirina,daljina) "
    "values (?1,?2,?3,?4,?5,?6,?7,?8,?9,?10)";
constexpr const char* kUpdate =
    "update igrachi set OTBORI=?1,IMENA=?2,Den=?3,Mesec=?4,Godina=?5,Chas=?6,Minuta=?7,Zona=?8,shirina=?9,"
    "daljina=?10 where rowid=?11";
constexpr const char* kDelete = "delete from igrachi where rowid=?1";

struct Db {
    sqlite3* db = nullptr;
    ~Db() { ::sqlite3_close(db); }
    std::string error() const { return db ? ::sqlite3_errmsg(db) : "out of memory"; }
};

struct Stmt {
    sqlite3_stmt* st = nullptr;
    ~Stmt() { ::sqlite3_finalize(st); }
};

std::string open_db(Db& d, const std::filesystem::path& file, int flags) {
    if (::sqlite3_open_v2(file.c_str(), &d.db, flags, nullptr) != SQLITE_OK)
        return "\"" + file.filename().string() + "\": " + d.error();
    ::sqlite3_busy_timeout(d.db, 2000);
    return {};
}

std::string exec(Db& d, const char* sql) {
    char* msg = nullptr;
    if (::sqlite3_exec(d.db, sql, nullptr, nullptr, &msg) == SQLITE_OK) return {};
    std::string why = msg ? msg : d.error();
    ::sqlite3_free(msg);
    return why;
}

// A cell as the grid shows it: numbers in their shortest decimal form.
std::string cell_text(sqlite3_stmt* st, int col) {
    switch (::sqlite3_column_type(st, col)) {
    case SQLITE_NULL: return {};
    case SQLITE_INTEGER:
    case SQLITE_FLOAT: return default_number_text(::sqlite3_column_double(st, col));
    default: {
        const unsigned char* t = ::sqlite3_column_text(st, col);
        return t ? std::string(reinterpret_cast<const char*>(t), ::sqlite3_column_bytes(st, col)) : std::string();
    }
    }
}

// Binds the ten cells: text columns as text, number columns as numbers (an
// empty cell as no value; a cell that is no number stays text, never lost).
void bind_cells(sqlite3_stmt* st, const std::array<std::string, 10>& cells) {
    for (int c = 0; c < 10; ++c) {
        const std::string& v = cells[c];
        if (c < kTextColumns) {
            ::sqlite3_bind_text(st, c + 1, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
        } else if (v.find_first_not_of(" \t") == std::string::npos) {
            ::sqlite3_bind_null(st, c + 1);
        } else if (const std::optional<double> x = parse_answer(v)) {
            ::sqlite3_bind_double(st, c + 1, *x);
        } else {
            ::sqlite3_bind_text(st, c + 1, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
        }
    }
}

std::string prepare(Db& d, Stmt& s, const char* sql) {
    if (::sqlite3_prepare_v2(d.db, sql, -1, &s.st, nullptr) != SQLITE_OK) return d.error();
    return {};
}

std::string step_done(Db& d, Stmt& s) {
    const int rc = ::sqlite3_step(s.st);
    ::sqlite3_reset(s.st);
    ::sqlite3_clear_bindings(s.st);
    return rc == SQLITE_DONE ? std::string() : d.error();
}

bool same_name(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

}  // namespace

int person_column(std::string_view name) {
    for (int c = 0; c < 10; ++c)
        if (same_name(name, kPersonColumns[c])) return c;
    return -1;
}

std::string create_person_store(const std::filesystem::path& store) {
    Db d;
    if (std::string why = open_db(d, store, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE); !why.empty()) return why;
    return exec(d, kCreateTable);
}

std::string read_person_rows(const std::filesystem::path& store, std::vector<PersonRow>& rows) {
    Db d;
    if (std::string why = open_db(d, store, SQLITE_OPEN_READONLY); !why.empty()) return why;
    Stmt s;
    if (std::string why = prepare(d, s, kQuery); !why.empty()) return why;
    std::vector<PersonRow> out;
    int rc;
    while ((rc = ::sqlite3_step(s.st)) == SQLITE_ROW) {
        PersonRow r;
        r.id = ::sqlite3_column_int64(s.st, 0);
        for (int c = 0; c < 10; ++c) r.cells[c] = cell_text(s.st, c + 1);
        out.push_back(std::move(r));
    }
    if (rc != SQLITE_DONE) return d.error();
    rows = std::move(out);
    return {};
}

std::string write_person_changes(const std::filesystem::path& store, std::vector<PersonRow>& rows,
                                 const std::vector<long long>& deleted) {
    Db d;
    if (std::string why = open_db(d, store, SQLITE_OPEN_READWRITE); !why.empty()) return why;
    if (std::string why = exec(d, "BEGIN IMMEDIATE"); !why.empty()) return why;
    std::vector<std::pair<std::size_t, long long>> new_ids;
    auto all = [&]() -> std::string {
        Stmt ins, upd, del;
        for (auto [st, sql] : {std::pair{&ins, kInsert}, {&upd, kUpdate}, {&del, kDelete}})
            if (std::string why = prepare(d, *st, sql); !why.empty()) return why;
        for (long long id : deleted) {
            ::sqlite3_bind_int64(del.st, 1, id);
            if (std::string why = step_done(d, del); !why.empty()) return why;
        }
        for (std::size_t i = 0; i < rows.size(); ++i) {
            PersonRow& r = rows[i];
            if (!r.changed) continue;
            if (r.id == 0) {
                bind_cells(ins.st, r.cells);
                if (std::string why = step_done(d, ins); !why.empty()) return why;
                new_ids.emplace_back(i, ::sqlite3_last_insert_rowid(d.db));
            } else {
                bind_cells(upd.st, r.cells);
                ::sqlite3_bind_int64(upd.st, 11, r.id);
                if (std::string why = step_done(d, upd); !why.empty()) return why;
                // Someone else deleted it since it was read.
                if (::sqlite3_changes(d.db) != 1)
                    return "записът \"" + r.cells[1] + "\" вече не съществува в базата данни";
            }
        }
        return {};
    };
    if (std::string why = all(); !why.empty()) {
        exec(d, "ROLLBACK");
        return why;
    }
    if (std::string why = exec(d, "COMMIT"); !why.empty()) {
        exec(d, "ROLLBACK");
        return why;
    }
    for (auto [i, id] : new_ids) rows[i].id = id;
    for (PersonRow& r : rows) r.changed = false;
    return {};
}

// ---- Jet files ----------------------------------------------------------------

std::optional<MdbTable> read_mdb_table(const std::filesystem::path& file, const std::string& name,
                                       std::string& error) {
    // Old files from this program's users hold Cyrillic text in Windows-1251.
    ::setenv("MDB_JET3_CHARSET", "CP1251", 0);
    ::setenv("MDBICONV", "UTF-8", 0);
    std::unique_ptr<MdbHandle, void (*)(MdbHandle*)> mdb(::mdb_open(file.c_str(), MDB_NOFLAGS), ::mdb_close);
    if (!mdb || !::mdb_read_catalog(mdb.get(), MDB_TABLE)) {
        error = "\"" + file.filename().string() + "\" не е база данни на Access (Jet 3 или Jet 4).";
        return std::nullopt;
    }
    MdbCatalogEntry* entry = nullptr;
    for (unsigned i = 0; i < mdb->num_catalog; ++i) {
        auto* e = static_cast<MdbCatalogEntry*>(g_ptr_array_index(mdb->catalog, i));
        if (e->object_type == MDB_TABLE && same_name(e->object_name, name)) entry = e;
    }
    if (!entry) {
        error = "\"" + file.filename().string() + "\" няма таблица " + name + ".";
        return std::nullopt;
    }
    std::unique_ptr<MdbTableDef, void (*)(MdbTableDef*)> table(::mdb_read_table(entry), ::mdb_free_tabledef);
    if (!table || !::mdb_read_columns(table.get())) {
        error = "Таблицата " + name + " в \"" + file.filename().string() + "\" не може да бъде прочетена.";
        return std::nullopt;
    }
    ::mdb_rewind_table(table.get());
    MdbTable out;
    const unsigned ncols = table->num_cols;
    std::vector<std::vector<char>> bound(ncols, std::vector<char>(MDB_BIND_SIZE));
    std::vector<int> lengths(ncols);
    for (unsigned c = 0; c < ncols; ++c) {
        auto* col = static_cast<MdbColumn*>(g_ptr_array_index(table->columns, c));
        out.columns.emplace_back(col->name);
        ::mdb_bind_column(table.get(), static_cast<int>(c + 1), bound[c].data(), &lengths[c]);
    }
    while (::mdb_fetch_row(table.get())) {
        std::vector<std::optional<std::string>> row(ncols);
        for (unsigned c = 0; c < ncols; ++c)
            if (lengths[c] > 0) row[c] = std::string(bound[c].data(), ::strnlen(bound[c].data(), MDB_BIND_SIZE));
        out.rows.push_back(std::move(row));
    }
    return out;
}

std::string import_person_table(const MdbTable& table, const std::filesystem::path& store, int& count) {
    count = 0;
    std::array<int, 10> source{};
    std::string missing;
    for (int c = 0; c < 10; ++c) {
        source[c] = -1;
        for (std::size_t k = 0; k < table.columns.size(); ++k)
            if (same_name(table.columns[k], kPersonColumns[c])) source[c] = static_cast<int>(k);
        if (source[c] < 0) missing += std::string(missing.empty() ? "" : ", ") + kPersonColumns[c];
    }
    if (!missing.empty()) return "в таблицата igrachi липсват колоните " + missing;
    // Built under a temporary name and renamed at the end: a failure leaves no
    // half-filled store behind.
    const std::filesystem::path tmp = store.string() + ".import";
    std::error_code ec;
    std::filesystem::remove(tmp, ec);
    std::vector<PersonRow> rows;
    for (const auto& in : table.rows) {
        PersonRow r;
        r.changed = true;
        for (int c = 0; c < 10; ++c) {
            const auto& v = in[static_cast<std::size_t>(source[c])];
            r.cells[c] = v ? *v : std::string();
        }
        rows.push_back(std::move(r));
    }
    std::string why = create_person_store(tmp);
    if (why.empty()) why = write_person_changes(tmp, rows, {});
    if (why.empty()) {
        std::filesystem::rename(tmp, store, ec);
        if (ec) why = ec.message();
    }
    if (!why.empty()) {
        std::filesystem::remove(tmp, ec);
        return why;
    }
    count = static_cast<int>(rows.size());
    return {};
}
