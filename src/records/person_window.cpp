// The database window `frmigrachi`: the grid over the store and what its
// buttons and the menu commands that open it do.
#include <algorithm>
#include <cmath>

#include "session/fields.h"
#include "core/textnum.h"
#include "records/records.h"
#include "session/commands.h"
#include "session/session.h"
#include "session/windows.h"


namespace {

std::filesystem::path store_path(const Session& s) { return s.workdir / kPersonStoreName; }

bool blank(const std::string& t) { return t.find_first_not_of(" \t") == std::string::npos; }

bool empty_row(const PersonRow& r) {
    for (const std::string& c : r.cells)
        if (!blank(c)) return false;
    return true;
}

// Lower case of Latin and Cyrillic letters in UTF-8 text; other bytes as
// they are.
std::string fold_case(std::string_view t) {
    std::string out;
    out.reserve(t.size());
    for (std::size_t i = 0; i < t.size(); ++i) {
        const auto b = static_cast<unsigned char>(t[i]);
        if (b >= 'A' && b <= 'Z') {
            out += static_cast<char>(b - 'A' + 'a');
        } else if ((b == 0xD0 || b == 0xD1) && i + 1 < t.size()) {
            unsigned cp = ((b & 0x1Fu) << 6) | (static_cast<unsigned char>(t[i + 1]) & 0x3Fu);
            if (cp >= 0x410 && cp <= 0x42F) cp += 0x20;       // А..Я
            else if (cp >= 0x400 && cp <= 0x40F) cp += 0x50;  // Ѐ..Џ
            out += static_cast<char>(0xC0 | (cp >> 6));
            out += static_cast<char>(0x80 | (cp & 0x3F));
            ++i;
        } else {
            out += static_cast<char>(b);
        }
    }
    return out;
}

// Whether the name or the group holds `folded` (the find box's text, folded).
bool row_matches_folded(const PersonRow& r, const std::string& folded) {
    return folded.empty() || fold_case(r.cells[0]).find(folded) != std::string::npos ||
           fold_case(r.cells[1]).find(folded) != std::string::npos;
}

}  // namespace

// Orders the rows by the header's column (numbers as numbers, an empty or
// wordy cell after them; names without regard to case) and lets through
// those the find box asks for.  The current row stays current when shown.
void arrange_person_grid(PersonGrid& g, bool resort) {
    int at = g.current >= 0 && g.current < static_cast<int>(g.shown.size()) ? g.shown[g.current] : -1;
    if (resort && g.sort_column >= 0) {
        const int c = g.sort_column;
        std::vector<int> order(g.rows.size());
        // Each row's key once, not once per comparison.
        std::vector<std::pair<std::optional<double>, std::string>> keys(g.rows.size());
        for (std::size_t i = 0; i < order.size(); ++i) {
            order[i] = static_cast<int>(i);
            const std::string& t = g.rows[i].cells[c];
            keys[i] = {c < kTextColumns || blank(t) ? std::nullopt : parse_answer(t),
                       c < kTextColumns ? fold_case(t) : t};
        }
        auto before = [&](int a, int b) {
            const auto& ka = keys[static_cast<std::size_t>(a)];
            const auto& kb = keys[static_cast<std::size_t>(b)];
            if (ka.first && kb.first) return g.sort_descending ? *kb.first < *ka.first : *ka.first < *kb.first;
            if (ka.first || kb.first) return ka.first.has_value();
            return g.sort_descending ? kb.second < ka.second : ka.second < kb.second;
        };
        std::stable_sort(order.begin(), order.end(), before);
        std::vector<PersonRow> sorted;
        int moved = -1;
        for (std::size_t k = 0; k < order.size(); ++k) {
            if (order[k] == at) moved = static_cast<int>(k);
            sorted.push_back(std::move(g.rows[order[k]]));
        }
        g.rows = std::move(sorted);
        at = moved;
    }
    g.shown.clear();
    g.current = -1;
    const std::string find = fold_case(g.find);
    for (std::size_t i = 0; i < g.rows.size(); ++i) {
        // A row being typed in stays in view whatever the find box says.
        if (g.rows[i].id != 0 && !row_matches_folded(g.rows[i], find)) continue;
        if (static_cast<int>(i) == at) g.current = static_cast<int>(g.shown.size());
        g.shown.push_back(static_cast<int>(i));
    }
    if (g.current < 0 && !g.shown.empty()) g.current = 0;
    ++g.generation;
}

namespace {

// A message about the store: the engine's words after the store's name, a
// message of ours (which names the file itself) as it is.
std::string about_store(const std::string& why) {
    if (why.find(kPersonStoreName) != std::string::npos) return why;
    return std::string(kPersonStoreName) + ": " + why;
}

// The store ready for use: created on first use, from the old Jet file when
// there is one, its table set up; read only when it or its folder may not be
// written.  False (after a message) when it cannot be used.
bool prepare_store(Session& s) {
    const std::filesystem::path store = store_path(s);
    records_part(s).frmigrachi.read_only = false;
    std::error_code ec;
    if (std::filesystem::exists(store, ec)) {
        if (std::string why = check_person_store(store); !why.empty()) {
            s.tell(why, kPersonWindowTitle);
            return false;
        }
        // Told once the rows have been read.
        if (person_store_read_only(store)) {
            records_part(s).frmigrachi.read_only = true;
            return true;
        }
        // A store left empty (a full disk) or made by an older version.
        if (std::string why = create_person_store(store); !why.empty()) {
            s.tell(about_store(why), kPersonWindowTitle);
            return false;
        }
        return true;
    }
    const std::filesystem::path old = s.workdir / kOldPersonStoreName;
    std::string why;
    if (std::filesystem::exists(old, ec)) {
        int count = 0;
        std::optional<MdbTable> table = read_mdb_table(old, "igrachi", why);
        if (table) why = import_person_table(*table, store, count);
        if (!why.empty()) {
            s.tell(std::string("Данните от ") + kOldPersonStoreName + " не са внесени: " + why +
                       " Файлът не е променен; преместете го, за да започнете нова база данни.",
                   kPersonWindowTitle);
            return false;
        }
        s.tell("Внесени са " + std::to_string(count) + " записа от " + kOldPersonStoreName + " в " +
                   kPersonStoreName + ".",
               kPersonWindowTitle);
        return true;
    }
    why = create_person_store_file(store);
    if (!why.empty()) {
        s.tell(about_store(why), kPersonWindowTitle);
        return false;
    }
    return true;
}

// The rows as stored, or nothing after telling the user why.
std::optional<std::vector<PersonRow>> stored_rows(Session& s) {
    std::vector<PersonRow> rows;
    if (std::string why = read_person_rows(store_path(s), rows); !why.empty()) {
        s.tell(about_store(why), kPersonWindowTitle);
        return std::nullopt;
    }
    return rows;
}

// Sorts and filters the grid's rows; the row with key `keep` stays current
// when it is there.
void show_keeping(PersonGrid& g, long long keep) {
    g.shown.clear();
    g.current = -1;
    for (std::size_t i = 0; i < g.rows.size(); ++i)
        if (keep != 0 && g.rows[i].id == keep) {
            g.shown = {static_cast<int>(i)};
            g.current = 0;
        }
    arrange_person_grid(g, true);
}

// Runs the query again; the row with key `keep` stays current when it is there.
bool reload(Session& s, long long keep) {
    std::optional<std::vector<PersonRow>> rows = stored_rows(s);
    if (!rows) return false;
    PersonGrid& g = records_part(s).frmigrachi;
    g.rows = std::move(*rows);
    g.deleted.clear();
    show_keeping(g, keep);
    return true;
}

long long current_id(const PersonGrid& g) {
    const PersonRow* r = g.shown_row(g.current);
    return r ? r->id : 0;
}

// After another user's change: the rows as now stored, with this user's
// pending changes put back wherever the other left the cell (or the deleted
// row) as it was read.  Returns how many changes had to be dropped.
int merge_pending(Session& s, std::vector<PersonRow> mine, std::vector<PersonRow> deleted, long long keep) {
    PersonGrid& g = records_part(s).frmigrachi;
    std::optional<std::vector<PersonRow>> stored = stored_rows(s);
    if (!stored) return 0;
    int dropped = 0;
    std::vector<PersonRow> fresh = std::move(*stored);
    auto find = [&fresh](long long id) -> PersonRow* {
        for (PersonRow& r : fresh)
            if (r.id == id) return &r;
        return nullptr;
    };
    std::vector<PersonRow> added;
    for (PersonRow& m : mine) {
        if (!m.changed) continue;
        if (m.id == 0) {
            if (!empty_row(m)) added.push_back(std::move(m));
            continue;
        }
        PersonRow* f = find(m.id);
        for (int c = 0; c < 10; ++c) {
            if (!m.edited(c)) continue;
            if (f && f->stored[c] == m.stored[c]) {
                f->cells[c] = m.cells[c];
                f->changed = true;
            } else {
                ++dropped;
            }
        }
    }
    std::vector<PersonRow> still_deleted;
    for (PersonRow& d : deleted) {
        PersonRow* f = find(d.id);
        bool same = f != nullptr;
        for (int c = 0; same && c < 10; ++c) same = f->stored[c] == d.stored[c];
        if (!same) {
            dropped += f != nullptr;  // a row already gone is gone as asked
            continue;
        }
        still_deleted.push_back(*f);
        fresh.erase(fresh.begin() + (f - fresh.data()));
    }
    for (PersonRow& a : added) fresh.push_back(std::move(a));
    g.rows = std::move(fresh);
    g.deleted = std::move(still_deleted);
    show_keeping(g, keep);
    return dropped;
}

// Stores every pending change in one transaction, then shows the store as it
// now is.  False (after a message) when nothing was stored; when another user
// changed a row meanwhile, the rows are read again with this user's changes
// still pending where they do not collide with the other's.
bool store_changes(Session& s) {
    PersonGrid& g = records_part(s).frmigrachi;
    if (g.read_only) {
        s.tell(std::string("Промените не са записани: ") + kPersonStoreName + " е само за четене.", kPersonWindowTitle);
        return false;
    }
    // A new line left empty is no record.
    std::vector<PersonRow> rows;
    const PersonRow* cur = g.shown_row(g.current);
    int current = -1;
    for (std::size_t i = 0; i < g.rows.size(); ++i) {
        if (g.rows[i].id == 0 && empty_row(g.rows[i])) continue;
        if (&g.rows[i] == cur) current = static_cast<int>(rows.size());
        rows.push_back(g.rows[i]);
    }
    std::vector<long long> collided;
    if (std::string why = write_person_changes(store_path(s), rows, g.deleted, &collided); !why.empty()) {
        if (collided.empty()) {
            s.tell("Промените не са записани: " + why, kPersonWindowTitle);
            return false;
        }
        const int dropped = merge_pending(s, std::move(rows), g.deleted, cur ? cur->id : 0);
        std::string t = "Промените не са записани: " + why +
                        " Таблицата е прочетена отново; вашите промени чакат записване там, където не засягат "
                        "неговите.";
        if (dropped > 0) t += " Отпаднаха " + std::to_string(dropped) + " от тях, засегнати от другия потребител.";
        s.tell(t, kPersonWindowTitle);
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
    if (!records_part(s).frmigrachi.pending()) return true;
    switch (s.ask_yes_no_cancel("Да се запишат ли промените в базата данни?", kPersonWindowTitle)) {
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
    g.shown.clear();
    g.deleted.clear();
    g.current = -1;
    // The next showing is a new window: no find text, the query's order.
    g.find.clear();
    g.sort_column = -1;
    g.sort_descending = false;
    ++g.generation;
}

bool refuse_closed(Session& s) {
    if (records_part(s).frmigrachi.open) return false;
    s.tell("Прозорецът \"База данни\" е затворен.", kPersonWindowTitle);
    return true;
}

// A number cell as the main window's boxes take it: a leading blank in place
// of a plus sign.
std::optional<double> cell_number(const std::string& t) { return parse_answer(t); }

// A new row of the fields, which the field check has passed: the name in its
// column, no group (the user gives one in the grid).
PersonRow row_from_fields(const Fields& f) {
    PersonRow r;
    r.changed = true;
    auto put = [&r](const char* column, double v) { r.cells[person_column(column)] = default_number_text(v); };
    r.cells[person_column("IMENA")] = f.Text11;
    const RecordMoment m = record_moment(f);
    put("Godina", m.yy);
    put("Mesec", m.mm);
    put("Den", m.dd);
    put("Chas", m.hour);
    put("Minuta", m.minute);
    put("Zona", leading_number(f.Text6));
    put("daljina", leading_number(f.Text8));
    put("shirina", leading_number(f.Text7));
    return r;
}

}  // namespace

bool PersonGrid::pending() const {
    if (!deleted.empty()) return true;
    for (const PersonRow& r : rows)
        if (r.changed && !(r.id == 0 && empty_row(r))) return true;
    return false;
}

PersonRow* PersonGrid::shown_row(int n) {
    return n >= 0 && n < static_cast<int>(shown.size()) ? &rows[static_cast<std::size_t>(shown[n])] : nullptr;
}

const PersonRow* PersonGrid::shown_row(int n) const {
    return n >= 0 && n < static_cast<int>(shown.size()) ? &rows[static_cast<std::size_t>(shown[n])] : nullptr;
}

void open_person_window(Session& s) {
    PersonGrid& g = records_part(s).frmigrachi;
    if (g.open) {
        // Already showing: shown again with the rows as they are stored.
        person_refresh(s);
        g.visible = true;
        return;
    }
    if (!prepare_store(s) || !reload(s, 0)) return;
    g.created = g.open = g.visible = true;
    if (g.read_only)
        s.tell(std::string("Базата данни ") + kPersonStoreName +
                   " е само за четене (нямате право да пишете в нея или в папката ѝ): можете да я разглеждате, но "
                   "промени в нея няма да бъдат записани.",
               kPersonWindowTitle);
}

void save_fields_to_person_window(Session& s) {
    // Only what a chart command would take is stored.
    if (!read_checked_data(s)) return;
    PersonRow r = row_from_fields(s.fields);
    open_person_window(s);
    PersonGrid& g = records_part(s).frmigrachi;
    if (!g.open) return;
    g.rows.push_back(std::move(r));
    g.shown.push_back(static_cast<int>(g.rows.size()) - 1);
    g.current = static_cast<int>(g.shown.size()) - 1;
    ++g.generation;
}

std::string edit_person_cell(Session& s, int row, std::string_view column, const std::string& text) {
    PersonGrid& g = records_part(s).frmigrachi;
    if (!g.open) return "the window \"frmigrachi\" is closed";
    PersonRow* r = g.shown_row(row);
    if (!r) return "the grid has " + std::to_string(g.shown.size()) + " rows; there is no row " + std::to_string(row);
    const int c = person_column(column);
    if (c < 0) return "the grid has no column \"" + std::string(column) + "\"";
    if (c >= kTextColumns && !blank(text) && !cell_number(text))
        return "Колоната \"" + std::string(kPersonHeaders[c]) + "\" приема число, не \"" + text + "\".";
    if (r->cells[c] == text) return {};
    r->cells[c] = text;
    r->changed = true;
    return {};
}

void person_add(Session& s) {
    if (refuse_closed(s)) return;
    PersonGrid& g = records_part(s).frmigrachi;
    PersonRow r;
    r.changed = true;
    g.rows.push_back(r);
    g.shown.push_back(static_cast<int>(g.rows.size()) - 1);
    g.current = static_cast<int>(g.shown.size()) - 1;
    ++g.generation;
}

void person_update(Session& s) {
    if (refuse_closed(s)) return;
    store_changes(s);
}

void person_delete(Session& s) {
    if (refuse_closed(s)) return;
    PersonGrid& g = records_part(s).frmigrachi;
    const PersonRow* r = g.shown_row(g.current);
    if (!r) {
        s.tell("Няма избран запис.", kPersonWindowTitle);
        return;
    }
    if (r->id != 0) g.deleted.push_back(*r);
    const int at = g.shown[g.current];
    g.rows.erase(g.rows.begin() + at);
    g.shown.erase(g.shown.begin() + g.current);
    for (int& i : g.shown)
        if (i > at) --i;
    if (g.current >= static_cast<int>(g.shown.size())) g.current = static_cast<int>(g.shown.size()) - 1;
    ++g.generation;
}

void person_refresh(Session& s) {
    if (refuse_closed(s)) return;
    const long long keep = current_id(records_part(s).frmigrachi);
    if (settle_pending(s)) reload(s, keep);
}

void person_close(Session& s) {
    if (!records_part(s).frmigrachi.open) return;
    if (settle_pending(s)) close_now(records_part(s).frmigrachi);
}

// A column as the user sees it: by its header.
std::string column_named(int c) { return "колоната \"" + std::string(kPersonHeaders[c]) + "\""; }

// The row's numbers checked as the main window's fields are checked, each
// fault named by its column: "" when they may go into the fields.
std::string check_row_numbers(const std::array<double, 10>& x, const Fields& f) {
    const int hour = person_column("Chas"), minute = person_column("Minuta");
    if (x[hour] != std::floor(x[hour]) || x[hour] < 0 || x[hour] > 23)
        return column_named(hour) + " трябва да е цяло число от 0 до 23, а е " + plain_number(x[hour]) + ".";
    if (x[minute] != std::floor(x[minute]) || x[minute] < 0 || x[minute] > 59)
        return column_named(minute) + " трябва да е цяло число от 0 до 59, а е " + plain_number(x[minute]) + ".";
    int field = -1;
    const std::string why = check_fields(f, &field);
    if (why.empty()) return {};
    // The field check names the field; the user looks for the column.
    static constexpr const char* kFieldColumn[7] = {"Godina", "Mesec", "Den", "Chas", "Zona", "shirina", "daljina"};
    if (field < 0) return why;
    return column_named(person_column(kFieldColumn[field])) + ": " + why;
}

void person_transfer(Session& s) {
    if (refuse_closed(s)) return;
    PersonGrid& g = records_part(s).frmigrachi;
    if (!g.shown_row(g.current)) {
        s.tell("Няма избран запис: нищо не е въведено.", kPersonWindowTitle);
        return;
    }
    const PersonRow& r = *g.shown_row(g.current);
    Fields f = s.fields;
    if (std::string why = person_row_fields(r, f); !why.empty()) {
        s.tell("Записът не е въведен: " + why + (why.back() == '.' ? "" : "."), kPersonWindowTitle);
        return;
    }
    if (!settle_pending(s)) return;
    s.fields = f;
    close_now(g);
}

std::string person_row_fields(const PersonRow& r, Fields& f) {
    std::string empty, not_number;
    std::array<double, 10> x{};
    // Every column but the group must be filled; columns are named by their headers.
    for (int c = person_column("IMENA"); c < 10; ++c) {
        if (blank(r.cells[c])) {
            empty += std::string(empty.empty() ? "" : ", ") + kPersonHeaders[c];
        } else if (c >= kTextColumns) {
            if (const auto v = parse_answer(r.cells[c])) x[c] = *v;
            else not_number += std::string(not_number.empty() ? "" : ", ") + kPersonHeaders[c];
        }
    }
    if (!empty.empty()) return "празни колони " + empty;
    if (!not_number.empty()) return "не са числа: " + not_number;
    auto num = [&](const char* column) { return plain_number(x[person_column(column)]); };
    // The name field holds the name alone: it goes into record files and titles.
    f.Text11 = r.cell("IMENA");
    f.Text4 = num("Den");
    f.Text3 = num("Mesec");
    f.Text2 = num("Godina");
    f.Text8 = num("daljina");
    f.Text7 = num("shirina");
    f.Text6 = num("Zona");
    f.Text5 = num("Chas") + "." + format_mask(x[person_column("Minuta")], "00");
    return check_row_numbers(x, f);
}
