// The database window `frmigrachi` in the control table, and the records'
// menu commands.
#include <string>

#include "core/textnum.h"
#include "drawing/display_json.h"
#include "records/exchange.h"
#include "records/records.h"
#include "session/commands.h"
#include "session/session.h"
#include "session/windows.h"

namespace {

std::string grid_text(const Session& s) {
    std::string t;
    for (int i : records_part(s).frmigrachi.shown) {
        const PersonRow& r = records_part(s).frmigrachi.rows[i];
        for (int c = 0; c < 10; ++c) t += (c ? "\t" : "") + r.cells[c];
        t += kCrLf;
    }
    return t;
}

// A click on a column's header: sorted by it, a second click the other way.
std::string sort_by(Session& s, const std::string& column) {
    PersonGrid& g = records_part(s).frmigrachi;
    if (!g.open) return "the window \"frmigrachi\" is closed";
    const int c = person_column(column);
    if (c < 0) return "the grid has no column \"" + column + "\"";
    g.sort_descending = g.sort_column == c && !g.sort_descending;
    g.sort_column = c;
    arrange_person_grid(g, true);
    return {};
}

// "ROW COLUMN TEXT" as the grid's typed value; "sort COLUMN" a header click.
std::string write_cell(Session& s, const std::string& v) {
    const std::size_t a = v.find(' ');
    const std::string row = v.substr(0, a);
    if (row == "sort" && a != std::string::npos) return sort_by(s, v.substr(a + 1));
    if (a == std::string::npos || row.empty() || row.size() > 9 || row.find_first_not_of("0123456789") != std::string::npos)
        return "the grid takes \"ROW COLUMN TEXT\" (ROW from 0) or \"sort COLUMN\", not \"" + v + "\"";
    const std::size_t b = v.find(' ', a + 1);
    const std::string column = v.substr(a + 1, b == std::string::npos ? std::string::npos : b - a - 1);
    const std::string text = b == std::string::npos ? std::string() : v.substr(b + 1);
    return edit_person_cell(s, std::stoi(row), column, text);
}

std::string select_row(Session& s, int n, bool) {
    PersonGrid& g = records_part(s).frmigrachi;
    if (!g.open) return "the window \"frmigrachi\" is closed";
    if (n < 0 || n >= static_cast<int>(g.shown.size()))
        return "the grid has " + std::to_string(g.shown.size()) + " rows; there is no row " + std::to_string(n);
    g.current = n;
    return {};
}

std::string write_find(Session& s, const std::string& v) {
    PersonGrid& g = records_part(s).frmigrachi;
    if (!g.open) return "the window \"frmigrachi\" is closed";
    g.find = v;
    arrange_person_grid(g, false);
    return {};
}

std::string dump_extra(const Session& s) {
    const PersonGrid& g = records_part(s).frmigrachi;
    std::string t = "\"columns\": [";
    for (int c = 0; c < 10; ++c) t += (c ? ", " : "") + json_string(kPersonColumns[c]);
    t += "],\n  \"headers\": [";
    for (int c = 0; c < 10; ++c) t += (c ? ", " : "") + json_string(kPersonHeaders[c]);
    t += "],\n  \"sort\": " + (g.sort_column < 0 ? std::string("null") : json_string(kPersonColumns[g.sort_column])) +
         ",\n  \"descending\": " + std::string(g.sort_descending ? "true" : "false") +
         ",\n  \"read_only\": " + std::string(g.read_only ? "true" : "false") +
         ",\n  \"open\": " + std::string(g.open ? "true" : "false") +
         ",\n  \"current\": " + std::to_string(g.current) +
         ",\n  \"pending\": " + std::string(g.pending() ? "true" : "false");
    return t;
}

WindowDef person_window() {
    WindowDef w;
    w.name = "frmigrachi";
    w.caption = fixed_caption(kPersonWindowTitle);
    w.exists = [](const Session& s) { return records_part(s).frmigrachi.created; };
    Control grid;
    grid.name = "grdDataGrid";
    grid.kind = ControlKind::Grid;
    grid.read = grid_text;
    grid.write = write_cell;
    grid.select = select_row;
    Control find;
    find.name = "txtFind";
    find.kind = ControlKind::Text;
    find.read = [](const Session& s) { return records_part(s).frmigrachi.find; };
    find.write = write_find;
    w.controls = {grid,
                  find,
                  button_control("cmdAdd", person_add),
                  button_control("cmdUpdate", person_update),
                  button_control("cmdDelete", person_delete),
                  button_control("cmdRefresh", person_refresh),
                  button_control("cmdClose", person_close),
                  button_control("Command1", person_transfer),
                  button_control("mnuImportAaf", person_import_aaf),
                  button_control("mnuExportAaf", person_export_aaf),
                  button_control("mnuImportCsv", person_import_csv),
                  button_control("mnuExportCsv", person_export_csv)};
    w.dump_extra = dump_extra;
    set_captions(w, {{"cmdAdd", "&Добави"},
                     {"cmdUpdate", "&Запиши"},
                     {"cmdDelete", "&Изтрий"},
                     {"cmdRefresh", "&Обнови"},
                     {"cmdClose", "За&твори"},
                     {"Command1", "Въведи за изчисление"},
                     {"mnuImportAaf", "Внос от AAF..."},
                     {"mnuExportAaf", "Износ в AAF..."},
                     {"mnuImportCsv", "Внос от CSV..."},
                     {"mnuExportCsv", "Износ в CSV..."}});
    return w;
}

}  // namespace

void add_records_commands(CommandTable& table) {
    table.push_back({"load", open_person_window});
    table.push_back({"change_baza", open_person_window});
    table.push_back({"save", save_fields_to_person_window});
    table.push_back({"in_txtfile", in_txtfile});
    table.push_back({"save_txtfile", save_txtfile});
}

void add_records_windows(WindowTable& table) { table.push_back(person_window()); }
