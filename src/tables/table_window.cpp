#include "tables/tables.h"

#include "core/textnum.h"

void show_table_window(Session& s) {
    s.Form11.created = true;
    s.Form11.visible = true;
    ++s.Form11.runs;
}

void show_timing_table(Session& s, const std::string& caption, const std::string& first_line,
                       const std::string& table) {
    s.Form11.font = kTableFont;
    s.Form11.caption = caption;
    s.Form11.text = first_line + kCrLf;
    show_table_window(s);
    s.Form11.text += table;
}
