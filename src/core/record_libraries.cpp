// The record libraries (SQLite, mdbtools) are opened when the records code
// first calls one of their functions.  The program defines, hidden in itself,
// each function the records code calls, under the library's own name, so the
// calls read as plain calls of the library; each one forwards to the
// library's function from the table below, which is filled whole (dlopen,
// dlsym of every function in it) on the first call into that library.  A run
// that opens no record loads neither library, nor GLib and PCRE2 that
// mdbtools brings.  A function the records code comes to call must be added
// here: the link says which is missing.
#include "core/record_libraries.h"

#include <dlfcn.h>
#include <mdbtools.h>
#include <sqlite3.h>
#include <unistd.h>

#include <atomic>
#include <mutex>
#include <string>

namespace {

// Without its library a record cannot be read or written, and the call that
// wanted it has nothing to return: the program says which library is
// missing and ends (the package depends on both, so only a damaged
// installation gets here).
[[noreturn]] void cannot_load(const std::string& why) {
    const std::string text = "zodikon: " + why + "; записите не могат да се прочетат или запишат.\n";
    [[maybe_unused]] const ssize_t n = ::write(2, text.data(), text.size());
    ::_exit(3);
}

// Looks `name` up in the library `handle` into `slot` (of the function's own
// type), unless an earlier lookup failed.
template <class F>
void look_up(void* handle, const char* soname, const char* name, F& slot, std::string& why) {
    if (!why.empty()) return;
    slot = reinterpret_cast<F>(::dlsym(handle, name));
    if (!slot) why = std::string("в библиотеката ") + soname + " няма функция " + name;
}

// The functions of each library that the records code calls, by their names
// without the library's prefix: the table and its lookups are made from one
// list.
#define ZK_SQLITE_FUNCTIONS(X) \
    X(bind_double) X(bind_int64) X(bind_null) X(bind_text) X(busy_timeout) X(clear_bindings) \
    X(close) X(column_bytes) X(column_double) X(column_int) X(column_int64) X(column_text) \
    X(column_type) X(errcode) X(errmsg) X(exec) X(finalize) X(free) X(last_insert_rowid) X(open_v2) \
    X(prepare_v2) X(reset) X(step) X(table_column_metadata)
#define ZK_MDB_FUNCTIONS(X) \
    X(bind_column) X(close) X(fetch_row) X(free_tabledef) X(open) X(read_catalog) X(read_columns) \
    X(read_table) X(rewind_table)

#define ZK_SQLITE_MEMBER(name) decltype(&::sqlite3_##name) name;
#define ZK_SQLITE_LOOK_UP(name) look_up(h, kSoname, "sqlite3_" #name, name, why);
#define ZK_MDB_MEMBER(name) decltype(&::mdb_##name) name;
#define ZK_MDB_LOOK_UP(name) look_up(h, kSoname, "mdb_" #name, name, why);

struct Sqlite {
    static constexpr const char* kSoname = "libsqlite3.so.0";
    ZK_SQLITE_FUNCTIONS(ZK_SQLITE_MEMBER)

    std::string bind(void* h) {
        std::string why;
        ZK_SQLITE_FUNCTIONS(ZK_SQLITE_LOOK_UP)
        return why;
    }
};

struct Mdb {
    static constexpr const char* kSoname = "libmdb.so.3";
    ZK_MDB_FUNCTIONS(ZK_MDB_MEMBER)

    std::string bind(void* h) {
        std::string why;
        ZK_MDB_FUNCTIONS(ZK_MDB_LOOK_UP)
        return why;
    }
};

// A library's table, filled once: every function is looked up at the
// opening, so a process about to fork a child that calls it can fill it
// first and the child neither opens nor looks anything up.
template <class Table>
struct Library {
    std::mutex mutex;
    std::atomic<bool> ready{false};
    Table table{};

    std::string load() {
        if (ready.load(std::memory_order_acquire)) return {};
        const std::lock_guard lock(mutex);
        if (ready.load(std::memory_order_relaxed)) return {};
        void* handle = ::dlopen(Table::kSoname, RTLD_NOW | RTLD_LOCAL);
        if (!handle) return std::string("библиотеката ") + Table::kSoname + " не може да се зареди (" + ::dlerror() + ")";
        if (std::string why = table.bind(handle); !why.empty()) return why;
        ready.store(true, std::memory_order_release);
        return {};
    }
    const Table& get() {
        if (!ready.load(std::memory_order_acquire))
            if (const std::string why = load(); !why.empty()) cannot_load(why);
        return table;
    }
};

Library<Sqlite> g_sqlite;
Library<Mdb> g_mdb;

const Sqlite& sq() { return g_sqlite.get(); }
const Mdb& mdb() { return g_mdb.get(); }

}  // namespace

std::string load_record_library(const std::string& soname_start) {
    if (std::string(Sqlite::kSoname).starts_with(soname_start)) return g_sqlite.load();
    if (std::string(Mdb::kSoname).starts_with(soname_start)) return g_mdb.load();
    return {};
}

// The library's names, hidden in the program (a library loaded later never
// binds to them).
extern "C" {
#pragma GCC visibility push(hidden)

int sqlite3_bind_double(sqlite3_stmt* st, int i, double v) { return sq().bind_double(st, i, v); }
int sqlite3_bind_int64(sqlite3_stmt* st, int i, sqlite3_int64 v) { return sq().bind_int64(st, i, v); }
int sqlite3_bind_null(sqlite3_stmt* st, int i) { return sq().bind_null(st, i); }
int sqlite3_bind_text(sqlite3_stmt* st, int i, const char* text, int n, void (*free_text)(void*)) {
    return sq().bind_text(st, i, text, n, free_text);
}
int sqlite3_busy_timeout(sqlite3* db, int ms) { return sq().busy_timeout(db, ms); }
int sqlite3_clear_bindings(sqlite3_stmt* st) { return sq().clear_bindings(st); }
int sqlite3_close(sqlite3* db) { return sq().close(db); }
int sqlite3_column_bytes(sqlite3_stmt* st, int col) { return sq().column_bytes(st, col); }
double sqlite3_column_double(sqlite3_stmt* st, int col) { return sq().column_double(st, col); }
int sqlite3_column_int(sqlite3_stmt* st, int col) { return sq().column_int(st, col); }
sqlite3_int64 sqlite3_column_int64(sqlite3_stmt* st, int col) { return sq().column_int64(st, col); }
const unsigned char* sqlite3_column_text(sqlite3_stmt* st, int col) { return sq().column_text(st, col); }
int sqlite3_column_type(sqlite3_stmt* st, int col) { return sq().column_type(st, col); }
int sqlite3_errcode(sqlite3* db) { return sq().errcode(db); }
const char* sqlite3_errmsg(sqlite3* db) { return sq().errmsg(db); }
int sqlite3_exec(sqlite3* db, const char* sql, int (*row)(void*, int, char**, char**), void* data, char** error) {
    return sq().exec(db, sql, row, data, error);
}
int sqlite3_finalize(sqlite3_stmt* st) { return sq().finalize(st); }
void sqlite3_free(void* p) { sq().free(p); }
sqlite3_int64 sqlite3_last_insert_rowid(sqlite3* db) { return sq().last_insert_rowid(db); }
int sqlite3_open_v2(const char* file, sqlite3** db, int flags, const char* vfs) {
    return sq().open_v2(file, db, flags, vfs);
}
int sqlite3_prepare_v2(sqlite3* db, const char* sql, int n, sqlite3_stmt** st, const char** tail) {
    return sq().prepare_v2(db, sql, n, st, tail);
}
int sqlite3_reset(sqlite3_stmt* st) { return sq().reset(st); }
int sqlite3_step(sqlite3_stmt* st) { return sq().step(st); }
int sqlite3_table_column_metadata(sqlite3* db, const char* schema, const char* table, const char* column,
                                  const char** type, const char** collation, int* not_null, int* primary_key,
                                  int* autoincrement) {
    return sq().table_column_metadata(db, schema, table, column, type, collation, not_null, primary_key,
                                      autoincrement);
}

int mdb_bind_column(MdbTableDef* table, int col, void* bind, int* len) { return mdb().bind_column(table, col, bind, len); }
void mdb_close(MdbHandle* h) { mdb().close(h); }
int mdb_fetch_row(MdbTableDef* table) { return mdb().fetch_row(table); }
void mdb_free_tabledef(MdbTableDef* table) { mdb().free_tabledef(table); }
MdbHandle* mdb_open(const char* file, MdbFileFlags flags) { return mdb().open(file, flags); }
GPtrArray* mdb_read_catalog(MdbHandle* h, int type) { return mdb().read_catalog(h, type); }
GPtrArray* mdb_read_columns(MdbTableDef* table) { return mdb().read_columns(table); }
MdbTableDef* mdb_read_table(MdbCatalogEntry* entry) { return mdb().read_table(entry); }
int mdb_rewind_table(MdbTableDef* table) { return mdb().rewind_table(table); }

#pragma GCC visibility pop
}
