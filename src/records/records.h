// Person records: the database window `frmigrachi` and the birth-record text
// files read into `List1`.  No Qt here: the window and zodikon-cli share all of
// it through the Session.
#pragma once
#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>
#include "session/commands.h"
#include "session/windows.h"

struct Session;
struct Fields;

// ---- Database window --------------------------------------------------------

// The grid's columns in the order of its query.
inline constexpr std::array<const char*, 10> kPersonColumns = {
    "OTBORI", "IMENA", "Den", "Mesec", "Godina", "Chas", "Minuta", "Zona", "shirina", "daljina"};
inline constexpr int kTextColumns = 2;  // OTBORI and IMENA hold text, the others numbers
inline constexpr const char* kPersonStoreName = "Kartica.sqlite";
inline constexpr const char* kOldPersonStoreName = "Kartica.mdb";

// The column of that name, without regard to case; -1 when there is none.
int person_column(std::string_view name);

// The column headers as the grid shows them: what each column holds.  The
// stored names stay as old files have them, `shirina` holding the longitude
// and `daljina` the latitude.
inline constexpr std::array<const char*, 10> kPersonHeaders = {
    "Група", "Име", "Ден", "Месец", "Година", "Час", "Минута", "Зона", "Дължина", "Ширина"};

// A cell's value exactly as the store holds it, so that a row can be checked
// against what was read before it is written.
struct StoredCell {
    enum Kind { Null, Number, Text } kind = Null;
    double number = 0;
    std::string text;  // text and blobs
    bool operator==(const StoredCell& o) const {
        return kind == o.kind && (kind != Number || number == o.number) && (kind != Text || text == o.text);
    }
};

// One row of the grid: its cells as text (an empty cell is an empty number).
struct PersonRow {
    long long id = 0;  // the store's key; 0 for a row not yet stored
    std::array<std::string, 10> cells;
    std::array<std::string, 10> read;       // the cells as last read from the store
    std::array<StoredCell, 10> stored;      // the values as last read
    bool changed = false;  // new or edited since the last reading
    const std::string& cell(std::string_view column) const { return cells[person_column(column)]; }
    // A cell the user typed: of a new row every one, of a stored row those
    // whose text differs from what was read.
    bool edited(int c) const { return id == 0 || cells[c] != read[c]; }
};

// The database window's title, which its messages carry too.
inline constexpr const char* kPersonWindowTitle = "База данни";

// `frmigrachi`: the rows as the grid shows them and the changes not yet stored.
// `rows` holds every row in the order shown (the query's, or sorted by a
// header); `shown` the indices of those the find box lets through.  Row
// numbers of the grid (`current`, `set`, `select`) count the shown rows.
struct PersonGrid {
    bool created = false;
    bool visible = false;  // a request to show the window (modally)
    bool open = false;     // showing now
    bool read_only = false;  // the store may not be written: Update refuses
    std::vector<PersonRow> rows;
    std::vector<int> shown;
    std::vector<PersonRow> deleted;  // stored rows deleted in the grid, as read
    int current = -1;                // the current shown row, -1 for none
    int generation = 0;              // counts every new reading of the store
    std::string find;                // `txtFind`
    int sort_column = -1;            // -1: the query's order
    bool sort_descending = false;
    bool pending() const;
    // The row shown at `n`, nullptr for none.
    PersonRow* shown_row(int n);
    const PersonRow* shown_row(int n) const;
};

// A row's cells as the main window's fields would take them, checked as the
// transfer to the fields checks them: "" and `f` filled when they may go in,
// else why not (naming the column).
std::string person_row_fields(const PersonRow& r, Fields& f);
// The row's numbers checked as the transfer to the fields checks them.
std::string check_row_numbers(const std::array<double, 10>& x, const Fields& f);
// Orders the rows by the sort column (`resort`: sorted anew) and shows those
// the find box asks for.
void arrange_person_grid(PersonGrid& g, bool resort);

// ---- Store (SQLite) ----------------------------------------------------------

// The grid's query, rows in group order.  Empty string on success, else the
// engine's description (or, for a file that holds no table of ours, a message
// saying what to do).  A store in WAL mode that may not be written is read
// as its file holds it.
std::string read_person_rows(const std::filesystem::path& store, std::vector<PersonRow>& rows);
// Stores the changed rows and deletes `deleted`, all in one transaction:
// everything or nothing.  A new row gets its key; of a stored row only the
// cells the user changed are written, and only while the row still holds
// what was read (so is a deleted one removed).  When another user changed or
// removed such a row meanwhile, nothing is stored, their keys go to
// `collided` and the message says so.
std::string write_person_changes(const std::filesystem::path& store, std::vector<PersonRow>& rows,
                                 const std::vector<PersonRow>& deleted, std::vector<long long>* collided = nullptr);
// Sets up the store: the table created when missing and its key made one that
// is never used again (rows keep their keys), in one transaction.  Creates
// the file when there is none.  Another program's SQLite file (tables but no
// `igrachi`), one whose `igrachi` is a view and a file that is no SQLite
// database are refused with a message saying what to do.
std::string create_person_store(const std::filesystem::path& store);
// A new store at `store` built complete under a temporary name and moved in
// only where no file stands yet: when another process got there first, its
// store is used.  `rows` (new ones) are stored in it.
std::string create_person_store_file(const std::filesystem::path& store, std::vector<PersonRow> rows = {});
// A store the user may not write, or in a folder the user may not write
// (SQLite writes its journal or WAL files there); for the superuser, one
// without any write bit, or in such a folder (whoever made it so meant it).
bool person_store_read_only(const std::filesystem::path& store);
// Why the store cannot be used as it lies, in the user's words ("" when it
// can): a folder or another non-file where SQLite keeps its -journal, -wal
// or -shm file.
std::string check_person_store(const std::filesystem::path& store);

// ---- Old data (Jet databases through mdbtools) ------------------------------

struct MdbTable {
    std::vector<std::string> columns;
    std::vector<std::vector<std::optional<std::string>>> rows;  // nullopt for an empty field
};
// Why a file is no Jet 3 or Jet 4 file the reading library may be given
// (not a regular file, a header that is not Jet's, a length that is not a
// whole number of its pages); empty when it may be.
std::string check_mdb_file(const std::filesystem::path& file);
// Reads the whole table `name` of a Jet 3 or Jet 4 file (opened read only);
// text as UTF-8 (a Jet 3 file's text is taken as Windows-1251).  The file is
// checked first and read in a child process with limits on time and memory,
// so that a fault of the library on a damaged file costs only a message.
std::optional<MdbTable> read_mdb_table(const std::filesystem::path& file, const std::string& name,
                                       std::string& error);
// A new store at `store` holding the rows of `table`; nothing is left behind
// when it fails.
std::string import_person_table(const MdbTable& table, const std::filesystem::path& store, int& count);

// ---- Window commands --------------------------------------------------------

// `load`, `change_baza`: the window with the rows of the store.
void open_person_window(Session& s);
// `save`: the main window's fields as a new row, then the window.
void save_fields_to_person_window(Session& s);
// The grid's in-place edit: "ROW COLUMN TEXT" (ROW from 0; TEXT may be empty).
std::string edit_person_cell(Session& s, int row, std::string_view column, const std::string& text);
void person_add(Session& s);
void person_update(Session& s);
void person_delete(Session& s);
void person_refresh(Session& s);
void person_close(Session& s);
// "Въведи за изчисление": the current row into the main window's fields.
void person_transfer(Session& s);

// ---- Text files ---------------------------------------------------------------

using TextRecord = std::array<std::string, 8>;
struct TextRecords {
    std::vector<TextRecord> records;
    int leftover_items = 0;  // items after the last complete record
};

struct RecordsPart {
    PersonGrid frmigrachi;                  // the database window
    std::string CommonDialog1;              // the text file last chosen for List1
    std::vector<TextRecord> List1_records;  // the listed file's records, read once
};
// The person records of a Session: the database window and the listed text file.
RecordsPart& records_part(Session& s);
const RecordsPart& records_part(const Session& s);
// Items separated by commas or line ends, blanks around them skipped, double
// quotes around an item that holds a comma; eight items to a record.
TextRecords parse_text_records(std::string_view text);
// The file's text as UTF-8: taken as UTF-8 when it is valid UTF-8, else as
// Windows-1251.
enum class TextEncoding { Utf8, Cp1251 };
bool is_valid_utf8(std::string_view bytes);
TextEncoding detect_text_encoding(std::string_view bytes);
std::string decode_text(std::string_view bytes, TextEncoding encoding);
// UTF-8 to Windows-1251; nullopt when a letter has no place in it.
std::optional<std::string> to_cp1251(std::string_view utf8);
// The fields' date and time as a record keeps them: the time in whole
// minutes, rounded, 60 minutes carried into the hour and 24 hours into the
// next day.  For fields the field check has passed.
struct RecordMoment {
    int yy = 0, mm = 0, dd = 0;
    int hour = 0, minute = 0;
};
RecordMoment record_moment(const Fields& f);
// One record in the file's format: the name in double quotes, numbers with
// '.', the time as hours.minutes of `record_moment`, CR LF.  nullopt (and
// why) when the name cannot be written so.
std::optional<std::string> format_text_record(const Fields& f, std::string& why);

// The largest record file read.
inline constexpr std::size_t kMaxRecordFileBytes = std::size_t{64} << 20;
// The most records `in_txtfile` lists; a message says how many more the file
// holds.  It bounds what a listing holds in memory, whatever the file.
inline constexpr std::size_t kMaxListedRecords = 10000;
// True when the record holds a control character (NUL and the like; tab is
// text): such a record is not read, as a script may not hold one either.
bool has_control_character(const TextRecord& record);
// The same for one text: C0 controls but tab, DEL, and the C1 controls as
// UTF-8 encodes them.
bool has_control_text(std::string_view text);

// `in_txtfile`, `save_txtfile`, and a line of `List1` clicked.  The list keeps
// the records it was filled from: a click reads no file.  Records without a
// name or a date (year, month and day each a number) are not listed, as those
// holding a control character; a message numbers them.  `save_txtfile` adds
// to the end of the file under a lock, fitted to the file's encoding and line
// ends; a record without a name is not added.
void in_txtfile(Session& s);
void save_txtfile(Session& s);
std::string select_text_record(Session& s, int n, bool twice);

// Registration, from the list of subsystems (program/subsystems.cpp).
void add_records_commands(CommandTable& table);
void add_records_windows(WindowTable& table);
