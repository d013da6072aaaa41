#include "session/windows.h"
#include "tables/tables.h"

#include "session/fields.h"
#include "core/astro32.h"
#include "core/textnum.h"

TablesPart& tables_part(Session& s) { return s.parts.get<TablesPart>(); }
const TablesPart& tables_part(const Session& s) { return s.parts.get<TablesPart>(); }

void show_table_window(Session& s) {
    TableWindow& w = tables_part(s).Form11;
    w.person = trim_blanks(s.fields.Text11);
    w.created = true;
    w.visible = true;
    ++w.runs;
}

void show_timing_table(Session& s, const std::string& caption, const std::string& first_line,
                       const std::string& table) {
    TableWindow& w = tables_part(s).Form11;
    w.font = kTableFont;
    w.caption = caption;
    w.text = first_line + kCrLf;
    show_table_window(s);
    w.text += table;
}

bool table_span_covered(Session& s, double first, double last) {
    // The ephemeris covers one unbroken span: both ends inside it suffice.
    if (ephemeris_covers(first) && ephemeris_covers(last)) return true;
    s.tell("Таблицата стига до момент извън обхвата на ефемеридата (от 3000 г. пр.н.е. до 3000 г.): нищо не е "
           "изчислено.",
           kFieldErrorTitle);
    return false;
}

std::string table_period(const std::string& text) {
    // The first and the last date "dd-mm-yyyy" of the table's lines.
    auto is_date_at = [&](std::size_t i) {
        if (i + 10 > text.size()) return false;
        for (std::size_t k = 0; k < 10; ++k) {
            const char c = text[i + k];
            if ((k == 2 || k == 5) ? c != '-' : (c < '0' || c > '9')) return false;
        }
        return i == 0 || text[i - 1] == '\n';
    };
    std::string first, last;
    for (std::size_t i = 0; i < text.size(); i = text.find('\n', i) == std::string::npos ? text.size() : text.find('\n', i) + 1)
        if (is_date_at(i)) {
            if (first.empty()) first = text.substr(i, 10);
            last = text.substr(i, 10);
        }
    if (first.empty()) return {};
    return first == last ? first : first + " – " + last;
}

namespace {

WindowDef table_window() {
    WindowDef w;
    w.name = "Form11";
    w.caption = [](const Session& s) { return tables_part(s).Form11.caption; };
    w.exists = [](const Session& s) { return tables_part(s).Form11.created; };
    w.controls = {
        label_control("caption", [](const Session& s) { return tables_part(s).Form11.caption; }),
        text_control("Text1", [](Session& s) -> std::string& { return tables_part(s).Form11.text; }, "Horary"),
        captioned("Print", ControlKind::Menu, "&Печат"),
    };
    // The table's font decides which letters are glyphs.
    w.controls[1].font = [](const Session& s) { return tables_part(s).Form11.font; };
    return w;
}

}  // namespace

void add_table_windows(WindowTable& table) { table.push_back(table_window()); }
