// The person store: one SQLite file, table `igrachi`; and the reading of old
// Jet files through mdbtools.  Every statement binds its values.
// glib first: the mdbtools header pulls it in inside extern "C".
#include <glib.h>
#include <mdbtools.h>
#include <sqlite3.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "core/record_libraries.h"
#include "core/system_error.h"
#include "core/textnum.h"
#include "records/child_run.h"
#include "records/records.h"

namespace {

// AUTOINCREMENT keeps the key of a deleted row from being given to a new one, so a key held by an
// open window cannot come to mean another person.
constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS igrachi (id INTEGER PRIMARY KEY AUTOINCREMENT, OTBORI TEXT, IMENA TEXT, Den REAL, "
    "Mesec REAL, Godina REAL, Chas REAL, Minuta REAL, Zona REAL, shirina REAL, daljina REAL)";
// The key comes first and the ten cells follow; take_row and unchanged rely on this order and read
// cell c from result column c + 1.
constexpr const char* kQuery =
    "select rowid,OTBORI,IMENA,Den,Mesec,Godina,Chas,Minuta,Zona,shirina,daljina from igrachi Order by OTBORI, rowid";
// Must list the same columns in the same order as kQuery, because unchanged compares its result
// with what take_row stored.
constexpr const char* kRowNow =
    "select rowid,OTBORI,IMENA,Den,Mesec,Godina,Chas,Minuta,Zona,shirina,daljina from igrachi where rowid=?1";
constexpr const char* kInsert =
    "insert into igrachi (OTBORI,IMENA,Den,Mesec,Godina,Chas,Minuta,Zona,shirina,daljina) "
    "values (?1,?2,?3,?4,?5,?6,?7,?8,?9,?10)";
constexpr const char* kDelete = "delete from igrachi where rowid=?1";

// Owns the connection. A Stmt has to be gone before its Db, since sqlite3_close refuses while
// statements are open; declaring the Stmt after the Db ensures that.
struct Db {
    sqlite3* db = nullptr;
    ~Db() { ::sqlite3_close(db); }
    std::string error() const { return db ? ::sqlite3_errmsg(db) : "out of memory"; }
};

// Owns one prepared statement; finalizing a null one does nothing, so a failed prepare needs no
// special care.
struct Stmt {
    sqlite3_stmt* st = nullptr;
    ~Stmt() { ::sqlite3_finalize(st); }
};

// Returns an empty string on success, as the other helpers here do, else the reason. SQLite
// usually leaves a handle even when opening fails; d holds it for the message and closes it later.
// Once open, a locked store is waited for up to five seconds.
std::string open_db(Db& d, const std::filesystem::path& file, int flags) {
    if (::sqlite3_open_v2(file.c_str(), &d.db, flags, nullptr) != SQLITE_OK)
        return "\"" + file.filename().string() + "\": " + d.error();
    ::sqlite3_busy_timeout(d.db, 5000);
    return {};
}

std::string exec(Db& d, const char* sql) {
    char* msg = nullptr;
    if (::sqlite3_exec(d.db, sql, nullptr, nullptr, &msg) == SQLITE_OK) return {};
    // The message is copied before it is freed, since SQLite allocated it.
    std::string why = msg ? msg : d.error();
    ::sqlite3_free(msg);
    return why;
}

// Runs `body` between BEGIN IMMEDIATE and COMMIT; rolls back when it fails.
template <class Body>
std::string transaction(Db& d, Body body) {
    // IMMEDIATE takes the write lock at the start, so what the body reads cannot be changed by
    // another connection before its own writes are committed.
    if (std::string why = exec(d, "BEGIN IMMEDIATE"); !why.empty()) return why;
    std::string why = body();
    if (why.empty()) why = exec(d, "COMMIT");
    // A COMMIT that fails may leave the transaction open, so it is rolled back as well. The result
    // of ROLLBACK is ignored in order to keep the first reason.
    if (!why.empty()) exec(d, "ROLLBACK");
    return why;
}

// Keeps the type the value has in the store, not only its text, so that unchanged can later
// compare like with like.
StoredCell stored_cell(sqlite3_stmt* st, int col) {
    StoredCell v;
    switch (::sqlite3_column_type(st, col)) {
    case SQLITE_NULL: break;
    case SQLITE_INTEGER:
    case SQLITE_FLOAT:
        v.kind = StoredCell::Number;
        v.number = ::sqlite3_column_double(st, col);
        break;
    default: {
        v.kind = StoredCell::Text;
        const unsigned char* t = ::sqlite3_column_text(st, col);
        // The length is asked for after the text, because sqlite3_column_text may convert the
        // value; with it, text containing a zero byte is kept whole.
        if (t) v.text.assign(reinterpret_cast<const char*>(t), ::sqlite3_column_bytes(st, col));
    }
    }
    return v;
}

// A cell as the grid shows it: numbers in their shortest decimal form.
std::string cell_text(const StoredCell& v) {
    switch (v.kind) {
    case StoredCell::Null: return {};
    case StoredCell::Number: return default_number_text(v.number);
    case StoredCell::Text: return v.text;
    }
    return {};
}

// Fills a row from the query's current result (the key first).
void take_row(sqlite3_stmt* st, PersonRow& r) {
    r.id = ::sqlite3_column_int64(st, 0);
    for (int c = 0; c < 10; ++c) {
        // Three copies are kept: stored is the typed value for comparing with the store, read the
        // text as first shown, and cells the text the user may edit.
        r.stored[c] = stored_cell(st, c + 1);
        r.cells[c] = r.read[c] = cell_text(r.stored[c]);
    }
}

// Binds cell `c` at `index`: text columns as text, number columns as numbers
// (an empty cell as no value; a cell that is no number stays text, never lost).
void bind_cell(sqlite3_stmt* st, int index, int c, const std::string& v) {
    // SQLITE_TRANSIENT makes SQLite copy the text, so v need not outlive the call. An empty text
    // column is stored as an empty string, an empty number column as NULL.
    if (c < kTextColumns) {
        ::sqlite3_bind_text(st, index, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
    } else if (v.find_first_not_of(" \t") == std::string::npos) {
        ::sqlite3_bind_null(st, index);
    } else if (const std::optional<double> x = parse_answer(v)) {
        ::sqlite3_bind_double(st, index, *x);
    } else {
        ::sqlite3_bind_text(st, index, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
    }
}

std::string prepare(Db& d, Stmt& s, const std::string& sql) {
    if (::sqlite3_prepare_v2(d.db, sql.c_str(), -1, &s.st, nullptr) != SQLITE_OK) return d.error();
    return {};
}

// For statements that give no rows: anything but SQLITE_DONE is a failure. The reset makes the
// statement ready for the next row, and clearing the bindings keeps one row's values out of the
// next.
std::string step_done(Db& d, Stmt& s) {
    const int rc = ::sqlite3_step(s.st);
    ::sqlite3_reset(s.st);
    ::sqlite3_clear_bindings(s.st);
    return rc == SQLITE_DONE ? std::string() : d.error();
}

// Folds only the letters A to Z, so IGRACHI equals igrachi while bytes outside ASCII must match
// exactly. It does not depend on the locale.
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

// Whether the stored row `r` still holds what was read of it.  nullopt (and
// `why`) when the store cannot be asked.
std::optional<bool> unchanged(Db& d, Stmt& now, const PersonRow& r, std::string& why) {
    ::sqlite3_bind_int64(now.st, 1, r.id);
    const int rc = ::sqlite3_step(now.st);
    // A row that is gone gives SQLITE_DONE and leaves this false, so a deletion by another user
    // counts as a change.
    bool same = false;
    if (rc == SQLITE_ROW) {
        same = true;
        for (int c = 0; c < 10; ++c) same = same && stored_cell(now.st, c + 1) == r.stored[c];
    }
    ::sqlite3_reset(now.st);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
        why = d.error();
        return std::nullopt;
    }
    return same;
}

bool any_edited(const PersonRow& r) {
    for (int c = 0; c < 10; ++c)
        if (r.edited(c)) return true;
    return false;
}

// Writes the cells of `r` the user changed (none: nothing to do).
std::string update_edited(Db& d, const PersonRow& r) {
    // Only edited columns are named, so the others keep their stored value and type. With cells 1
    // and 4 edited, their columns get ?1 and ?2 and the key gets ?3. Column names come from
    // kPersonColumns; the values are bound.
    std::string sql = "update igrachi set ";
    std::vector<int> columns;
    for (int c = 0; c < 10; ++c) {
        if (!r.edited(c)) continue;
        sql += std::string(columns.empty() ? "" : ",") + kPersonColumns[c] + "=?" + std::to_string(columns.size() + 1);
        columns.push_back(c);
    }
    if (columns.empty()) return {};
    sql += " where rowid=?" + std::to_string(columns.size() + 1);
    Stmt upd;
    if (std::string why = prepare(d, upd, sql); !why.empty()) return why;
    for (std::size_t k = 0; k < columns.size(); ++k)
        bind_cell(upd.st, static_cast<int>(k + 1), columns[k], r.cells[columns[k]]);
    ::sqlite3_bind_int64(upd.st, static_cast<int>(columns.size() + 1), r.id);
    return step_done(d, upd);
}

// SQLite's affinity of a declared column type, as a type name that gives the
// same affinity.
const char* affinity(std::string type) {
    for (char& ch : type)
        if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
    if (type.find("INT") != std::string::npos) return "INTEGER";
    if (type.find("CHAR") != std::string::npos || type.find("CLOB") != std::string::npos ||
        type.find("TEXT") != std::string::npos)
        return "TEXT";
    if (type.empty() || type.find("BLOB") != std::string::npos) return "BLOB";
    if (type.find("REAL") != std::string::npos || type.find("FLOA") != std::string::npos ||
        type.find("DOUB") != std::string::npos)
        return "REAL";
    return "NUMERIC";
}

// Doubles each quote inside the name, so a"b becomes "a""b" and any column name can stand in the
// statements that keep_keys_unique builds.
std::string quoted_name(const std::string& name) {
    std::string q = "\"";
    for (char ch : name) q += ch == '"' ? std::string("\"\"") : std::string(1, ch);
    return q + "\"";
}

// What the name `igrachi` stands for in a store.
enum class TableState {
    Table,    // a table: the store's
    Empty,    // nothing at all in the file: a store to set up
    Foreign,  // no igrachi, other things: another program's file
    NotTable  // igrachi is a view (or an index, a trigger)
};

// nullopt (and `why`) when the schema cannot be read.
std::optional<TableState> table_state(Db& d, std::string& why) {
    Stmt schema;
    const char* sql =
        "select (select type from sqlite_master where lower(name)='igrachi' order by type='table' desc limit 1), "
        "(select count(*) from sqlite_master where name not like 'sqlite\\_%' escape '\\')";
    if (why = prepare(d, schema, sql); !why.empty()) return std::nullopt;
    if (::sqlite3_step(schema.st) != SQLITE_ROW) {
        why = d.error();
        return std::nullopt;
    }
    const unsigned char* type = ::sqlite3_column_text(schema.st, 0);
    if (type) return std::string(reinterpret_cast<const char*>(type)) == "table" ? TableState::Table : TableState::NotTable;
    return ::sqlite3_column_int(schema.st, 1) == 0 ? TableState::Empty : TableState::Foreign;
}

// Whether the table's key is one SQLite never gives again: an INTEGER
// PRIMARY KEY declared AUTOINCREMENT, as the parsed schema says (a comment
// or a default holding the word does not make one).
bool has_unique_keys(Db& d) {
    Stmt info;
    if (!prepare(d, info, "pragma table_info(igrachi)").empty()) return false;
    std::string key;
    int keys = 0;
    while (::sqlite3_step(info.st) == SQLITE_ROW)
        if (::sqlite3_column_int(info.st, 5) != 0) {
            ++keys;
            const unsigned char* name = ::sqlite3_column_text(info.st, 1);
            key = name ? reinterpret_cast<const char*>(name) : "";
        }
    if (keys != 1) return false;
    int autoinc = 0;
    return ::sqlite3_table_column_metadata(d.db, "main", "igrachi", key.c_str(), nullptr, nullptr, nullptr, nullptr,
                                           &autoinc) == SQLITE_OK &&
           autoinc != 0;
}

// A table made before keys were kept from reuse is rebuilt with an
// AUTOINCREMENT key; every row keeps its key and every column its values.
// Runs inside the caller's transaction.
std::string keep_keys_unique(Db& d) {
    if (has_unique_keys(d)) return {};
    Stmt info;
    if (std::string why = prepare(d, info, "pragma table_info(igrachi)"); !why.empty()) return why;
    std::vector<std::pair<std::string, std::string>> columns;  // every column but the key
    int rc;
    while ((rc = ::sqlite3_step(info.st)) == SQLITE_ROW) {
        const auto text = [&](int i) {
            const unsigned char* t = ::sqlite3_column_text(info.st, i);
            return std::string(t ? reinterpret_cast<const char*>(t) : "");
        };
        const std::string name = text(1), type = affinity(text(2));
        const bool key = ::sqlite3_column_int(info.st, 5) != 0;
        if (key && type == std::string("INTEGER")) continue;  // the rowid under another name
        // A column of that name that is no key: the table is left as it is.
        if (same_name(name, "id")) return {};
        columns.emplace_back(name, type);
    }
    if (rc != SQLITE_DONE) return d.error();
    std::string create = "create table igrachi_keyed (id INTEGER PRIMARY KEY AUTOINCREMENT";
    std::string names;
    for (const auto& [name, type] : columns) {
        create += ", " + quoted_name(name) + " " + type;
        names += ", " + quoted_name(name);
    }
    create += ")";
    const std::string copy = "insert into igrachi_keyed (id" + names + ") select rowid" + names + " from igrachi";
    for (const std::string& step : {create, copy, std::string("drop table igrachi"),
                                    std::string("alter table igrachi_keyed rename to igrachi")})
        if (std::string why = exec(d, step.c_str()); !why.empty()) return why;
    return {};
}

// Makes temporary names differ within one process; the process id makes them differ between
// processes.
int new_file_counter = 0;

std::filesystem::path folder_of(const std::filesystem::path& store) {
    return store.has_parent_path() ? store.parent_path() : std::filesystem::path(".");
}

std::string quoted_path(const std::filesystem::path& p) { return "\"" + p.string() + "\""; }

// Why the store holds no table of ours, with what the user can do.
std::string refusal(TableState state, const std::filesystem::path& store) {
    const std::string fresh = " Преместете или преименувайте файла, за да започне програмата нова база данни на "
                              "негово място.";
    switch (state) {
    case TableState::NotTable:
        return "В базата данни " + quoted_path(store) +
               " igrachi не е таблица, а изглед (view) или друг обект: записите не могат да бъдат четени и променяни "
               "там." + fresh;
    case TableState::Foreign:
        return quoted_path(store) +
               " е база данни SQLite на друга програма: в нея няма таблица igrachi и програмата не добавя таблици в "
               "чужди файлове." + fresh;
    case TableState::Empty:
        return "Базата данни " + quoted_path(store) + " е празна и е само за четене: в нея няма записи.";
    case TableState::Table: break;
    }
    return {};
}

// The engine's failure to read the schema, in the user's words where it
// says the file is no store at all.
std::string store_problem(Db& d, const std::filesystem::path& store, const std::string& why) {
    switch (d.db ? ::sqlite3_errcode(d.db) : SQLITE_NOMEM) {
    case SQLITE_NOTADB:
        return quoted_path(store) + " не е база данни SQLite (" + why +
               "). Преместете или преименувайте файла, за да започне програмата нова база данни на негово място.";
    case SQLITE_CORRUPT:
        return "Базата данни " + quoted_path(store) + " е повредена (" + why +
               "). Възстановете я от резервно копие или я преместете, за да започне програмата нова.";
    default: return why;
    }
}

// Whether the store's header says it is kept in WAL mode.
bool in_wal_mode(const std::filesystem::path& store) {
    unsigned char head[20] = {};
    std::unique_ptr<FILE, int (*)(FILE*)> f(std::fopen(store.c_str(), "rb"), std::fclose);
    return f && std::fread(head, 1, sizeof head, f.get()) == sizeof head &&
           std::memcmp(head, "SQLite format 3", 16) == 0 && head[18] == 2 && head[19] == 2;
}

// `file:` URI of a path: every byte but the unreserved ones and '/' escaped.
std::string file_uri(const std::filesystem::path& p) {
    static const char* hex = "0123456789ABCDEF";
    std::string uri = "file:";
    for (const unsigned char c : p.string()) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        if (plain || c == '/' || c == '-' || c == '.' || c == '_' || c == '~') {
            uri += static_cast<char>(c);
        } else {
            uri += '%';
            uri += hex[c >> 4];
            uri += hex[c & 15];
        }
    }
    return uri;
}

// Opens the store to read it.  A store in WAL mode that may not be written
// needs its -shm file, which SQLite can neither make nor use there; it is
// then read as it stands in its file (immutable), which holds everything
// unless a -wal file with changes not yet moved into it lies beside it.
std::string open_for_reading(Db& d, const std::filesystem::path& store) {
    if (std::string why = open_db(d, store, SQLITE_OPEN_READONLY); !why.empty()) return why;
    if (!in_wal_mode(store) || !person_store_read_only(store)) return {};
    if (exec(d, "select count(*) from sqlite_master").empty()) return {};
    std::error_code ec;
    const std::filesystem::path wal = store.string() + "-wal";
    if (std::filesystem::exists(wal, ec) && std::filesystem::file_size(wal, ec) > 0)
        return "Базата данни " + quoted_path(store) + " е в режим WAL и последните ѝ промени са в " +
               quoted_path(wal) + ", които без право на запис в папката " + quoted_path(folder_of(store)) +
               " не могат да бъдат прочетени. Отворете я веднъж там, където може да се пише (или я затворете във "
               "всички програми, които я ползват), и опитайте отново.";
    ::sqlite3_close(d.db);
    d.db = nullptr;
    return open_db(d, file_uri(store) + "?immutable=1", SQLITE_OPEN_READONLY | SQLITE_OPEN_URI);
}

// Moves `from` to `to` unless a file stands there.  EEXIST when one does.
int move_in_without_replacing(const std::filesystem::path& from, const std::filesystem::path& to) {
    // The kernel does the test and the move as one step, so no other process can put a file there
    // in between.
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
    // Only a refusal of the flag itself leads to the link below; other errors, EEXIST among them,
    // go straight to the caller.
    if (errno != EINVAL && errno != ENOSYS) return errno;
    // File systems without that flag: a second link fails where a file stands.
    if (::link(from.c_str(), to.c_str()) != 0) return errno;
    ::unlink(from.c_str());
    // The result of unlink is not looked at, since the file already stands under its new name;
    // create_person_store_file removes the temporary name again anyway.
    return 0;
}

}  // namespace

// Gives the cell index 0 to 9 for a column name regardless of ASCII case, or -1 when there is
// none.
int person_column(std::string_view name) {
    for (int c = 0; c < 10; ++c)
        if (same_name(name, kPersonColumns[c])) return c;
    return -1;
}

bool person_store_read_only(const std::filesystem::path& store) {
    struct stat st {};
    if (::stat(store.c_str(), &st) != 0) return false;
    // SQLite writes beside the store too (its journal, or the WAL files).
    const std::filesystem::path folder = folder_of(store);
    struct stat dir {};
    if (::access(store.c_str(), W_OK) != 0 || ::access(folder.c_str(), W_OK | X_OK) != 0) return true;
    return ::geteuid() == 0 && ((st.st_mode & 0222) == 0 || (::stat(folder.c_str(), &dir) == 0 && (dir.st_mode & 0222) == 0));
}

std::string check_person_store(const std::filesystem::path& store) {
    // What SQLite keeps beside the store must be plain files: a folder there
    // makes every reading or writing fail with words about something else.
    for (const char* suffix : {"-journal", "-wal", "-shm"}) {
        const std::filesystem::path beside = store.string() + suffix;
        struct stat st {};
        if (::stat(beside.c_str(), &st) == 0 && !S_ISREG(st.st_mode))
            return "До базата данни " + quoted_path(store) + " стои " + quoted_path(beside) +
                   ", който не е обикновен файл (" + (S_ISDIR(st.st_mode) ? "а папка" : "а нещо друго") +
                   "): SQLite пази там свои данни и базата данни не може да бъде използвана. Преместете или изтрийте " +
                   quoted_path(beside) + ".";
    }
    return {};
}

std::string create_person_store(const std::filesystem::path& store) {
    Db d;
    if (std::string why = open_db(d, store, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE); !why.empty()) return why;
    // A store already in its present form is only read: opening the window
    // does not wait for another user's writing.
    std::string why;
    const std::optional<TableState> state = table_state(d, why);
    if (!state) return store_problem(d, store, why);
    if (*state == TableState::Table && has_unique_keys(d)) return {};
    return transaction(d, [&]() -> std::string {
        // Asked again under the lock: only our own table is set up, never one
        // added to another program's file.
        std::string why;
        const std::optional<TableState> state = table_state(d, why);
        if (!state) return why;
        if (*state == TableState::Foreign || *state == TableState::NotTable) return refusal(*state, store);
        if (std::string why = exec(d, kCreateTable); !why.empty()) return why;
        return keep_keys_unique(d);
    });
}

std::string create_person_store_file(const std::filesystem::path& store, std::vector<PersonRow> rows) {
    const std::filesystem::path folder = folder_of(store);
    if (::access(folder.c_str(), W_OK | X_OK) != 0)
        return "Базата данни " + quoted_path(store) + " не може да бъде създадена: в папката " + quoted_path(folder) +
               " не може да се пише (" + system_error_text(errno) +
               "). Стартирайте програмата в папка, в която можете да пишете, или поискайте право на запис в тази.";
    const std::filesystem::path tmp =
        store.string() + ".new-" + std::to_string(::getpid()) + "-" + std::to_string(++new_file_counter);
    std::error_code ec;
    auto clean = [&] {
        std::filesystem::remove(tmp, ec);
        std::filesystem::remove(tmp.string() + "-journal", ec);
    };
    clean();
    std::string why = create_person_store(tmp);
    if (why.empty() && !rows.empty()) why = write_person_changes(tmp, rows, {});
    if (why.empty()) {
        // Another process that made the store meanwhile has made it alike.
        if (const int e = move_in_without_replacing(tmp, store); e != 0 && e != EEXIST) why = system_error_text(e);
    }
    clean();
    // The temporary name means nothing to the user: the message names the store.
    for (std::size_t at; (at = why.find(tmp.filename().string())) != std::string::npos;)
        why.replace(at, tmp.filename().string().size(), store.filename().string());
    return why;
}

std::string read_person_rows(const std::filesystem::path& store, std::vector<PersonRow>& rows) {
    Db d;
    if (std::string why = open_for_reading(d, store); !why.empty()) return why;
    std::string why;
    const std::optional<TableState> state = table_state(d, why);
    if (!state) return store_problem(d, store, why);
    if (*state != TableState::Table) return refusal(*state, store);
    Stmt s;
    if (std::string why = prepare(d, s, kQuery); !why.empty()) return why;
    std::vector<PersonRow> out;
    int rc;
    while ((rc = ::sqlite3_step(s.st)) == SQLITE_ROW) {
        PersonRow r;
        take_row(s.st, r);
        out.push_back(std::move(r));
    }
    if (rc != SQLITE_DONE) return d.error();
    rows = std::move(out);
    return {};
}

// Saves deletions, edits and new rows in one transaction: either all of them are stored or none.
// Returns an empty string on success. On failure rows is unchanged, so the user's edits are still
// there to be saved again.
std::string write_person_changes(const std::filesystem::path& store, std::vector<PersonRow>& rows,
                                 const std::vector<PersonRow>& deleted, std::vector<long long>* collided) {
    if (person_store_read_only(store)) return "\"" + store.filename().string() + "\" е само за четене.";
    Db d;
    if (std::string why = open_db(d, store, SQLITE_OPEN_READWRITE); !why.empty()) return why;
    // Keys of new rows are held here until the commit has succeeded; set earlier, they would name
    // rows that a rollback removed.
    std::vector<std::pair<std::size_t, long long>> new_ids;
    std::vector<long long> others;
    std::string why = transaction(d, [&]() -> std::string {
        // Prepared inside the body, so they are finalized when it returns, before COMMIT or
        // ROLLBACK runs.
        Stmt ins, del, now;
        for (auto [st, sql] : {std::pair{&ins, kInsert}, {&del, kDelete}, {&now, kRowNow}})
            if (std::string why = prepare(d, *st, sql); !why.empty()) return why;
        // Nothing is written over a row another user changed since it was read.
        auto check = [&](const PersonRow& r) -> std::string {
            // A collision is noted in others and is not itself an error, so the checks go on and
            // all collided rows are gathered. Only a store that cannot be read stops them.
            std::string why;
            const std::optional<bool> same = unchanged(d, now, r, why);
            if (same && !*same) others.push_back(r.id);
            return why;
        };
        for (const PersonRow& r : deleted)
            if (std::string why = check(r); !why.empty()) return why;
        // New rows have nothing in the store to compare with, and rows whose cells were not edited
        // will not be written, so neither is checked.
        for (const PersonRow& r : rows)
            if (r.changed && r.id != 0 && any_edited(r))
                if (std::string why = check(r); !why.empty()) return why;
        // Reached after both loops and before the first write. The lock from BEGIN IMMEDIATE keeps
        // the result of the checks valid for the writes that follow.
        if (!others.empty())
            return std::to_string(others.size()) +
                   (others.size() == 1 ? " запис е променен или изтрит" : " записа са променени или изтрити") +
                   " от друг потребител, след като е прочетен.";
        for (const PersonRow& r : deleted) {
            ::sqlite3_bind_int64(del.st, 1, r.id);
            if (std::string why = step_done(d, del); !why.empty()) return why;
        }
        for (std::size_t i = 0; i < rows.size(); ++i) {
            PersonRow& r = rows[i];
            if (!r.changed) continue;
            // An id other than 0 marks a row that is already in the store; 0 marks one to insert.
            if (r.id != 0) {
                if (std::string why = update_edited(d, r); !why.empty()) return why;
                continue;
            }
            // Cell c goes to parameter c + 1, the column order of kInsert.
            for (int c = 0; c < 10; ++c) bind_cell(ins.st, c + 1, c, r.cells[c]);
            if (std::string why = step_done(d, ins); !why.empty()) return why;
            // Must be asked right after the insert, as the next one replaces the value. The index
            // is kept with it so the key finds its row after the commit.
            new_ids.emplace_back(i, ::sqlite3_last_insert_rowid(d.db));
        }
        return {};
    });
    // Filled on failure too, since that is when the caller needs the keys; the list is empty when
    // nothing collided.
    if (collided) *collided = others;
    if (!why.empty()) return why;
    for (auto [i, id] : new_ids) rows[i].id = id;
    for (PersonRow& r : rows) {
        r.changed = false;
        r.read = r.cells;
    }
    return {};
}

// ---- Jet files ----------------------------------------------------------------

namespace {

// The reading library in the child process: the table, or why not.
std::optional<MdbTable> read_mdb_here(const std::filesystem::path& file, const std::string& name, std::string& error) {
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
        // The search does not stop at a match, so if two tables differ only in the case of their
        // names the last one is taken.
        if (e->object_type == MDB_TABLE && same_name(e->object_name, name)) entry = e;
    }
    if (!entry) {
        error = "\"" + file.filename().string() + "\" няма таблица " + name + ".";
        return std::nullopt;
    }
    // Declared after mdb, so the table is freed before the handle is closed.
    std::unique_ptr<MdbTableDef, void (*)(MdbTableDef*)> table(::mdb_read_table(entry), ::mdb_free_tabledef);
    if (!table || !::mdb_read_columns(table.get())) {
        error = "Таблицата " + name + " в \"" + file.filename().string() + "\" не може да бъде прочетена.";
        return std::nullopt;
    }
    ::mdb_rewind_table(table.get());
    MdbTable out;
    const unsigned ncols = table->num_cols;
    // mdb_bind_column keeps pointers into these buffers and lengths, and each fetch writes through
    // them. Both vectors have their full size from the start and must not be resized before the
    // last fetch.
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

// The child's answer: 'E' and a message, or 'T' and the table, every text
// with its length before it.
void put_text(std::string& out, const std::string& t) {
    // The length is four bytes in the machine's own byte order, which is enough because the reader
    // is the parent process on the same machine.
    const std::uint32_t n = static_cast<std::uint32_t>(t.size());
    out.append(reinterpret_cast<const char*>(&n), sizeof n);
    out += t;
}

// A table with one column Den and one row holding 5 becomes T, the count "1", the name, then R, S
// and "5": 20 bytes with the three lengths. N stands for a cell without a value and has nothing
// after it. An error message needs no length, as it runs to the end.
std::string pack(const std::optional<MdbTable>& t, const std::string& error) {
    if (!t) return "E" + error;
    std::string out = "T";
    put_text(out, std::to_string(t->columns.size()));
    for (const std::string& c : t->columns) put_text(out, c);
    for (const auto& row : t->rows) {
        out += 'R';
        for (const auto& cell : row) {
            out += cell ? 'S' : 'N';
            if (cell) put_text(out, *cell);
        }
    }
    return out;
}

// A cursor over the answer. When data runs out, ok turns false and stays so, which lets unpack
// check it once after several reads. The bytes belong to the caller and must outlive the Reader.
struct Reader {
    std::string_view in;
    std::size_t at = 0;
    bool ok = true;
    char byte() {
        if (at >= in.size()) return ok = false, '\0';
        return in[at++];
    }
    std::string text() {
        std::uint32_t n = 0;
        // at never passes the end, so the subtraction cannot wrap around.
        if (in.size() - at < sizeof n) return ok = false, std::string();
        // Copied because the length may lie at an address not aligned for a 32-bit number.
        std::memcpy(&n, in.data() + at, sizeof n);
        at += sizeof n;
        // The announced length is compared with what is left before anything is taken, so a false
        // one cannot read past the end.
        if (in.size() - at < n) return ok = false, std::string();
        at += n;
        return std::string(in.substr(at - n, n));
    }
};

std::optional<MdbTable> unpack(std::string_view in, std::string& error) {
    Reader r{in};
    if (r.byte() == 'E') {
        error = std::string(in.substr(1));
        return std::nullopt;
    }
    MdbTable t;
    const std::string count = r.text();
    // At most five digits are accepted, which bounds the cells allocated for each row; a longer or
    // unreadable count is taken as 0.
    const std::size_t ncols = r.ok && count.size() < 6 ? std::strtoul(count.c_str(), nullptr, 10) : 0;
    for (std::size_t c = 0; r.ok && c < ncols; ++c) t.columns.push_back(r.text());
    while (r.ok && r.at < in.size()) {
        if (r.byte() != 'R') break;
        std::vector<std::optional<std::string>> row(ncols);
        for (std::size_t c = 0; r.ok && c < ncols; ++c) {
            const char kind = r.byte();
            if (kind == 'S') row[c] = r.text();
            else if (kind != 'N') r.ok = false;
        }
        t.rows.push_back(std::move(row));
    }
    // The answer has to begin with T and be used up to its last byte.
    if (!r.ok || r.at != in.size() || in.empty() || in[0] != 'T') {
        error = "отговорът на четенето е непълен";
        return std::nullopt;
    }
    return t;
}

}  // namespace

// Tests in the calling process what can be told from the size and the first bytes. Returns an
// empty string when the file may go on to the library, else a message naming it.
std::string check_mdb_file(const std::filesystem::path& file) {
    const std::string quoted = "\"" + file.filename().string() + "\"";
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) return quoted + " не е обикновен файл.";
    const std::uintmax_t size = std::filesystem::file_size(file, ec);
    // 21 bytes: the 20 of the signature and, at 0x14, the version byte that tells Jet 3 (0) from
    // Jet 4 (1).
    unsigned char head[0x15] = {};
    std::unique_ptr<FILE, int (*)(FILE*)> f(std::fopen(file.c_str(), "rb"), std::fclose);
    if (ec || !f) return quoted + " не може да бъде прочетен.";
    const char* const no_jet = " не е база данни на Access (Jet 3 или Jet 4).";
    if (std::fread(head, 1, sizeof head, f.get()) != sizeof head) return quoted + no_jet;
    static const unsigned char magic[] = {0, 1, 0, 0, 'S', 't', 'a', 'n', 'd', 'a', 'r', 'd', ' ',
                                          'J', 'e', 't', ' ', 'D', 'B', 0};
    if (std::memcmp(head, magic, sizeof magic) != 0 || head[0x14] > 1) return quoted + no_jet;
    // Jet 3 pages are 2 KiB, Jet 4 pages 4 KiB; the catalogue is on page 2.
    const std::uintmax_t page = head[0x14] == 0 ? 2048 : 4096;
    // A Jet 4 file of 409602 bytes is 100 pages and 2 bytes over; the remainder is forgiven only
    // if those bytes are a line end.
    std::uintmax_t rest = size % page;
    // A line end that a copy in text mode put after the last page is no page.
    if (rest > 0 && rest <= 2) {
        unsigned char tail[2] = {};
        std::fseek(f.get(), static_cast<long>(size - rest), SEEK_SET);
        if (std::fread(tail, 1, rest, f.get()) == rest &&
            (std::memcmp(tail, "\n", rest) == 0 || std::memcmp(tail, "\r\n", rest) == 0))
            rest = 0;
    }
    // Page 2 is the third page, so a file must be at least three pages long: 6144 bytes for Jet 3
    // and 12288 for Jet 4.
    if (rest != 0 || size < 3 * page)
        return quoted + " е повреден: дължината му (" + std::to_string(size) + " байта) не е цял брой страници от " +
               std::to_string(page) + " байта.";
    if (size > (std::uintmax_t(2) << 30)) return quoted + " е по-голям от 2 GiB, каквато база данни на Access няма.";
    return {};
}

std::optional<MdbTable> read_mdb_table(const std::filesystem::path& file, const std::string& name,
                                       std::string& error) {
    if (error = check_mdb_file(file); !error.empty()) return std::nullopt;
    // The library is loaded here, not in the child that reads the file.
    if (const std::string missing = load_record_library("libmdb"); !missing.empty()) {
        error = "\"" + file.filename().string() + "\" не може да бъде прочетен: " + missing + ".";
        return std::nullopt;
    }
    std::string answer;
    const std::string why = run_in_child(
        [&] {
            std::string e;
            const std::optional<MdbTable> t = read_mdb_here(file, name, e);
            return pack(t, e);
        },
        ChildLimits{}, answer);
    if (!why.empty()) {
        error = "\"" + file.filename().string() + "\" не може да бъде прочетен: " + why + ".";
        return std::nullopt;
    }
    return unpack(answer, error);
}

// Makes a new store from an imported table. Returns an empty string and the number of rows in
// count, or a reason with count 0.
std::string import_person_table(const MdbTable& table, const std::filesystem::path& store, int& count) {
    count = 0;
    // For each person column, its position in the imported table, which may have its columns in
    // another order and further ones besides. A name that occurs twice, differing only in case,
    // takes the last position.
    std::array<int, 10> source{};
    std::string missing;
    for (int c = 0; c < 10; ++c) {
        source[c] = -1;
        for (std::size_t k = 0; k < table.columns.size(); ++k)
            if (same_name(table.columns[k], kPersonColumns[c])) source[c] = static_cast<int>(k);
        if (source[c] < 0) missing += std::string(missing.empty() ? "" : ", ") + kPersonColumns[c];
    }
    // All ten columns are required, and the message names every missing one at once.
    if (!missing.empty()) return "в таблицата igrachi липсват колоните " + missing;
    std::vector<PersonRow> rows;
    for (const auto& in : table.rows) {
        PersonRow r;
        // Without this mark write_person_changes would pass over the row.
        r.changed = true;
        for (int c = 0; c < 10; ++c) {
            const auto& v = in[static_cast<std::size_t>(source[c])];
            // A cell without a value becomes empty text, which bind_cell stores as NULL in a
            // number column and as an empty string in a text column.
            r.cells[c] = v ? *v : std::string();
        }
        rows.push_back(std::move(r));
    }
    // Built complete under a temporary name: a failure leaves no half-filled
    // store behind.
    if (std::string why = create_person_store_file(store, rows); !why.empty()) return why;
    count = static_cast<int>(rows.size());
    return {};
}
