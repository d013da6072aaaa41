// The database window `frmigrachi`: the grid over the store, its buttons, and
// the menu commands that open it.
#include <cmath>

#include "core/textnum.h"
#include "drawing/display_json.h"
#include "records/records.h"
#include "session/commands.h"
#include "session/session.h"
#include "session/windows.h"

namespace {

constexpr const char* kTitle = "База данни";

std::filesystem::path store_path(const Session& s) { return s.workdir / kPersonStoreName; }

bool blank(const std::string& t) { return t.find_first_not_of(" \t") == std::string::npos; }

bool empty_row(const PersonRow& r) {
    for (const std::string& c : r.cells)
        if (!blank(c)) return false;
    return true;
}

// The store ready for use: created on first use, from the old Jet file when
// there is one.  False (after a message) when it cannot be.
bool prepare_store(Session& s) {
    const std::filesystem::path store = store_path(s);
    std::error_code ec;
    if (std::filesystem::exists(store, ec)) return true;
    const std::filesystem::path old = s.workdir / kOldPersonStoreName;
    std::string why;
    if (std::filesystem::exists(old, ec)) {
        int count = 0;
        std::optional<MdbTable> table = read_mdb_table(old, "igrachi", why);
        if (table) why = import_person_table(*table, store, count);
        if (!why.empty()) {
            s.tell(std::string("Данните от ") + kOldPersonStoreName + " не са внесени: " + why +
                       " Файлът не е променен; преместете го, за да започнете нова база данни.",
                   kTitle);
            return false;
        }
        s.tell("Внесени са " + std::to_string(count) + " записа от " + kOldPersonStoreName + " в " +
                   kPersonStoreName + ".",
               kTitle);
        return true;
    }
    why = create_person_store(store);
    if (!why.empty()) {
        s.tell(std::string(kPersonStoreName) + ": " + why, kTitle);
        return false;
    }
    return true;
}

// Runs the query again; the row with key `keep` stays current when it is there.
bool reload(Session& s, long long keep) {
    PersonGrid& g = s.frmigrachi;
    std::vector<PersonRow> rows;
    if (std::string why = read_person_rows(store_path(s), rows); !why.empty()) {
        s.tell(why, kTitle);
        return false;
    }
    g.rows = std::move(rows);
    g.deleted.clear();
    g.current = g.rows.empty() ? -1 : 0;
    for (std::size_t i = 0; i < g.rows.size(); ++i)
        if (keep != 0 && g.rows[i].id == keep) g.current = static_cast<int>(i);
    ++g.generation;
    return true;
}

long long current_id(const PersonGrid& g) {
    return g.current >= 0 && g.current < static_cast<int>(g.rows.size()) ? g.rows[g.current].id : 0;
}

// Stores every pending change in one transaction, then shows the store as it
// now is.  False (after showing the engine's description) when nothing was
// stored.
bool store_changes(Session& s) {
    PersonGrid& g = s.frmigrachi;
    // A new line left empty is no record.
    std::vector<PersonRow> rows;
    int current = -1;
    for (std::size_t i = 0; i < g.rows.size(); ++i) {
        if (g.rows[i].id == 0 && empty_row(g.rows[i])) continue;
        if (static_cast<int>(i) == g.current) current = static_cast<int>(rows.size());
        rows.push_back(g.rows[i]);
    }
    if (std::string why = write_person_changes(store_path(s), rows, g.deleted); !why.empty()) {
        s.tell("Промените не са записани: " + why, kTitle);
        return false;
    }
    const long long keep = current >= 0 ? rows[current].id : 0;
    g.rows = std::move(rows);
    g.deleted.clear();
    reload(s, keep);
    return true;
}

// With changes not yet stored: Yes stores them, No drops them, Cancel keeps
// the window as it is.  True when the caller may go on.
bool settle_pending(Session& s) {
    if (!s.frmigrachi.pending()) return true;
    switch (s.ask_yes_no_cancel("Да се запишат ли промените в базата данни?", kTitle)) {
    case Choice::Yes: return store_changes(s);
    case Choice::No: return true;
    case Choice::Cancel: return false;
    }
    return false;
}

void close_now(PersonGrid& g) {
    g.open = false;
    g.visible = false;
    g.rows.clear();
    g.deleted.clear();
    g.current = -1;
    ++g.generation;
}

bool refuse_closed(Session& s) {
    if (s.frmigrachi.open) return false;
    s.tell("Прозорецът \"База данни\" е затворен.", kTitle);
    return true;
}

// A number cell as the main window's boxes take it: a leading blank in place
// of a plus sign.
std::optional<double> cell_number(const std::string& t) { return parse_answer(t); }

PersonRow row_from_fields(const Fields& f) {
    PersonRow r;
    r.changed = true;
    auto put = [&r](const char* column, double v) { r.cells[person_column(column)] = default_number_text(v); };
    r.cells[0] = f.Text11;
    r.cells[1] = f.Text11;
    put("Godina", leading_number(f.Text2));
    put("Mesec", leading_number(f.Text3));
    put("Den", leading_number(f.Text4));
    const double x = leading_number(f.Text5);
    put("Chas", std::floor(x));
    // 05.07 is 5 h and (0.07 · 100) min, rounded to the whole minute it means.
    put("Minuta", std::round((x - std::floor(x)) * 100.0));
    put("Zona", leading_number(f.Text6));
    put("daljina", leading_number(f.Text8));
    put("shirina", leading_number(f.Text7));
    return r;
}

std::string grid_text(const Session& s) {
    std::string t;
    for (const PersonRow& r : s.frmigrachi.rows) {
        for (int c = 0; c < 10; ++c) t += (c ? "\t" : "") + r.cells[c];
        t += kCrLf;
    }
    return t;
}

// "ROW COLUMN TEXT" as the grid's typed value.
std::string write_cell(Session& s, const std::string& v) {
    const std::size_t a = v.find(' ');
    const std::string row = v.substr(0, a);
    if (a == std::string::npos || row.empty() || row.size() > 9 || row.find_first_not_of("0123456789") != std::string::npos)
        return "the grid takes \"ROW COLUMN TEXT\" (ROW from 0), not \"" + v + "\"";
    const std::size_t b = v.find(' ', a + 1);
    const std::string column = v.substr(a + 1, b == std::string::npos ? std::string::npos : b - a - 1);
    const std::string text = b == std::string::npos ? std::string() : v.substr(b + 1);
    return edit_person_cell(s, std::stoi(row), column, text);
}

std::string select_row(Session& s, int n, bool) {
    PersonGrid& g = s.frmigrachi;
    if (!g.open) return "the window \"frmigrachi\" is closed";
    if (n < 0 || n >= static_cast<int>(g.rows.size()))
        return "the grid has " + std::to_string(g.rows.size()) + " rows; there is no row " + std::to_string(n);
    g.current = n;
    return {};
}

std::string dump_extra(const Session& s) {
    const PersonGrid& g = s.frmigrachi;
    std::string t = "\"columns\": [";
    for (int c = 0; c < 10; ++c) t += (c ? ", " : "") + json_string(kPersonColumns[c]);
    t += "],\n  \"open\": " + std::string(g.open ? "true" : "false") +
         ",\n  \"current\": " + std::to_string(g.current) +
         ",\n  \"pending\": " + std::string(g.pending() ? "true" : "false");
    return t;
}

WindowDef person_window() {
    WindowDef w;
    w.name = "frmigrachi";
    w.caption = fixed_caption(kTitle);
    w.exists = [](const Session& s) { return s.frmigrachi.created; };
    Control grid;
    grid.name = "grdDataGrid";
    grid.kind = ControlKind::Grid;
    grid.read = grid_text;
    grid.write = write_cell;
    grid.select = select_row;
    w.controls = {grid,
                  button_control("cmdAdd", person_add),
                  button_control("cmdUpdate", person_update),
                  button_control("cmdDelete", person_delete),
                  button_control("cmdRefresh", person_refresh),
                  button_control("cmdClose", person_close),
                  button_control("Command1", person_transfer)};
    w.dump_extra = dump_extra;
    set_captions(w, {{"cmdAdd", "&Добави"},
                     {"cmdUpdate", "&Запиши"},
                     {"cmdDelete", "&Изтрий"},
                     {"cmdRefresh", "&Обнови"},
                     {"cmdClose", "За&твори"},
                     {"Command1", "Въведи за изчисление"}});
    return w;
}

}  // namespace

bool PersonGrid::pending() const {
    if (!deleted.empty()) return true;
    for (const PersonRow& r : rows)
        if (r.changed && !(r.id == 0 && empty_row(r))) return true;
    return false;
}

void open_person_window(Session& s) {
    PersonGrid& g = s.frmigrachi;
    if (g.open) {
        // Already showing: shown again with the rows as they are stored.
        person_refresh(s);
        g.visible = true;
        return;
    }
    if (!prepare_store(s) || !reload(s, 0)) return;
    g.created = g.open = g.visible = true;
}

void save_fields_to_person_window(Session& s) {
    PersonRow r = row_from_fields(s.fields);
    open_person_window(s);
    PersonGrid& g = s.frmigrachi;
    if (!g.open) return;
    g.rows.push_back(std::move(r));
    g.current = static_cast<int>(g.rows.size()) - 1;
    ++g.generation;
}

std::string edit_person_cell(Session& s, int row, std::string_view column, const std::string& text) {
    PersonGrid& g = s.frmigrachi;
    if (!g.open) return "the window \"frmigrachi\" is closed";
    if (row < 0 || row >= static_cast<int>(g.rows.size()))
        return "the grid has " + std::to_string(g.rows.size()) + " rows; there is no row " + std::to_string(row);
    const int c = person_column(column);
    if (c < 0) return "the grid has no column \"" + std::string(column) + "\"";
    if (c >= kTextColumns && !blank(text) && !cell_number(text))
        return "Колоната " + std::string(kPersonColumns[c]) + " приема число, не \"" + text + "\".";
    if (g.rows[row].cells[c] == text) return {};
    g.rows[row].cells[c] = text;
    g.rows[row].changed = true;
    return {};
}

void person_add(Session& s) {
    if (refuse_closed(s)) return;
    PersonGrid& g = s.frmigrachi;
    PersonRow r;
    r.changed = true;
    g.rows.push_back(r);
    g.current = static_cast<int>(g.rows.size()) - 1;
    ++g.generation;
}

void person_update(Session& s) {
    if (refuse_closed(s)) return;
    store_changes(s);
}

void person_delete(Session& s) {
    if (refuse_closed(s)) return;
    PersonGrid& g = s.frmigrachi;
    if (g.current < 0 || g.current >= static_cast<int>(g.rows.size())) {
        s.tell("Няма избран запис.", kTitle);
        return;
    }
    if (g.rows[g.current].id != 0) g.deleted.push_back(g.rows[g.current].id);
    g.rows.erase(g.rows.begin() + g.current);
    if (g.current >= static_cast<int>(g.rows.size())) g.current = static_cast<int>(g.rows.size()) - 1;
    ++g.generation;
}

void person_refresh(Session& s) {
    if (refuse_closed(s)) return;
    const long long keep = current_id(s.frmigrachi);
    if (settle_pending(s)) reload(s, keep);
}

void person_close(Session& s) {
    if (!s.frmigrachi.open) return;
    if (settle_pending(s)) close_now(s.frmigrachi);
}

void person_transfer(Session& s) {
    if (refuse_closed(s)) return;
    PersonGrid& g = s.frmigrachi;
    if (g.current < 0 || g.current >= static_cast<int>(g.rows.size())) {
        s.tell("Няма избран запис: нищо не е въведено.", kTitle);
        return;
    }
    const PersonRow& r = g.rows[g.current];
    std::string empty, not_number;
    std::array<double, 10> x{};
    for (int c = 0; c < 10; ++c) {
        if (blank(r.cells[c])) {
            empty += std::string(empty.empty() ? "" : ", ") + kPersonColumns[c];
        } else if (c >= kTextColumns) {
            if (const auto v = cell_number(r.cells[c])) x[c] = *v;
            else not_number += std::string(not_number.empty() ? "" : ", ") + kPersonColumns[c];
        }
    }
    if (!empty.empty() || !not_number.empty()) {
        std::string t = "Записът не е въведен:";
        if (!empty.empty()) t += " празни колони " + empty + ".";
        if (!not_number.empty()) t += " Не са числа: " + not_number + ".";
        s.tell(t, kTitle);
        return;
    }
    auto num = [&](const char* column) { return plain_number(x[person_column(column)]); };
    Fields f = s.fields;
    f.Text11 = r.cell("OTBORI") + "->" + r.cell("IMENA");
    f.Text4 = num("Den");
    f.Text3 = num("Mesec");
    f.Text2 = num("Godina");
    f.Text8 = num("daljina");
    f.Text7 = num("shirina");
    f.Text6 = num("Zona");
    f.Text5 = num("Chas") + "." + format_mask(x[person_column("Minuta")], "00");
    if (!settle_pending(s)) return;
    s.fields = f;
    close_now(g);
}

void add_records_commands(CommandTable& table) {
    table.push_back({"load", open_person_window});
    table.push_back({"change_baza", open_person_window});
    table.push_back({"save", save_fields_to_person_window});
    table.push_back({"in_txtfile", in_txtfile});
    table.push_back({"save_txtfile", save_txtfile});
}

void add_records_windows(WindowTable& table) { table.push_back(person_window()); }
