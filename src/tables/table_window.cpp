#include "tables/tables.h"

#include "chart/read_data.h"
#include "core/astro32.h"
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

bool table_span_covered(Session& s, double first, double last) {
    // The ephemeris covers one unbroken span: both ends inside it suffice.
    if (ephemeris_covers(first) && ephemeris_covers(last)) return true;
    s.tell("Таблицата стига до момент извън обхвата на ефемеридата (от 3000 г. пр.н.е. до 3000 г.): нищо не е "
           "изчислено.",
           kFieldErrorTitle);
    return false;
}
