#include "tables/tables.h"

void show_table_window(Session& s) {
    s.Form11.created = true;
    s.Form11.visible = true;
    ++s.Form11.runs;
}
