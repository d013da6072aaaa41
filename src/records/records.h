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

// One row of the grid: its cells as text (an empty cell is an empty number).
struct PersonRow {
    long long id = 0;  // the store's key; 0 for a row not yet stored
    std::array<std::string, 10> cells;
    bool changed = false;  // new or edited since the last reading
    const std::string& cell(std::string_view column) const { return cells[person_column(column)]; }
};

// `frmigrachi`: the rows as the grid shows them and the changes not yet stored.
struct PersonGrid {
    bool created = false;
    bool visible = false;  // a request to show the window (modally)
    bool open = false;     // showing now
    std::vector<PersonRow> rows;
    std::vector<long long> deleted;  // stored rows deleted in the grid
    int current = -1;                // the current row, -1 for none
    int generation = 0;              // counts every new reading of the store
    bool pending() const;
};

// ---- Store (SQLite) ----------------------------------------------------------

// The grid's query, rows in group order.  Empty string on success, else the
// engine's description.
std::string read_person_rows(const std::filesystem::path& store, std::vector<PersonRow>& rows);
// Stores the changed rows (new ones get their key) and deletes `deleted`, all
// in one transaction: everything or nothing.
std::string write_person_changes(const std::filesystem::path& store, std::vector<PersonRow>& rows,
                                 const std::vector<long long>& deleted);
// Creates the store with its table when missing.
std::string create_person_store(const std::filesystem::path& store);

// ---- Old data (Jet databases through mdbtools) ------------------------------

struct MdbTable {
    std::vector<std::string> columns;
    std::vector<std::vector<std::optional<std::string>>> rows;  // nullopt for an empty field
};
// Reads the whole table `name` of a Jet 3 or Jet 4 file (opened read only);
// text as UTF-8 (a Jet 3 file's text is taken as Windows-1251).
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
// One record in the file's format: the name in double quotes, numbers with
// '.', CR LF.  nullopt (and why) when the name cannot be written so.
std::optional<std::string> format_text_record(const Fields& f, std::string& why);

// The largest record file read: its records cost many times its size in memory.
inline constexpr std::size_t kMaxRecordFileBytes = std::size_t{64} << 20;
// True when the record holds a control character (NUL and the like; tab is
// text): such a record is not read, as a script may not hold one either.
bool has_control_character(const TextRecord& record);

// `in_txtfile`, `save_txtfile`, and a line of `List1` clicked.  The list keeps
// the records it was filled from: a click reads no file.
void in_txtfile(Session& s);
void save_txtfile(Session& s);
std::string select_text_record(Session& s, int n, bool twice);
